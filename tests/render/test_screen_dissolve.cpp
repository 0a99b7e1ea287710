// The screen dissolve (its steps, its toned picture, the snapshot's rows) and the weather
// overlay's drops, with a fixed random sequence where it matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "core/image_manager.h"
#include "platform/random.h"
#include "render/image_routines.h"
#include "render/light_blend.h"
#include "render/rle_sprite.h"
#include "render/screen_dissolve.h"
#include "render/screen_size.h"
#include "render/weather.h"

namespace {

// A random sequence of the test's own: 0, 1, 2, ... 16, 17, ... (low four bits 0-15).
int gNext = 0;
int Counting() { return gNext++; }

// The step count, the pixel format and the MMX flag are globals that outlive a test, so each test
// starts from known values and puts them back. The random hook is installed here too, which makes
// the grain of the toned picture predictable.
class DissolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFormat_ = gPixelFormat565;
    savedMmx_ = gMmxFlag;
    // The first step chooses the count only when none is chosen yet; a count left by an earlier
    // test would otherwise decide this one.
    gDissolveSteps = 0;
    gNext = 0;
    plat::SetRandomHook(Counting);
  }
  void TearDown() override {
    plat::SetRandomHook(nullptr);
    SetPixelFormat(savedFormat_);
    gMmxFlag = savedMmx_;
    gDissolveSteps = 0;
  }
  int savedFormat_ = 0;
  int savedMmx_ = 1;
};

// A row in memory is 9 pixels, of which 7 belong to the picture. The 21 picture pixels are more
// than 16, so the grain runs through all its values and starts over.
constexpr int kW = 7, kH = 3, kE = 2;

// Rows of kW pixels followed by kE pixels that are not part of the picture.
std::vector<uint16_t> Screen(uint16_t seed) {
  std::vector<uint16_t> screen((kW + kE) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW + kE; ++x)
      screen[y * (kW + kE) + x] =
          x < kW ? static_cast<uint16_t>((seed + 977 * (y * kW + x)) & 0x7FFF) : 0xDEAD;
  return screen;
}

TEST_F(DissolveTest, TheSnapshotTakesTheVisibleRowsOnly) {
  std::vector<uint16_t> screen = Screen(5);
  CScreenDissolve dissolve(reinterpret_cast<const uint8_t*>(screen.data()), kW, kH, kE);
  // 21 pixels, not the 27 of the whole buffer: the snapshot is packed, without the two extra
  // pixels of each row.
  ASSERT_EQ(dissolve.Snapshot().size(), static_cast<size_t>(kW * kH));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      EXPECT_EQ(dissolve.Snapshot()[y * kW + x], screen[y * (kW + kE) + x]);
}

// The toned pixel by the formula: grey, grain f = random & 15 pulling each channel, green
// halved, blue quartered, packed again.
uint16_t Toned(uint16_t pixel, int f, int is565) {
  std::vector<uint16_t> one{pixel};
  uint16_t* grey = nullptr;
  // MakeGreyImage allocates the grey picture through the reference to the pointer, and the caller
  // frees it with delete[].
  MakeGreyImage(one.data(), grey, 1, 1);
  uint16_t g16 = grey[0];
  delete[] grey;
  // Green has six bits in 565 and five in 555, so the same grey gives a green of up to 63 in one
  // and up to 31 in the other.
  int r = is565 ? g16 >> 11 : g16 >> 10, g = is565 ? (g16 >> 5) & 63 : (g16 >> 5) & 31,
      b = g16 & 31;
  // Grain 0 leaves the channels as they are. Put through the same formula it would darken them: a
  // red of 24 would become (0 + 72) >> 2 = 18.
  if (f) {
    r = (f + 3 * r) >> 2;
    g = (f + 3 * g) >> 2;
    b = (f + 3 * b) >> 2;
  }
  g >>= 1;
  b >>= 2;
  // In 555 the shift binds tighter than the bitwise or, so red lands at bit 10, green at bit 5 and
  // blue at bit 0.
  return is565 ? static_cast<uint16_t>(b + r * 2048 + g * 32)
               : static_cast<uint16_t>(b | (g + r * 32) << 5);
}

TEST_F(DissolveTest, TheTonedPictureFollowsTheGrainOfEachPixel) {
  for (int is565 : {1, 0}) {
    SetPixelFormat(is565);
    // The sequence restarts for each format, because the check below takes the grain of pixel i as
    // i & 15: pixel 15 has 15, pixel 16 has 0 again.
    gNext = 0;
    std::vector<uint16_t> screen = Screen(12345);
    CScreenDissolve dissolve(reinterpret_cast<const uint8_t*>(screen.data()), kW, kH, kE);
    dissolve.Step(reinterpret_cast<uint8_t*>(screen.data()));
    for (int i = 0; i < kW * kH; ++i)
      EXPECT_EQ(dissolve.TonedPicture()[i], Toned(dissolve.Snapshot()[i], i & 15, is565))
          << is565 << " " << i;
  }
  // A worked pixel: 565 white is grey 31 (green 62); f = 5: r = (5 + 93) >> 2 = 24,
  // g = (5 + 186) >> 2 = 47 -> 23, b = 24 -> 6.
  SetPixelFormat(1);
  EXPECT_EQ(Toned(0xFFFF, 5, 1), 6 + 24 * 2048 + 23 * 32);
}

