// Fuzzes the world delta reader the joining client uses: any bytes are refused or decode to a
// delta that encodes back to exactly those bytes, every decoded count stays inside what the
// bytes held, and the attribute part the client then reads from the delta's tail decodes alike.
#include "world/world_delta.h"

#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  TWorldDelta delta;
  std::string error;
  if (!DecodeWorldDelta(data, size, &delta, &error)) {
    fuzzsupport::Require(!error.empty(), "a refusal names its reason");
    return 0;
  }
  fuzzsupport::Require(delta.cells.size() * 16 + delta.extras.size() * 12 +
                               delta.semantics.pairs.size() * 24 +
                               delta.semantics.freeList.size() * 4 <=
                           size,
                       "no more parts than the bytes hold");
  for (const TDeltaCell& cell : delta.cells)
    fuzzsupport::Require(IsMapCell(cell.column, cell.row) && cell.cell.count <= kMaxCellObjects,
                         "cells fit the map");
  fuzzsupport::Require(EncodeWorldDelta(delta) == std::vector<uint8_t>(data, data + size),
                       "an accepted delta encodes back to its bytes");
  const size_t tail = EncodeSemanticsDelta(delta.semantics).size();
  TSemanticsDelta semantics;
  fuzzsupport::Require(tail <= size &&
                           DecodeSemanticsDelta(data + size - tail, tail, &semantics, &error) &&
                           semantics.pairs.size() == delta.semantics.pairs.size() &&
                           semantics.freeList == delta.semantics.freeList,
                       "the attribute part reads alike on its own");
  return 0;
}
