// Debug drawing: line clipping and plotting, boxes, the deferred list, the object box, debug
// text through the overlay, and renderer space.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "render/debug_draw.h"
#include "render/image_routines.h"
#include "render/ryn_font.h"
#include "render/software_overlay.h"
#include "render/sprite_engine.h"
#include "render/video_mem.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "world/cube_manager.h"

namespace {

// Plain pixels that count their locks and note every pixel address asked for.
class TCountingVideoMem : public CVideoMem {
 public:
  // Rows are packed without padding at two bytes a pixel, so the pitch agrees with the index y *
  // width + x used below.
  TCountingVideoMem(int w, int h) : CVideoMem(w, h, 2), pixels(static_cast<size_t>(w) * h, 0) {
    pitch_ = w * 2;
  }
  // The depth counts locks still open, while the two totals let a test check how often drawing
  // locked and whether each lock was given back.
  bool Lock() override {
    ++locks;
    ++depth;
    return true;
  }
  void Unlock() override {
    ++unlocks;
    --depth;
  }
  uint8_t* GetBuffer() override { return reinterpret_cast<uint8_t*>(pixels.data()); }
  // Each access is checked here: drawing code must hold a lock and must have dropped pixels
  // outside the surface before it asks for an address.
  uint8_t* PixelAddress(int x, int y) override {
    EXPECT_GT(depth, 0) << "a pixel address outside a lock";
    EXPECT_TRUE(x >= 0 && y >= 0 && x < width_ && y < height_) << x << "," << y;
    return reinterpret_cast<uint8_t*>(&pixels[static_cast<size_t>(y) * width_ + x]);
  }
  // Any nonzero pixel counts as lit, so tests must draw in a colour other than 0. The set is
  // ordered by x and then y, which makes its first element the leftmost pixel.
  std::set<std::pair<int, int>> Lit() const {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (pixels[static_cast<size_t>(y) * width_ + x]) lit.insert({x, y});
    return lit;
  }
  std::vector<uint16_t> pixels;
  int locks = 0, unlocks = 0, depth = 0;
};

// The draw target is global and points at this fixture's own memory during a test. It must be put
// back before the fixture goes, or later drawing would write through a dangling pointer.
class DebugDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gDrawTarget;
    SetDrawTarget(640, 400, &memory_);
  }
  void TearDown() override {
    gDrawTarget = saved_;
    gGraphicItems.Flush(nullptr);
  }
  TDrawTarget saved_;
  TCountingVideoMem memory_{640, 400};
};

TEST_F(DebugDrawTest, ClipLineMovesEndsOntoTheBorderOrRefuses) {
  struct Case {
    int x1, y1, x2, y2;
    int result;
    int cx1, cy1, cx2, cy2;
  };
  // For (-10, 20) to (20, -10), x + y is 10 all along, so the line meets the left border at (0,
  // 10) and the top at (10, 0). For (-5, 0) to (0, -5) the outcodes 2 and 8 share no bit, so it
  // cannot be refused at once; only clipping shows that at x = 0 it is already above the target.
  const Case cases[] = {
      {-10, 5, 10, 5, 1, 0, 5, 10, 5},                     // from the left
      {630, 5, 700, 5, 1, 630, 5, 639, 5},                 // past the right
      {5, -20, 5, -1, 0, 0, 0, 0, 0},                      // wholly above
      {5, 400, 9, 900, 0, 0, 0, 0, 0},                     // wholly below
      {-700, 5, -1, 5, 0, 0, 0, 0, 0},                     // wholly left
      {10, 10, 20, 30, 1, 10, 10, 20, 30},                 // inside: unchanged
      {-10, -10, 10, 10, 1, 0, 0, 10, 10},                 // a diagonal through the corner
      {-10, 20, 20, -10, 1, 0, 10, 10, 0},                 // across the top-left corner
      {-5, 5, 5, -5, 1, 0, 0, 0, 0},                       // touching the corner only
      {-5, 0, 0, -5, 0, 0, 0, 0, 0},                       // passing the corner outside
      {-3, -3, -1, 5, 0, 0, 0, 0, 0},                      // outcodes 2 and 2|8 share bit 2
      {320, 200, 2000000000, 200, 1, 320, 200, 639, 200},  // far points do not overflow
  };
  for (const Case& c : cases) {
    int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    int result = ClipLine(x1, y1, x2, y2);
    EXPECT_EQ(result, c.result) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // Refused lines have no defined end points; the zeros in their rows are only fillers and are
    // not compared.
    if (result && c.result) {
      EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{c.cx1, c.cy1, c.cx2, c.cy2}))
          << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
  }
  // One bit for each side: 1 right, 2 left, 4 below, 8 above. A corner region adds two, so (-1,
  // -1) gives 2 + 8 = 10. The limits are exclusive: column 639 is inside and 640 is not.
  EXPECT_EQ(OutCode(640, 0), 1);
  EXPECT_EQ(OutCode(-1, 0), 2);
  EXPECT_EQ(OutCode(0, 400), 4);
  EXPECT_EQ(OutCode(0, -1), 8);
  EXPECT_EQ(OutCode(-1, -1), 10);
  EXPECT_EQ(OutCode(639, 399), 0);
}

