// CEggManager: the eggs of "eggs.000", markers in the world that hatch into a group of
// characters of one class when a game starts; TEgg, one egg (i32 count, then 60-byte records).
#pragma once

#include <cstdint>
#include <vector>

#include "world/location_list.h"

class CCellManager;
class CNpcManager;
class CAnimationManager;

// Egg flags.
enum : int32_t {
  kEggHatched = 0x01,  // cleared for every used egg at load
  kEggRabbit = 0x02,
  kEggBloodlust = 0x04,
  kEggBored = 0x08,
  kEggAlert = 0x10,
  kEggConfused = 0x20,
  kEggSleepy = 0x40,
};

// An egg: its first 24 bytes are a location (the class name in place of the name), then the
// number of characters, the flags and 28 bytes the game keeps as stored.
struct TEgg : TLocation {
  static constexpr int kStoredSize = 60;
  static constexpr int kKeptBytes = 28;

  int32_t count = 0;
  int32_t flags = 0;
  uint8_t kept[kKeptBytes] = {};

  void Store(uint8_t* record) const;
  void Load(const uint8_t* record);
};

class CEggManager {
 public:
  // How far from the egg's cell a hatched character may stand, in grid cells.
  static constexpr int kHatchRadius = 19;
  // The grid flags that keep a hatched character off a cell: walls, partly blocked cells and
  // cells where a character already stands.
  static const uint16_t kHatchBlockMask;

  // Loads the file when it exists.
  CEggManager(const char* fileName, CCellManager* cells, CNpcManager* npcs,
              CAnimationManager* animations);

  // Writes the count and every record.
  void Save();
  // The stored file: the count and every record.
  std::vector<uint8_t> Encode() const;
  // The first free slot, else a new one at the end. -> its index.
  int AddEgg(int x, int y, const char* name, int count, int flags);
  void RemoveEgg(int index);
  void DrawNames(int viewX, int viewY);
  void GetCellPosition(int& xOut, int& yOut, int viewX, int viewY, int index) const;
  // The first egg (free slots too) whose class name equals the text ignoring case; -1 none.
  int FindByName(const char* name) const;

  // Makes the egg's characters once.
  void Hatch(int index);
  // Hatches every used egg in index order.
  void HatchAll();

  int GetCount() const { return static_cast<int>(eggs_.size()); }
  const TEgg& Get(int index) const { return eggs_[index]; }
  bool IsValid(int index) const { return index >= 0 && index < GetCount(); }

 private:
  void Load();
  // The grid point nearest (x, y), at the same place inside its cell, whose cell is free
  // within the hatch radius; false (x, y unchanged) when there is none.
  bool FindHatchCell(int* x, int* y) const;
  void PlaceCharacter(int npc, const TEgg& egg);
  void GiveProgram(int npc, const TEgg& egg);

  char fileName_[260] = {};
  CCellManager* cells_ = nullptr;
  CNpcManager* npcs_ = nullptr;
  CAnimationManager* animations_ = nullptr;
  std::vector<TEgg> eggs_;
};

// The game's eggs, made by the loading sequence (null until then).
extern CEggManager* gEggManager;
