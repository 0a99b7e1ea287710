// CMap: the world map store. Keeps the world file open for reading and writing, a band of rows
// in memory and a window of cells around the view loaded (their pictures locked, their
// objects live); the extra-object list and the key states; changes written to the file at
// once; world compression and creation for the editor.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "effects/effect_processor.h"

#include "world/world_file.h"

class CImageManager;
class CSpriteEngine;
class CObjectManager;
class CCubeManager;
class CSpriteSorter;
class CAnimationManager;
class CCellManager;
struct TObject;
class CNpc;
struct TPictureDescriptor;
class CEffectProcessor;

// The time-of-day light of the daylight cells at that hour, ticks left and rate.
float DaylightAt(int hour, int ticksLeft, int ticksPerHour);

// A cell of the loaded window: its record and the block-cache slots of its floor and second
// pictures in list 2 (-1 none).
struct TWindowCell {
  TMapCell cell;
  int16_t floorSlot;
  int16_t secondSlot;
};

// The slot of an entry that could not be made.
constexpr int kNoSlot = -1;

// Key states: bit 15 unlocked, bits 0-14 the key number.
constexpr uint16_t kKeyUnlocked = 0x8000;

class CMap {
 public:
  static constexpr int kMargin = 8;
  static constexpr int kTileList = 2;
  static constexpr int kObjectList = 0;
  static constexpr int kAnimationList = 1;

  // Opens the world file "rb+" (a missing one: a new world is made from "tobrek.tga" and the
  // program stops; one that is there but cannot be opened is the fatal "Can't open %s"), reads
  // its index and builds the walk and sight grid.
  CMap(const char* fileName, int windowWidth, int windowHeight, CImageManager* images,
       CSpriteEngine* engine, CObjectManager* objects, CCubeManager* cubes, CSpriteSorter* sorter,
       CAnimationManager* animations, CCellManager* cells);
  virtual ~CMap();
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  // Switches to another world file (fatal "Can't open %s"); the extra objects and key states
  // stay.
  void Reopen(const char* fileName);

  // The loaded window's origin in world pixels.
  int GetWindowX() const { return windowX_; }
  int GetWindowY() const { return windowY_; }
  // The window's size in cells.
  int GetWindowWidth() const { return windowWidth_; }
  int GetWindowHeight() const { return windowHeight_; }
  bool IsWindowLoaded() const { return windowLoaded_; }
  // The loaded cells: first column and row, their numbers, the margins left of and above the
  // view's first cell.
  int GetLoadedColumn() const { return loadedColumn_; }
  int GetLoadedRow() const { return loadedRow_; }
  int GetLoadedColumns() const { return loadedColumns_; }
  int GetLoadedRows() const { return loadedRows_; }
  int GetMarginColumns() const { return marginColumns_; }
  int GetMarginRows() const { return marginRows_; }
  int GetFirstMemoryRow() const { return firstRow_; }
  int GetMemoryRowCount() const { return rowCount_; }
  const CWorldFile& GetFile() const { return file_; }

  // Reading.
  void LoadRows();
  // One cell from the memory rows or the file; an empty cell for a place off the map.
  void ReadCell(int column, int row, TMapCell* out);
  // The cells of the half-open rectangle, row by row.
  void ReadCells(int column0, int row0, int column1, int row1, TMapCell* out);

  // The window: moves it to the view whose top-left pixel is (x, y).
  void SetView(int x, int y);
  void FreeWindow();
  void BuildCellGrid();
  void RebuildCellGridArea(int column, int row, int width, int height);

  // Queries (window pixels, relative to the origin).
  int GetFloorTileAt(int x, int y) const;
  TWindowCell* GetCachedCellAt(int x, int y);
  // The loaded cell of a map cell, null outside the loaded area.
  TWindowCell* GetLoadedCell(int column, int row);
  virtual int GetObjectWords(int column, int row, int slot, uint32_t* position, uint32_t* shape);
  uint32_t GetObjectMaskAt(int x, int y, int slot);
  int FindNearestUnlockedDoor(int x, int y, int* xOut, int* yOut, int* slotOut);
  int FindNearestObjectWith(int x, int y, int* xOut, int* yOut, int* slotOut, uint32_t mask);
  // A live object for an entry outside the window pass (its animation locked, its record
  // loaded); null for a type outside the table.
  TObject* MakeObjectFromWords(int x, int y, int slot, uint32_t position, uint32_t shape);

  // Key states.
  void LockKey(int key);
  void UnlockKey(int key);
  void ApplyKeyState(uint16_t state);
  void ApplyKeyStates();
  const std::vector<uint16_t>& GetKeyStates() const { return keyStates_; }

