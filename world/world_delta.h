// The multiplayer world delta "delta.000": what a joining client needs to rebuild the server's
// world from the base world that both machines hold ("world.org", "objects.org").
//
// Layout (little-endian): the changed cells, each i32 column, i32 row and the cell's record
// (8 + 8 n bytes, removed entries included), in row order, then column order; the end mark
// i32 -1, i32 -1; i32 extra-object count and that many 12-byte entries (the server's whole
// extra-object list, free entries included); then the attribute part (TSemanticsDelta, whose
// pair count lets a reader tell the pairs from the free list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/object_manager.h"
#include "world/world_file.h"

class CObjectManager;

struct TDeltaCell {
  int32_t column;
  int32_t row;
  TMapCell cell;
};

struct TWorldDelta {
  std::vector<TDeltaCell> cells;
  std::vector<TMapExtraObject> extras;
  TSemanticsDelta semantics;
};

// A cell counts as changed when its head (pictures, blocking word, count, flags) or any word
// of its entries differs.
bool SameMapCell(const TMapCell& a, const TMapCell& b);

std::vector<uint8_t> EncodeWorldDelta(const TWorldDelta& delta);
// Decodes a received delta, checking every count and length against its size. Refused
// (false, the reason in `error`): parts cut short or bytes left over, cells outside the map
// or out of order, records of more than 15 entries, negative counts, extra entries whose cell
// is outside the map, entries in use whose record number is not below the attribute part's
// record count, and a bad attribute part (DecodeSemanticsDelta).
bool DecodeWorldDelta(const uint8_t* bytes, size_t size, TWorldDelta* delta, std::string* error);

// The server: compares the current world file with the base world cell by cell and writes
// the delta file: the changed cells, the extra-object list, then the object manager's
// attribute part against the base attribute file. A base file that cannot be read is logged
// and no delta is written (false).
bool MakeWorldDelta(const char* currentWorld, const char* baseWorld, const char* baseObjects,
                    const std::vector<TMapExtraObject>& extras, CObjectManager* objects,
                    const char* deltaFile);

// The client: checks the whole delta first (a bad one is the fatal "Bad world delta (...)",
// before any file is written), then writes "world.new" (the base world with the delta's cells),
// "modify.new" (the extra objects), "objects.new" and "extfree.new". A base world that cannot
// be opened is the fatal "Can't open %s".
void ApplyWorldDelta(const char* baseWorld, const char* baseObjects, const uint8_t* bytes,
                     size_t size);
