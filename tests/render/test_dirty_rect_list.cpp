// Dirty rectangles: merging, clipping, the walk; depth written by tiles and sprites inside them;
// outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/random.h"
#include "render/dirty_rect_list.h"
#include "render/rle_sprite.h"
#include "render/sprite_engine.h"

// Lets gtest print rectangles in failure messages. It stands outside the unnamed namespace because
// gtest finds it by argument-dependent lookup, which searches the namespace of TRect itself.
std::ostream& operator<<(std::ostream& out, const TRect& r) {
  return out << "(" << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2 << ")";
}

namespace {

// Copies the used rectangles in slot order. First starts the list's own walk afresh, so this must
// not be called in the middle of another First and Next loop.
std::vector<TRect> Walk(CDirtyRectList& list) {
  std::vector<TRect> out;
  for (const TRect* r = list.First(); r; r = list.Next()) out.push_back(*r);
  return out;
}

// Two rectangles merge only if they overlap and their union is strictly smaller than their areas
// added up. With {0,0,10,10}, adding {5,5,15,15} would give 225 against 200 and both stay; adding
// {2,2,12,12} gives 144 and they join. In the row that swallows two, the new rectangle first grows
// to 17 wide (170 < 220) and then to 22 (220 < 270).
TEST(DirtyRectList, AddMergesWhenItPays) {
  struct TCase {
    const char* name;
    std::vector<TRect> added;
    std::vector<TRect> want;  // the used slots in slot order
  };
  const TCase cases[] = {
      {"touching", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
      {"union not below the sum",
       {{0, 0, 10, 10}, {5, 5, 15, 15}},
       {{0, 0, 10, 10}, {5, 5, 15, 15}}},
      {"union below the sum", {{0, 0, 10, 10}, {2, 2, 12, 12}}, {{0, 0, 12, 12}}},
      {"union equal to the sum", {{0, 0, 1, 2}, {0, 0, 2, 1}}, {{0, 0, 1, 2}, {0, 0, 2, 1}}},
      {"one add swallows two", {{0, 0, 10, 10}, {12, 0, 22, 10}, {5, 0, 17, 10}}, {{0, 0, 22, 10}}},
      {"wholly off screen",
       {{640, 0, 700, 10}, {-20, 0, 0, 10}, {0, 480, 5, 500}, {0, -5, 5, 0}},
       {}},
      {"partly off screen",
       {{-5, -6, 10, 10}, {630, 470, 650, 490}},
       {{0, 0, 10, 10}, {630, 470, 640, 480}}},
      {"empty", {{5, 5, 5, 9}, {9, 9, 3, 3}}, {}},
  };
  for (const TCase& c : cases) {
    CDirtyRectList list(640, 480);
    for (const TRect& r : c.added) list.AddRect(r);
    EXPECT_EQ(Walk(list), c.want) << c.name;
    // The flag is set even by the rows that store nothing, off screen or empty.
    EXPECT_EQ(list.GetChanged(), 1) << c.name;
  }
}

// The store as a walk over every slot, the growing rectangle tested against each in turn.
struct TReferenceRects {
  int width, height, mergeAlways = 0;
  std::vector<TRect> slots;
  // Right and bottom edges are exclusive, so a rectangle ending at 0 or starting at the width is
  // wholly outside.
  void Add(TRect r) {
    if (r.x1 >= width || r.y1 >= height || r.x2 <= 0 || r.y2 <= 0) return;
    r = {std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, width), std::min(r.y2, height)};
    // Drops empty and inverted rectangles, such as {9, 9, 3, 3}, which the off-screen test lets
    // through.
    if (r.x1 >= r.x2 || r.y1 >= r.y2) return;
    auto area = [](const TRect& a) { return int64_t{a.x2 - a.x1} * (a.y2 - a.y1); };
    // The last free or emptied slot met on the walk; each later one replaces it. The real store
    // must choose the same slot, as the slots are compared one by one.
    int place = -1;
    for (size_t i = 0; i < slots.size(); ++i) {
      TRect& q = slots[i];
      if (q.x1 == -1) {
        place = static_cast<int>(i);
        continue;
      }
      const int64_t w = std::min(q.x2, r.x2) - std::max(q.x1, r.x1);
      const int64_t h = std::min(q.y2, r.y2) - std::max(q.y1, r.y1);
      if (!mergeAlways && (w <= 0 || h <= 0)) continue;
      const TRect u{std::min(q.x1, r.x1), std::min(q.y1, r.y1), std::max(q.x2, r.x2),
                    std::max(q.y2, r.y2)};
      if (!mergeAlways && area(u) >= area(q) + area(r)) continue;
      // Slots further on are tested against the grown rectangle, but those already passed are not
      // looked at again. The result therefore depends on slot order.
      r = u;
      // An x1 of -1 marks a free slot. Clipping keeps every stored x1 at 0 or more, so no real
      // rectangle can look free.
      q.x1 = -1;
      place = static_cast<int>(i);
    }
    // Nothing was free, so the store grows by four and the first new slot is used. The other three
    // count as free only if a default TRect has an x1 of -1.
    if (place < 0) {
      place = static_cast<int>(slots.size());
      slots.resize(slots.size() + 4);
    }
    slots[static_cast<size_t>(place)] = r;
  }
};

// Random frames of small and large rectangles, in and out of the screen, up to `most` adds: every
// slot as the walk over every slot leaves it, each add's holder holds what it added, and the
// rectangles met by a query are those that overlap it.
void MergeLikeTheWalk(int most) {
  // A fixed seed, so the frame and add named in a failure come up again on the next run.
  plat::SeedRandom(41);
  CDirtyRectList list(640, 480);
  TReferenceRects reference{640, 480, 0, {}};
  for (int frame = 0; frame < 60; ++frame) {
    // Every tenth frame joins everything, so that mode is also checked right after ordinary frames
    // on the same slots.
    const int mergeAlways = frame % 10 == 9;
    list.Clear();
    list.GetRects().SetMergeAlways(mergeAlways);
    // Does to the reference what Clear does to the list: the slots stay and become free, which
    // keeps both slot counts in step from frame to frame.
    for (TRect& slot : reference.slots) slot.x1 = -1;
    reference.mergeAlways = mergeAlways;
    // One frame in three has up to `most` adds and the others up to 40, so the same store goes
    // back and forth between many and few rectangles.
    const int adds = 1 + plat::Random() % (frame % 3 == 0 ? most : 40);
    std::vector<std::pair<int, TRect>> held;
    for (int i = 0; i < adds; ++i) {
      const int big = plat::Random() % 8 == 0;
      const int w = 1 + plat::Random() % (big ? 300 : 40),
                h = 1 + plat::Random() % (big ? 200 : 40);
      // The corner runs from -40 to 659 across and from -40 to 499 down, so some rectangles are
      // cut by the edge and some miss the screen altogether.
      const TRect r{plat::Random() % 700 - 40, plat::Random() % 540 - 40, 0, 0};
      const TRect added{r.x1, r.y1, r.x1 + w, r.y1 + h};
      const int number = list.AddRect(added);
      reference.Add(added);
      const TRectList& rects = list.GetRects();
      // Compared after every add and not once a frame, so a failure points at the first add that
      // went another way.
      ASSERT_EQ(rects.GetSlotCount(), static_cast<int>(reference.slots.size()));
      for (int k = 0; k < rects.GetSlotCount(); ++k)
        ASSERT_EQ(rects.GetSlot(k), reference.slots[static_cast<size_t>(k)])
            << "frame " << frame << " add " << i << " slot " << k;
      const TRect clipped{std::max(added.x1, 0), std::max(added.y1, 0), std::min(added.x2, 640),
                          std::min(added.y2, 480)};
      if (clipped.x1 >= clipped.x2 || clipped.y1 >= clipped.y2) {
        // An add that leaves nothing on the screen gets -1 and has no holder to check later.
        EXPECT_EQ(number, -1);
        continue;
      }
      held.emplace_back(number, clipped);
    }
    // Every add of the frame is held by a stored rectangle.
    for (const auto& [number, clipped] : held) {
      // The number was given out before the later adds of this frame, so Holder has to follow
      // every merge since then to the rectangle that now covers it.
      const TRect* holder = list.Holder(number);
      ASSERT_NE(holder, nullptr);
      EXPECT_TRUE(holder->x1 != -1 && holder->x1 <= clipped.x1 && holder->y1 <= clipped.y1 &&
                  holder->x2 >= clipped.x2 && holder->y2 >= clipped.y2);
    }
    const TRect query{plat::Random() % 640, plat::Random() % 480, 0, 0};
    const TRect area{query.x1, query.y1, query.x1 + 1 + plat::Random() % 200,
                     query.y1 + 1 + plat::Random() % 200};
    // Multisets, because the query may report in any order while a rectangle reported twice must
    // still count as an error.
    std::multiset<std::vector<int>> met, want;
    list.GetRects().ForEachMeeting(area, [&](const TRect& r) {
      met.insert({r.x1, r.y1, r.x2, r.y2});
    });
    for (const TRect* r = list.First(); r; r = list.Next())
      if (std::min(r->x2, area.x2) > std::max(r->x1, area.x1) &&
          std::min(r->y2, area.y2) > std::max(r->y1, area.y1))
        want.insert({r->x1, r->y1, r->x2, r->y2});
    EXPECT_EQ(met, want) << "frame " << frame;
  }
  // -1 is what AddRect returns for a rejected rectangle, so asking for its holder must be
  // harmless.
  EXPECT_EQ(list.Holder(-1), nullptr);
}

// Lists of a few dozen slots (walked) and of hundreds (through the buckets).
TEST(DirtyRectList, MergesAsAWalkOverEverySlotWould) {
  for (int most : {40, 400}) MergeLikeTheWalk(most);
}

TEST(DirtyRectList, TheMergedRectangleTakesTheLastSlotRemembered) {
  CDirtyRectList list(640, 480);
  const TRectList& rects = list.GetRects();
  list.AddRect({0, 0, 10, 10});   // slot 0 of the first four
  list.AddRect({12, 0, 22, 10});  // the last free slot met: 3
  ASSERT_EQ(rects.GetSlotCount(), 4);
  EXPECT_EQ(rects.GetSlot(3), (TRect{12, 0, 22, 10}));
  // Swallowing both: the last slot remembered is B's; A's is free.
  list.AddRect({5, 0, 17, 10});
  // The walk empties slot 0, passes the free slots 1 and 2, then swallows slot 3, so 3 is the last
  // one remembered.
  EXPECT_EQ(rects.GetSlot(0).x1, -1);
  EXPECT_EQ(rects.GetSlot(3), (TRect{0, 0, 22, 10}));
  list.AddRect({100, 100, 110, 110});
  // Slots 0, 1 and 2 are free now, and the last of them is taken rather than the first.
  EXPECT_EQ(rects.GetSlot(2), (TRect{100, 100, 110, 110}));
  EXPECT_EQ(rects.GetSlotCount(), 4);
}

TEST(DirtyRectList, SlotsGrowByFourAndClearKeepsThem) {
  CDirtyRectList list(640, 480);
  // Gaps of 10 pixels keep the five apart. Four fill the first block of slots and the fifth brings
  // the count to 8.
  for (int i = 0; i < 5; ++i) list.AddRect({i * 20, 0, i * 20 + 10, 10});
  EXPECT_EQ(list.GetRects().GetSlotCount(), 8);
  list.Clear();
  EXPECT_EQ(list.GetRects().GetSlotCount(), 8);
  EXPECT_EQ(list.GetChanged(), 0);
  EXPECT_EQ(list.First(), nullptr);
  // The cleared slots are used again, so the count stays at 8.
  list.AddRect({1, 1, 2, 2});
  EXPECT_EQ(list.GetRects().GetSlotCount(), 8);
}

TEST(DirtyRectList, MergeAlwaysJoinsDisjointRectangles) {
  CDirtyRectList list(640, 480);
  list.GetRects().SetMergeAlways(1);
  list.AddRect({0, 0, 10, 10});
  list.AddRect({100, 100, 110, 110});
  // The union covers 12100 pixels against 200 for the two together, so the ordinary rule would
  // have kept them apart.
  EXPECT_EQ(Walk(list), (std::vector<TRect>{{0, 0, 110, 110}}));
}

TEST(DirtyRectList, TileDepthInsideDirtyRectanglesOnly) {
  CDirtyRectList list(640, 480);
  int16_t* depth = list.GetDepthBuffer();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(depth) % 32, 0u);
  // Spans the middle column, 320, so mode 0 gives depths of both signs, and it lies wholly inside
  // the tile.
  list.AddRect({300, 100, 340, 120});
  struct TCase {
    int mode, base, x, y;
    int16_t want;
  };
  // Mode 0 gives twice the distance right of the middle column less the base: (301 - 320 - 4) * 2
  // = -46. Mode 1 does the same upwards from the middle row: (240 - 119 + 3) * 2 = 248. Mode 2
  // writes the base itself.
  const TCase cases[] = {{0, 0, 330, 110, 20},
                         {0, 4, 301, 100, -46},
                         {1, 0, 330, 110, 2 * (240 - 110)},
                         {1, -3, 339, 119, 2 * (240 - 119 + 3)},
                         {2, 777, 320, 105, 777},
                         {2, -5, 339, 119, -5}};
  for (const TCase& c : cases) {
    // A mark for untouched pixels, far from every depth expected here.
    std::fill(depth, depth + 640 * 480, int16_t{0x5555});
    list.FillTileDepth(288, 64, c.mode, c.base);  // the tile covers 288-351 x 64-127
    EXPECT_EQ(depth[c.y * 640 + c.x], c.want) << "mode " << c.mode << " at " << c.x;
    // The range reaches past the tile on all sides, so writes outside the tile are caught as well
    // as those outside the rectangle.
    for (int Y = 60; Y < 130; ++Y)
      for (int X = 280; X < 360; ++X) {
        bool inside = X >= 300 && X < 340 && Y >= 100 && Y < 120;
        if (!inside) {
          ASSERT_EQ(depth[Y * 640 + X], 0x5555) << X << "," << Y;
        }
      }
  }
}

