// The walk and sight grid: the flags an object stamps, footprints stamped and unstamped,
// walls and borders, step and sight tests, free-cell searches, seen marks and the light list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/little_endian.h"
#include "render/debug_draw.h"
#include "render/rle_sprite.h"
#include "render/ryn_font.h"
#include "render/software_overlay.h"
#include "render/sprite_engine.h"

#include "tests/support/temp_folder.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/object_semantics.h"
#include "world/region_manager.h"

namespace {

constexpr uint32_t Bit(int attribute) { return 1u << attribute; }

// Types 0-2 have cubes of list 0; type 3 has none.
enum { kLow = 0, kHigh = 1, kBig = 2, kNoCube = 3 };

class CellGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    cubes_ = std::make_unique<CCubeManager>("collide", 1, nullptr, 1u, 0u);
    TCube low{0, 0, 0, 10, 99, 10, 0, 1, 0};
    TCube high{0, 0, 0, 10, 100, 10, 0, 1, 0};
    TCube big{10, 20, 0, 100, 40, 128, 0, 1, 0};
    ASSERT_EQ(cubes_->AddTemplate(&low, 0), kLow);
    ASSERT_EQ(cubes_->AddTemplate(&high, 0), kHigh);
    ASSERT_EQ(cubes_->AddTemplate(&big, 0), kBig);
    grid_ = std::make_unique<CCellManager>(cubes_.get(), nullptr);
  }

  // A pixel inside grid cell (k, r), a few pixels in.
  static int PixelY(int r) { return r * 64 + 10; }
  static int PixelX(int k, int r) { return k * 64 - PixelY(r) + 5; }
  void Block(int k, int r) { grid_->GridCell(k - r, r)->flags |= kCellBlocked; }

  testsupport::TempFolder folder_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CCellManager> grid_;
};

TEST_F(CellGrid, TheFlagsAnObjectStamps) {
  struct Case {
    const char* name;
    int z, type;
    uint32_t mask;
    uint16_t want;
  } cases[] = {
      {"plain object", 0, kLow, 0, kCellBlocked},
      {"100 high blocks sight", 0, kHigh, 0, kCellBlocked | kCellNoLook},
      {"walk through", 0, kHigh, Bit(kAttrWalkThrough), kCellNoLook},
      {"partly blocks", 0, kLow, Bit(kAttrPartBlock), kCellPartlyBlocked},
      {"partly, walk through", 0, kLow, Bit(kAttrPartBlock) | Bit(kAttrWalkThrough), 0},
      {"unlocked lockable door", 0, kLow, Bit(kAttrDoor) | Bit(kAttrClosed), kCellDoor},
      {"locked door", 0, kLow, Bit(kAttrDoor) | Bit(kAttrLocked) | Bit(kAttrClosed), kCellBlocked},
      {"unlocked door, not lockable", 0, kLow, Bit(kAttrDoor), 0},
      {"light", 0, kLow, Bit(kAttrLight), kCellBlocked | kCellLight},
      {"food", 63, kLow, Bit(kAttrFood), kCellBlocked | kCellFood},
      {"drink", 0, kLow, Bit(kAttrDrink), kCellBlocked | kCellFood},
      {"above 63: light and food only", 64, kHigh, Bit(kAttrLight) | Bit(kAttrFood),
       kCellLight | kCellFood},
      {"above 63: nothing else", 64, kHigh, Bit(kAttrDoor) | Bit(kAttrLocked), 0},
      {"no cube: blocks, sees", 0, kNoCube, 0, kCellBlocked},
  };
  for (const Case& c : cases) EXPECT_EQ(grid_->FlagsOf(c.z, c.type, c.mask), c.want) << c.name;
}

