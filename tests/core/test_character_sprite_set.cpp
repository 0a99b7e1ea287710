// Character sprite sets: the key file, composing layered frame parts into five animations
// (boxes, margins, layer order, 555 conversion) and the refusal of bad keys and parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/animation_manager.h"
#include "core/character_sprite_set.h"
#include "tests/core/allocation_limit.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::CatchEnd;
using testsupport::DecodeSprite;
using testsupport::FatalText;
using testsupport::Put;

constexpr const char* kKeys =
    "# lines that are no key are ignored\n"
    "Max size 100,80\n"
    "body,0,9\n"
    "hat,10,19\r\n"
    "short,20,23\n"
    "seven,20,26\n"
    "wide,24,28\n"
    "damaged,29,33\n"
    "beyond,40,49\n"
    "over,34,43\n"
    "body,10,19\n"
    "hat5,10,14\n";

constexpr uint16_t kHat[4] = {0xFFFF, 0x0020, 0xF800, 0x07E0};

class SpriteSetTest : public ::testing::Test {
 protected:
  // Records: 0-9 body parts (4 x 3 at 10 + j, 20; pixel (0, 0) transparent), 10-19 hat parts
  // (2 x 2 at 40, 5), 20-23 more body parts, 24 a part passing the work area, 29 a part with too
  // few bytes, 34-43 parts over the body's whose left column alone is opaque.
  void SetUp() override {
    ASSERT_TRUE(Put("chars.bin", ""));
    ASSERT_TRUE(Put("chars.idx", ""));
    TIndexedFile file("chars.bin", "chars.idx", kSpritePartRecordBytes, 0, 1);
    ASSERT_EQ(file.Open("rb+"), 0);
    auto add = [&](int x, int y, int w, int h, std::vector<uint16_t> pixels) {
      TSpritePartRecord part{};
      part.x = static_cast<int16_t>(x);
      part.y = static_cast<int16_t>(y);
      part.width = static_cast<uint16_t>(w);
      part.height = static_cast<uint16_t>(h);
      file.WriteRecord(-1, &part, pixels.data(), static_cast<int>(pixels.size() * 2));
    };
    for (int j = 0; j < 24; ++j) {
      if (j >= 10 && j < 20)
        add(40, 5, 2, 2, std::vector<uint16_t>(kHat, kHat + 4));
      else
        add(10 + j % 10, 20, 4, 3, BodyPixels(j % 10));
    }
    add(95, 0, 10, 2, std::vector<uint16_t>(20, 1));
    for (int j = 25; j < 29; ++j) add(0, 0, 1, 1, {1});
    add(0, 0, 2, 2, {1, 2, 3});
    for (int j = 30; j < 34; ++j) add(0, 0, 1, 1, {1});
    for (int j = 0; j < 10; ++j) {
      std::vector<uint16_t> pixels(12, 0);
      for (int y = 0; y < 3; ++y) pixels[y * 4] = 0x2222;
      add(10 + j, 20, 4, 3, pixels);
    }
    file.Close();
    ASSERT_TRUE(Put("chars.key", kKeys));
  }

  static std::vector<uint16_t> BodyPixels(int j) {
    std::vector<uint16_t> pixels(12);
    for (int i = 0; i < 12; ++i) pixels[i] = i == 0 ? 0 : static_cast<uint16_t>(0x1000 + 16 * j + i);
    return pixels;
  }

  std::unique_ptr<CCharacterSpriteSet> MakeSet() {
    auto set = std::make_unique<CCharacterSpriteSet>("chars.bin", "chars.idx", nullptr, 0);
    EXPECT_EQ(set->ReadKeyFile("chars.key"), 1);
    return set;
  }

  // The pixels of frame f of animation id in list 3, with its frame record.
  std::vector<uint16_t> FramePixels(int id, int f, TAnimationFrame* frame) {
    int slot = anim_lock(&animations_, id, 3, 1);
    TAnimationDescriptor* animation = animations_.GetAnimation(3, slot);
    *frame = animation->Frame(f);
    std::vector<uint16_t> pixels = DecodeSprite(anim_frame_picture(&animations_, slot, f, 3)->image);
    animations_.UnlockFramePictures(animation, 0);
    anim_unlock(&animations_, slot, 3, 0);
    return pixels;
  }