// Random frames of thin crossing bars (they overlap without merging), from one to dozens in a
// tile, some past its edges: the tile's depth is what each stored rectangle's part of the tile
// would get written on its own, in every mode, and nothing outside them changes.
TEST(DirtyRectList, TileDepthOfOverlappingRectanglesAsEachWrittenWhole) {
  plat::SeedRandom(41);
  constexpr int kTileX = 128, kTileY = 192;
  int most = 0;
  for (int frame = 0; frame < 120; ++frame) {
    CDirtyRectList list(640, 480);
    const int bars = 1 + frame % 40;
    for (int b = 0; b < bars; ++b) {
      // Bars are 4 to 73 long and 1 to 4 thick, alternately upright and level. Where two long ones
      // cross, the union is far larger than the sum, so they stay separate and overlap.
      const int along = 4 + plat::Random() % 70, across = 1 + plat::Random() % 4;
      const int x = kTileX - 8 + plat::Random() % 76, y = kTileY - 8 + plat::Random() % 76;
      list.AddRect(b % 2 ? TRect{x, y, x + along, y + across} : TRect{x, y, x + across, y + along});
    }
    // Some bars may still have merged or been swallowed, so what is expected comes from the stored
    // rectangles and not from the bars added.
    const std::vector<TRect> rects = Walk(list);
    int meeting = 0;
    for (const TRect& r : rects)
      meeting += r.x1 < kTileX + 64 && r.x2 > kTileX && r.y1 < kTileY + 64 && r.y2 > kTileY;
    most = std::max(most, meeting);
    // The mode repeats every three frames and the base every two, so six frames in a row cover
    // every pairing.
    const int mode = frame % 3, base = frame % 2 ? -7 : 300;
    int16_t* depth = list.GetDepthBuffer();
    std::fill(depth, depth + 640 * 480, int16_t{0x5555});
    list.FillTileDepth(kTileX, kTileY, mode, base);
    for (int Y = kTileY - 10; Y < kTileY + 74; ++Y)
      for (int X = kTileX - 10; X < kTileX + 74; ++X) {
        bool inside = X >= kTileX && X < kTileX + 64 && Y >= kTileY && Y < kTileY + 64 &&
                      std::any_of(rects.begin(), rects.end(), [&](const TRect& r) {
                        return X >= r.x1 && X < r.x2 && Y >= r.y1 && Y < r.y2;
                      });
        // Depends only on the pixel's place, the mode and the base, never on how many rectangles
        // cover it, so writing an overlap once or several times must come to the same.
        const int16_t want = !inside    ? int16_t{0x5555}
                             : mode == 0 ? static_cast<int16_t>((X - 320 - base) * 2)
                             : mode == 1 ? static_cast<int16_t>((240 - Y - base) * 2)
                                         : static_cast<int16_t>(base);
        ASSERT_EQ(depth[Y * 640 + X], want)
            << "frame " << frame << " mode " << mode << " at " << X << "," << Y;
      }
  }
  // Frames of one rectangle in the tile, of a few, and of more than are joined.
  EXPECT_GT(most, 16);
}

