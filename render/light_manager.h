// CLightManager: the lights of the current frame, the ambient light and the brightness constants
// of the lit drawing; it also chooses the light-blend spans for the pixel format.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/light.h"
#include "render/light_sample.h"

// Ambient modes: ground points fully lit without asking the lights, ground lit by the ambient
// colour, or ground lit like objects.
constexpr int kAmbientFull = 0;
constexpr int kAmbientColour = 1;
constexpr int kAmbientObject = 2;

class CLightManager {
 public:
  // The occluder lists are the sprite engine's; without them the manager keeps empty ones.
  explicit CLightManager(TLightOccluders* occluders = nullptr);
  ~CLightManager();
  CLightManager(const CLightManager&) = delete;
  CLightManager& operator=(const CLightManager&) = delete;

  // The blend mode (0 in play, 1 at construction): base and scale of the light levels, the
  // object base sample, and the light-blend table for the pixel format and the MMX flag.
  void SetBlendMode(int mode);
  int GetBlendMode() const { return blendMode_; }
  void SetAmbient(float red, float green, float blue);
  void SetAmbientMode(int mode);
  int GetAmbientMode() const { return ambientMode_; }

  // While off, added lights are ignored.
  void SetLighting(int on) { lighting_ = on; }
  int GetLighting() const { return lighting_; }
  // When set, AddLight clears the shade-owner (light-others) switch of every light it adds.
  void SetCancelShadeOwner(int on) { cancelShadeOwner_ = on; }
  void SetCancelLightOthers(int on) { cancelLightOthers_ = on; }
  // Colour mode written into every added light (1 coloured, 2 grey, 3 white).
  void SetLightColourMode(int mode) { lightColourMode_ = mode; }
  int GetLightColourMode() const { return lightColourMode_; }

  // Add one light for this frame, reusing a free slot that holds a light of the same kind.
  void AddLight(const TLightInfo& info);
  void AddShockwave(const TShockwaveInfo& info);
  void AddNoiseLight(const TNoiseLightInfo& info);

  // Lights one point of renderer space for a surface owner: unless keep is set the sample first
  // takes the base (object base for owners other than 0, else the ambient base, and with
  // ambient mode 0 nothing more); then every light used this frame raises it, stopping at the
  // first that makes it full. Returns 1 when a light made it full.
  int ApplyLights(const TLightPoint& point, int owner, TLightSample& sample, int keep);

  // Each used light decides whether it reaches the rectangle the box spans in the plane
  // (axis 0: X, 1: Y, 2: Z), for the sprite about to be lit.
  void EnableForRect(const TLightBox& box, int axis, int plane);
  void EnableAll();
  // Frees every slot for the next frame (the sprite engine's BeginFrame).
  void ClearUseFlags();
  // Whether the per-slot use flags are kept this frame (told by the tile renderer at the end of
  // its scan; 1 from construction): the sprite engine's BeginFrame clears them only then.
  void SetKeepUseFlags(int keep) { keepUseFlags_ = keep ? 1 : 0; }
  int GetKeepUseFlags() const { return keepUseFlags_; }

  // Goes up whenever what the lights give points may have changed since it was last asked:
  // the lights used, their parameters, the ambient light, the blend mode and the occluders
  // (each light's reach flag, set anew for every picture, does not count).
  uint64_t GetStateGeneration();

  int GetSlotCount() const { return static_cast<int>(slots_.size()); }
  CLight* GetSlot(int index) const { return slots_[index].get(); }
  int IsSlotUsed(int index) const { return used_[index]; }

  float GetBase() const { return base_; }
  float GetScale() const { return scale_; }
  const TLightSample& GetObjectBase() const { return objectBase_; }
  const TLightSample& GetAmbientBase() const { return ambientBase_; }
  TLightOccluders* GetOccluders() const { return occluders_; }

  // The processor test of start-up: MMX present (1) in every case.
  static int DetectMmx();

 private:
  void Recompute();
  // The slot for a light of the kind: the first empty one or the first free one holding that
  // kind; the arrays grow by 4 when there is none. Marks it used.
  int TakeSlot(int type);
  template <class Light, class Info>
  void Add(int type, const Info& info);

  std::unique_ptr<TLightOccluders> ownOccluders_;
  TLightOccluders* occluders_;
  std::vector<std::unique_ptr<CLight>> slots_;
  std::vector<int32_t> used_;
  int blendMode_ = 1;
  float ambientRed_ = 0.0f, ambientGreen_ = 0.0f, ambientBlue_ = 0.0f;
  TLightContext context_;  // ambient mode, base, scale and ambient x scale, as lights read them
  int ambientMode_ = kAmbientObject;
  TLightSample objectBase_;
  TLightSample ambientBase_;
  float base_ = 0.25f;
  float scale_ = 0.75f;
  int lighting_ = 1;
  int cancelShadeOwner_ = 0;
  int cancelLightOthers_ = 0;
  int lightColourMode_ = kLightColoured;
  int keepUseFlags_ = 1;
  // The state as last asked, byte for byte, and its generation.
  std::vector<uint8_t> stateSeen_;
  std::vector<uint8_t> stateNow_;
  uint64_t stateGeneration_ = 0;
};
