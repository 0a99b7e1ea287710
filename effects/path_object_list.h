// CPathObject and CAnimPathObject: animated pictures that move along a motion path through the
// 3-D scene (arrows, remains, spell markers); TPathObjectList, the one list that owns them, with
// its per-frame draw and per-tick update. (A stand-in until path objects are built: an object
// keeps its path, animation and lifetime; its frame offsets and cube anchors are 0, and it is
// drawn as its animation's first frame at its projected point.)
#pragma once

#include <memory>
#include <vector>

class CPath;
class CSpriteEngine;
class CSpriteSorter;

// What CPathObject::Init is given besides the path.
struct TPathObjectSetup {
  int animation = 0;
  int list = 1;         // animation list
  int frameMode = 0;    // 0 once, 1 loop, 2 ping-pong, 3-5 direction groups
  int switch88 = 0;     // non-zero: drawn with the flags 0x88 added
  int drawFlags = 0;
  int lifetime = -1;    // updates left, -1 endless
  int cube1 = -1;       // cube requests: negative none
  int cube2 = -1;
  int directions = 1;
  int fixedDepth = -1;  // -1 none
  int lightBits = 0;
  int lightRadius = 0;
  int reserved = 0;
  int spriteKind = 1;
};

// The sprite ids of path objects: 200000 + the object's slot.
constexpr int kPathObjectIdBase = 200000;

class CPathObject {
 public:
  virtual ~CPathObject();
  // Takes the path over and locks the animation.
  virtual void Init(CPath* path, const TPathObjectSetup& setup) = 0;
  // The object's picture for the frame, the camera at (cx, cy, cz) in renderer space.
  virtual void Draw(CSpriteEngine* engine, CSpriteSorter* sorter, float cx, float cy, float cz) = 0;
  // One logic tick. -> 1 when the object is over.
  virtual int Update() = 0;

  // Gives back the animation lock.
  void Release();
  void FreePath();
  CPath* GetPath() const { return path_.get(); }
  // The hot-spot offsets of a frame (0 here).
  void GetFrameOffset(int* x, int* y, int frame) const;
  // The anchor of its collision cube drawn from the picture (mode 2).
  void ShowCube() { anchorMode_ = 2; }
  void SetDrawDelay(int draws) { drawDelay_ = draws; }
  int GetLifetime() const { return lifetime_; }
  int GetAnimation() const { return setup_.animation; }
  int GetAnimationList() const { return setup_.list; }
  const TPathObjectSetup& GetSetup() const { return setup_; }

  int slot = -1;  // its slot in the list

 protected:
  std::unique_ptr<CPath> path_;
  TPathObjectSetup setup_;
  int animationSlot_ = -1;
  int lifetime_ = -1;
  int drawDelay_ = 0;
  int anchorMode_ = 0;
};

// A path object that follows its own motion path.
class CAnimPathObject : public CPathObject {
 public:
  void Init(CPath* path, const TPathObjectSetup& setup) override;
  void Draw(CSpriteEngine* engine, CSpriteSorter* sorter, float cx, float cy, float cz) override;
  int Update() override;
};

class TPathObjectList {
 public:
  static constexpr int kGrowth = 8;

  TPathObjectList();
  ~TPathObjectList();
  TPathObjectList(const TPathObjectList&) = delete;
  TPathObjectList& operator=(const TPathObjectList&) = delete;

  int GetCount() const { return static_cast<int>(items_.size()); }
  // The objects by slot (null for an empty slot).
  CPathObject* At(int slot) const;

 private:
  friend int AddPathObject(TPathObjectList*, CPathObject*);
  friend void RemovePathObject(TPathObjectList*, int);
  friend void UpdatePathObjects(TPathObjectList*);
  void Free(int slot);

  std::vector<CPathObject*> items_;
};

// Takes the object over into the first empty slot (8 slots more when none). -> the slot.
int AddPathObject(TPathObjectList* list, CPathObject* object);
CPathObject* GetPathObject(TPathObjectList* list, int slot);
// The object's path position; an empty or outside slot leaves the outputs as they were.
void GetPathObjectPosition(TPathObjectList* list, int slot, float* x, float* y, float* z);
// Releases and deletes the object of the slot (an empty or outside slot is passed over).
void RemovePathObject(TPathObjectList* list, int slot);
// Draws the path objects with the camera at (x, y, z), renderer space.
void DrawPathObjects(TPathObjectList* list, CSpriteEngine* engine, CSpriteSorter* sorter, int flag, int x,
                     int y, int z);
// Moves the path objects one tick on; those whose update says they are over go.
void UpdatePathObjects(TPathObjectList* list);

// The game's path objects, made by the loading sequence (null until then).
extern TPathObjectList* gSpranim;