TEST(DirtyRectList, SpriteDepthClippedToEachRectangleAndOriented) {
  // A 4 x 2 sprite whose top row covers columns 0-1 only.
  std::vector<uint16_t> px = {1, 1, 0, 0, 1, 1, 1, 1};
  TRleSpritePtr sprite(EncodeRleSprite(px.data(), 4, 2));
  struct TCase {
    const char* name;
    int flags;
    std::vector<std::pair<int, int>> covered;  // (X, Y) written
  };
  // 0x20 swaps left and right, 0x40 swaps top and bottom, and the covered pixels are listed after
  // that change.
  const TCase cases[] = {
      {"as stored", 0, {{10, 20}, {11, 20}, {10, 21}, {11, 21}, {12, 21}, {13, 21}}},
      {"mirrored", 0x20, {{12, 20}, {13, 20}, {10, 21}, {11, 21}, {12, 21}, {13, 21}}},
      {"flipped", 0x40, {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {10, 21}, {11, 21}}},
      {"both", 0x60, {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {12, 21}, {13, 21}}},
  };
  for (const TCase& c : cases) {
    CDirtyRectList list(64, 48);
    // Two rectangles: one holds column 10 only, the other columns 12-13 of row 21 and below.
    list.AddRect({0, 0, 11, 48});
    list.AddRect({12, 21, 64, 48});
    int16_t* depth = list.GetDepthBuffer();
    // Depths in mode 0 are always even, so -1 cannot be mistaken for one.
    std::fill(depth, depth + 64 * 48, int16_t{-1});
    // The sprite covers column 11 too, but that lies between the two rectangles and must stay at
    // -1. Row 20 from column 12 on is likewise outside both.
    list.DrawSpriteDepth(sprite.get(), c.flags, 10, 20, 0, 3);
    for (int Y = 0; Y < 48; ++Y)
      for (int X = 0; X < 64; ++X) {
        bool inRect = X < 11 || (X >= 12 && Y >= 21);
        bool covered = false;
        for (auto [cx, cy] : c.covered) covered = covered || (cx == X && cy == Y);
        // The screen is 64 wide, so its middle is 32: column 10 gets 2 * (10 - 32 - 3) = -50.
        int16_t want = (covered && inRect) ? static_cast<int16_t>(2 * (X - 32 - 3)) : -1;
        ASSERT_EQ(depth[Y * 64 + X], want) << c.name << " at " << X << "," << Y;
      }
  }
}