TEST_F(DissolveTest, SixteenStepsFromTheFirstAlphaToTheTonedPictureThenHolds) {
  SetPixelFormat(1);
  gMmxFlag = 1;
  std::vector<uint16_t> screen = Screen(777);
  CScreenDissolve dissolve(reinterpret_cast<const uint8_t*>(screen.data()), kW, kH, kE);
  // Four steps more than the count, to see that the picture holds. Steps 17 to 20 ask BlendImages
  // for alphas 272 to 320, which must give the same as 256.
  for (int n = 1; n <= 20; ++n) {
    dissolve.Step(reinterpret_cast<uint8_t*>(screen.data()));
    EXPECT_EQ(gDissolveSteps, 16);
    // Filled from another seed than the screen, so the picture pixels to compare with come from
    // the blend and not from a shared start.
    std::vector<uint16_t> want = Screen(0);
    BlendImages(dissolve.Snapshot().data(), dissolve.TonedPicture().data(), want.data(), kW, kH, kE,
                n * 16, 1);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint16_t got = screen[y * (kW + kE) + x];
        ASSERT_EQ(got, want[y * (kW + kE) + x]) << "step " << n;
        // At step 16 the alpha is 16 * 16 = 256, where nothing of the snapshot is left.
        if (n >= 16) {
          ASSERT_EQ(got, dissolve.TonedPicture()[y * kW + x]) << "step " << n;
        }
      }
    // The first pixel after each row must survive every step.
    for (int y = 0; y < kH; ++y) EXPECT_EQ(screen[y * (kW + kE) + kW], 0xDEAD);
  }
  // The first step's alpha is 16, not 0: the screen left the snapshot at once.
  std::vector<uint16_t> fresh = Screen(777), first = Screen(777);
  CScreenDissolve again(reinterpret_cast<const uint8_t*>(fresh.data()), kW, kH, kE);
  again.Step(reinterpret_cast<uint8_t*>(first.data()));
  // Both buffers began alike, so only the step can make them differ; with alpha 0 it would have
  // drawn the snapshot again.
  EXPECT_NE(first, fresh);
}

TEST_F(DissolveTest, WithoutMmxEightStepsAndTheCountIsChosenOnce) {
  gMmxFlag = 0;
  std::vector<uint16_t> screen = Screen(3);
  CScreenDissolve dissolve(reinterpret_cast<const uint8_t*>(screen.data()), kW, kH, kE);
  dissolve.Step(nullptr);  // no pixels to show: nothing drawn, the step still counts
  EXPECT_EQ(gDissolveSteps, 8);
  // The number is already 2 after one step: it names the step to come, not the steps done.
  EXPECT_EQ(dissolve.StepNumber(), 2);
  gMmxFlag = 1;
  CScreenDissolve later(reinterpret_cast<const uint8_t*>(screen.data()), kW, kH, kE);
  later.Step(reinterpret_cast<uint8_t*>(screen.data()));
  // With MMX on, a fresh choice would be 16, but the 8 chosen by the first dissolve stays for
  // later ones.
  EXPECT_EQ(gDissolveSteps, 8);
}

// --- weather

class WeatherTest : public ::testing::Test {
 protected:
  // The drop area follows the screen size, so the size is fixed here; it also matches the 640 x
  // 400 buffers that the tests draw into.
  void SetUp() override {
    savedWidth_ = gScreenWidth;
    savedHeight_ = gScreenHeight;
    gScreenWidth = 640;
    gScreenHeight = 400;
  }
  void TearDown() override {
    // The drops are global and the test's own pictures are already destroyed when this runs, so
    // the weather is released before the next test.
    ReleaseWeather();
    SetWeatherIntensity(0);
    gScreenWidth = savedWidth_;
    gScreenHeight = savedHeight_;
  }
  // An in-memory list 3 whose picture 176 is a drop of w x h pixels.
  std::unique_ptr<CImageManager> ImagesWithDrop(int w, int h) {
    auto images = std::make_unique<CImageManager>("none", "none", 4, 0xF);
    std::vector<uint16_t> dot{0x7FFF};
    TRleSpritePtr filler(EncodeRleSprite(dot.data(), 1, 1));
    // Pictures are numbered in the order they are added: the fillers take 0 to 175, which leaves
    // 176 for the drop.
    for (int i = 0; i < 176; ++i) images->AddPicture(filler.get(), 3);
    std::vector<uint16_t> drop(static_cast<size_t>(w) * h, 0x001F);
    TRleSpritePtr sprite(EncodeRleSprite(drop.data(), w, h));
    EXPECT_EQ(images->AddPicture(sprite.get(), 3), 176);
    return images;
  }
  int savedWidth_ = 0, savedHeight_ = 0;
};