  testsupport::TempFolder folder_;
  CImageManager images_{"Packedb", "Packedi", 9, 0x1FF};
  CAnimationManager animations_{"aPackedb", "aPackedi", &images_, 4, 0xF};
};

TEST_F(SpriteSetTest, KeyFile) {
  CCharacterSpriteSet set("chars.bin", "chars.idx", nullptr, 0);
  EXPECT_EQ(set.GetWorkWidth(), 320);
  EXPECT_EQ(set.GetWorkHeight(), 320);
  EXPECT_EQ(set.ReadKeyFile("missing.key"), 0);
  EXPECT_EQ(set.ReadKeyFile("chars.key"), 1);
  EXPECT_EQ(set.GetWorkWidth(), 100);
  EXPECT_EQ(set.GetWorkHeight(), 80);
  EXPECT_EQ(set.GetKeyCount(), 10);
  EXPECT_EQ(set.FindKey("body"), 0);  // the first of two
  EXPECT_EQ(set.FindKey("hat"), 1);   // a CR-LF line
  EXPECT_EQ(set.GetKey(1).first, 10);
  EXPECT_EQ(set.GetKey(1).last, 19);
  EXPECT_EQ(set.FindKey("Max"), -1);
  EXPECT_EQ(set.FindKey("over"), 7);

  CatchEnd end;
  // The work area is as large as the key file says.
  ASSERT_TRUE(Put("large.key", "Max size 2000,1500\n"));
  EXPECT_EQ(set.ReadKeyFile("large.key"), 1);
  EXPECT_EQ(set.GetWorkWidth(), 2000);
  EXPECT_EQ(set.GetWorkHeight(), 1500);
  EXPECT_TRUE(plat::ShownBoxes().empty());

  ASSERT_TRUE(Put("bad.key", "Max size 0,80\n"));
  EXPECT_EQ(FatalText([&] { set.ReadKeyFile("bad.key"); }), "Bad work area 0 x 80 in bad.key");
}

// A key of 10 records gives 2 frames a direction, each in its direction's box.
TEST_F(SpriteSetTest, OneLayerComposesFiveAnimations) {
  auto set = MakeSet();
  const char* keys[] = {"body"};
  int out[5] = {-1, -1, -1, -1, -1};
  set->ComposeFrames(keys, 1, out, &animations_, 0);
  for (int d = 0; d < 5; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(out[d], d);
    int slot = anim_lock(&animations_, out[d], 3, 0);
    EXPECT_EQ(animations_.GetAnimation(3, slot)->frameCount, 2);
    EXPECT_EQ(animations_.GetAnimation(3, slot)->pictureList, 8);
    anim_unlock(&animations_, slot, 3, 0);
    for (int f = 0; f < 2; ++f) {
      TAnimationFrame frame;
      std::vector<uint16_t> pixels = FramePixels(out[d], f, &frame);
      // Box: x 10 + 2d .. 15 + 2d + 1 (6 wide), y 20 .. 23 + 1 (4 high).
      EXPECT_EQ(frame.Width(), 6);
      EXPECT_EQ(frame.Height(), 4);
      EXPECT_EQ(frame.LeftOffset(), 10 + 2 * d);
      EXPECT_EQ(frame.TopOffset(), 20);
      EXPECT_EQ(frame.RightMargin(), 100 - (10 + 2 * d) - 6);
      EXPECT_EQ(frame.BottomMargin(), 80 - 20 - 4);
      std::vector<uint16_t> expected(24, 0);
      std::vector<uint16_t> body = BodyPixels(2 * d + f);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) expected[y * 6 + f + x] = body[y * 4 + x];
      EXPECT_EQ(pixels, expected);
    }
  }
  EXPECT_EQ(images_.GetPictureCount(8), 10);
  // A second look follows the first in both lists.
  set->ComposeFrames(keys, 1, out, &animations_, 0);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(images_.GetPictureCount(8), 20);
}