TEST_F(CellGrid, AFootprintCoversItsCellsOnly) {
  // The big cube at (1000, 2000): box at (1010, 2020), rows 1956 / 64 .. 2020 / 64 = 30 .. 31,
  // k 3030 / 64 .. 3130 / 64 = 47 .. 48.
  const TCube* big = cubes_->GetTemplate(0, kBig);
  grid_->StampObject(1000, 2000, 0, kBig, 0);
  int stamped = 0;
  for (int r = 28; r <= 33; ++r)
    for (int k = 44; k <= 51; ++k) {
      bool inside = r >= 30 && r <= 31 && k >= 47 && k <= 48;
      EXPECT_EQ(grid_->FlagsAt(k, r) == (kCellBlocked | 1 << kCellCountShift), inside)
          << k << "," << r;
      EXPECT_EQ(grid_->FootprintCovers(big, 1000, 2000, r * 512 + k), inside ? 1 : 0)
          << k << "," << r;
      stamped += grid_->FlagsAt(k, r) != 0;
    }
  EXPECT_EQ(stamped, 4);
  // A footprint that ends exactly on a cell's border covers that cell too: the low cube at
  // (1250, 660) runs from k = 1910 / 64 = 29 to (1910 + 10) / 64 = 30.
  const TCube* low = cubes_->GetTemplate(0, kLow);
  EXPECT_EQ(grid_->FootprintCovers(low, 1250, 660, 10 * 512 + 29), 1);
  EXPECT_EQ(grid_->FootprintCovers(low, 1250, 660, 10 * 512 + 30), 1);
  EXPECT_EQ(grid_->FootprintCovers(low, 1250, 660, 10 * 512 + 31), 0);
  EXPECT_EQ(grid_->FootprintCovers(big, 1000, 2000, -1), 0);
  EXPECT_EQ(grid_->FootprintCovers(big, 1000, 2000, kGridCells), 0);
}

TEST_F(CellGrid, StampingCountsAndUnstampingKeepsWhatRemains) {
  const int x = PixelX(300, 200), y = PixelY(200);
  TCell* cell = grid_->CellOfPixel(x, y);
  ASSERT_NE(cell, nullptr);
  // Two blocking objects: removing one leaves the block, the second clears it.
  grid_->StampObject(x, y, 0, kLow, 0);
  grid_->StampObject(x, y, 0, kLow, Bit(kAttrFood));
  EXPECT_EQ(CCellManager::CountOf(cell->flags), 2);
  grid_->UnstampObject(x, y, 0, kLow, Bit(kAttrFood));
  EXPECT_EQ(cell->flags, kCellBlocked | 1 << kCellCountShift);  // food gone at once
  grid_->UnstampObject(x, y, 0, kLow, 0);
  EXPECT_EQ(cell->flags, 0);
  // The other flags stay while another object that gives them stands in the cell: two doors,
  // two tall objects, two lights, two loaves.
  struct Shared {
    int type;
    uint32_t mask;
    uint16_t flag;
  } shared[] = {{kLow, Bit(kAttrDoor) | Bit(kAttrClosed), kCellDoor},
                {kHigh, Bit(kAttrWalkThrough), kCellNoLook},
                {kLow, Bit(kAttrLight) | Bit(kAttrWalkThrough), kCellLight},
                {kLow, Bit(kAttrFood) | Bit(kAttrWalkThrough), kCellFood}};
  for (const Shared& two : shared) {
    grid_->StampObject(x, y, 0, two.type, two.mask);
    grid_->StampObject(x, y, 0, two.type, two.mask);
    grid_->StampObject(x, y, 0, kLow, Bit(kAttrWalkThrough));  // gives none of them
    grid_->UnstampObject(x, y, 0, kLow, Bit(kAttrWalkThrough));
    EXPECT_EQ(cell->flags, two.flag);
    grid_->UnstampObject(x, y, 0, two.type, two.mask);
    EXPECT_EQ(cell->flags, two.flag) << "one of two removed: " << two.flag;
    grid_->UnstampObject(x, y, 0, two.type, two.mask);
    EXPECT_EQ(cell->flags, 0) << "both removed: " << two.flag;
  }
  // An unstamp at count 0 never borrows into the flags; a flag that no stamp gave goes with
  // the first object that claims it.
  cell->flags = kCellFood | kCellSeen;
  grid_->UnstampObject(x, y, 0, kLow, 0);
  EXPECT_EQ(cell->flags, kCellFood | kCellSeen);
  grid_->UnstampObject(x, y, 0, kLow, Bit(kAttrFood) | Bit(kAttrWalkThrough));
  EXPECT_EQ(cell->flags, kCellSeen);
  // A rebuild starts the counts afresh.
  grid_->StampObject(x, y, 0, kLow, Bit(kAttrFood));
  grid_->Clear();
  grid_->StampObject(x, y, 0, kLow, Bit(kAttrFood));
  grid_->UnstampObject(x, y, 0, kLow, Bit(kAttrFood));
  EXPECT_EQ(cell->flags, 0);
  // The count saturates at 63 instead of carrying out of the word.
  cell->flags = 0;
  for (int i = 0; i < 70; ++i) grid_->StampObject(x, y, 0, kLow, 0);
  EXPECT_EQ(cell->flags, kCellBlocked | kCellCountMask);
}

