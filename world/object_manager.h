// CObjectManager: the object types, the attribute file "objects.000" with its free-record
// list, and the live objects of the map's loaded window; TObject, a live object.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "world/object_semantics.h"
#include "world/object_type.h"

class CImageManager;
class CCubeManager;
class CAnimationManager;
class CMap;
class CTrapManager;
class CNpc;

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
// (the ground's y of the object plus its z), as the map's entries store it.
struct TObject {
  uint32_t index;  // its place in the live list (renumbered on delete)
  uint8_t fallSpeed;
  uint8_t fallAcceleration;
  int32_t x;
  int32_t y;
  int32_t previousX;  // drawn position of the previous tick
  int32_t previousY;
  int16_t z;       // height above the ground, 0..1023
  int32_t drawnX;  // position plus the animation frame's offset
  int32_t drawnY;
  int32_t type;   // index in the type table
  int32_t cube;   // live cube
  uint8_t state;  // kObjectInWindow, kObjectChanged, kObjectNotSaved
  TObjectSemantics semantics;
  int16_t frame;
  int16_t animationSlot;  // animation list 1, -1 none
  int32_t slot;           // place in its map cell, or kExtraSlot | extra-list index
  int32_t record;         // attribute record in "objects.000", kNoRecord none
  int16_t pictureSlot;    // picture list 0, -1 none
  int16_t targetZ;
  int32_t spare;
};

// The attribute part of the world delta: i32 record count N of the server's attribute file;
// i32 pair count P; P pairs (i32 record number, 20-byte record) in increasing number, each
// below N; then the server's free list, i32 count F and F i32 numbers (-1 an empty slot).
struct TSemanticsDelta {
  struct TPair {
    int32_t record;
    uint8_t bytes[kSemanticsBytes];
  };
  int32_t recordCount = 0;
  std::vector<TPair> pairs;
  std::vector<int32_t> freeList;
};
std::vector<uint8_t> EncodeSemanticsDelta(const TSemanticsDelta& delta);
// Decodes the part, which must fill the bytes exactly. Refused (false, with the reason in
// `error`): a count or length the bytes do not hold, bytes left over, more records than the
// map's object words can name, pair numbers out of order or not below N, records that are
// neither sound attribute records nor the free pattern, free numbers outside the file.
bool DecodeSemanticsDelta(const uint8_t* bytes, size_t size, TSemanticsDelta* delta,
                          std::string* error);
