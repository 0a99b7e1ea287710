// The path objects and their list: adding into the first empty slot, the per-frame draw of each
// object's first frame at its projected point, the per-tick update of lifetime and path, and
// removal.
#include "effects/path_object_list.h"

#include <cmath>

#include "core/animation_manager.h"
#include "core/call_log.h"
#include "core/image_manager.h"
#include "effects/motion_path.h"
#include "render/screen_size.h"
#include "render/sprite_sorter.h"

// The list owns its objects in a vector of slots, and an object keeps its slot number while it
// lives, because removal only empties the slot for a later add to reuse. Init takes the path over
// and locks the animation; UpdatePathObjects then ages and steps each object, and DrawPathObjects
// has each hand its picture to the sorter. Removal, expiry and the list's destructor all end in
// Free.
TPathObjectList* gSpranim = nullptr;

namespace {
constexpr int kFlags88 = 0x88;
}

// --- CPathObject

CPathObject::~CPathObject() = default;

void CPathObject::Release() {
  // The destructor gives back no lock, so this must run before the delete. With the slot at -1
  // afterwards, a second call unlocks nothing.
  if (animationSlot_ >= 0 && gAnimationManager) anim_unlock(gAnimationManager, animationSlot_, setup_.list, 0);
  animationSlot_ = -1;
}

void CPathObject::FreePath() { path_.reset(); }

void CPathObject::GetFrameOffset(int* x, int* y, int) const {
  *x = 0;
  *y = 0;
}

// --- CAnimPathObject

void CAnimPathObject::Init(CPath* path, const TPathObjectSetup& setup) {
  path_.reset(path);
  setup_ = setup;
  lifetime_ = setup.lifetime;
  drawDelay_ = 0;
  anchorMode_ = 0;
  CAnimationManager* animations = gAnimationManager;
  // On a new object, an animation number outside the list leaves the slot at -1: the object still
  // moves and ages, but Draw adds no sprite for it.
  if (animations && setup.animation >= 0 && setup.animation < animations->GetAnimationCount(setup.list))
    animationSlot_ = anim_lock(animations, setup.animation, setup.list, 1);
}

int CAnimPathObject::Update() {
  // A lifetime of 2 gives two steps of the path; the third update returns 1 without moving. At -1
  // it is never counted down.
  if (lifetime_ == 0) return 1;
  if (lifetime_ != -1) --lifetime_;
  if (path_) path_->Step();
  return 0;
}

void CAnimPathObject::Draw(CSpriteEngine*, CSpriteSorter* sorter, float cx, float cy, float cz) {
  if (!path_ || !sorter) return;
  float px = 0, py = 0, pz = 0;
  path_->GetPosition(&px, &py, &pz);
  const float rx = px - cx, ry = py - cy, rz = pz - cz;
  // Height and depth share the screen's y: a larger rz shifts the point right and up by half its
  // value. On an 800 x 600 screen, an offset of (10, 20, 100) gives x = 450 + 10 = 460 and y = 250
  // - 20 = 230.
  const int ix = static_cast<int>(std::trunc((gScreenWidth + rz) * 0.5f + rx));
  const int iy = static_cast<int>(std::trunc((gScreenHeight - rz) * 0.5f - ry));
  // Only draws that reach this point count the delay down; an object without a path returns
  // earlier.
  if (drawDelay_ > 0) {
    --drawDelay_;
    return;
  }
  CAnimationManager* animations = gAnimationManager;
  const TAnimationDescriptor* animation =
      animations && animationSlot_ >= 0 ? animations->GetAnimation(setup_.list, animationSlot_) : nullptr;
  if (!animation || animation->frameCount <= 0) return;
  const TPictureDescriptor* picture = anim_frame_picture(animations, animationSlot_, 0, setup_.list);
  if (!picture || !picture->image) return;
  TSortSprite entry;
  entry.image = picture->image;
  entry.x = ix;
  entry.y = iy;
  entry.flags = setup_.drawFlags | (setup_.switch88 ? kFlags88 : 0);
  entry.translucency = 255;
  entry.objectId = kPathObjectIdBase + slot;
  sorter->AddEntry(entry);
}

// --- The list

TPathObjectList::TPathObjectList() { RecordCall("TPathObjectList"); }

TPathObjectList::~TPathObjectList() {
  for (int i = 0; i < GetCount(); ++i) Free(i);
}

CPathObject* TPathObjectList::At(int slot) const {
  return slot >= 0 && slot < GetCount() ? items_[static_cast<size_t>(slot)] : nullptr;
}

void TPathObjectList::Free(int slot) {
  CPathObject* object = At(slot);
  if (!object) return;
  object->Release();
  object->FreePath();
  delete object;
  items_[static_cast<size_t>(slot)] = nullptr;
}

int AddPathObject(TPathObjectList* list, CPathObject* object) {
  if (!list || !object) return -1;
  int slot = -1;
  for (int i = 0; i < list->GetCount(); ++i)
    if (!list->items_[static_cast<size_t>(i)]) {
      slot = i;
      break;
    }
  // The old count is the first of the new slots: with 8 slots all taken, the object gets slot 8
  // and the list grows to 16.
  if (slot < 0) {
    slot = list->GetCount();
    list->items_.resize(list->items_.size() + TPathObjectList::kGrowth, nullptr);
  }
  list->items_[static_cast<size_t>(slot)] = object;
  object->slot = slot;
  return slot;
}

CPathObject* GetPathObject(TPathObjectList* list, int slot) { return list ? list->At(slot) : nullptr; }

void GetPathObjectPosition(TPathObjectList* list, int slot, float* x, float* y, float* z) {
  const CPathObject* object = GetPathObject(list, slot);
  if (object && object->GetPath()) object->GetPath()->GetPosition(x, y, z);
}

void RemovePathObject(TPathObjectList* list, int slot) {
  if (list) list->Free(slot);
}

void DrawPathObjects(TPathObjectList* list, CSpriteEngine* engine, CSpriteSorter* sorter, int flag, int x, int y,
                     int z) {
  RecordCall("DrawPathObjects(%d,%d,%d,%d)", flag, x, y, z);
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i)
    if (CPathObject* object = list->At(i))
      object->Draw(engine, sorter, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void UpdatePathObjects(TPathObjectList* list) {
  RecordCall("UpdatePathObjects");
  if (!list) return;
  // Free nulls the slot without shifting the others, so the loop neither skips nor repeats an
  // object.
  for (int i = 0; i < list->GetCount(); ++i)
    if (CPathObject* object = list->items_[static_cast<size_t>(i)]; object && object->Update()) list->Free(i);
}
