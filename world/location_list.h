// CLocationList: named points of the world that scripts and traps refer to by name, kept in
// "location.000" (i32 count, then 24-byte records).
#pragma once

#include <cstdint>
#include <vector>

class CCellManager;

// A named point: world pixels, a name of at most 15 characters, and a free flag (a free slot
// is named "Unused"). Eggs begin with the same fields.
struct TLocation {
  static constexpr int kNameLength = 15;
  static constexpr int kStoredSize = 24;

  int32_t x = 0;
  int32_t y = 0;
  char name[kNameLength + 1] = {};
  uint8_t free = 0;

  // The stored record: x, y, the name in bytes 8-22 (zero-ended when shorter), the flag at 23.
  void Store(uint8_t* record) const;
  void Load(const uint8_t* record);
  void SetName(const char* text);  // cut to 15 characters
  void MakeFree();
  // The screen position of the point's cell for a view.
  void GetCellPosition(int& xOut, int& yOut, int viewX, int viewY) const;
  // Its name as debug text at its place on the screen, when that is inside the screen.
  void DrawName(int viewX, int viewY) const;
};

class CLocationList {
 public:
  // Loads the file when it exists.
  CLocationList(const char* fileName, CCellManager* cells);

  // Writes the count and every record.
  void Save();
  // The first free slot, else a new one at the end. -> its index.
  int AddLocation(int x, int y, const char* name);
  void RemoveLocation(int index);
  void DrawNames(int viewX, int viewY);
  void GetCellPosition(int& xOut, int& yOut, int viewX, int viewY, int index) const;
  // The first record (free slots too) whose name equals the text ignoring case; -1 if none.
  int FindByName(const char* name) const;

  int GetCount() const { return static_cast<int>(locations_.size()); }
  const TLocation& Get(int index) const { return locations_[index]; }
  bool IsValid(int index) const { return index >= 0 && index < GetCount(); }
  CCellManager* GetCellManager() const { return cells_; }

 private:
  char fileName_[260] = {};
  CCellManager* cells_ = nullptr;
  std::vector<TLocation> locations_;
};

// The game's locations, made by the loading sequence (null until then).
extern CLocationList* gLocations;
