// The popups' logic without their windows: the frame positioner's keys, passes and picture,
// the view window's displays, the cube window's keys and the button strip's hit test.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "tests/tavlina2/art_folder.h"
#include "tools/tavlina2/button_strip.h"
#include "tools/tavlina2/cube_keys.h"
#include "tools/tavlina2/frame_placing.h"
#include "tools/tavlina2/view_display.h"

namespace tavlina2 {
namespace {

class PlacingTest : public test::ArtFolder {
 protected:
  void SetUp() override {
    test::ArtFolder::SetUp();
    pictures_ = std::make_unique<CIconListSet>();
    std::vector<lists::TFrame> frames;
    // The fields after the first are dx, dy, width, height and the two flipped offsets. The frames
    // differ in the first field alone.
    for (int k = 0; k < 3; ++k) frames.push_back(lists::TFrame{k, 10, 20, 48, 64, 5, 6});
    animation_ = std::make_unique<COneAnimationEdit>(lists::TAnimationIndex{}, frames, pictures_->GetList(0), 0);
    placing_.Reset();
  }
  // Declared ahead of animation_, which works on one of its lists, so that the animation is
  // destroyed first.
  std::unique_ptr<CIconListSet> pictures_;
  std::unique_ptr<COneAnimationEdit> animation_;
  TFramePlacing placing_;
};

TEST_F(PlacingTest, KeysMoveAndWrap) {
  // Minus on frame 0 of 3 wraps to 2, and plus wraps back to 0.
  placing_.KeyUp(plat::kVkSubtract, false, *animation_);
  EXPECT_EQ(placing_.CurrentFrame(), 2);
  placing_.KeyUp(plat::kVkAdd, false, *animation_);
  EXPECT_EQ(placing_.CurrentFrame(), 0);
  // The flag makes the step ten instead of one: dx goes from 10 to 20.
  placing_.KeyUp(plat::kVkRight, true, *animation_);
  EXPECT_EQ(animation_->Frames()[0].dx, 20);
  EXPECT_TRUE(animation_->Unsaved());
  // After the flip the same keys move the flipped offsets: 5 + 10 = 15 and 6 - 1 = 5, while dx and
  // dy stay at 20.
  placing_.KeyUp(plat::kVkSpace, false, *animation_);
  placing_.KeyUp(plat::kVkRight, true, *animation_);
  placing_.KeyUp(plat::kVkUp, false, *animation_);
  EXPECT_EQ(animation_->Frames()[0], (lists::TFrame{0, 20, 20, 48, 64, 15, 5}));
  EXPECT_EQ(placing_.StatusLines(animation_->Frames()),
            (std::vector<std::string>{"XSize, YSize = 48, 64", "Dx, Dy = 20, 20; FlipX, FlipY = 15, 5",
                                      "Frame 0 of 2 (flipped)"}));
}

TEST_F(PlacingTest, PassesCountTheSpeed) {
  placing_.SetSpeed(kSpeedFast);
  std::vector<int> shown;
  for (int pass = 0; pass < 12; ++pass) {
    placing_.Pass(3);
    shown.push_back(placing_.ShownFrame());
  }
  // At this speed a frame lasts five passes. The very first pass already moves on to frame 1, so
  // the changes come on passes 1, 6 and 11.
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0}));
  placing_.SetMode(kShowStill);
  placing_.Pass(3);
  EXPECT_EQ(placing_.ShownFrame(), 0);
}

