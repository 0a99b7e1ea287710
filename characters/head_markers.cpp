// The party's head markers: places that grow by 500, each bar reading its value by its index
// (the places may move when they grow).
#include "characters/head_markers.h"

#include "core/image_manager.h"
#include "core/options_record.h"
#include "render/sprite_engine.h"

namespace {
// The bar's box in the picture: x 0 to 56 over rows 2 to 9.
constexpr int kBarLeft = 0;
constexpr int kBarTop = 2;
constexpr int kBarRight = 56;
constexpr int kBarBottom = 10;
constexpr int kDrawFlags = 4 | 512;
}  // namespace

CHeadMarkers::CHeadMarkers(CSpriteEngine* engine, CImageManager* images) : engine_(engine), images_(images) {
  if (!images_) return;
  const int pictures[2] = {kBarPicture0, kBarPicture1};
  const TRleSprite** out[2] = {&images0_, &images1_};
  for (int i = 0; i < 2; ++i) {
    // A picture number past the end of the list leaves its slot at -1 and its image null, so the
    // destructor has nothing to unlock for it.
    if (pictures[i] >= images_->GetPictureCount(kPictureList)) continue;
    slots_[i] = images_->LockPicture(kPictureList, pictures[i]);
    if (const TPictureDescriptor* picture = slots_[i] >= 0 ? images_->GetPicture(kPictureList, slots_[i]) : nullptr)
      *out[i] = picture->image;
  }
}

CHeadMarkers::~CHeadMarkers() {
  // The bars go before the pictures are unlocked, because Init handed them the images of those
  // pictures.
  for (auto& bar : bars_)
    if (bar) bar->Release();
  for (int slot : slots_)
    if (slot >= 0 && images_) images_->UnlockPicture(kPictureList, slot, 0);
}

int CHeadMarkers::ReadValue(const void* owner, int index) {
  return static_cast<const CHeadMarkers*>(owner)->GetValue(index);
}

// The lowest free place is taken, so an index given back by Remove is handed out again: with 0, 1
// and 2 in use, Remove(1) makes the next Add return 1.
int CHeadMarkers::Add(int kind) {
  int index = 0;
  while (index < GetCapacity() && used_[static_cast<size_t>(index)]) ++index;
  if (index == GetCapacity()) {
    const size_t capacity = static_cast<size_t>(GetCapacity() + kGrowth);
    // New places get 0 in used_ and so count as free, while the indices already given out stay
    // valid. The first Add finds capacity 0, grows to 500 and returns 0.
    for (auto* array : {&x_, &y_, &value_, &visible_, &used_}) array->resize(capacity, 0);
    bars_.resize(capacity);
  }
  const size_t i = static_cast<size_t>(index);
  x_[i] = y_[i] = 0;
  value_[i] = 100;
  visible_[i] = used_[i] = 1;
  bars_[i] = std::make_unique<CEnergyBarTransformation>();
  TEnergyBarBlock block;
  block.reader = ReadValue;
  block.owner = this;
  block.index = index;
  block.left = kBarLeft;
  block.top = kBarTop;
  block.right = kBarRight;
  block.bottom = kBarBottom;
  bars_[i]->Init(kind == 1 ? images1_ : images0_, -1, Is565(), block);
  return index;
}

void CHeadMarkers::SetPosition(int index, int x, int y) {
  if (!Valid(index)) return;
  x_[static_cast<size_t>(index)] = x;
  y_[static_cast<size_t>(index)] = y;
}

void CHeadMarkers::SetValue(int index, int percent) {
  // Only the range is tested. A value stored in a free place does not show, as GetValue answers -1
  // there and Add sets it back to 100.
  if (Valid(index)) value_[static_cast<size_t>(index)] = percent;
}

void CHeadMarkers::SetVisible(int index, int visible) {
  if (Valid(index)) visible_[static_cast<size_t>(index)] = visible;
}

void CHeadMarkers::Remove(int index) {
  if (!InUse(index)) return;
  const size_t i = static_cast<size_t>(index);
  // The position and value stay until Add overwrites them, and the arrays do not shrink, so the
  // other indices hold.
  used_[i] = 0;
  bars_[i]->Release();
  bars_[i].reset();
}

int CHeadMarkers::GetValue(int index) const { return InUse(index) ? value_[static_cast<size_t>(index)] : -1; }

const TRleSprite* CHeadMarkers::Bar(int index) {
  if (!InUse(index)) return nullptr;
  int changed = 1;
  return bars_[static_cast<size_t>(index)]->Apply(images0_, &changed);
}

void CHeadMarkers::Draw(int drawOrder) {
  for (int index = 0; index < GetCapacity(); ++index) {
    const size_t i = static_cast<size_t>(index);
    if (!used_[i] || !visible_[i]) continue;
    int changed = 1;
    const TRleSprite* bar = bars_[i]->Apply(images0_, &changed);
    // The draw order is cut to its low 16 bits and read as signed: 40000 arrives as -25536.
    if (bar && engine_)
      engine_->AddSprite(bar, x_[i], y_[i], static_cast<int16_t>(drawOrder & 0xFFFF), 0, kDrawFlags, 0, 0, 0,
                         TLightBox{}, 0, 255);
    // Hidden markers were passed over above, so their bars are not updated until they are shown
    // again.
    bars_[i]->Update(Is565());
  }
}
