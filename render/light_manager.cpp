// The light manager: light slots reused frame after frame, the ambient light, the base and scale
// of the blend mode, and the lighting of points by all the frame's lights.
#include "render/light_manager.h"

#include <cmath>

#include "core/call_log.h"
#include "render/image_routines.h"
#include "render/light_blend.h"

// Gathers the lights of a frame and works out how bright they make a point. The Add methods take a
// slot, create the light object if that slot is empty, and set it up from an adjusted copy of the
// caller's record. The blend and ambient setters store their value and call Recompute, which
// derives the base samples and the context. ApplyLights starts a sample from one of those bases
// and passes it through the used slots. used_ runs parallel to slots_ and is resized with it.
CLightManager::CLightManager(TLightOccluders* occluders) : occluders_(occluders) {
  // occluders_ is never null after this, and GetStateGeneration dereferences it without a test. A
  // structure passed in is not owned, so it must outlive the manager.
  if (!occluders_) {
    ownOccluders_ = std::make_unique<TLightOccluders>();
    occluders_ = ownOccluders_.get();
  }
  blendMode_ = 1;
  FillLightBlendTable(blendMode_, gPixelFormat565, gMmxFlag);
  ambientRed_ = ambientGreen_ = ambientBlue_ = 0.0f;
  ambientMode_ = kAmbientObject;
  Recompute();
}

CLightManager::~CLightManager() = default;

// The leading :: picks the free function; without it the method would call itself.
int CLightManager::DetectMmx() { return ::DetectMmx(); }

// Recompute treats any mode other than 0 like 1, while the table filler gets the number as given.
void CLightManager::SetBlendMode(int mode) {
  RecordCall("CLightManager::SetBlendMode(%d)", mode);
  blendMode_ = mode;
  Recompute();
  FillLightBlendTable(mode, gPixelFormat565, gMmxFlag);
}

void CLightManager::SetAmbient(float red, float green, float blue) {
  ambientRed_ = red;
  ambientGreen_ = green;
  ambientBlue_ = blue;
  Recompute();
}

void CLightManager::SetAmbientMode(int mode) {
  ambientMode_ = mode;
  Recompute();
}

void CLightManager::Recompute() {
  int16_t objectLevel;
  if (blendMode_ != 0) {
    base_ = 0.25f, scale_ = 0.75f, objectLevel = 16;
  } else {
    base_ = 0.5f, scale_ = 0.5f, objectLevel = 32;
  }
  objectBase_ = {objectLevel, objectLevel, objectLevel, 0};
  context_.ambientMode = ambientMode_;
  context_.base = base_;
  context_.scale = scale_;
  // The ambient levels are scaled before ambientBase_ is derived, because the level lambda below
  // is given these products.
  context_.ambientRed = ambientRed_ * scale_;
  context_.ambientGreen = ambientGreen_ * scale_;
  context_.ambientBlue = ambientBlue_ * scale_;
  if (ambientMode_ == kAmbientFull) {
    ambientBase_ = {63, 63, 63, 0};
  } else if (ambientMode_ == kAmbientColour) {
    // trunc((base + ambient x scale) x 63), kept within the channel's 0-63.
    auto level = [&](float ambientTimesScale) {
      // With base 0.25, scale 0.75 and ambient 0.5 this is (0.25 + 0.375) x 63 = 39.375, so 39. A
      // black ambient gives 15, one below the object level of 16.
      double value = std::trunc((double{base_} + ambientTimesScale) * 63.0);
      return static_cast<int16_t>(value < 0.0 ? 0.0 : value > 63.0 ? 63.0 : value);
    };
    ambientBase_ = {level(context_.ambientBlue), level(context_.ambientGreen),
                    level(context_.ambientRed), 0};
  } else {
    ambientBase_ = objectBase_;
  }
}

int CLightManager::TakeSlot(int type) {
  int count = GetSlotCount();
  int slot = 0;
  // The null test comes first so that GetType is called only on an existing light. A free slot
  // holding another kind is passed over.
  for (; slot < count; ++slot)
    if (!slots_[slot] || (!used_[slot] && slots_[slot]->GetType() == type)) break;
  if (slot == count) {
    // The new entries are null and unused, so slot, still equal to the old count, now names an
    // empty one.
    slots_.resize(count + 4);
    used_.resize(count + 4, 0);
  }
  used_[slot] = 1;
  return slot;
}