TEST_F(PlacingTest, PictureIsPlacedMirroredBlendedAndClipped) {
  TFramePicture a{2, 1, {0x1111, 0xFFFF}};
  TFramePicture b{1, 1, {0xFFFF}};
  // The 9 x 9 sizes match none of the pictures on purpose to the test: placing and mirroring go by
  // each picture's own width, as the two columns below show.
  std::vector<lists::TFrame> frames = {{0, 1, 2, 9, 9, 4, 0}, {1, 1, 2, 9, 9, 0, 0}, {2, 0, 0, 9, 9, 0, 0}};
  const std::vector<TFramePicture> pictures = {a, b, b};
  placing_.SetMode(kShowStill);
  placing_.SetReference(100, 50);
  auto at = [](const std::vector<uint16_t>& buffer, int x, int y) { return buffer[y * 640 + x]; };
  std::vector<uint16_t> picture = placing_.Render(frames, pictures);
  // Reference (100, 50) plus the frame's offset (1, 2).
  EXPECT_EQ(at(picture, 101, 52), 0x1111);
  EXPECT_EQ(at(picture, 102, 52), 0xFFFF);
  EXPECT_EQ(at(picture, 100, 52), 0);
  // Mirrored: the top-left at the reference plus (FDx, FDy), columns reversed.
  placing_.ToggleFlip();
  picture = placing_.Render(frames, pictures);
  EXPECT_EQ(at(picture, 104, 50), 0xFFFF);
  EXPECT_EQ(at(picture, 105, 50), 0x1111);
  // Blend: frame 0 taken as the blend frame, frame 1 current; each pixel at half, a pixel of
  // one picture alone at half too.
  placing_.ToggleFlip();
  placing_.SetMode(kShowBlend);
  // Blend mode is set while frame 0 is current, so 0 is kept as the blend frame before plus moves
  // on. The key steps through animation_, whose three frames match the number in the local list.
  placing_.KeyUp(plat::kVkAdd, false, *animation_);
  picture = placing_.Render(frames, pictures);
  // 0xF7DE is twice the half of white, so this comes to half of white plus half of 0x1111.
  EXPECT_EQ(at(picture, 101, 52), 0xF7DE - HalfPixel(0xFFFF) + HalfPixel(0x1111));
  EXPECT_EQ(at(picture, 102, 52), HalfPixel(0xFFFF));
  EXPECT_EQ(HalfPixel(0xFFFF) + HalfPixel(0xFFFF), 0xF7DE);
  // Clipped at the edges.
  placing_.SetMode(kShowStill);
  placing_.KeyUp(plat::kVkSubtract, false, *animation_);
  placing_.SetReference(637, 477);
  picture = placing_.Render(frames, pictures);
  // 637 + 1 = 638 and 477 + 2 = 479: the two pixels just fit into the last row.
  EXPECT_EQ(at(picture, 638, 479), 0x1111);
  EXPECT_EQ(at(picture, 639, 479), 0xFFFF);
  placing_.SetReference(-2, -2);
  picture = placing_.Render(frames, pictures);
  // The picture starts at -2 + 1 = -1, so its first pixel is cut off and the white one lands in
  // column 0.
  EXPECT_EQ(at(picture, 0, 0), 0xFFFF);
  EXPECT_EQ(at(picture, 1, 0), 0);
}

TEST(ViewDisplay, SolidBlackAndTransparent) {
  lists::TPictureIndex record;
  record.xSize = 2;
  record.ySize = 1;
  const std::vector<uint16_t> pixels = {0x1234, 0};
  // The 2 x 1 sprite is centred in 640 x 480: (640 - 2) / 2 = 319 and (480 - 1) / 2 = 239, rounded
  // down.
  const int x0 = 319, y0 = 239;
  auto at = [](const std::vector<uint16_t>& d, int x, int y) { return d[y * 640 + x]; };
  std::vector<uint16_t> solid = ViewDisplay(record, pixels, false);
  EXPECT_EQ(at(solid, x0, y0), 0x1234);
  EXPECT_EQ(at(solid, 0, 0), 0);
  record.isTransparent = lists::kDrawBlack;
  std::vector<uint16_t> black = ViewDisplay(record, pixels, false);
  // Drawn as black, a nonzero pixel darkens the white ground to half whatever its colour, and a
  // zero pixel leaves it white.
  EXPECT_EQ(at(black, x0, y0), 0x7BEF);
  EXPECT_EQ(at(black, x0 + 1, y0), 0xFFFF);
  EXPECT_EQ(at(black, 0, 0), 0xFFFF);
  // The last argument overrides the record's transparency and gives the solid picture.
  EXPECT_EQ(ViewDisplay(record, pixels, true), solid);
  record.isTransparent = lists::kDrawTransparent;
  std::vector<uint16_t> checker = ViewDisplay(record, pixels, false);
  EXPECT_EQ(at(checker, 0, 0), 0xFFFF);
  // The squares are 32 wide. 319 / 32 + 239 / 32 = 9 + 7 is even and so white; at 320 it is 10 +
  // 7, odd and so black.
  EXPECT_EQ(at(checker, 32, 0), 0);
  EXPECT_EQ(at(checker, 32, 32), 0xFFFF);
  // (319, 239) lies on a white square, (320, 239) on a black one; the zero pixel leaves it.
  EXPECT_EQ(at(checker, x0, y0), HalfPixel(0xFFFF) + HalfPixel(0x1234));
  EXPECT_EQ(at(checker, x0 + 1, y0), 0);
  record.isTransparent = 5;
  // A transparency value it does not know gives an empty display, so a caller must check before
  // indexing it.
  EXPECT_TRUE(ViewDisplay(record, pixels, false).empty());
  EXPECT_EQ(ViewLines(record), (std::vector<std::string>{"Normal 16bpp", "Unknown"}));
  // A 32bpp sprite shows its colour on black whatever its transparency.
  record.isComposite = lists::kKind32;
  EXPECT_EQ(ViewDisplay(record, pixels, false), solid);
}