TEST_F(SpriteSetTest, TwoLayersSpanOneBoxAndConvertTo555) {
  auto set = MakeSet();
  const char* keys[] = {"body", "hat"};
  int out[5];
  set->ComposeFrames(keys, 2, out, &animations_, 1);
  TAnimationFrame frame;
  std::vector<uint16_t> pixels = FramePixels(out[4], 1, &frame);  // body part 9 at x 19
  // Box: x 18 .. 42 (25 wide), y 5 .. 23 (19 high).
  ASSERT_EQ(frame.Width(), 25);
  EXPECT_EQ(frame.Height(), 19);
  EXPECT_EQ(frame.LeftOffset(), 18);
  EXPECT_EQ(frame.TopOffset(), 5);
  EXPECT_EQ(frame.RightMargin(), 100 - 18 - 25);
  EXPECT_EQ(frame.BottomMargin(), 80 - 5 - 19);
  // The hat at (40 - 18, 0): 0xFFFF -> 0x7FFF; a pixel that would become 0 stays opaque.
  EXPECT_EQ(pixels[22], 0x7FFF);
  EXPECT_EQ(pixels[23], 0x0001);
  EXPECT_EQ(pixels[25 + 22], 0x7C00);
  EXPECT_EQ(pixels[25 + 23], 0x03E0);
  uint16_t body = BodyPixels(9)[5];  // part pixel (1, 1) at box (1 + 1, 15 + 1)
  EXPECT_EQ(pixels[16 * 25 + 2], static_cast<uint16_t>((body & 0x1F) | ((body >> 6) << 5)));
}

// A later layer may hold more records than the first: frame j is its record first + j.
TEST_F(SpriteSetTest, ALongerLaterLayerGivesItsFirstFrames) {
  auto set = MakeSet();
  const char* keys[] = {"hat5", "body"};
  int out[5];
  CatchEnd end;
  set->ComposeFrames(keys, 2, out, &animations_, 0);
  EXPECT_TRUE(plat::ShownBoxes().empty());
  for (int d = 0; d < 5; ++d) {
    SCOPED_TRACE(d);
    int slot = anim_lock(&animations_, out[d], 3, 0);
    EXPECT_EQ(animations_.GetAnimation(3, slot)->frameCount, 1);
    anim_unlock(&animations_, slot, 3, 0);
    TAnimationFrame frame;
    std::vector<uint16_t> pixels = FramePixels(out[d], 0, &frame);
    // Box: x 10 + d .. 42, y 5 .. 23; body part d at (10 + d, 20).
    ASSERT_EQ(frame.Width(), 42 - (10 + d) + 1);
    EXPECT_EQ(frame.LeftOffset(), 10 + d);
    EXPECT_EQ(pixels[15 * frame.Width() + 1], BodyPixels(d)[1]);
    EXPECT_EQ(pixels[40 - (10 + d)], kHat[0]);
  }
}

// A work area beyond what the frames' 16-bit margins can hold is refused when composing.
TEST_F(SpriteSetTest, AWorkAreaTooLargeForTheMarginsEndsTheProgram) {
  auto set = MakeSet();
  const char* keys[] = {"body"};
  int out[5];
  CatchEnd end;
  ASSERT_TRUE(Put("large.key", "Max size 33000,80\n"));
  ASSERT_EQ(set->ReadKeyFile("large.key"), 1);
  EXPECT_EQ(FatalText([&] { set->ComposeFrames(keys, 1, out, &animations_, 0); }),
            "Work area 33000 x 80 is too large for the frame margins of key body");
  EXPECT_EQ(animations_.GetAnimationCount(3), 0);
  ASSERT_TRUE(Put("large.key", "Max size 32000,80\n"));
  ASSERT_EQ(set->ReadKeyFile("large.key"), 1);
  set->ComposeFrames(keys, 1, out, &animations_, 0);
  TAnimationFrame frame;
  FramePixels(out[0], 0, &frame);
  EXPECT_EQ(frame.RightMargin(), 32000 - 10 - 6);
}