TEST_F(CellGrid, TheLastObjectRemovedKeepsTheCellsOwnWall) {
  grid_->SetWall(120, 300);
  const int x = PixelX(420, 300), y = PixelY(300);
  TCell* cell = grid_->CellOfPixel(x, y);
  ASSERT_EQ(cell, grid_->GridCell(120, 300));
  grid_->StampObject(x, y, 0, kLow, Bit(kAttrPartBlock));
  grid_->StampObject(x, y, 0, kLow, 0);
  grid_->UnstampObject(x, y, 0, kLow, Bit(kAttrPartBlock));
  grid_->UnstampObject(x, y, 0, kLow, 0);
  EXPECT_EQ(cell->flags, kCellBlocked);
  // A border is a wall too.
  grid_->StampObject(PixelX(5, 0), PixelY(0), 0, kLow, 0);
  grid_->UnstampObject(PixelX(5, 0), PixelY(0), 0, kLow, 0);
  EXPECT_EQ(grid_->FlagsAt(5, 0), kCellBlocked);
}

TEST_F(CellGrid, TheBordersHoldAfterEveryRebuild) {
  auto check = [this] {
    for (int r : {0, 1, 511, 512, 1022, 1023})
      for (int c : {0, 1, 300, 510, 511, 512}) {
        // Column 511 is a wall of the upper area only.
        bool border = r == 0 || r == 1023 || c == 0 || c == 512 || (c == 511 && r < 512);
        EXPECT_EQ(grid_->GridCell(c, r)->flags, border ? kCellBlocked : 0) << c << "," << r;
      }
  };
  check();
  grid_->StampObject(PixelX(302, 2), PixelY(2), 0, kLow, 0);
  grid_->Clear();
  check();
  grid_->BlockBorders();
  check();
  // Clearing an area clears its walls too, but not the borders'; cells off the grid are left
  // alone.
  grid_->SetWall(3, 3);
  grid_->ClearArea(-5, -5, 10, 10);
  EXPECT_EQ(grid_->GridCell(3, 3)->flags, 0);
  EXPECT_EQ(grid_->GridCell(0, 4)->flags, kCellBlocked);
  EXPECT_EQ(grid_->GridCell(4, 0)->flags, kCellBlocked);
  grid_->StampObject(PixelX(3, 0), PixelY(0), 0, kLow, 0);
  grid_->UnstampObject(PixelX(3, 0), PixelY(0), 0, kLow, 0);
  EXPECT_EQ(grid_->GridCell(3, 0)->flags, kCellBlocked);
  // A footprint partly off the grid stamps only its cells on the grid: the big cube at
  // (162, 10) covers rows -1 and 0, k 3 and 4.
  grid_->StampObject(162, 10, 0, kBig, 0);
  EXPECT_EQ(grid_->FlagsAt(3, 0), kCellBlocked | 1 << kCellCountShift);
  EXPECT_EQ(grid_->FlagsAt(4, 0), kCellBlocked | 1 << kCellCountShift);
  EXPECT_EQ(grid_->FlagsAt(5, 0), kCellBlocked);
  grid_->StampObject(-200, 30, 0, kBig, 0);
  grid_->StampObject(5000, 65535 + 500, 0, kBig, 0);
  check();
  EXPECT_EQ(grid_->GridCell(513, 5), nullptr);
  EXPECT_EQ(grid_->CellAt(-1, 0), nullptr);
}

