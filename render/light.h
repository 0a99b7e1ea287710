// The light classes: CLight and its three kinds (a point light, an expanding shockwave ring and
// a flickering noise light), their parameter blocks, the occluder lists and the box tests.
#pragma once

#include <cstdint>
#include <vector>

#include "render/light_sample.h"

// The boxes that shade an owned light's own surfaces, and the openings through which it
// reaches others (owned by the sprite engine; nothing in the game adds to them).
struct TLightOccluders {
  std::vector<TLightBox> ownerBoxes;
  std::vector<TLightBox> openings;

  void AddOwnerOccluder(const TLightBox& box);
  void AddOpening(const TLightBox& box);
};

// Colour modes of a light: its colour, the colour's grey, or white.
constexpr int kLightColoured = 1;
constexpr int kLightGrey = 2;
constexpr int kLightWhite = 3;

// Owner value of a light that belongs to no surface.
constexpr int kNoLightOwner = -1;

// What AddLight is given: a point light, full within the inner radius, fading to nothing at the
// outer one.
struct TLightInfo {
  int32_t x = 0, y = 0, z = 0;
  int32_t outerRadius = 0;
  int32_t innerRadius = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  int32_t owner = kNoLightOwner;
  int32_t shadeOwner = 0;   // the owner's surfaces are tested against the owner boxes
  int32_t lightOthers = 0;  // an owned light reaches other surfaces only through an opening
  float falloff = 0.0f;     // derived: 1 / (inner - outer)
  int32_t colourMode = kLightColoured;
};
static_assert(sizeof(TLightInfo) == 52);

// An expanding ring of light: radius = speed x time, half its width on each side; full colour
// until the full time, then fading to nothing over the fade time.
struct TShockwaveInfo {
  int32_t x = 0, y = 0, z = 0;
  int32_t halfWidth = 0;
  int32_t speed = 0;
  int32_t time = 0;
  int32_t fullTime = 0;
  int32_t fadeTime = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  int32_t owner = kNoLightOwner;
  int32_t lightOthers = 0;  // clear: only surfaces of the owner are lit
  int32_t colourMode = kLightColoured;
  // Derived.
  int32_t radius = 0, innerEdge = 0, outerEdge = 0;
  float inverseHalfWidth = 0.0f;
};
static_assert(sizeof(TShockwaveInfo) == 72);

// A light whose strength inside its radius is 4-D lattice noise over space and time.
struct TNoiseLightInfo {
  int32_t x = 0, y = 0, z = 0;
  int32_t radius = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  int32_t owner = kNoLightOwner;
  int32_t lightOthers = 0;  // clear: only surfaces of the owner are lit
  int32_t replace = 0;      // the light overwrites the sample instead of raising it
  int32_t periodX = 1, periodY = 1, periodZ = 1;
  int32_t time = 0, timePeriod = 1;
  int32_t offsetX = 0, offsetY = 0, offsetZ = 0;
  int32_t colourMode = kLightColoured;
  // Derived: 1 / period along each axis (0 for a period of 0) and time / time period.
  float inversePeriodX = 0.0f, inversePeriodY = 0.0f, inversePeriodZ = 0.0f;
  float timePhase = 0.0f;
};
static_assert(sizeof(TNoiseLightInfo) == 92);

// What a light is asked for a point: the surface's owner value, the manager's ambient mode,
// base and scale of the blend mode, and the ambient colour times the scale.
struct TLightContext {
  int32_t owner = 0;
  int32_t ambientMode = 0;
  float base = 0.0f;
  float scale = 0.0f;
  float ambientRed = 0.0f, ambientGreen = 0.0f, ambientBlue = 0.0f;
};

// The kinds GetType answers.
constexpr int kNormalLight = 1;
constexpr int kShockwaveLight = 2;
constexpr int kNoiseLight = 3;

class CLight {
 public:
  explicit CLight(const TLightOccluders* occluders) : occluders_(occluders) {}
  virtual ~CLight() = default;
  CLight(const CLight&) = delete;
  CLight& operator=(const CLight&) = delete;

  virtual int GetType() const = 0;
  // Raises the sample by this light's contribution at the point; 1 when the sample is now full
  // (63, 63, 63), so that further lights need not be asked.
  virtual int ApplyToPoint(const TLightPoint& point, const TLightContext& context,
                           TLightSample& sample) = 0;
  // Whether the light reaches the rectangle the box spans in the plane (axis 0: X = plane,
  // 1: Y = plane, 2: Z = plane); stored in the enabled flag, which ApplyToPoint obeys.
  virtual int ReachesRect(const TLightBox& box, int axis, int plane) = 0;

  int IsEnabled() const { return enabled_; }
  void SetEnabled(int enabled) { enabled_ = enabled; }

 protected:
  const TLightOccluders* occluders_;
  int enabled_ = 0;
};

class CNormalLight : public CLight {
 public:
  using CLight::CLight;
  // Takes the frame's parameters: the colour mode applied, the falloff derived; enabled.
  void Setup(const TLightInfo& info);
  int GetType() const override { return kNormalLight; }
  int ApplyToPoint(const TLightPoint& point, const TLightContext& context,
                   TLightSample& sample) override;
  int ReachesRect(const TLightBox& box, int axis, int plane) override;
  const TLightInfo& GetInfo() const { return info_; }

 private:
  TLightInfo info_;
};

class CShockwaveLight : public CLight {
 public:
  using CLight::CLight;
  // Takes the frame's parameters; a wave past its full and fade times is over (radius -1,
  // disabled) and keeps its old parameters.
  void Setup(const TShockwaveInfo& info);
  int GetType() const override { return kShockwaveLight; }
  int ApplyToPoint(const TLightPoint& point, const TLightContext& context,
                   TLightSample& sample) override;
  int ReachesRect(const TLightBox& box, int axis, int plane) override;
  const TShockwaveInfo& GetInfo() const { return info_; }

 private:
  TShockwaveInfo info_;
};

class CNoiseLight : public CLight {
 public:
  using CLight::CLight;
  void Setup(const TNoiseLightInfo& info);
  int GetType() const override { return kNoiseLight; }
  int ApplyToPoint(const TLightPoint& point, const TLightContext& context,
                   TLightSample& sample) override;
  int ReachesRect(const TLightBox& box, int axis, int plane) override;
  const TNoiseLightInfo& GetInfo() const { return info_; }

 private:
  TNoiseLightInfo info_;
};

// The integer approximation of the distance that every light uses:
// (61591 x largest + 25513 x middle + 19576 x smallest) / 65536 of the absolute differences.
// Differences are taken in 64 bits (renderer-space differences pass 2^31 / 61591).
int LightDistance(int64_t dx, int64_t dy, int64_t dz);

// 1 when the segment from the point (t = 0) to point + delta (t = 1) meets the box.
int SegmentHitsBox(const TLightBox& box, const TLightPoint& point, const TLightPoint& delta);
