// CObjectManager: the object types, the attribute file "objects.000" with its free-record
// list, and the live objects of the map's loaded window; TObject, a live object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/array_list.h"
#include "world/object_semantics.h"
#include "world/object_type.h"

class CImageManager;
class CCubeManager;
class CAnimationManager;
class CMap;
class CTrapManager;

// State bits of a live object.
enum : uint8_t {
  kObjectInWindow = 0x01,  // made inside the map window by CreateObject
  kObjectChanged = 0x04,   // changed this tick: to be redrawn and written back
  kObjectNotSaved = 0x10,  // made while no game is open (the builder)
};

constexpr int32_t kNoRecord = -1;
// Record numbers fit the 20 bits of the map's position word.
constexpr int32_t kRecordLimit = 1 << 20;
// The slot of an extra object: this bit with the index in the map's extra-object list.
constexpr uint32_t kExtraSlot = 0x80000000u;

// A live object. Positions are relative to the map window's origin; y includes the height
// (the map's y of the object plus its z).
struct TObject {
  uint32_t index;            // its place in the live list (renumbered on delete)
  uint8_t fallSpeed;
  uint8_t fallAcceleration;
  int32_t x;
  int32_t y;
  int32_t previousX;         // drawn position of the previous tick
  int32_t previousY;
  int16_t z;                 // height above the ground, 0..1023
  int32_t drawnX;            // position plus the animation frame's offset
  int32_t drawnY;
  int32_t type;              // index in the type table
  int32_t cube;              // live cube
  uint8_t state;             // kObjectInWindow, kObjectChanged, kObjectNotSaved
  TObjectSemantics semantics;
  int16_t frame;
  int16_t animationSlot;     // animation list 1, -1 none
  int32_t slot;              // place in its map cell, or kExtraSlot | extra-list index
  int32_t record;            // attribute record in "objects.000", kNoRecord none
  int16_t pictureSlot;       // picture list 0, -1 none
  int16_t targetZ;
  int32_t spare;
};

class CObjectManager {
 public:
  static constexpr int kInitialCapacity = 4096;
  static constexpr int kGrowthStep = 256;
  static constexpr int kAnimationList = 1;
  static constexpr int kObjectPictureList = 0;
  static constexpr int kCubeList = 0;

  // Reads the type file (made, or padded on disk, to one type per picture of list 0), opens
  // "objects.000" (made empty when missing) and loads the free list "extfree.000".
  CObjectManager(const char* typeFile, CImageManager* images, CCubeManager* cubes,
                 CAnimationManager* animations);
  virtual ~CObjectManager();
  CObjectManager(const CObjectManager&) = delete;
  CObjectManager& operator=(const CObjectManager&) = delete;

  void SetMap(CMap* map) { map_ = map; }
  void SetTrapManager(CTrapManager* traps) { traps_ = traps; }
  // The builder makes objects while no game is open: they are marked not to be saved.
  void SetGameOpen(int open) { gameOpen_ = open; }

  // Types.
  int GetTypeCount() const { return static_cast<int>(types_.size()); }
  // Null for a type outside the table.
  const TObjectType* GetType(int type) const;
  TObjectType* GetType(int type);
  // Writes every type record back to the type file.
  void SaveTypes();

  // Live objects. Growing the list moves every live object: pointers are not to be held
  // across a creation.
  int GetObjectCount() const { return count_; }
  int GetCapacity() const { return objects_.GetCount(); }
  TObject* GetObject(int index) const;
  // The next live object, of the type (with its cube, wall mode and default semantics);
  // null, with a line in the debug log, for a type outside the table.
  TObject* NewObject(int type);
  void DeleteObject(TObject* object);
  void ReleaseAll();
  // Puts a new object into the world at world pixel (x, y), height z, with the semantics
  // (no bytes: all values 0). -> its instance index, or -1 when it lies outside the window
  // (it then exists as a map entry only).
  int CreateObject(int type, int x, int y, int z, uint32_t mask, const uint8_t* bytes);
  // Removes the object at the world address: the live one with its map entry, else the
  // entry alone.
  void RemoveObjectAt(int x, int y, int slot);
  // The live object of that slot whose world position lies in the 64-pixel cell of (x, y).
  TObject* FindObjectAt(int x, int y, int slot) const;
  void SetObjectHeightAt(int x, int y, int slot, int z);
  void MarkChanged(TObject* object);
  // Starts the type's use animation once. -> 1 when started.
  int StartAnimation(TObject* object);
  TObject* TransformObject(TObject* object, int newType, int windowX, int windowY, int restamp);
  // Falls, traps and animations of every live object: once per logic tick.
  void Update();

  // The attribute file. Record numbers outside the file are refused with a line in the
  // debug log; a record whose mask does not fit is "Ill defined object semantics".
  void LoadObjectExternalInfo(TObject* object);
  void SaveObjectExternalInfo(TObject* object);
  uint32_t ReadRecordMask(int record);
  // Reads a record; false (with a line in the debug log) for one outside the file.
  bool ReadRecord(int record, TObjectSemantics* semantics);
  void WriteRecord(int record, const TObjectSemantics& semantics);
  void ClearRecord(int record);
  void FreeRecord(int record);
  int AllocRecord();
  int GetRecordCount() const;

  // The free list.
  void LoadFreeList(const char* file);
  void SaveFreeList(const char* file);
  const std::vector<int32_t>& GetFreeList() const { return freeList_; }
  // Adds free records missing from the list and drops listed ones that are in use.
  void CheckExternalInfo();

  void CopySemanticsFile(const char* file);
  void ZapSemantics();
  // Switches to another semantics file and free list (the multiplayer client).
  void ReopenSemantics(const char* semanticsFile, const char* freeListFile);

 private:
  void ReadTypes();
  void OpenSemantics(const char* file);
  void ReleaseObject(TObject& object);
  void LockAnimation(TObject& object, int animation);
  void PlaceCube(TObject& object);
  void AdvanceAnimation(TObject& object);
  bool CheckRecord(int record, const char* what) const;
  bool InWindow(int x, int y) const;
  int OriginX() const;
  int OriginY() const;

  std::vector<int32_t> freeList_;
  FILE* semantics_ = nullptr;
  std::string semanticsFile_;
  std::string freeListFile_;
  std::vector<TObjectType> types_;
  TArrayList objects_;
  std::string typeFile_;
  int count_ = 0;
  int growthStep_ = kGrowthStep;
  int gameOpen_ = 1;
  CImageManager* images_;
  CCubeManager* cubes_;
  CAnimationManager* animations_;
  CTrapManager* traps_ = nullptr;
  CMap* map_ = nullptr;
};

// The live object of the game's object manager (as CObjectManager::FindObjectAt).
TObject* FindObjectAt(int x, int y, int slot);
void LoadObjectExternalInfo(TObject* object);
void SaveObjectExternalInfo(TObject* object);

// The game's object manager, made by the loading sequence (null until then).
extern CObjectManager* gObjectManager;