// No random hook is set here, so the test checks ranges and not exact places. The area keeps one
// drop's size away from each edge: x 3 to 636 and y 9 to 390 for a 3 x 9 drop.
TEST_F(WeatherTest, EveryDropStartsInsideTheDropArea) {
  auto images = ImagesWithDrop(3, 9);
  ASSERT_TRUE(InitWeather(images.get()));
  for (int layer = 0; layer < kWeatherLayers; ++layer) {
    const TWeatherDrop* drops = WeatherDrops(layer);
    ASSERT_NE(drops, nullptr);
    for (int i = 0; i < kWeatherLayerDrops[layer]; ++i) {
      EXPECT_GE(drops[i].x, 3);
      EXPECT_LT(drops[i].x, 640 - 3);
      EXPECT_GE(drops[i].y, 9);
      EXPECT_LT(drops[i].y, 400 - 9);
      if (layer == 1) {
        EXPECT_GE(drops[i].phase, 0);
        EXPECT_LE(drops[i].phase, 200);
      }
    }
  }
  // Steps keep them there.
  for (int n = 0; n < 200; ++n)
    for (int layer = 0; layer < kWeatherLayers; ++layer) StepWeatherLayer(layer);
  for (int layer = 0; layer < kWeatherLayers; ++layer)
    for (int i = 0; i < kWeatherLayerDrops[layer]; ++i) {
      const TWeatherDrop& d = WeatherDrops(layer)[i];
      EXPECT_TRUE(d.x >= 3 && d.x < 637 && d.y >= 9 && d.y < 391)
          << layer << " " << d.x << "," << d.y;
    }
}

TEST_F(WeatherTest, NegativeIntensityIsZeroAndZeroDrawsNothing) {
  SetWeatherIntensity(-5);
  EXPECT_EQ(WeatherIntensity(), 0);
  auto images = ImagesWithDrop(2, 4);
  ASSERT_TRUE(InitWeather(images.get()));
  std::vector<uint16_t> buffer(640 * 400, 0);
  DrawWeatherLayer(2, buffer.data(), 640, 400, 0);
  // The buffer starts at 0 and the drop is all 0x001F, so this counts the pixels that drops have
  // written.
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0x001F), 0);
  SetWeatherIntensity(40);
  DrawWeatherLayer(2, buffer.data(), 640, 400, 0);
  EXPECT_GT(std::count(buffer.begin(), buffer.end(), 0x001F), 0);
}

// The intensity says how many of a layer's drops show: drops * intensity / 40, the first ones.
TEST_F(WeatherTest, TheIntensityShowsThatShareOfTheFirstDrops) {
  // With a drop of one pixel, each shown drop marks exactly one buffer index, y * 640 + x. Sets
  // are compared because two drops may share a place.
  auto images = ImagesWithDrop(1, 1);
  ASSERT_TRUE(InitWeather(images.get()));
  for (int intensity : {1, 20, 39, 40})
    for (int layer = 0; layer < kWeatherLayers; ++layer) {
      SetWeatherIntensity(intensity);
      std::vector<uint16_t> buffer(640 * 400, 0);
      DrawWeatherLayer(layer, buffer.data(), 640, 400, 0);
      std::set<int> drawn, want;
      for (int i = 0; i < 640 * 400; ++i)
        if (buffer[static_cast<size_t>(i)]) drawn.insert(i);
      // Multiplied first, then divided and rounded down: for 100 drops, intensity 39 would show
      // 3900 / 40 = 97 and intensity 1 would show 2.
      const int shown = kWeatherLayerDrops[layer] * intensity / 40;
      // The places are read after drawing, so the sets match only if drawing leaves the drops
      // where they were.
      for (int i = 0; i < shown; ++i)
        want.insert(WeatherDrops(layer)[i].y * 640 + WeatherDrops(layer)[i].x);
      EXPECT_EQ(drawn, want) << "intensity " << intensity << " layer " << layer;
    }
}

TEST_F(WeatherTest, ADropHalfTheScreenWideLeavesNoDropAreaAndNoDivision) {
  // The free span is the screen less two drops: 640 - 2 * 320 = 0, 640 - 2 * 400 = -160, and 400 -
  // 2 * 200 = 0 for the height. None leaves a place to choose from.
  for (auto [w, h] : {std::pair{320, 4}, std::pair{400, 4}, std::pair{4, 200}}) {
    auto images = ImagesWithDrop(w, h);
    EXPECT_FALSE(InitWeather(images.get())) << w << " x " << h;
    EXPECT_EQ(WeatherDrops(0), nullptr);
  }
  EXPECT_FALSE(InitWeather(nullptr));
  // Placed, then the screen shrinks below two drops: the steps leave the drops alone.
  auto images = ImagesWithDrop(100, 4);
  ASSERT_TRUE(InitWeather(images.get()));
  TWeatherDrop first = WeatherDrops(0)[0];
  // The span was 640 - 200 = 440 when the drops were placed and is now 150 - 200 = -50.
  gScreenWidth = 150;
  StepWeatherLayer(0);
  EXPECT_EQ(WeatherDrops(0)[0].y, first.y);
}

}  // namespace