  // Changes in place. WriteCell refuses (false) a record whose count is not the file's.
  bool WriteCell(int column, int row, const TMapCell* cell);
  void WriteCellObjects(int column, int row, const TMapCell* cell);
  void ClearCell(int column, int row);
  void SetFloorTile(int column, int row, int picture);
  void SetSecondTile(int column, int row, int picture);
  void SetTiles(int column0, int row0, int column1, int row1, const TMapCell* cells);
  // Writes a live object into the map: mode 1 adds it (a record and a slot are assigned, the
  // footprint stamped), 2 removes it (footprint and record freed), 0 rewrites its entry.
  virtual void WriteObject(int mode, int windowX, int windowY, TObject* object);
  // WriteObject's three modes for an entry that is not live, given by its words. Mode 1 puts
  // the words with a newly allocated record into the first removed entry of the cell of (x, y)
  // or into the extra list: -> the slot it took, with the record in *record (kNoSlot, kNoRecord
  // when no record could be had). Modes 0 and 2 -> the slot given. The walk grid follows every
  // mode: the entry as it stood comes off, the entry written goes on.
  virtual int WriteEntry(int mode, int x, int y, uint32_t position, uint32_t shape, int slot,
                         int* record = nullptr);

  // The character's (or nobody's) use of the object at that world address, through the
  // object manager's use, with the outcome written back (world/object_use.cpp). -> 0 when
  // the object is gone or missing.
  int UseObjectAt(CNpc* user, int x, int y, int slot);

  // Region-part cell records (editor export and import): the cell's live entries and extra
  // objects with their attribute records; read back at the offsets with new records. A record
  // that is damaged or lies off the map is refused (false).
  void WriteMapTileToDiskFile(FILE* file, int column, int row, int originColumn, int originRow);
  bool ReadMapTileFromDiskFile(FILE* file, int columnOffset, int rowOffset);

  // The extra-object list.
  int AddExtraObject(int x, int y, uint32_t position, uint32_t shape);
  void FreeCellExtras(int x, int y);
  void DropCellExtras(int x, int y);
  void MoveExtraObjects(int x, int y, int column, int row);
  const std::vector<TMapExtraObject>& GetExtraObjects() const { return extras_; }
  void WriteModifyFile();
  // Replaces the extra-object list by the file's ("modify.000"; the multiplayer client reads
  // "modify.new", the server's list), the walk grid with it. A missing file gives an empty list.
  // Read while no window is loaded: live extra objects name their entries by list index.
  void ReadModifyFile(const char* fileName = "modify.000");

  // Compression: "world.001", "extfree.001", "objects.001" beside the working files and the
  // inventory bundle "master.inv". False, with a notice naming the cell, on an object
  // overflow; the previous ".001" files stay. World.001 goes in place last, so no failure
  // leaves a new world.001 beside older files. Entries the world file's damage leaves out
  // are named in a notice.
  bool Compress();
  // The same with every object's attributes rebuilt from its type's defaults first.
  bool CompressAndUpdate();
  // Sets the time-of-day light flag on every cell whose floor is a water picture (201-206).
  void MarkWaterCells();
  // A new "world.001" from "tobrek.tga", and "extfree.001".
  bool CreateWorld();

  // Drawing, each frame (view relative to the window origin).
  void DrawTiles(int viewX, int viewY);
  void DrawObjects(int viewX, int viewY, CEffectProcessor* effects);
  void DrawHighlight(CEffectProcessor* effects, int objectIndex, int unused, int flag);
  void RemoveHighlight(CEffectProcessor* effects);
  void DrawObjectBoxes(int viewX, int viewY, CSpriteEngine* engine);
  void AddWaterEffects();
  // The object-drawing step of the effect processor's sprite nodes (nothing calls it): every
  // live object within the screen, with its key (101, record number + 1000, -1, -1), the
  // picture the processor hands back for it and its place on the screen.
  struct TObjectSpriteNode {
    TEffectKey key;
    const TRleSprite* picture = nullptr;
    int x = 0;
    int y = 0;
    int object = -1;
  };
  std::vector<TObjectSpriteNode> MakeObjectSpriteNodes(int viewX, int viewY,
                                                       CEffectProcessor* effects);
  // The time-of-day light last given to the daylight cells.
  float GetDaylight() const { return daylight_; }

 private:
  float UpdateDaylight();
  const TPictureDescriptor* ObjectPicture(TObject& object);
  float daylight_ = 0.0f;
  int highlightKey_ = -1;
  bool highlightDrawn_ = false;

 public:
  // The multiplayer world delta. The server: this map's world file and extra-object list and
  // the object manager's attribute records against the base files, written to `deltaFile`;
  // a base file that cannot be read is logged and no delta is written (false).
  bool MakeDelta(const char* baseWorld, const char* baseObjects, const char* deltaFile);
  // The client: the received delta applied to the base files gives "world.new", "modify.new",
  // "objects.new" and "extfree.new"; a bad delta is fatal before anything is written. The map
  // itself switches to them only through Reopen and ReadModifyFile.
  void ApplyDelta(const char* baseWorld, const char* baseObjects, const uint8_t* bytes, int size);

