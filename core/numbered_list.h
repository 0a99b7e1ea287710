// One numbered list of a picture or animation manager: its record file, on disk or in memory, and its block cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/block_cache.h"
#include "core/indexed_file.h"

struct TNumberedList {
  int number = 0;
  bool inMemory = false;
  std::unique_ptr<TIndexedFile> file;
  std::unique_ptr<TBlockCache> cache;
};

// How a manager's lists are opened.
struct TNumberedListSpec {
  std::string dataBase;   // "static\Packedb": list n is "static\Packedb.n"
  std::string indexBase;
  uint32_t inMemoryMask;  // bit n set: list n is composed in memory
  int recordBytes;
  int offsetField;
  const char* listKind;   // "Picture list", "Animation list": for the too-many message
  const char* itemName;   // "pictures", "animations"
  TBlockLoad load;
  TBlockFree free;
};

std::string NumberedName(const std::string& base, int n);

// Opens list n for reading and makes its cache with the given user data; a list that
// cannot be opened, or holds more items than slots can number, ends the program.
void OpenNumberedList(TNumberedList& list, int n, const TNumberedListSpec& spec, void* userData);
void CloseNumberedList(TNumberedList& list);