// Work areas and frame boxes are bounded by memory alone: one that cannot be had is refused
// without harm (no work buffer, or the out-of-memory box when composing).
TEST_F(SpriteSetTest, AreasTooLargeForMemoryAreRefused) {
  // Two 1 x 1 parts a direction, at the corners of a 30000 x 30000 box.
  ASSERT_TRUE(Put("far.bin", ""));
  ASSERT_TRUE(Put("far.idx", ""));
  {
    TIndexedFile file("far.bin", "far.idx", kSpritePartRecordBytes, 0, 1);
    ASSERT_EQ(file.Open("rb+"), 0);
    for (int j = 0; j < 10; ++j) {
      TSpritePartRecord part{};
      part.x = part.y = static_cast<int16_t>(j % 2 ? 29999 : 0);
      part.width = part.height = 1;
      uint16_t pixel = 1;
      ASSERT_EQ(file.WriteRecord(-1, &part, &pixel, 2), 0);
    }
  }
  ASSERT_TRUE(Put("far.key", "Max size 30000,30000\nfar,0,9\n"));
  CatchEnd end;
  CCharacterSpriteSet set("far.bin", "far.idx", nullptr, 0);
  ASSERT_EQ(set.ReadKeyFile("far.key"), 1);
  const char* keys[] = {"far"};
  int out[5];
  {
    testsupport::RefuseLargeBlocks refuse(size_t{1} << 28);
    EXPECT_EQ(set.DrawKeyFrame(0, 0, 0), 0);
    EXPECT_TRUE(set.GetWorkBuffer().empty());
    EXPECT_EQ(FatalText([&] { set.ComposeFrames(keys, 1, out, &animations_, 0); }),
              "Out of memory composing key far");
  }
  EXPECT_EQ(animations_.GetAnimationCount(3), 0);
}

TEST_F(SpriteSetTest, LaterLayersDrawOverEarlierOnes) {
  auto set = MakeSet();
  struct {
    const char* first;
    const char* second;
    uint16_t at00, at01;  // box pixels (0, 0) and (0, 1) of direction 0 frame 0
  } cases[] = {
      {"body", "over", 0x2222, 0x2222},
      {"over", "body", 0x2222, BodyPixels(0)[4]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const char* keys[] = {c.first, c.second};
    int out[5];
    set->ComposeFrames(keys, 2, out, &animations_, 0);
    TAnimationFrame frame;
    std::vector<uint16_t> pixels = FramePixels(out[0], 0, &frame);
    EXPECT_EQ(pixels[0], c.at00);
    EXPECT_EQ(pixels[6], c.at01);
    EXPECT_EQ(pixels[1], BodyPixels(0)[1]);
  }
}

TEST_F(SpriteSetTest, BadKeysAndPartsEndTheProgram) {
  auto set = MakeSet();
  CatchEnd end;
  struct {
    std::vector<const char*> keys;
    const char* text;
  } cases[] = {
      {{"body", "nope"}, "Can't find key nope"},
      {{"short"}, "Key short holds 4 records, not five equal runs of frames"},
      {{"seven"}, "Key seven holds 7 records, not five equal runs of frames"},
      {{"body", "wide"}, "Key wide holds 5 records where the first layer holds 10"},
      {{"wide"}, "Frame part 24 of key wide (10 x 2 at 95,0) lies outside the 100 x 80 work area"},
      {{"damaged"}, "Frame part 29 of key damaged is damaged: 6 bytes for 2 x 2 pixels"},
      {{"beyond"}, "Key beyond names records 40 to 49, but the sprite set holds 44"},
      {{}, "No keys to compose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int out[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(FatalText([&] {
                set->ComposeFrames(c.keys.data(), static_cast<int>(c.keys.size()), out, &animations_, 0);
              }),
              c.text);
  }
  EXPECT_EQ(animations_.GetAnimationCount(3), 0);
}

TEST_F(SpriteSetTest, DrawingOneKeyFrameIntoTheWorkArea) {
  auto set = MakeSet();
  EXPECT_EQ(set->DrawKeyFrame(0, 1, 2), 1);  // record 0 + 2 x 2 + 1
  const std::vector<uint16_t>& work = set->GetWorkBuffer();
  ASSERT_EQ(work.size(), 100u * 80u);
  EXPECT_EQ(work[20 * 100 + 15], 0);  // the part's transparent corner
  EXPECT_EQ(work[20 * 100 + 16], BodyPixels(5)[1]);
  EXPECT_EQ(work[22 * 100 + 18], BodyPixels(5)[11]);
  EXPECT_EQ(set->DrawKeyFrame(0, 2, 0), 0);
  EXPECT_EQ(set->DrawKeyFrame(0, 0, 5), 0);
  EXPECT_EQ(set->DrawKeyFrame(4, 0, 0), 0);  // the part passes the work area
}

}  // namespace