 protected:
  TWorldLimits Limits() const;
  int MemoryRowOf(int row) const;
  void ReadCellWithin(int column, int row, TMapCell* out, const TWorldLimits& limits);
  void LoadWindowCells(int column0, int row0, int column1, int row1);
  void LoadWindow(int x0, int y0);
  void MakeCellObjectsLive(int x, int y, int column, int row, const TMapCell& cell);
  void MakeExtraObjectsLive(int column0, int row0, int column1, int row1, int x0, int y0);
  TObject* MakeLiveObject(int x, int y, int slot, const TMapObject& entry, bool window);
  // Reads memory row `at` (row firstRow_ + at) from the file again.
  void RefreshMemoryRow(int at);
  void RelockCellPictures(TWindowCell& cached, const TMapCell& cell);
  void UnlockCellPictures(TWindowCell& cached);
  uint32_t EntryMask(const TMapObject& entry);
  // Every record's mask while the whole grid is built (read once instead of record by record).
  std::vector<uint32_t> buildMasks_;
  void StampEntry(int column, int row, const TMapObject& entry, bool stamp);
  // Every extra object's footprint on (or off) the grid.
  void StampExtras(bool stamp);
  void ReleaseRecord(int record);
  int FirstRemovedEntry(const TMapCell& cell) const;
  // The entry parts of the writes, the walk grid left to the caller. A new entry for the words
  // with a newly allocated record, in the cell of world (x, y): its first removed entry, else
  // the extra list. -> its slot, kNoSlot (*record kNoRecord) when no record could be had.
  int AddEntry(int x, int y, TMapObject words, int* record);
  // The entry of the slot (in the cell of (x, y), or in the extra list) removed, the record freed.
  void RemoveEntry(int x, int y, int slot, int record);
  // The words written into the slot; an extra entry also takes the cell of (x, y).
  void RewriteEntry(int x, int y, int slot, TMapObject words);
  // The entry of the slot when it stands there (not removed, not free).
  bool LiveEntryAt(int column, int row, int slot, TMapObject* entry);
  // A use's object that went from (x, y, slot) into the cell of (nx, ny): its entry there, with
  // a new record and slot given to it.
  void MoveEntry(int x, int y, int slot, int nx, int ny, TObject* result);
  // A live object's words at world (x, y).
  TMapObject WordsOf(const TObject& object, int x, int y) const;
  bool FindEntry(int column, int row, uint32_t* mask, int* xOut, int* yOut, int* slotOut, int x,
                 int y, bool door);
  bool WriteCompressedWorld(bool update, int* objectsWritten);
  // "world.001" from the world file without its removed entries and with the extra objects
  // merged into their cells, each entry passed through `change` (extra: from the extra list)
  // first, into the writer (not yet put in place); entries the file's damage leaves out are
  // named in a notice. False when an entry is refused or a cell overflows.
  bool WriteWorld001(bool repairTypes, const std::function<bool(TMapObject&, bool)>& change,
                     CWorldFileWriter& writer);
  // Puts the written world.001 in place; false, with a notice, when that fails.
  bool CommitWorld001(CWorldFileWriter& writer);
  uint32_t UpdateEntry(uint32_t position, uint32_t shape, bool extra);
  // The inventory stores' six files, as they stand on disk, bundled into "master.inv".
  void PackInventoryStores();

  int windowX_ = 0;
  int windowY_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  std::string fileName_;
  CWorldFile file_;
  // The rows held in memory, as stored.
  int firstRow_ = 0;
  int rowCount_ = 0;
  std::vector<std::vector<uint8_t>> rows_;
  std::vector<TRowOverlaps> rowOverlaps_;  // each memory row's overlapping records
  bool rowsLoaded_ = false;
  // The loaded window.
  std::vector<TWindowCell> cached_;
  int loadedColumn_ = 0, loadedRow_ = 0, loadedColumns_ = 0, loadedRows_ = 0;
  int marginColumns_ = 0, marginRows_ = 0;
  bool windowLoaded_ = false;
  int liveMapObjects_ = 0;
  std::vector<TMapExtraObject> extras_;
  std::vector<uint16_t> keyStates_;
  CImageManager* images_;
  CSpriteEngine* engine_;
  CObjectManager* objects_;
  CCubeManager* cubes_;
  CSpriteSorter* sorter_;
  CAnimationManager* animations_;
  CCellManager* cells_;
 public:
  // Rewrites "world.001" from "world.000" and the extra objects, giving every object not
  // removed a new attribute record started from its type's defaults (a type past the table
  // becomes 0 with a notice; containers keep their inventory; roof and breakable from the
  // entry's flags), then saves the free list to "extfree.001" and "extfree.000". Ends with
  // "Map fixed. Don't do it again !!!(%d Objects)". -> false, nothing written, on a fault.
  bool RenumberWorld();

 private:
  // Gives the entry a new attribute record from its type's defaults. -> false when no record
  // is free.
  bool RenumberEntry(TMapObject& entry);
};

// The world map store, made by the loading sequence (null until then).
extern CMap* gMap;