TEST_F(CellGrid, StepsInTheMiddleAndAtTheBorders) {
  const int k = 700, r = 500;
  // The direction table (dk, dr); 2 and 6 also test two corner cells each.
  const int stepK[8] = {-1, 1, -2, 1, 0, 0, 2, -1};
  const int stepR[8] = {0, 0, -1, 1, 1, -1, 1, -1};
  struct Offset {
    int dk, dr;
  } blockers[] = {{-1, 0}, {1, 0}, {-2, -1}, {-1, -1}, {-1, -2},
                  {1, 1},  {0, 1}, {0, -1},  {2, 1},   {1, 2}};
  for (const Offset& b : blockers) {
    grid_->Clear();
    Block(k + b.dk, r + b.dr);
    for (int direction = 0; direction < 8; ++direction) {
      bool blocked = (stepK[direction] == b.dk && stepR[direction] == b.dr) ||
                     (direction == 2 && b.dk == -1 && (b.dr == -1 || b.dr == -2)) ||
                     (direction == 6 && b.dk == 1 && (b.dr == 1 || b.dr == 2));
      EXPECT_EQ(grid_->CanStep(k, r, direction, kCellBlocked), blocked ? 0 : 1)
          << "blocker " << b.dk << "," << b.dr << " direction " << direction;
      // Only the mask's bits count.
      EXPECT_EQ(grid_->CanStep(k, r, direction, kCellDoor), 1);
    }
  }
  // At the borders: a step onto a border or off the grid is refused, never read outside.
  grid_->Clear();
  grid_->BlockBorders();
  EXPECT_EQ(grid_->CanStep(2, 1, 0, kCellBlocked), 0);   // onto column 0
  EXPECT_EQ(grid_->CanStep(1, 1, 0, 0), 0);              // off the grid, whatever the mask
  EXPECT_EQ(grid_->CanStep(3, 1, 2, 0), 0);              // corner (2, -1) off the grid
  EXPECT_EQ(grid_->CanStep(1122, 1022, 6, 0), 0);        // corner (1123, 1024) off the grid
  EXPECT_EQ(grid_->CanStep(1023 + 512, 1023, 1, 0), 0);  // column 513
  EXPECT_EQ(grid_->CanStep(10, 5, 9, 0), 0);             // no such direction
  EXPECT_EQ(grid_->CanStep(10, 5, 1, kCellBlocked), 1);
}

TEST_F(CellGrid, SightLines) {
  const int x1 = PixelX(400, 300), y1 = PixelY(300);
  const int x2 = PixelX(410, 300), y2 = PixelY(300);
  EXPECT_EQ(grid_->CanSee(x1, y1, x2, y2), 1);
  grid_->StampObject(PixelX(405, 300), PixelY(300), 0, kHigh, Bit(kAttrWalkThrough));
  EXPECT_EQ(grid_->CanSee(x1, y1, x2, y2), 0);
  EXPECT_EQ(grid_->CanSee(x2, y2, x1, y1), 0);
  grid_->UnstampObject(PixelX(405, 300), PixelY(300), 0, kHigh, Bit(kAttrWalkThrough));
  EXPECT_EQ(grid_->CanSee(x1, y1, x2, y2), 1);
  // Both ends count; a steep line too; blocking objects do not block sight.
  grid_->GridCell(400 - 300, 300)->flags |= kCellNoLook;
  EXPECT_EQ(grid_->CanSee(x2, y2, x1, y1), 0);
  grid_->GridCell(400 - 300, 300)->flags = kCellBlocked;
  EXPECT_EQ(grid_->CanSee(x2, y2, x1, y1), 1);
  grid_->GridCell(403 - 305, 305)->flags |= kCellNoLook;
  EXPECT_EQ(grid_->CanSee(PixelX(400, 300), PixelY(300), PixelX(406, 310), PixelY(310)), 0);
  EXPECT_EQ(grid_->CanSee(PixelX(400, 300), PixelY(300), PixelX(400, 310), PixelY(310)), 1);
  // Off the grid nothing is seen (and nothing read).
  EXPECT_EQ(grid_->CanSee(10, 100, -500, 100), 0);
}