template <class Light, class Info>
void CLightManager::Add(int type, const Info& info) {
  int slot = TakeSlot(type);
  if (!slots_[slot]) slots_[slot] = std::make_unique<Light>(occluders_);
  // The cast holds because TakeSlot returns an empty slot or one of the same type; type and Light
  // must therefore name the same kind.
  static_cast<Light*>(slots_[slot].get())->Setup(info);
}

void CLightManager::AddLight(const TLightInfo& info) {
  if (!lighting_) return;
  TLightInfo block = info;
  // The cancel switches can only clear a field of the copy; a light that came with 0 keeps it.
  if (cancelShadeOwner_) block.shadeOwner = 0;
  if (cancelLightOthers_) block.lightOthers = 0;
  block.colourMode = lightColourMode_;
  Add<CNormalLight>(kNormalLight, block);
}

void CLightManager::AddShockwave(const TShockwaveInfo& info) {
  if (!lighting_) return;
  TShockwaveInfo block = info;
  block.colourMode = lightColourMode_;
  Add<CShockwaveLight>(kShockwaveLight, block);
}

void CLightManager::AddNoiseLight(const TNoiseLightInfo& info) {
  if (!lighting_) return;
  TNoiseLightInfo block = info;
  block.colourMode = lightColourMode_;
  Add<CNoiseLight>(kNoiseLight, block);
}

int CLightManager::ApplyLights(const TLightPoint& point, int owner, TLightSample& sample,
                               int keep) {
  if (!keep) {
    if (owner != 0) {
      sample = objectBase_;
    } else {
      sample = ambientBase_;
      // Returns 0 although the sample is already full: the result reports a light filling it, not
      // the level itself.
      if (ambientMode_ == kAmbientFull) return 0;
    }
  }
  // The owner goes into a local copy. Written into context_, it would change the bytes
  // GetStateGeneration compares, and raise the generation for a mere query.
  TLightContext context = context_;
  context.owner = owner;
  const int count = GetSlotCount();
  for (int slot = 0; slot < count; ++slot)
    if (used_[slot] && slots_[slot]->ApplyToPoint(point, context, sample)) return 1;
  return 0;
}

void CLightManager::EnableForRect(const TLightBox& box, int axis, int plane) {
  const int count = GetSlotCount();
  for (int slot = 0; slot < count; ++slot)
    if (used_[slot]) slots_[slot]->ReachesRect(box, axis, plane);
}

void CLightManager::EnableAll() {
  const int count = GetSlotCount();
  for (int slot = 0; slot < count; ++slot)
    if (used_[slot]) slots_[slot]->SetEnabled(1);
}

void CLightManager::ClearUseFlags() {
  // The light objects stay in their slots, so a later Add of the same kind needs no allocation.
  for (int32_t& used : used_) used = 0;
}

namespace {

template <class T>
void Append(std::vector<uint8_t>& bytes, const T& value) {
  // Takes the raw bytes of the object, so T must be trivially copyable.
  const auto* at = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), at, at + sizeof value);
}

}  // namespace

uint64_t CLightManager::GetStateGeneration() {
  std::vector<uint8_t>& now = stateNow_;
  now.clear();
  Append(now, blendMode_);
  Append(now, ambientMode_);
  Append(now, ambientRed_);
  Append(now, ambientGreen_);
  Append(now, ambientBlue_);
  Append(now, context_);
  Append(now, objectBase_);
  Append(now, ambientBase_);
  for (size_t slot = 0; slot < slots_.size(); ++slot) {
    if (!used_[slot] || !slots_[slot]) continue;
    const CLight* light = slots_[slot].get();
    // Slot number and type go in too, so the same light in another slot counts as a change.
    Append(now, static_cast<int32_t>(slot));
    Append(now, light->GetType());
    if (light->GetType() == kNormalLight)
      Append(now, static_cast<const CNormalLight*>(light)->GetInfo());
    else if (light->GetType() == kShockwaveLight)
      Append(now, static_cast<const CShockwaveLight*>(light)->GetInfo());
    else
      Append(now, static_cast<const CNoiseLight*>(light)->GetInfo());
  }
  for (const std::vector<TLightBox>* boxes : {&occluders_->ownerBoxes, &occluders_->openings}) {
    // The length marks where each list ends; without it, a box moving from the end of one list to
    // the start of the next would go unnoticed.
    Append(now, boxes->size());
    for (const TLightBox& box : *boxes) Append(now, box);
  }
  // stateSeen_ starts empty and now never is, so the first call returns 1. The swap keeps both
  // buffers allocated for later calls.
  if (now != stateSeen_) {
    stateSeen_.swap(now);
    ++stateGeneration_;
  }
  return stateGeneration_;
}