TEST(DirtyRectList, DepthTargetWithExtraPixels) {
  CDirtyRectList list(8, 4);
  list.AddRect({0, 0, 8, 4});
  std::vector<int16_t> target((8 + 2) * 4, 9);
  // The target's rows are 8 + 2 = 10 pixels apart. The two extra ones belong to the caller and
  // must keep their 9.
  list.SetDepthTarget(target.data(), 2);
  list.FillTileDepth(0, 0, 2, 7);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 10; ++X) ASSERT_EQ(target[Y * 10 + X], X < 8 ? 7 : 9) << X << "," << Y;
  // A null target goes back to the list's own buffer. Its rows are 8 pixels apart, whatever the
  // second argument says, as the index below shows.
  list.SetDepthTarget(nullptr, 5);
  list.FillTileDepth(0, 0, 2, 1);
  EXPECT_EQ(list.GetDepthBuffer()[3 * 8 + 7], 1);
}

TEST(DirtyRectList, OutlinesEveryRectangle) {
  const int w = 30, h = 20, e = 4;
  CDirtyRectList list(w, h);
  list.AddRect({2, 3, 9, 8});
  // Touches the right and bottom edges, so its border lies in column 29 and row 19. The extra
  // columns just beyond must stay 0.
  list.AddRect({20, 10, 30, 20});
  std::vector<uint16_t> pixels((w + e) * h, 0);
  list.DrawOutlines(pixels.data(), e);
  // The border is the outermost ring inside the rectangle: the last column is x2 - 1 and the last
  // row y2 - 1.
  auto onBorder = [](int X, int Y, TRect r) {
    bool inside = X >= r.x1 && X < r.x2 && Y >= r.y1 && Y < r.y2;
    return inside && (X == r.x1 || X == r.x2 - 1 || Y == r.y1 || Y == r.y2 - 1);
  };
  for (int Y = 0; Y < h; ++Y)
    for (int X = 0; X < w + e; ++X) {
      bool border = onBorder(X, Y, {2, 3, 9, 8}) || onBorder(X, Y, {20, 10, 30, 20});
      ASSERT_EQ(pixels[Y * (w + e) + X], border ? 62755 : 0) << X << "," << Y;
    }
}

TEST(DirtyRectList, TheEngineOutlinesWhenSwitchedOn) {
  CSpriteEngine engine(16, 8, 1, 0);
  engine.AddDirtyRect(0, 0, 4, 4);
  std::vector<uint16_t> pixels(16 * 8, 0);
  uint8_t* at = reinterpret_cast<uint8_t*>(pixels.data());
  // 32 is the pitch in bytes, 16 pixels of 2 bytes.
  engine.Draw(&at, 32);
  EXPECT_EQ(pixels[0], 0);
  engine.SetOutlineSwitch(1);
  // The rectangle was added before the first Draw and is still outlined by the second: drawing
  // does not empty the list, BeginFrame does.
  engine.Draw(&at, 32);
  // The same colour as the 62755 in the test above.
  EXPECT_EQ(pixels[0], 0xF523);
  engine.BeginFrame(0, 0);
  EXPECT_EQ(engine.GetDirtyRectList()->First(), nullptr);
}

}  // namespace