// The client side: writes "objects.new" from the base file and the pairs, and "extfree.new"
// from the free list. A bad part is the fatal "Bad world delta (...)"; a record past the
// base file's end that no pair supplies is the fatal "Original file is too short in
// CreateExternalObjectInfoFromDelta !!!".
void CreateExternalObjectInfoFromDelta(const char* baseFile, const uint8_t* part, size_t size);
// The fatal text of a refused world delta, with the reason.
inline constexpr const char* kBadWorldDeltaText = "Bad world delta (%s)";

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
  CImageManager* GetImages() const { return images_; }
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
  int GetCapacity() const { return static_cast<int>(objects_.size()); }
  // Null for an index outside the live list.
  TObject* GetObject(int index);
  // The next live object, of the type: zeroed, with a new live cube from the type's template
  // (wall mode from the drawing flags), the type's default semantics, no animation, no
  // picture, no record. Null, with a line in the debug log, for a type outside the table.
  TObject* NewObject(int type);
  // Frees its cube, its picture lock and its animation, takes it out of the list and
  // renumbers the objects behind it.
  void DeleteObject(TObject* object);
  // The same releases for every live object; the list is then empty.
  void ReleaseAll();
  // Locks the animation (list 1, with its frames' pictures) for the object, releasing the one
  // it ran; frame 0. False, leaving it without animation, for a number outside the list;
  // kNoAnimation just releases.
  bool LockAnimation(TObject* object, int animation);
  // Places the object's cube at the object's window position and height (as CreateObject
  // does): the not-placed flag cleared, look-through unless the type forbids it.
  void PlaceCube(TObject* object);
  // Puts a new object into the world at world pixel (x, y), height z, with the semantics
  // (no bytes: the values are zeros). -> its instance index, or -1 when it lies outside the
  // window (it then exists as a map entry and a record only).
  int CreateObject(int type, int x, int y, int z, uint32_t mask, const uint8_t* bytes);
  // Removes the object at the world address: the live one with its map entry, else the
  // entry alone.
  void RemoveObjectAt(int x, int y, int slot);
  // The live object of that slot whose world position lies in the 64-pixel cell of (x, y).
  TObject* FindObjectAt(int x, int y, int slot);
  // Lets the object at exactly that world address fall (or rise) to height z; the map
  // entry's height becomes z.
  void SetObjectHeightAt(int x, int y, int slot, int z);
  void MarkChanged(TObject* object);
  // Starts the type's use animation once. -> 1 when started.
  int StartAnimation(TObject* object);
  // The object becomes one of the new type in the same slot with the same record; trap,
  // chest and property values carry over where the new type has them. -> the new object.
  TObject* TransformObject(TObject* object, int newType, int windowX, int windowY, int restamp);
  // Falls, traps and animations of every live object: once per logic tick.
  void Update();

  // --- Stacks and placement (world/stacked_objects.cpp)
  // Where an object of the type can stand at window position (x, y): 1 with *z 0 when the
  // ground is free, 1 with the highest free height on top of an object there, else 0.
  int FindPlacement(int x, int y, int type, int* z);
  // The live objects resting on the object, directly or through others, the object first
  // (live-object indexes); each but the first is given the height it falls to when the first
  // is taken away.
  std::vector<int> CollectStack(TObject* object);
  // Takes the object out of the world; what rested on it falls (the map's heights follow).
  // (windowX, windowY) is the window's origin.
  void TakeObject(int windowX, int windowY, TObject* object);

  // --- Object use (world/object_use.cpp)
  // The character's (or nobody's) use of the object at world position (x, y); where: -1 a
  // live object of the window, 1 one made from its map entry outside it, 0 one in an
  // inventory. -> the object after the use, null when it is gone.
  TObject* UseObject(int x, int y, TObject* object, CNpc* user, int where);

  // The object's world position, as map addresses give it: window origin + its window
  // position (y with the height, as the map stores it).
  int WorldX(const TObject& object) const;
  int WorldY(const TObject& object) const;

  // The attribute file "objects.000". Record numbers outside the file are refused with a
  // line in the debug log; a record whose mask's values would not fit is the fatal "Ill
  // defined object semantics". Loading a free record keeps the object's semantics.
  void LoadObjectExternalInfo(TObject* object);
  void SaveObjectExternalInfo(TObject* object);
  // The record's mask; 0 for kNoRecord or a record outside the file.
  uint32_t ReadRecordMask(int record);
  // Every record's mask in record order, read in one pass (for building the walk grid).
  std::vector<uint32_t> ReadAllRecordMasks();
  // Reads a record (the free pattern included); false for kNoRecord or one outside the file.
  bool ReadRecord(int record, TObjectSemantics* semantics);
  // Writes a record at its place, or as the next one at the end; nothing for kNoRecord.
  void WriteRecord(int record, const TObjectSemantics& semantics);
  // Writes the free pattern.
  void ClearRecord(int record);
  // Lists the record as free (the first empty slot of the list, else a new one; once) and
  // clears it.
  void FreeRecord(int record);
  // A record for a new object: the first listed free one, else a new one at the end (held
  // at once as an empty record). kNoRecord, with a notice, when the file has all the records
  // the map's object word can name.
  int AllocRecord();
  // Records in the file (its length / 20).
  int GetRecordCount() const;

  // The free list "extfree.000": i32 count, then the numbers, -1 an empty slot. A missing
  // file is first written empty; one that cannot be read or written ends the program.
  void LoadFreeList(const char* file);
  void SaveFreeList(const char* file);
  const std::vector<int32_t>& GetFreeList() const { return freeList_; }
  // Adds free records missing from the list and drops listed ones that are in use.
  void CheckExternalInfo();

  // Writes a copy of the whole attribute file.
  void CopySemanticsFile(const char* file);
  // Empties the attribute file.
  void ZapSemantics();
  // Switches to another semantics file and free list (the multiplayer client).
  void ReopenSemantics(const char* semanticsFile, const char* freeListFile);

  // Appends the attribute part of the world delta (TSemanticsDelta's layout) against the
  // base file: every record that differs from the base file's, and every record past its
  // end. False, nothing appended, when the base file or the current one cannot be read.
  bool WriteDelta(const char* baseFile, std::vector<uint8_t>& out);

 private:
  void ReadTypes();
  void OpenSemantics(const char* file);
  void ReleaseObject(TObject& object);
  void AdvanceAnimation(TObject& object);
  void SetFrameCube(TObject& object);
  bool CheckRecord(int record, const char* what) const;
  bool InWindow(int x, int y) const;
  int OriginX() const;
  int OriginY() const;

  std::vector<int32_t> freeList_;
  struct TCloser {
    void operator()(FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<FILE, TCloser> semantics_;
  std::string semanticsFile_;
  std::string freeListFile_;
  std::vector<TObjectType> types_;
  std::vector<TObject> objects_;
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