TEST(CubeKeys, OneFieldAKey) {
  struct Case {
    int key;
    bool shift, ctrl;
    lists::TCube cube;
    uint32_t point;
  } cases[] = {
      {plat::kVkRight, false, false, {11, 20, 0, 20, 50}, 0x00020001},
      {plat::kVkRight, false, true, {20, 20, 0, 20, 50}, 0x00020001},
      {plat::kVkLeft, true, false, {10, 20, -1, 20, 50}, 0x00020001},
      {plat::kVkUp, false, false, {10, 21, 0, 20, 50}, 0x00020001},
      {plat::kVkUp, true, false, {10, 20, 0, 19, 50}, 0x00020001},
      {plat::kVkDown, true, false, {10, 20, 0, 21, 50}, 0x00020001},
      {plat::kVkDown, false, true, {10, 10, 0, 20, 50}, 0x00020001},
      {plat::kVkAdd, true, false, {10, 20, 0, 20, 51}, 0x00020001},
      {plat::kVkSubtract, false, false, {10, 20, 0, 20, 49}, 0x00020001},
      {'D', false, false, {10, 20, 0, 20, 50}, 0x00020002},
      {'Q', false, false, {10, 20, 0, 20, 50}, 0x00020000},
      {'Q', false, true, {10, 20, 0, 20, 50}, 0x0001FFF7},
      {'X', false, false, {10, 20, 0, 20, 50}, 0x00030001},
      {'Z', true, false, {10, 20, 0, 20, 50}, 0x00010001},
  };
  for (const Case& c : cases) {
    lists::TCube cube{10, 20, 0, 20, 50};
    lists::TPictureIndex record;
    // The point is two 16-bit halves in one number, here 2 and 1. D and Q change the low half, X
    // and Z the high one. Q with Ctrl takes 10 from the whole number, so the low half borrows:
    // 0x00020001 - 10 = 0x0001FFF7.
    record.parameter[0] = 0x00020001;
    EXPECT_TRUE(ApplyCubeKey(c.key, c.shift, c.ctrl, cube, record)) << c.key;
    EXPECT_EQ(cube, c.cube) << c.key;
    EXPECT_EQ(static_cast<uint32_t>(record.parameter[0]), c.point) << c.key;
  }
  lists::TCube cube{10, 20, 0, 20, 50};
  lists::TPictureIndex record;
  // A key without a meaning returns false, which tells the caller that nothing was changed.
  EXPECT_FALSE(ApplyCubeKey('A', false, false, cube, record));
}

TEST(ButtonStrip, HitTest) {
  struct Case {
    // Two columns and three rows at a pitch of 34, so the button is y / 34 * 2 + x / 34: (40, 40)
    // gives 1 * 2 + 1 = 3. The gap at 32 and 33 belongs to the button before it, but the strip
    // itself ends at 34 + 32 = 66 across and 68 + 32 = 100 down. Outside it the answer is -1.
    int x, y, button;
  } cases[] = {{0, 0, 0}, {31, 31, 0}, {34, 0, 1}, {65, 31, 1}, {0, 34, 2}, {40, 40, 3}, {0, 68, 4},
               {65, 99, 5}, {32, 5, 0}, {5, 33, 0}, {66, 0, -1}, {0, 100, -1}, {-1, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(HitButton(c.x, c.y), c.button) << c.x << ", " << c.y;
}

}  // namespace
}  // namespace tavlina2