TEST_F(DebugDrawTest, PlotLineDrivesAlongTheLongerAxisUnderOneLock) {
  using Pixels = std::set<std::pair<int, int>>;
  // The slope is 2 / 5, so y runs 0, 0.4, 0.8, 1.2, 1.6, 2 and is rounded to the nearest row: 0,
  // 0, 1, 1, 2, 2.
  const Pixels shallow{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
  // Either end first gives the same pixels.
  for (auto [x1, y1, x2, y2] : {std::tuple{0, 0, 5, 2}, std::tuple{5, 2, 0, 0}}) {
    memory_.pixels.assign(memory_.pixels.size(), 0);
    memory_.locks = memory_.unlocks = 0;
    PlotLine(x1, y1, x2, y2, 0x1234);
    EXPECT_EQ(memory_.Lit(), shallow);
    EXPECT_EQ(memory_.locks, 1);
    EXPECT_EQ(memory_.unlocks, 1);
  }
  EXPECT_EQ(memory_.pixels[2 * 640 + 5], 0x1234);
  // Steep: driven along y.
  memory_.pixels.assign(memory_.pixels.size(), 0);
  PlotLine(7, 9, 5, 4, 1);
  // Here x moves by 2 / 5 for each row: 5, 5.4, 5.8, 6.2, 6.6, 7 round to 5, 5, 6, 6, 7, 7.
  EXPECT_EQ(memory_.Lit(), (Pixels{{5, 4}, {5, 5}, {6, 6}, {6, 7}, {7, 8}, {7, 9}}));
  // A point, and a line partly off the target: only the pixels inside.
  memory_.pixels.assign(memory_.pixels.size(), 0);
  PlotLine(3, 3, 3, 3, 1);
  // PlotLine is called without clipping, so it must itself skip x = -2 and -1.
  PlotLine(-2, 399, 2, 399, 1);
  EXPECT_EQ(memory_.Lit(), (Pixels{{3, 3}, {0, 399}, {1, 399}, {2, 399}}));
}

TEST_F(DebugDrawTest, DrawLineClipsThenPlotsAndDrawBoxDrawsFourEdges) {
  DrawLine(-10, 5, 10, 5, 7);
  std::set<std::pair<int, int>> lit = memory_.Lit();
  // Clipping leaves x from 0 to 10, both ends included.
  EXPECT_EQ(lit.size(), 11u);
  EXPECT_EQ(*lit.begin(), std::make_pair(0, 5));
  memory_.locks = 0;
  DrawLine(0, -5, 100, -1, 7);  // wholly above: no lock taken
  EXPECT_EQ(memory_.locks, 0);
  memory_.pixels.assign(memory_.pixels.size(), 0);
  DrawBox(10, 10, 13, 12, 9);
  // Both corners belong to the box: 4 x 3 pixels, less the two inside at (11, 11) and (12, 11),
  // leave ten.
  EXPECT_EQ(memory_.Lit(), (std::set<std::pair<int, int>>{{10, 10},
                                                          {11, 10},
                                                          {12, 10},
                                                          {13, 10},
                                                          {10, 11},
                                                          {13, 11},
                                                          {10, 12},
                                                          {11, 12},
                                                          {12, 12},
                                                          {13, 12}}));
  // Without a target nothing is drawn and nothing fails.
  SetDrawTarget(640, 400, nullptr);
  DrawLine(0, 0, 10, 10, 1);
}

TEST_F(DebugDrawTest, TheDeferredListGrowsBy64AndFlushDrawsAndEmptiesIt) {
  gGraphicItems.Flush(nullptr);
  int before = gGraphicItems.GetCapacity();
  // The 65th entry is the first that does not fit in 64. Each line starts and ends on the same
  // pixel, so it lights exactly one, and the 9 is a wrong kind that Add must replace.
  for (int i = 0; i < 65; ++i) gGraphicItems.Add(kGraphicLine, TGraphicEntry{9, i, 0, i, 0, 1});
  EXPECT_EQ(gGraphicItems.GetCount(), 65);
  // The list is global and may have grown in an earlier test, so its capacity can already be above
  // 128.
  EXPECT_EQ(gGraphicItems.GetCapacity(), std::max(before, 128));
  EXPECT_EQ(gGraphicItems.Item(3).kind, kGraphicLine);  // the kind given to Add holds
  gGraphicItems.Add(kGraphicBox, TGraphicEntry{0, 100, 100, 102, 102, 2});
  gGraphicItems.Flush(nullptr);
  EXPECT_EQ(gGraphicItems.GetCount(), 0);
  // Flushing empties the list but keeps its storage for the next frame.
  EXPECT_EQ(gGraphicItems.GetCapacity(), std::max(before, 128));
  std::set<std::pair<int, int>> lit = memory_.Lit();
  // The 65 points do not touch the box, whose 3 x 3 outline has 8 pixels around an unlit centre.
  EXPECT_EQ(lit.size(), 65u + 8u);
  EXPECT_TRUE(lit.count({64, 0}));
  EXPECT_TRUE(lit.count({102, 101}));
  EXPECT_FALSE(lit.count({101, 101}));
}

TEST_F(DebugDrawTest, AnObjectBoxIsTwelveLinesAndATick) {
  gGraphicItems.Flush(nullptr);
  TCube cube{};
  cube.x = 4;
  cube.y = 6;
  cube.length = 40;
  cube.height = 30;
  cube.depth = 20;
  // The wall mode chooses the tick's direction: 0 points right, 1 points up, and 2 points
  // diagonally up and to the right.
  for (int facing : {0, 1, 2}) {
    cube.wallMode = static_cast<int16_t>(facing);
    DrawObjectBox(&cube, 100, 200, 0x7FFF);
    ASSERT_EQ(gGraphicItems.GetCount(), 13);
    int boxLines = 0;
    for (int i = 0; i < 12; ++i) {
      const TGraphicEntry& e = gGraphicItems.Item(i);
      EXPECT_EQ(e.kind, kGraphicLine);
      if (e.colour == 0x7FFF) ++boxLines;
    }
    EXPECT_EQ(boxLines, 12);
    const TGraphicEntry& tick = gGraphicItems.Item(12);
    EXPECT_EQ(tick.colour, kObjectBoxTickColour);
    // From the back face's middle: base (104, 206), shifted by (10, -10), half the size.
    EXPECT_EQ(tick.x1, 104 + 10 + 20);
    EXPECT_EQ(tick.y1, 206 - 10 - 15);
    int dx = tick.x2 - tick.x1, dy = tick.y2 - tick.y1;
    const bool shaped[] = {dx == 20 && dy == 0, dx == 0 && dy == -20,
                           dx > 0 && dy < 0 && dx == -dy};
    EXPECT_TRUE(shaped[facing]) << facing;
    // The front rectangle's corner is the base corner.
    EXPECT_EQ(gGraphicItems.Item(0).x1, 104);
    EXPECT_EQ(gGraphicItems.Item(0).y1, 206);
    // Empties the list so that the next facing again finds its tick at index 12.
    gGraphicItems.Flush(nullptr);
  }
  DrawObjectBox(nullptr, 0, 0, 1);
  EXPECT_EQ(gGraphicItems.GetCount(), 0);
}

TEST(RendererSpace, MapToSpaceAndBackIsTheIdentity) {
  for (auto [x, y, h] :
       {std::tuple{0, 0, 0}, std::tuple{32767, 65535, 1023}, std::tuple{1234, 777, 5},
        std::tuple{100, 65536, 0}, std::tuple{7, 3, -40}}) {
    int a = x, b = y, c = h;
    MapToSpace(a, b, c);
    // For (1234, 777, 5) this gives a = -63525 and c = 131072 - 1554 = 129518. Going back, y =
    // (131072 - 129518) / 2 = 777 and x = -63525 + 65536 - 777 = 1234. As c loses 2y, the halving
    // is exact and no bit is lost, whether y is odd or even.
    EXPECT_EQ(a, x + y - 65536);
    EXPECT_EQ(b, h);
    EXPECT_EQ(c, 131072 - 2 * y);
    SpaceToMap(a, b, c);
    EXPECT_EQ((std::tuple{a, b, c}), (std::tuple{x, y, h}));
  }
}

TEST(DebugText, PrintsWithTheTextFontOnTheOverlayAtItsDepth) {
  CSpriteEngine engine(640, 400, 1, 0);
  CRynFont* saved = gTextFont;
  CRynFont font;
  std::vector<uint16_t> dot{0x7FFF, 0x7FFF};
  TRleSpritePtr glyph(EncodeRleSprite(dot.data(), 2, 1));
  std::vector<uint8_t> bytes = font.FontBytes();
  // A font whose 'A' is the two-pixel glyph, through the stored form.
  StoreLe32(bytes.data() + kFontPresenceOffset + 4 * ('A' - 32), 1);
  // This 3 is how far the pen moves after an 'A', so the second one lands at x = 10 + 3 = 13.
  // Tables are indexed from the space character, 32.
  StoreLe16(bytes.data() + kFontMetricsOffset + ('A' - 32) * kGlyphMetricsBytes + 16, 3);
  // The glyph's own bytes follow the fixed tables, so they are appended only after the table
  // entries have been written.
  bytes.insert(bytes.end(), glyph->Bytes(), glyph->Bytes() + glyph->TotalBytes());
  ASSERT_TRUE(font.ReadFont(bytes.data(), bytes.size(), nullptr));
  font.SetOverlayTarget(&engine);
  gTextFont = &font;
  DebugPrintAt(10, 20, "%s%d", "AA", 7);
  // Put back before the assertions, as a failed ASSERT leaves the test and would keep the global
  // pointing at a local font.
  gTextFont = saved;
  CSoftwareOverlay* overlay = engine.GetOverlay();
  ASSERT_EQ(overlay->GetCount(), 2);  // '7' has no glyph
  EXPECT_EQ(overlay->GetItem(0).x, 10);
  EXPECT_EQ(overlay->GetItem(1).x, 13);
  EXPECT_EQ(overlay->GetItem(1).y, 20);
  EXPECT_EQ(overlay->GetItem(0).depth, kDebugTextDepth);
  EXPECT_EQ(overlay->GetItem(0).kind, 0);
  // Without a font nothing happens.
  gTextFont = nullptr;
  DebugPrintAt(0, 0, "x");
  gTextFont = saved;
}


TEST_F(DebugDrawTest, BlendedFillMixesTheColourHalfAndHalfInsideTheClippedBox) {
  struct Case {
    int is565;
    uint16_t under, colour, mixed;
  };
  // Each channel is halved on its own. White into black in 565 gives 15, 31 and 15, which pack to
  // 0x7800 + 0x03E0 + 0x000F = 0x7BEF. In 555, half red and half green give 0x3C00 + 0x01E0 =
  // 0x3DE0.
  const Case cases[] = {
      {1, 0x0000, 0xFFFF, 0x7BEF},  // white into black, 565
      {1, 0xFFFF, 0x0000, 0x7BEF},
      {1, 0xF800, 0x001F, 0x780F},  // red and blue keep their own channels
      {0, 0x0000, 0x7FFF, 0x3DEF},  // 555
      {0, 0x7C00, 0x03E0, 0x3DE0},
  };
  const int saved = gPixelFormat565;
  for (const Case& c : cases) {
    SetPixelFormat(c.is565);
    std::fill(memory_.pixels.begin(), memory_.pixels.end(), c.under);
    // Reaching past the left and top, corners given in any order.
    BlendFillRect(3, 2, -4, -9, c.colour);
    // The clipped box covers x 0 to 3 and y 0 to 2, corners included; the scan goes one column and
    // one row further to catch a fill that is too large.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(memory_.pixels[static_cast<size_t>(y) * 640 + x],
                  x <= 3 && y <= 2 ? c.mixed : c.under)
            << c.is565 << " " << x << "," << y;
  }
  SetPixelFormat(saved);
  EXPECT_EQ(memory_.locks, memory_.unlocks);
  // Wholly outside: no lock at all.
  int locks = memory_.locks;
  BlendFillRect(700, 5, 800, 9, 0xFFFF);
  EXPECT_EQ(memory_.locks, locks);
}