TEST_F(CellGrid, FreeCellSearches) {
  const int k = 600, r = 400;
  int x = PixelX(k, r), y = PixelY(r);
  // A free cell answers at once.
  EXPECT_EQ(grid_->FindFreeCellToward(&x, &y, kCellBlocked, 0, 0), 1);
  EXPECT_EQ(x, PixelX(k, r));
  // Ring 1 free only at (k + 1, r) and (k - 1, r - 1).
  for (int dr = -1; dr <= 1; ++dr)
    for (int dk = -1; dk <= 1; ++dk)
      if (!((dk == 1 && dr == 0) || (dk == -1 && dr == -1))) Block(k + dk, r + dr);
  // The first in scan order: the top row before the side columns.
  EXPECT_EQ(grid_->FindFreeCellNear(&x, &y, kCellBlocked), 1);
  EXPECT_EQ(grid_->CellOfPixel(x, y), grid_->CellAt(k - 1, r - 1));
  EXPECT_EQ((x + y) % 64, (PixelX(k, r) + PixelY(r)) % 64);
  EXPECT_EQ(y % 64, PixelY(r) % 64);
  // The nearest to a target far to the right.
  x = PixelX(k, r), y = PixelY(r);
  EXPECT_EQ(grid_->FindFreeCellToward(&x, &y, kCellBlocked, x + 2000, y), 1);
  EXPECT_EQ(grid_->CellOfPixel(x, y), grid_->CellAt(k + 1, r));

  // Three rings all blocked: the target within 256 pixels is taken, 257 is refused.
  for (int dr = -3; dr <= 3; ++dr)
    for (int dk = -3; dk <= 3; ++dk) Block(k + dk, r + dr);
  for (int distance : {256, 257}) {
    x = PixelX(k, r), y = PixelY(r);
    const int tx = x + distance, ty = y;
    EXPECT_EQ(grid_->FindFreeCellToward(&x, &y, kCellBlocked, tx, ty), distance == 256 ? 1 : 0);
    EXPECT_EQ(x, distance == 256 ? tx : PixelX(k, r));
  }
  x = PixelX(k, r), y = PixelY(r);
  EXPECT_EQ(grid_->FindFreeCellNear(&x, &y, kCellBlocked), 0);
  // The flagged search: nothing within rings 1-3 has food, until one cell of ring 2 does.
  EXPECT_EQ(grid_->FindNearestFlaggedCell(&x, &y, kCellFood, 0, 0, 4), 0);
  grid_->CellAt(k + 2, r - 2)->flags |= kCellFood;
  EXPECT_EQ(grid_->FindNearestFlaggedCell(&x, &y, kCellFood, 0, 0, 4), 1);
  EXPECT_EQ(grid_->CellOfPixel(x, y), grid_->CellAt(k + 2, r - 2));
  // Near the top edge the rings stay on the grid.
  x = PixelX(5, 1), y = PixelY(1);
  Block(5, 1);
  EXPECT_EQ(grid_->FindFreeCellNear(&x, &y, kCellBlocked), 1);
  EXPECT_EQ(grid_->CellOfPixel(x, y)->flags & kCellBlocked, 0);
}

TEST_F(CellGrid, SeenMarksADiamond) {
  grid_->MarkSeen(200 * 64 + 5, 300 * 64 + 5, 2);
  int seen = 0;
  for (int r = 295; r <= 305; ++r)
    for (int c = 195; c <= 205; ++c) {
      bool inside = std::abs(r - 300) + std::abs(c - 200) <= 2;
      EXPECT_EQ((grid_->GridCell(c, r)->flags & kCellSeen) == kCellSeen, inside) << c << "," << r;
      seen += inside;
    }
  EXPECT_EQ(seen, 13);
  // Rows above the grid are moved onto it.
  grid_->MarkSeen(64 * 100, 0, 3);
  EXPECT_TRUE(grid_->GridCell(100, 0)->flags & kCellSeen);
  EXPECT_TRUE(grid_->GridCell(98, 0)->flags & kCellSeen);
  EXPECT_FALSE(grid_->GridCell(100, 4)->flags & kCellSeen);
}

TEST_F(CellGrid, LightsAreListedAndFound) {
  // The big cube's light point: o = 64 + 10, f = 100 + 10, lx = (184 x -36 - 1) / -72 = 92;
  // m = 20 - 64, ly = m + (20 - m) / 2 = -12.
  const uint32_t light = Bit(kAttrLight);
  grid_->StampObject(1000, 2000, 0, kBig, light);
  grid_->StampObject(3000, 2000, 0, kBig, light);
  grid_->StampObject(1100, 2000, 80, kBig, light);
  ASSERT_EQ(grid_->Lights().size(), 3u);
  EXPECT_EQ(grid_->Lights()[0].x, 1092);
  EXPECT_EQ(grid_->Lights()[0].y, 1988);
  EXPECT_TRUE(grid_->FlagsAt(47, 30) & kCellLight);

  int cursor = 0;
  const TLightPosition* found = grid_->FindLightInRadius(1092, 1988, 150, &cursor, -1);
  ASSERT_EQ(found, &grid_->Lights()[0]);
  EXPECT_EQ(cursor, 1);
  EXPECT_EQ(grid_->FindLightInRadius(1092, 1988, 150, &cursor, -1), &grid_->Lights()[2]);
  EXPECT_EQ(grid_->FindLightInRadius(1092, 1988, 150, &cursor, -1), nullptr);
  // Exactly on the radius counts.
  cursor = 1;
  EXPECT_EQ(grid_->FindLightInRadius(1092, 1988, 100, &cursor, -1), &grid_->Lights()[2]);

  CRegionManager regions;
  regions.AddPoint(2500, 1500);
  regions.AddPoint(3500, 1500);
  regions.AddPoint(3500, 2500);
  regions.AddPoint(2500, 2500);
  int east = regions.ClosePolygon();
  grid_->SetRegions(&regions);
  cursor = 0;
  EXPECT_EQ(grid_->FindLightInRegion(&cursor, east), &grid_->Lights()[1]);
  EXPECT_EQ(grid_->FindLightInRegion(&cursor, east), nullptr);
  cursor = 0;
  EXPECT_EQ(grid_->FindLightInRadius(1092, 1988, 150, &cursor, east), nullptr);

  // Unstamping takes its own entry out; the later ones move down.
  grid_->UnstampObject(1000, 2000, 0, kBig, light);
  ASSERT_EQ(grid_->Lights().size(), 2u);
  EXPECT_EQ(grid_->Lights()[0].x, 3092);
  EXPECT_FALSE(grid_->FlagsAt(47, 30) & kCellLight);
}


