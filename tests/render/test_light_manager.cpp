// Light manager: base samples by blend and ambient mode, slot reuse by kind, the lighting
// switch, the early stop at full light, rectangle enabling and the blend table it fills.
#include <gtest/gtest.h>

#include "render/light_blend.h"
#include "render/light_manager.h"

namespace {

TLightSample Grey(int level) {
  return {static_cast<int16_t>(level), static_cast<int16_t>(level), static_cast<int16_t>(level), 0};
}

TLightInfo Light(int x, int inner = 140, int outer = 190) {
  TLightInfo info;
  info.x = x;
  info.innerRadius = inner;
  info.outerRadius = outer;
  return info;
}

TNoiseLightInfo NoiseLight(int x) {
  TNoiseLightInfo info;
  info.x = x;
  info.radius = 200;
  info.periodX = info.periodY = info.periodZ = 32;
  info.timePeriod = 100;
  return info;
}

// A manager as the game has it in play: blend mode 0.
struct LightManager : ::testing::Test {
  CLightManager manager;
  void SetUp() override { manager.SetBlendMode(0); }
  TLightSample Lit(TLightPoint point, int owner) {
    TLightSample sample = Grey(5);
    manager.ApplyLights(point, owner, sample, 0);
    return sample;
  }
};

TEST_F(LightManager, ConstructionAndBlendModes) {
  CLightManager fresh;
  EXPECT_EQ(fresh.GetBlendMode(), 1);
  EXPECT_EQ(fresh.GetAmbientMode(), kAmbientObject);
  EXPECT_EQ(fresh.GetObjectBase(), Grey(16));
  EXPECT_EQ(fresh.GetAmbientBase(), Grey(16));
  EXPECT_FLOAT_EQ(fresh.GetBase(), 0.25f);
  EXPECT_FLOAT_EQ(fresh.GetScale(), 0.75f);
  EXPECT_EQ(gLightBlendTable.neutralLevel, 16);
  fresh.SetBlendMode(0);
  EXPECT_EQ(fresh.GetObjectBase(), Grey(32));
  EXPECT_FLOAT_EQ(fresh.GetBase(), 0.5f);
  EXPECT_EQ(gLightBlendTable.neutralLevel, 32);
  EXPECT_EQ(gLightBlendTable.spans[0], gLightBlendTable.is565 ? LightSpanRgb565 : LightSpanRgb555);
  EXPECT_EQ(CLightManager::DetectMmx(), 1);
}

TEST_F(LightManager, AmbientBaseSamples) {
  manager.SetAmbientMode(kAmbientColour);
  manager.SetAmbient(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(manager.GetAmbientBase(), Grey(47));  // trunc((0.5 + 0.5 x 0.5) x 63)
  manager.SetAmbient(1.0f, 0.0f, 0.2f);
  EXPECT_EQ(manager.GetAmbientBase(), (TLightSample{37, 31, 63, 0}));
  // Ambient above 1 would give trunc((0.5 + 2 x 0.5) x 63) = 94: kept at the channel's 63.
  manager.SetAmbient(2.0f, 2.0f, 2.0f);
  EXPECT_EQ(manager.GetAmbientBase(), Grey(63));
  manager.SetAmbientMode(kAmbientFull);
  EXPECT_EQ(manager.GetAmbientBase(), Grey(63));
  manager.SetAmbientMode(kAmbientObject);
  EXPECT_EQ(manager.GetAmbientBase(), Grey(32));
}

TEST_F(LightManager, AmbientMode0KeepsTheGroundFullAndLightsObjects) {
  manager.SetAmbientMode(kAmbientFull);
  manager.AddLight(Light(0));
  EXPECT_EQ(Lit({500, 0, 0}, 0), Grey(63));   // ground, no light near
  EXPECT_EQ(Lit({500, 0, 0}, 1), Grey(32));   // object base
  EXPECT_EQ(Lit({-176, 0, 0}, 1), Grey(47));  // object, lit
}

TEST_F(LightManager, LightingSwitchOffAddsNothing) {
  manager.SetLighting(0);
  manager.AddLight(Light(0));
  manager.AddNoiseLight(NoiseLight(0));
  manager.AddShockwave(TShockwaveInfo{});
  EXPECT_EQ(manager.GetSlotCount(), 0);
  EXPECT_EQ(Lit({0, 0, 0}, 1), Grey(32));
  EXPECT_EQ(Lit({0, 0, 0}, 0), Grey(32));
}

TEST_F(LightManager, SlotsGrowByFourAndAreReusedByKind) {
  for (int i = 0; i < 5; ++i) manager.AddLight(Light(i * 1000));
  EXPECT_EQ(manager.GetSlotCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(manager.IsSlotUsed(i), i < 5 ? 1 : 0);
  CLight* first = manager.GetSlot(0);

  // Next frame: a noise light takes the first free slot that is empty (slot 5), not a slot
  // holding a normal light; a normal light reuses slot 0.
  manager.ClearUseFlags();
  manager.AddNoiseLight(NoiseLight(0));
  EXPECT_EQ(manager.GetSlot(5)->GetType(), kNoiseLight);
  manager.AddLight(Light(0));
  EXPECT_EQ(manager.GetSlot(0), first);

  // Next frame: slot 0 and 1 hold normal lights, slot 5 the noise light; a noise light
  // reuses slot 5, a shockwave takes empty slot 6, normal lights skip slot 5 and 6.
  manager.ClearUseFlags();
  manager.AddNoiseLight(NoiseLight(0));
  manager.AddShockwave(TShockwaveInfo{});
  EXPECT_EQ(manager.IsSlotUsed(5), 1);
  EXPECT_EQ(manager.GetSlot(6)->GetType(), kShockwaveLight);
  for (int i = 0; i < 6; ++i) manager.AddLight(Light(0));
  EXPECT_EQ(manager.GetSlot(7)->GetType(), kNormalLight);
  EXPECT_EQ(manager.GetSlotCount(), 8);
  manager.AddLight(Light(0));
  EXPECT_EQ(manager.GetSlotCount(), 12);
  EXPECT_EQ(manager.GetSlot(8)->GetType(), kNormalLight);
}

TEST_F(LightManager, AddLightWritesColourModeAndCancelsSwitches) {
  manager.SetLightColourMode(kLightWhite);
  manager.SetCancelShadeOwner(1);
  manager.SetCancelLightOthers(1);
  TLightInfo info = Light(0);
  info.red = 0.0f;
  info.shadeOwner = info.lightOthers = 1;
  info.colourMode = kLightColoured;
  manager.AddLight(info);
  auto* light = static_cast<CNormalLight*>(manager.GetSlot(0));
  EXPECT_EQ(light->GetInfo().colourMode, kLightWhite);
  EXPECT_EQ(light->GetInfo().red, 1.0f);
  EXPECT_EQ(light->GetInfo().shadeOwner, 0);
  EXPECT_EQ(light->GetInfo().lightOthers, 0);
  // The noise light takes the colour mode too, but keeps its switches.
  TNoiseLightInfo noise = NoiseLight(0);
  noise.lightOthers = 1;
  manager.AddNoiseLight(noise);
  auto* noiseLight = static_cast<CNoiseLight*>(manager.GetSlot(1));
  EXPECT_EQ(noiseLight->GetInfo().colourMode, kLightWhite);
  EXPECT_EQ(noiseLight->GetInfo().lightOthers, 1);
}

TEST_F(LightManager, ApplyLightsStopsAtTheFirstFullLight) {
  manager.AddLight(Light(0));  // full at the origin
  TNoiseLightInfo noise = NoiseLight(0);
  noise.replace = 1;  // would overwrite the sample if it were asked
  manager.AddNoiseLight(noise);
  TLightSample sample = Grey(0);
  EXPECT_EQ(manager.ApplyLights({0, 0, 0}, 1, sample, 0), 1);
  EXPECT_EQ(sample, Grey(63));
  // Away from the normal light's core the noise light is asked and replaces the sample.
  CLightManager alone;
  alone.SetBlendMode(0);
  alone.AddNoiseLight(noise);
  TLightSample noiseOnly = Grey(0);
  alone.ApplyLights({-176, 0, 0}, 1, noiseOnly, 0);
  sample = Grey(0);
  EXPECT_EQ(manager.ApplyLights({-176, 0, 0}, 1, sample, 0), 1);
  EXPECT_EQ(sample, noiseOnly);
  // The keep flag starts from the sample given.
  CLightManager plain;
  plain.SetBlendMode(0);
  plain.AddLight(Light(0));
  sample = Grey(50);
  EXPECT_EQ(plain.ApplyLights({-176, 0, 0}, 1, sample, 1), 0);
  EXPECT_EQ(sample, Grey(50));
}

TEST_F(LightManager, SeveralLightsTakeTheBrightest) {
  manager.AddLight(Light(-300));
  manager.AddLight(Light(300));
  manager.AddLight(Light(0, 10, 120));
  // From x = 0: d = 279 and 279 from the outer lights (none), 0 from the third (63).
  EXPECT_EQ(Lit({0, 0, 0}, 1), Grey(63));
  // From x = -124: d = 165 to the first light (47), 396 to the second (none), 116 to the third
  // (s = 4 / 110 x 0.5 -> 33): the brightest stays.
  EXPECT_EQ(Lit({-124, 0, 0}, 1), Grey(47));
  manager.ClearUseFlags();
  manager.AddLight(Light(0, 10, 120));
  manager.AddLight(Light(-300));
  EXPECT_EQ(Lit({-124, 0, 0}, 1), Grey(47));
}

TEST_F(LightManager, EnableForRectAndEnableAll) {
  manager.AddLight(Light(0));
  manager.AddLight(Light(5000));
  manager.EnableForRect({-20, -20, 0, 20, 20, 0}, 2, 0);
  EXPECT_EQ(manager.GetSlot(0)->IsEnabled(), 1);
  EXPECT_EQ(manager.GetSlot(1)->IsEnabled(), 0);
  manager.EnableForRect({4990, -20, 0, 5010, 20, 0}, 2, 0);
  EXPECT_EQ(manager.GetSlot(0)->IsEnabled(), 0);
  EXPECT_EQ(Lit({0, 0, 0}, 1), Grey(32));  // the light at the origin was told it does not reach
  manager.EnableAll();
  EXPECT_EQ(Lit({0, 0, 0}, 1), Grey(63));
}

}  // namespace