TEST(AnimatedMarker, PlaysAnimation31OfList1AndWraps) {
  testsupport::TempFolder folder;
  CImageManager images("Packedb", "Packedi", 2, 0x3);
  CAnimationManager animations("aPackedb", "aPackedi", &images, 2, 0x3);
  TRleSpritePtr frames[3] = {testsupport::MakeSprite(2, 2, 1), testsupport::MakeSprite(3, 2, 2),
                             testsupport::MakeSprite(4, 2, 3)};
  const TRleSprite* one[1] = {frames[0].get()};
  // Ids are handed out in order from 0, so one-frame animations must fill the places before the
  // marker's own, and the three-frame one then gets 31.
  for (int id = 0; id < CAnimatedMarker::kAnimation; ++id)
    ASSERT_EQ(animations.WriteAnimation(one, 1, nullptr, nullptr, 1, 1, nullptr, nullptr), id);
  const TRleSprite* three[3] = {frames[0].get(), frames[1].get(), frames[2].get()};
  int left[3] = {1, 2, 3}, top[3] = {4, 5, 6};
  ASSERT_EQ(animations.WriteAnimation(three, 3, left, top, 1, 1, nullptr, nullptr), 31);

  CSpriteEngine engine(640, 400, 1, 0);
  CAnimatedMarker marker;
  EXPECT_FALSE(marker.Lock(nullptr));
  ASSERT_TRUE(marker.Lock(&animations));
  EXPECT_EQ(marker.GetFrameCount(), 3);
  // The frame counter: 0, 1, 2, back to 0; each place draws the current frame.
  const int expected[] = {0, 1, 2, 0, 1};
  for (int step : expected) {
    EXPECT_EQ(marker.GetFrame(), step);
    // Without this the count below would include the items of earlier steps.
    engine.GetOverlay()->Clear();
    for (int place = 0; place < CAnimatedMarker::kPlaces; ++place)
      marker.Draw(&engine, place, 100 * place, 50, -5);
    marker.Draw(&engine, CAnimatedMarker::kPlaces, 0, 0, 0);  // no such place
    CSoftwareOverlay* overlay = engine.GetOverlay();
    ASSERT_EQ(overlay->GetCount(), CAnimatedMarker::kPlaces);
    // Each frame's own offset is added to the place: at step 0, place 2 draws at (200 + 1, 50 +
    // 4).
    EXPECT_EQ(overlay->GetItem(2).x, 200 + left[step]);
    EXPECT_EQ(overlay->GetItem(2).y, 50 + top[step]);
    EXPECT_EQ(overlay->GetItem(2).depth, -5);
    // All places share one frame counter, so it moves once after the whole set is drawn, not once
    // for each place.
    marker.Advance();
  }
  marker.Unlock();
  EXPECT_FALSE(marker.IsLocked());
  engine.GetOverlay()->Clear();
  // Drawing an unlocked marker adds nothing to the overlay, even for a valid place.
  marker.Draw(&engine, 0, 0, 0, 0);
  EXPECT_EQ(engine.GetOverlay()->GetCount(), 0);
}

}  // namespace