TEST_F(CellGrid, ACellOutlineFollowsTheShearedCell) {
  gGraphicItems.Flush(nullptr);
  grid_->DrawCellOutline(100, 200, 10, 3, CCellManager::kCellSkew, 0x1234);
  ASSERT_EQ(gGraphicItems.GetCount(), 4);
  // Top edge at y = 192 - 200 from x = 640 - 192 - 100; bottom one 64 lower and 64 left.
  const int x = 10 * 64 - 3 * 64 - 100, y = 3 * 64 - 200;
  const int corners[4][2] = {{x, y}, {x + 64, y}, {x, y + 64}, {x - 64, y + 64}};
  const TGraphicEntry expected[4] = {
      {0, corners[0][0], corners[0][1], corners[1][0], corners[1][1], 0x1234},
      {0, corners[1][0], corners[1][1], corners[2][0], corners[2][1], 0x1234},
      {0, corners[2][0], corners[2][1], corners[3][0], corners[3][1], 0x1234},
      {0, corners[3][0], corners[3][1], corners[0][0], corners[0][1], 0x1234}};
  for (int i = 0; i < 4; ++i) {
    const TGraphicEntry& e = gGraphicItems.Item(i);
    EXPECT_EQ((std::vector<int>{e.kind, e.x1, e.y1, e.x2, e.y2, e.colour}),
              (std::vector<int>{expected[i].kind, expected[i].x1, expected[i].y1, expected[i].x2,
                                expected[i].y2, expected[i].colour}))
        << i;
  }
  // Just inside each corner, in map pixels, lies the cell itself.
  const int inside[4][2] = {{1, 1}, {-2, 1}, {-1, -1}, {2, -1}};
  for (int i = 0; i < 4; ++i) {
    const int mapX = corners[i][0] + inside[i][0] + 100, mapY = corners[i][1] + inside[i][1] + 200;
    EXPECT_EQ(grid_->CellOfPixel(mapX, mapY), grid_->CellAt(10, 3)) << i;
  }
  gGraphicItems.Flush(nullptr);
}

TEST_F(CellGrid, TheLightListIsPrintedOneLineEach) {
  const uint32_t light = Bit(kAttrLight);
  grid_->StampObject(1000, 2000, 0, kBig, light);
  grid_->StampObject(3000, 2000, 0, kBig, light);
  CSpriteEngine engine(640, 400, 1, 0);
  CRynFont font;
  // Only ',' has a glyph: one overlay item per printed position.
  std::vector<uint8_t> bytes = font.FontBytes();
  std::vector<uint16_t> dot{0x7FFF};
  TRleSpritePtr glyph(EncodeRleSprite(dot.data(), 1, 1));
  StoreLe32(bytes.data() + kFontPresenceOffset + 4 * (',' - 32), 1);
  bytes.insert(bytes.end(), glyph->Bytes(), glyph->Bytes() + glyph->TotalBytes());
  ASSERT_TRUE(font.ReadFont(bytes.data(), bytes.size(), nullptr));
  font.SetOverlayTarget(&engine);
  CRynFont* saved = gTextFont;
  gTextFont = &font;
  grid_->PrintLights(5, 7);
  gTextFont = saved;
  CSoftwareOverlay* overlay = engine.GetOverlay();
  ASSERT_EQ(overlay->GetCount(), 2);
  EXPECT_EQ(overlay->GetItem(0).y, 7);
  EXPECT_EQ(overlay->GetItem(1).y, 17);
}

}  // namespace
