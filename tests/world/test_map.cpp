// The map store: opening a world and its grid, the loaded window, queries, key states,
// changes in place, extra objects, compression and world creation, on small worlds made here.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "characters/universal_inventory.h"
#include "core/block_cache.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "tests/world/sample_managers.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/object_type.h"
#include "world/region_manager.h"

namespace {

// Checks CMap on worlds that the tests write to disk themselves. The fixture makes a type file,
// cube templates, an object manager and a walk grid. A test then allocates semantics records with
// Entry, writes the world with PutWorld and calls Open, which builds the map and hands it to the
// object manager. Results are read back through the file, the grid flags, the live objects and the
// list of extra objects, and several tests put a compressed world in place and reopen it. A
// derived fixture uses the sample world's pictures instead.
constexpr uint32_t Bit(int attribute) { return 1u << attribute; }

// Types: a plain object, a lockable door opened by key 7, a chest opened by key 9, a wall, one
// whose animation is not in the (absent) animation list.
enum { kPlain = 0, kDoor = 1, kChest = 2, kWall = 3, kAnimated = 4, kTypeCount = 5 };
// The door attribute's value is the number of the key that opens the door, so UnlockKey(7) reaches
// doors of this type.
constexpr int kDoorKey = 7;

// Owns the managers that the map is given as plain pointers, so they must outlive it. Opening is
// left to the tests because the world file has to be written first.
class Map : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> bytes(kTypeCount * kObjectTypeBytes);
    for (int i = 0; i < kTypeCount; ++i) {
      TObjectType type = MakeDefaultObjectType(i);
      if (i == kDoor) {
        SetAttribute(type.semantics, kAttrDoor, kDoorKey);
        SetAttribute(type.semantics, kAttrClosed, 0);
      }
      if (i == kChest) SetAttribute(type.semantics, kAttrChest, 9);
      if (i == kAnimated) type.animation = 5;
      // Types lie one after another at a fixed size, so a type's place in the file is its number.
      EncodeObjectType(type, bytes.data() + size_t(i) * kObjectTypeBytes);
    }
    ASSERT_TRUE(plat::WriteWholeFile("types.000", bytes.data(), bytes.size()));
    cubes_ = std::make_unique<CCubeManager>("collide", 1, nullptr, 1u, 0u);
    TCube small{0, 0, 0, 10, 40, 10, 0, 1, 0};
    // Differs from the small cube in one size, 100 against 40. That is what makes the grid expect
    // kCellNoLook besides kCellBlocked under a wall, where a plain object just blocks.
    TCube wall{0, 0, 0, 10, 100, 10, 0, 1, 0};
    for (int i = 0; i < kTypeCount; ++i) cubes_->AddTemplate(i == kWall ? &wall : &small, 0);
    objects_ = std::make_unique<CObjectManager>("types.000", nullptr, cubes_.get(), nullptr);
    grid_ = std::make_unique<CCellManager>(cubes_.get(), objects_.get());
  }
  void TearDown() override {
    // The object manager was given a plain pointer to the map, so it is taken away before the map
    // goes. The check covers a SetUp that stopped before the manager was made.
    if (objects_) objects_->SetMap(nullptr);
    map_.reset();
  }

  // A record for a new entry with the type's default semantics plus `extra` mask bits.
  TMapObject Entry(int type, int x, int y, uint32_t extraMask = 0, int z = 0) {
    // Starts from a copy of the type's semantics, so a test can change one entry without touching
    // the type. Of the extra mask bits, the locked one is acted on here.
    TObjectSemantics s = objects_->GetType(type)->semantics;
    if (extraMask & Bit(kAttrLocked)) SetAttribute(s, kAttrLocked, 0);
    const int record = objects_->AllocRecord();
    objects_->WriteRecord(record, s);
    // The record is allocated and written first because its number goes into the position word,
    // above the 12 bits for the place inside the cell. The shape flags come from the same mask as
    // the record, so entry and record agree.
    return {PackPositionWord(x, y, record), PackShapeWord(z, type, ShapeFlagsFromMask(s.mask))};
  }
  static TMapObject Removed(TMapObject entry) {
    // Sets the flag and nothing else: a removed entry keeps its slot, its place and its record
    // number.
    return {entry.position, entry.shape | kMapObjectRemoved};
  }

  // Writes "world.000": every cell with floor 1, then the cells set by `cells`.
  using Cells = std::vector<std::pair<std::pair<int, int>, TMapCell>>;
  // Writes whole rows from top to bottom, since the writer takes a row at a time. Cells not listed
  // have floor 1 and no entries, which tests rely on when they compare neighbours.
  static void PutWorld(const Cells& cells, const char* name = "world.000") {
    CWorldFileWriter writer(name);
    std::vector<TMapCell> row(kMapColumns);
    for (int r = 0; r < kMapRows; ++r) {
      for (int c = 0; c < kMapColumns; ++c) {
        row[size_t(c)] = EmptyMapCell();
        row[size_t(c)].floor = 1;
      }
      for (const auto& [at, cell] : cells)
        if (at.second == r) row[size_t(at.first)] = cell;
      ASSERT_TRUE(writer.AddRow(row.data()));
    }
    ASSERT_TRUE(writer.Commit());
  }
  static TMapCell Cell(std::initializer_list<TMapObject> entries, int16_t floor = 2,
                       int16_t blocking = 0) {
    TMapCell cell = EmptyMapCell();
    cell.floor = floor;
    cell.blocking = blocking;
    // The count doubles as the next free index, so entries take slots 0, 1, 2 in the order given.
    // Tests name them by these slots.
    for (const TMapObject& e : entries) cell.objects[cell.count++] = e;
    return cell;
  }
  void Open() {
    // The old map is dropped before the new one is built, so two maps never hold the world file
    // together. If opening ends the program, map_ stays null.
    map_.reset();
    // Clears earlier boxes, so what a test finds afterwards comes from this opening.
    plat::ClearShownBoxes();
    map_ = std::make_unique<CMap>("world.000", 64, 64, nullptr, nullptr, objects_.get(),
                                  cubes_.get(), nullptr, nullptr, grid_.get());
    objects_->SetMap(map_.get());
  }
  uint16_t GridFlags(int column, int row) {
    // The low bits count the cubes standing on the cell. They are masked off so that a comparison
    // sees flags alone; CountOf reads the count where a test needs it.
    return grid_->GridCell(column, row)->flags & ~kCellCountMask;
  }
  TMapCell CellOf(int column, int row) {
    TMapCell cell;
    map_->ReadCell(column, row, &cell);
    return cell;
  }
  int LiveWithRecord(int record) {
    int n = 0;
    for (int i = 0; i < objects_->GetObjectCount(); ++i)
      n += objects_->GetObject(i)->record == record;
    return n;
  }

  // Declared first and so destroyed last, after the managers that work on files in it.
  testsupport::TempFolder folder_;
  testsupport::CatchEnd end_;
  // Stands before the object manager and the grid because both are given a plain pointer to it,
  // and members are destroyed in reverse order.
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CAnimationManager> animations_;
  std::unique_ptr<CObjectManager> objects_;
  std::unique_ptr<CCellManager> grid_;
  std::unique_ptr<CMap> map_;
};

TEST_F(Map, OpeningBuildsTheGridFromBlockingWordsEntriesAndBorders) {
  const TMapObject wall = Entry(kWall, 20, 20), gone = Entry(kWall, 20, 20);
  PutWorld(
      {{{10, 10}, Cell({wall})}, {{12, 10}, Cell({Removed(gone)})}, {{14, 10}, Cell({}, 2, 1)}});
  Open();
  EXPECT_EQ(GridFlags(10, 10), kCellBlocked | kCellNoLook);
  EXPECT_EQ(GridFlags(12, 10), 0);  // a removed entry stamps nothing
  EXPECT_EQ(GridFlags(14, 10), kCellBlocked);
  // Nothing was put at these places: the edges of the map are blocked by the grid itself. At row
  // 300 the right border is column 511, while at row 700 it is 512, one past the last stored
  // column.
  EXPECT_EQ(GridFlags(100, 0), kCellBlocked);
  EXPECT_EQ(GridFlags(511, 300), kCellBlocked);
  EXPECT_EQ(GridFlags(511, 700), 0);  // the lower area's column 511 is walked
  EXPECT_EQ(GridFlags(512, 700), kCellBlocked);
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(Map, ADamagedCellIsLeftOutWithOneNotice) {
  TMapCell bad = Cell({Entry(kPlain, 1, 1)});
  // Five types exist, numbered 0 to 4, so 999 names none. Both bad cells are gathered into one box
  // that counts 2 places.
  bad.objects[0].shape = PackShapeWord(0, 999, 0);  // type past the table
  PutWorld({{{3, 3}, bad}, {{4, 3}, bad}});
  Open();
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_NE(plat::ShownBoxes()[0].text.find("world.000 is damaged: 2 places"), std::string::npos);
  map_->SetView(0, 0);
  EXPECT_EQ(objects_->GetObjectCount(), 0);
  // The refused entry reads back as removed, which is why no live object came of it above.
  EXPECT_TRUE(CellOf(3, 3).objects[0].IsRemoved());
}

// Two cells whose offsets name one record: both are refused, in the file and in the rows held
// in memory alike, so no change to one reaches the other.
TEST_F(Map, OverlappingCellRecordsAreLeftOut) {
  PutWorld({{{10, 10}, Cell({Entry(kPlain, 1, 1)})}, {{11, 10}, Cell({Entry(kPlain, 2, 2)})}});
  std::vector<uint8_t> file;
  ASSERT_TRUE(plat::ReadWholeFile("world.000", file));
  // The file starts with a 4-byte offset for each row, and a row starts with a 2-byte offset for
  // each column. Copying column 10's offset over column 11's makes both cells name the same
  // record.
  const uint32_t start = LoadLe32(file.data() + 4 * 10);
  StoreLe16(file.data() + start + 2 * 11, LoadLe16(file.data() + start + 2 * 10));
  ASSERT_TRUE(plat::WriteWholeFile("world.000", file.data(), file.size()));
  Open();
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_NE(plat::ShownBoxes()[0].text.find("world.000 is damaged: 2 places"), std::string::npos);
  EXPECT_EQ(CellOf(10, 10).count, 0);  // from the file
  // ReadCell is asked before and after a window is loaded because it takes the cell from the file
  // in one case and from the rows in memory in the other. Both ways must refuse it.
  map_->SetView(0, 0);
  EXPECT_EQ(CellOf(11, 10).count, 0);  // from the rows in memory
  EXPECT_EQ(objects_->GetObjectCount(), 0);
  EXPECT_EQ(GridFlags(10, 10), 0);
  const TMapCell empty = EmptyMapCell();
  // A refused cell cannot be written either, even with an empty cell, since its record is also the
  // neighbour's.
  EXPECT_FALSE(map_->WriteCell(11, 10, &empty));
}

TEST_F(Map, AMissingWorldIsMadeFromThePictureAndTheProgramStops) {
  EXPECT_EQ(testsupport::FatalText([&] { Open(); }), "Tobrek.tga not found");
  std::vector<uint8_t> tga(18 + 512 * 512 * 3, 0);
  // Red byte of pixel (column 1, row 0) is not 0.
  tga[18 + 1 * 3 + 2] = 200;
  ASSERT_TRUE(plat::WriteWholeFile("tobrek.tga", tga.data(), tga.size()));
  plat::ClearShownBoxes();
  EXPECT_EQ(testsupport::FatalText([&] { Open(); }),
            "Don't panic. World recreated. Run newworld.bat if this was the intention");
  ASSERT_GE(plat::ShownBoxes().size(), 2u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Map created. (0 Objects)");
  std::vector<uint8_t> made;
  ASSERT_TRUE(plat::ReadWholeFile("world.001", made));
  // 1024 row offsets of 4 bytes, then 512 * 1024 cells of 10 bytes, a 2-byte offset and an 8-byte
  // record without entries: 4096 + 5242880.
  EXPECT_EQ(made.size(), 5246976u);
  EXPECT_TRUE(plat::FileExists("extfree.001"));
  // The new world is made as world.001, so it has to be put in the working file's place before it
  // can be opened.
  ASSERT_TRUE(plat::RenameFile("world.001", "world.000"));
  Open();
  // Where the red byte is 0, these floors follow column % 2 + 2 * (row % 2): (3, 0) gives 1, (1,
  // 1) gives 3 and (0, 511) gives 2. The marked pixel gives 4, and so do the cells from row 512
  // on, below the picture's 512 rows.
  struct Case {
    int column, row, floor;
  } cases[] = {{0, 0, 0}, {1, 0, 4},   {2, 0, 0},   {3, 0, 1},   {0, 1, 2},
               {1, 1, 3}, {0, 511, 2}, {0, 512, 4}, {5, 1023, 4}};
  for (const Case& c : cases) {
    const TMapCell cell = CellOf(c.column, c.row);
    EXPECT_EQ(cell.floor, c.floor) << c.column << "," << c.row;
    EXPECT_EQ(cell.second, -1);
    EXPECT_EQ(cell.count, 0);
  }
}

TEST_F(Map, AWorldThatIsThereButCannotBeOpenedIsFatalAndRebuildsNothing) {
  std::vector<uint8_t> tga(18 + 512 * 512 * 3, 0);
  // With the picture present a rebuild would be possible, so the unchanged world.001 and the
  // absent extfree.001 show that none was started. The text in world.000 is far shorter than the
  // 4096 bytes of row offsets.
  ASSERT_TRUE(plat::WriteWholeFile("tobrek.tga", tga.data(), tga.size()));
  ASSERT_TRUE(testsupport::Put("world.001", "the editor's last compressed world"));
  ASSERT_TRUE(testsupport::Put("world.000", "shorter than its index"));
  EXPECT_EQ(testsupport::FatalText([&] { Open(); }), "Can't open world.000");
  EXPECT_TRUE(testsupport::Slurp("world.001") == "the editor's last compressed world")
      << "world.001 was written over";
  EXPECT_FALSE(plat::FileExists("extfree.001"));
}

TEST_F(Map, TheWindowHasMarginsLeftAndAboveOnly) {
  PutWorld({});
  Open();
  // The view is 64 cells a side with up to 8 more to the left and above. View column 10 loads from
  // column 2, giving 72 columns. View column 1 has a single column to its left, so the margin is
  // 1. At the far edge the load is cut at the map: from 472 to 512 is 40 columns, from 992 to 1024
  // is 32 rows.
  struct Case {
    int x, y, column, row, columns, rows, marginColumns, marginRows;
  } cases[] = {
      {0, 0, 0, 0, 72, 72, 0, 0},
      {100, 70, 0, 0, 72, 72, 1, 1},
      {640, 640, 2, 2, 72, 72, 8, 8},
      {480 * 64, 1000 * 64, 472, 992, 40, 32, 8, 8},
  };
  for (const Case& c : cases) {
    map_->SetView(c.x, c.y);
    // The view is rounded down to whole cells: 100 becomes 64.
    EXPECT_EQ(map_->GetWindowX(), c.x / 64 * 64);
    EXPECT_EQ(map_->GetWindowY(), c.y / 64 * 64);
    EXPECT_EQ(map_->GetLoadedColumn(), c.column) << c.x;
    EXPECT_EQ(map_->GetLoadedRow(), c.row) << c.y;
    EXPECT_EQ(map_->GetLoadedColumns(), c.columns) << c.x;
    EXPECT_EQ(map_->GetLoadedRows(), c.rows) << c.y;
    EXPECT_EQ(map_->GetMarginColumns(), c.marginColumns);
    EXPECT_EQ(map_->GetMarginRows(), c.marginRows);
  }
}

TEST_F(Map, MovingTheWindowMakesObjectsLiveAndDropsThem) {
  const TMapObject near = Entry(kPlain, 5, 6, 0, 30), far = Entry(kPlain, 1, 1),
                   gone = Entry(kPlain, 2, 2);
  PutWorld({{{20, 20}, Cell({near, Removed(gone)})}, {{20, 100}, Cell({far})}});
  Open();
  const TMapObject extraNear = Entry(kPlain, 9, 9), extraFar = Entry(kPlain, 9, 9);
  map_->AddExtraObject(21 * 64, 20 * 64, extraNear.position, extraNear.shape);
  map_->AddExtraObject(21 * 64, 200 * 64, extraFar.position, extraFar.shape);

  map_->SetView(10 * 64, 10 * 64);
  ASSERT_EQ(objects_->GetObjectCount(), 2);
  // The entry of a cell comes before the extra object in the live list; the indices used below
  // rely on this order.
  const TObject* cellObject = objects_->GetObject(0);
  EXPECT_EQ(cellObject->record, near.Record());
  EXPECT_EQ(cellObject->slot, 0);
  EXPECT_EQ(cellObject->x, 10 * 64 + 5);
  EXPECT_EQ(cellObject->y, 10 * 64 + 6);  // as the entry holds it, height included
  EXPECT_EQ(cellObject->z, 30);
  // Live objects are placed relative to the window. World x 20 * 64 + 5 less the window's 640
  // gives 645, and WorldX adds the window back.
  EXPECT_EQ(objects_->WorldX(*cellObject), 20 * 64 + 5);
  // Extra objects are named by their index in the extra list with the top bit set, which makes the
  // slot negative as an int and keeps it apart from cell slots.
  EXPECT_EQ(objects_->GetObject(1)->slot, int(kExtraSlot | 0u));
  EXPECT_EQ(LiveWithRecord(gone.Record()), 0);

  // One row down: the same; far down: the far entries only; margin cells have negative places.
  map_->SetView(10 * 64, 11 * 64);
  EXPECT_EQ(objects_->GetObjectCount(), 2);
  // View row 95 loads rows 87 to 158, so the object in row 100 stands five rows down. From view
  // row 103 the loaded rows begin at 95: the same object is now three rows above the window but
  // still live.
  map_->SetView(10 * 64, 95 * 64);
  ASSERT_EQ(objects_->GetObjectCount(), 1);
  EXPECT_EQ(objects_->GetObject(0)->record, far.Record());
  EXPECT_EQ(objects_->GetObject(0)->y, 5 * 64 + 1);
  map_->SetView(10 * 64, 103 * 64);
  ASSERT_EQ(objects_->GetObjectCount(), 1);
  EXPECT_EQ(objects_->GetObject(0)->y, -3 * 64 + 1);
  map_->SetView(10 * 64, 195 * 64);
  ASSERT_EQ(objects_->GetObjectCount(), 1);
  EXPECT_EQ(objects_->GetObject(0)->slot, int(kExtraSlot | 1u));
}

TEST_F(Map, AnAnimationPastTheListLeavesTheObjectWithoutOne) {
  PutWorld({{{2, 2}, Cell({Entry(kAnimated, 1, 1)})}});
  Open();
  map_->SetView(0, 0);
  ASSERT_EQ(objects_->GetObjectCount(), 1);
  // The object goes live all the same; its animation slot is -1, so code that uses the slot must
  // expect that value.
  EXPECT_EQ(objects_->GetObject(0)->animationSlot, -1);
  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Out of bounds animation request");
}

TEST_F(Map, RebuildingAnAreaOfTheGridGivesWhatOpeningGave) {
  const TMapObject wall = Entry(kWall, 20, 20);
  PutWorld({{{10, 10}, Cell({wall})}, {{11, 10}, Cell({}, 2, 1)}});
  Open();
  const TMapObject extra = Entry(kPlain, 20, 20);
  map_->AddExtraObject(12 * 64, 10 * 64, extra.position, extra.shape);
  // Covers columns 9 to 13 and rows 9 to 11: the wall, the blocking word and the extra object,
  // which was added after opening.
  map_->RebuildCellGridArea(9, 9, 5, 3);
  EXPECT_EQ(GridFlags(10, 10), kCellBlocked | kCellNoLook);
  EXPECT_EQ(GridFlags(11, 10), kCellBlocked);
  EXPECT_EQ(GridFlags(12, 10), kCellBlocked);
  // A count of 1 shows that the area is cleared before it is stamped again. Stamped on top of the
  // old marks, the wall would count 2, which GridFlags would not show.
  EXPECT_EQ(CCellManager::CountOf(grid_->GridCell(10, 10)->flags), 1);
  EXPECT_EQ(GridFlags(13, 10), 0);
}

TEST_F(Map, RebuildingTheGridListsEachLightOnce) {
  TObjectSemantics lit = objects_->GetType(kPlain)->semantics;
  SetAttribute(lit, kAttrLight, 9);
  const int record = objects_->AllocRecord();
  objects_->WriteRecord(record, lit);
  PutWorld({{{10, 10}, Cell({{PackPositionWord(20, 20, record), PackShapeWord(0, kPlain, 0)}})}});
  Open();
  ASSERT_EQ(grid_->Lights().size(), 1u);
  // The full rebuild, the rebuild of an area and the reopening each meet the same lit entry again.
  // Unless its old place in the list is dropped first, the list would grow by one each time.
  map_->BuildCellGrid();
  EXPECT_EQ(grid_->Lights().size(), 1u);
  map_->RebuildCellGridArea(9, 9, 3, 3);
  EXPECT_EQ(grid_->Lights().size(), 1u);
  EXPECT_TRUE(GridFlags(10, 10) & kCellLight);
  map_->Reopen("world.000");
  EXPECT_EQ(grid_->Lights().size(), 1u);
}

TEST_F(Map, CellAndObjectQueries) {
  TMapCell hidden = Cell({}, 5);
  hidden.flags = kCellFloorHidden;
  const TMapObject door = Entry(kDoor, 20, 20);
  PutWorld({{{1, 1}, Cell({}, -1)}, {{2, 1}, hidden}, {{3, 1}, Cell({door}, 6)}});
  Open();
  const TMapObject extra = Entry(kChest, 3, 3);
  map_->AddExtraObject(4 * 64, 1 * 64, extra.position, extra.shape);
  map_->SetView(0, 0);
  // A loaded cell without a visible floor gives 0, and a place outside the loaded cells gives -1.
  // With 72 columns loaded from 0, pixel 72 * 64 is the first one outside.
  EXPECT_EQ(map_->GetFloorTileAt(64 + 3, 64 + 3), 0);  // no floor
  EXPECT_EQ(map_->GetFloorTileAt(2 * 64, 64), 0);      // floor hidden
  EXPECT_EQ(map_->GetFloorTileAt(3 * 64 + 63, 127), 6);
  EXPECT_EQ(map_->GetFloorTileAt(-1, 0), -1);
  EXPECT_EQ(map_->GetFloorTileAt(72 * 64, 0), -1);
  EXPECT_EQ(map_->GetCachedCellAt(0, 72 * 64), nullptr);

  uint32_t position = 1, shape = 1;
  EXPECT_EQ(map_->GetObjectWords(3, 1, 0, &position, &shape), 1);
  EXPECT_EQ(position, door.position);
  // A query that fails sets both words to 0, so values from the call before do not linger.
  EXPECT_EQ(map_->GetObjectWords(3, 1, 1, &position, &shape), 0);
  EXPECT_EQ(position | shape, 0u);
  // For an extra slot the column and row play no part: 0, 0 is given here though the chest lies in
  // cell (4, 1).
  EXPECT_EQ(map_->GetObjectWords(0, 0, int(kExtraSlot | 0u), &position, &shape), 1);
  EXPECT_EQ(position, extra.position);
  EXPECT_EQ(map_->GetObjectWords(0, 0, int(kExtraSlot | 1u), &position, &shape), 0);
  EXPECT_NE(map_->GetObjectMaskAt(3 * 64, 64, 0) & Bit(kAttrDoor), 0u);
  EXPECT_EQ(map_->GetObjectMaskAt(3 * 64, 64, 1), 0u);

  // The door's cube at (3 * 64 + 20, 84) covers grid cell (k 4, r 1) = column 3.
  int x = 0, y = 0, slot = -1;
  EXPECT_EQ(map_->FindNearestUnlockedDoor(3 * 64 + 20, 64 + 22, &x, &y, &slot), 1);
  EXPECT_EQ(x, 3 * 64 + 20);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(map_->FindNearestUnlockedDoor(5 * 64 + 20, 64 + 22, &x, &y, &slot), 0);
  // The chest is in column 4. From column 10 it is six cells away and found; from column 12 it is
  // eight cells away and out of reach. The slot handed back may be an extra one.
  EXPECT_EQ(map_->FindNearestObjectWith(10 * 64, 64, &x, &y, &slot, Bit(kAttrChest)), 1);
  EXPECT_EQ(slot, int(kExtraSlot | 0u));
  EXPECT_EQ(map_->FindNearestObjectWith(12 * 64, 64, &x, &y, &slot, Bit(kAttrChest)), 0);  // ring 8
}

TEST_F(Map, KeysUnlockDoorsInTheWindowAndThoseThatComeIntoIt) {
  const TMapObject near = Entry(kDoor, 20, 20, Bit(kAttrLocked)),
                   far = Entry(kDoor, 20, 20, Bit(kAttrLocked));
  PutWorld({{{5, 5}, Cell({near})}, {{5, 300}, Cell({far})}});
  Open();
  EXPECT_EQ(GridFlags(5, 5), kCellBlocked);
  map_->SetView(0, 0);
  // Live doors change at once, in the grid and in their stored record. A door outside the window
  // waits: the key's state is remembered and applied when SetView brings the door in.
  map_->UnlockKey(kDoorKey);
  EXPECT_EQ(GridFlags(5, 5), kCellDoor);
  EXPECT_EQ(objects_->ReadRecordMask(near.Record()) & Bit(kAttrLocked), 0u);
  EXPECT_EQ(GridFlags(5, 300), kCellBlocked);  // not live yet
  map_->SetView(0, 290 * 64);
  EXPECT_EQ(GridFlags(5, 300), kCellDoor);
  EXPECT_EQ(objects_->ReadRecordMask(far.Record()) & Bit(kAttrLocked), 0u);
  // A key's state is its number with an unlocked bit beside it.
  EXPECT_EQ(map_->GetKeyStates(), (std::vector<uint16_t>{kDoorKey | kKeyUnlocked}));

  // The window now loads rows 282 to 353, so the far door is live and closes at once. The key
  // stays in the list with its unlocked bit cleared.
  map_->LockKey(kDoorKey);
  EXPECT_EQ(GridFlags(5, 300), kCellBlocked);
  EXPECT_NE(objects_->ReadRecordMask(far.Record()) & Bit(kAttrLocked), 0u);
  EXPECT_EQ(map_->GetKeyStates(), (std::vector<uint16_t>{kDoorKey}));
}

TEST_F(Map, ChangedTilesAreInTheFileAtOnce) {
  PutWorld({{{7, 700}, Cell({Entry(kPlain, 1, 1)})}});
  Open();
  map_->SetView(0, 0);
  // The window holds rows 0 to 71. Row 700 goes by way of the file, while cell (3, 3) also has to
  // change in the loaded window.
  map_->SetFloorTile(7, 700, 33);  // outside the window
  map_->SetSecondTile(7, 700, 34);
  map_->SetFloorTile(3, 3, 35);  // inside
  EXPECT_EQ(map_->GetFloorTileAt(3 * 64 - map_->GetWindowX(), 3 * 64), 35);
  TMapCell wrong = CellOf(7, 700);
  // A cell's record has a fixed size in the file, so a cell with two entries cannot replace one
  // with one; WriteCell refuses it.
  wrong.count = 2;
  EXPECT_FALSE(map_->WriteCell(7, 700, &wrong));
  map_.reset();

  // The row's bytes after a reopen are those of the row as it should be.
  std::vector<TMapCell> expected(kMapColumns);
  {
    CWorldFile before;
    ASSERT_TRUE(before.Open("world.000", "rb"));
    ASSERT_TRUE(before.ReadRow(700, expected.data()));
  }
  Open();
  TMapCell cell = CellOf(7, 700);
  EXPECT_EQ(cell.floor, 33);
  EXPECT_EQ(cell.second, 34);
  EXPECT_EQ(cell.count, 1);
  // Builds the row as PutWorld made it, with the changed cell put in, and compares its encoding
  // byte by byte. This shows that the writes in place left the neighbours and the offsets alone.
  std::vector<TMapCell> want(kMapColumns);
  for (int c = 0; c < kMapColumns; ++c) {
    want[size_t(c)] = EmptyMapCell();
    want[size_t(c)].floor = 1;
  }
  want[7] = expected[7];
  std::vector<uint8_t> wantBytes, gotBytes;
  ASSERT_TRUE(EncodeWorldRow(want.data(), wantBytes));
  CWorldFile after;
  ASSERT_TRUE(after.Open("world.000", "rb"));
  ASSERT_TRUE(after.ReadRowBytes(700, gotBytes));
  EXPECT_EQ(gotBytes, wantBytes);
  // Guards the comparison above: cell 7 was taken from the file itself, so its new floor is
  // checked separately.
  EXPECT_EQ(expected[7].floor, 33);

  // Water floors get the time-of-day light.
  map_->SetFloorTile(8, 700, 203);
  map_->SetFloorTile(9, 700, 200);
  map_->MarkWaterCells();
  EXPECT_EQ(CellOf(8, 700).flags, kCellDaylight);
  EXPECT_EQ(CellOf(9, 700).flags, 0);
}

TEST_F(Map, AddedObjectsTakeRemovedEntriesThenTheExtraList) {
  const TMapObject gone = Entry(kPlain, 1, 1);
  PutWorld({{{2, 2}, Cell({Entry(kPlain, 1, 1), Removed(gone)})}});
  Open();
  map_->SetView(0, 0);
  auto add = [&] { return objects_->CreateObject(kWall, 2 * 64 + 30, 2 * 64 + 30, 0, 0, nullptr); };
  ASSERT_GE(add(), 0);
  // A new live object is appended, so the last one is the one just made. It took slot 1, the
  // removed entry, and the next add finds the cell full.
  EXPECT_EQ(objects_->GetObject(objects_->GetObjectCount() - 1)->slot, 1);
  EXPECT_FALSE(CellOf(2, 2).objects[1].IsRemoved());
  EXPECT_EQ(GridFlags(2, 2), kCellBlocked | kCellNoLook);
  ASSERT_GE(add(), 0);
  TObject* extra = objects_->GetObject(objects_->GetObjectCount() - 1);
  EXPECT_EQ(extra->slot, int(kExtraSlot | 0u));
  ASSERT_EQ(map_->GetExtraObjects().size(), 1u);
  const int record = extra->record;
  objects_->RemoveObjectAt(2 * 64 + 30, 2 * 64 + 30, int(kExtraSlot | 0u));
  // A removed extra object leaves its place in the list with cell -1. Erasing it would shift the
  // indices that the slots of the others are made of.
  EXPECT_EQ(map_->GetExtraObjects()[0].cell, -1);
  EXPECT_NE(std::find(objects_->GetFreeList().begin(), objects_->GetFreeList().end(), record),
            objects_->GetFreeList().end());
  ASSERT_GE(add(), 0);
  EXPECT_EQ(map_->GetExtraObjects().size(), 1u);
  EXPECT_EQ(map_->GetExtraObjects()[0].cell, CellNumber(2, 2));

  // Outside the window: the entry and its record only.
  EXPECT_EQ(objects_->CreateObject(kPlain, 2 * 64 + 30, 500 * 64 + 30, 0, 0, nullptr), -1);
  EXPECT_EQ(map_->GetExtraObjects().size(), 2u);
  EXPECT_EQ(GridFlags(2, 500), kCellBlocked);
  objects_->RemoveObjectAt(2 * 64 + 30, 500 * 64 + 30, int(kExtraSlot | 1u));
  EXPECT_EQ(map_->GetExtraObjects()[1].cell, -1);
  EXPECT_EQ(GridFlags(2, 500), 0);
}

// Which slot and which record each write picks, on entries outside the window: cell (2, 2)
// holds [A, removed, B, removed], cell (3, 2) [C] with no room, the extra list [free, D in
// cell (5, 2)], the free-record list [r1, r2].
TEST_F(Map, WhichSlotAndWhichRecordAWritePicks) {
  const int extra0 = int(kExtraSlot | 0u), extra1 = int(kExtraSlot | 1u),
            extra2 = int(kExtraSlot | 2u);
  struct Case {
    const char* name;
    // 1 adds an entry and ignores the slot given, 0 rewrites the entry in that slot, and 2, used
    // at the end of the test, removes it.
    int mode;
    int column, x;    // the place written: row 2, x inside the cell, y 9
    int slot;         // the slot given (mode 0)
    bool extrasFull;  // the free extra entry taken first
    int wantSlot;     // the slot taken or kept
  } cases[] = {
      {"a new entry takes the first removed entry", 1, 2, 5, 0, false, 1},
      {"no removed entry: the first free extra entry", 1, 3, 5, 0, false, extra0},
      {"no free extra entry: one appended", 1, 3, 5, 0, true, extra2},
      {"an entry at x 0 is stored", 1, 0, 0, 0, false, extra0},
      {"a rewritten extra entry takes its new cell", 0, 4, 5, extra1, false, extra1},
      {"a rewritten cell entry keeps its slot", 0, 2, 7, 2, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMapObject a = Entry(kPlain, 1, 1), b = Entry(kPlain, 2, 2), gone = Entry(kPlain, 3, 3);
    PutWorld({{{2, 2}, Cell({a, Removed(gone), b, Removed(gone)})},
              {{3, 2}, Cell({Entry(kPlain, 4, 4)})}});
    Open();
    const TMapObject d = Entry(kPlain, 5, 5);
    // Two extra objects are added and the first is freed, which leaves place 0 free with D behind
    // it at 1. Filling place 0 again leaves no free place, so a further entry becomes number 2.
    map_->AddExtraObject(6 * 64, 2 * 64, d.position, d.shape);
    map_->AddExtraObject(5 * 64, 2 * 64, d.position, d.shape);
    map_->FreeCellExtras(6 * 64, 2 * 64);
    if (c.extrasFull) map_->AddExtraObject(6 * 64, 2 * 64, d.position, d.shape);
    const int r1 = objects_->AllocRecord(), r2 = objects_->AllocRecord();
    // Freed in this order so that r1 is first in the list; the expectations below rely on it.
    objects_->FreeRecord(r1);
    objects_->FreeRecord(r2);

    const int x = c.column * 64 + c.x, y = 2 * 64 + 9;
    // A rewrite keeps the record named in its position word: D's for the extra slot, B's for slot
    // 2. An added entry gets a record of its own, so it is given 0.
    const int given = c.mode == 1 ? 0 : c.slot < 0 ? d.Record() : b.Record();
    const TMapObject words{PackPositionWord(x, y, given), PackShapeWord(0, kPlain, 0)};
    // A value that is no record number, so the check fails if WriteEntry does not set it.
    int record = -7;
    const int slot = map_->WriteEntry(c.mode, x, y, words.position, words.shape, c.slot, &record);
    EXPECT_EQ(slot, c.wantSlot);
    uint32_t position = 0, shape = 0;
    ASSERT_TRUE(map_->GetObjectWords(c.column, 2, slot, &position, &shape));
    // The low 12 bits hold x and y inside the cell and must be stored as given, while the record
    // number above them may have been replaced.
    EXPECT_EQ(position & 0xFFFu, words.position & 0xFFFu);
    if (slot < 0)
      EXPECT_EQ(map_->GetExtraObjects()[size_t(slot & 0x7FFFFFFF)].cell, CellNumber(c.column, 2));
    // A new entry takes the first listed free record and hands it back.
    EXPECT_EQ(record, c.mode == 1 ? r1 : given);
    EXPECT_EQ(int(position >> 12), c.mode == 1 ? r1 : given);
  }

  // Removing an entry that is removed already frees nothing: its old record number may be
  // another object's by now.
  const TMapObject kept = Entry(kPlain, 1, 1);
  // Both entries name the same record. Removing the removed one again must leave the standing
  // entry's record in use.
  TMapObject gone = kept;
  gone.shape |= kMapObjectRemoved;
  PutWorld({{{2, 2}, Cell({kept, gone})}});
  Open();
  const std::vector<int32_t> before = objects_->GetFreeList();
  map_->WriteEntry(2, 2 * 64 + 1, 2 * 64 + 1, gone.position, gone.shape, 1);
  EXPECT_EQ(objects_->GetFreeList(), before);
  TObjectSemantics s;
  ASSERT_TRUE(objects_->ReadRecord(kept.Record(), &s));
  EXPECT_FALSE(IsFreeSemantics(s));
  EXPECT_EQ(GridFlags(2, 2), kCellBlocked);
}

TEST_F(Map, ReplacedCellObjectsKeepTheRecordSize) {
  const TMapObject a = Entry(kPlain, 1, 1), b = Entry(kPlain, 2, 2);
  PutWorld({{{2, 2}, Cell({a, b})}, {{3, 3}, Cell({Entry(kPlain, 1, 1), Entry(kPlain, 2, 2)})}});
  Open();
  // More entries than the record holds: the surplus goes to the extra list.
  const TMapObject c = Entry(kPlain, 3, 3);
  // The two old entries change places and a third follows. The cell's record has two places, so b
  // and a fill them and c becomes an extra object.
  TMapCell more = Cell({b, a, c});
  map_->WriteCellObjects(2, 2, &more);
  TMapCell stored = CellOf(2, 2);
  EXPECT_EQ(stored.count, 2);
  EXPECT_EQ(stored.objects[0].position, b.position);
  ASSERT_EQ(map_->GetExtraObjects().size(), 1u);
  EXPECT_EQ(map_->GetExtraObjects()[0].position, c.position);
  // Records the new record still names stay in use.
  for (const TMapObject& e : {a, b}) {
    TObjectSemantics s;
    ASSERT_TRUE(objects_->ReadRecord(e.Record(), &s));
    EXPECT_FALSE(IsFreeSemantics(s));
  }

  // Fewer: the freed places are removed entries and their records free.
  const TMapCell before = CellOf(3, 3);
  TMapCell fewer = Cell({});
  map_->WriteCellObjects(3, 3, &fewer);
  stored = CellOf(3, 3);
  // The count stays 2 because it is the size of the record in the file; the places are emptied by
  // the removed flag.
  EXPECT_EQ(stored.count, 2);
  EXPECT_TRUE(stored.objects[0].IsRemoved() && stored.objects[1].IsRemoved());
  for (int i = 0; i < 2; ++i) {
    TObjectSemantics s;
    ASSERT_TRUE(objects_->ReadRecord(before.objects[i].Record(), &s));
    EXPECT_TRUE(IsFreeSemantics(s));
  }

  // Clearing a cell frees its entries' records and its extra entries.
  map_->ClearCell(2, 2);
  stored = CellOf(2, 2);
  EXPECT_EQ(stored.floor, -1);
  EXPECT_TRUE(stored.objects[0].IsRemoved() && stored.objects[1].IsRemoved());
  EXPECT_EQ(map_->GetExtraObjects()[0].cell, -1);
  TObjectSemantics s;
  ASSERT_TRUE(objects_->ReadRecord(c.Record(), &s));
  EXPECT_TRUE(IsFreeSemantics(s));
}

TEST_F(Map, CompressionDropsRemovedEntriesAndMergesExtraObjects) {
  const TMapObject kept = Entry(kPlain, 1, 1), gone = Entry(kPlain, 2, 2);
  PutWorld({{{2, 2}, Cell({Removed(gone), kept})}});
  Open();
  const TMapObject extra = Entry(kPlain, 3, 3);
  map_->AddExtraObject(2 * 64, 2 * 64, extra.position, extra.shape);
  plat::ClearShownBoxes();
  // Counts two objects, the kept entry and the merged extra one. The results go into a set of
  // \".001\" files, and world.000 is not replaced.
  ASSERT_TRUE(map_->Compress());
  EXPECT_EQ(plat::ShownBoxes().back().text, "Map compressed. (2 Objects)");
  EXPECT_TRUE(plat::FileExists("objects.001"));
  EXPECT_TRUE(plat::FileExists("extfree.001"));
  // The inventory stores there are go into the bundle.
  std::vector<uint8_t> bundle;
  ASSERT_TRUE(plat::ReadWholeFile("master.inv", bundle));
  ASSERT_GE(bundle.size(), 4u);
  // The first byte is the number of stores in the bundle, here none.
  EXPECT_EQ(bundle[0], 0);
  ASSERT_TRUE(plat::MakeFolder("static"));
  ASSERT_TRUE(plat::WriteWholeFile("static/inventb.000", "abc", 3));
  ASSERT_TRUE(map_->Compress());
  ASSERT_TRUE(plat::ReadWholeFile("master.inv", bundle));
  // Four bytes of count, 264 bytes ahead of the store's contents, then the three bytes of the
  // store itself.
  ASSERT_EQ(bundle.size(), 4u + 264u + 3u);
  EXPECT_EQ(bundle[0], 1);
  EXPECT_EQ(std::string(bundle.end() - 3, bundle.end()), "abc");

  // A cell of 15 with one extra object more: reported, nothing written, the program goes on.
  std::vector<uint8_t> good;
  ASSERT_TRUE(plat::ReadWholeFile("world.001", good));
  // Cell (9, 9) has no entries of its own, so sixteen extra objects are one more than the 15 a
  // cell can hold.
  for (int i = 0; i < 16; ++i) {
    const TMapObject more = Entry(kPlain, i, i);
    map_->AddExtraObject(9 * 64, 9 * 64, more.position, more.shape);
  }
  EXPECT_FALSE(map_->Compress());
  EXPECT_EQ(plat::ShownBoxes().back().text,
            "Error in world compression. Object overflow in row 9, column 9: nothing written");
  std::vector<uint8_t> after;
  // The overflow is found before world.001 is replaced, so the result of the compression before it
  // is still whole.
  ASSERT_TRUE(plat::ReadWholeFile("world.001", after));
  EXPECT_EQ(after, good);

  // The ".001" world put over the working file reads back without the removed entry.
  map_.reset();
  ASSERT_TRUE(plat::RenameFile("world.001", "world.000"));
  Open();
  const TMapCell cell = CellOf(2, 2);
  ASSERT_EQ(cell.count, 2);
  // The cell's own entries come first and the extra objects after them, so merging changes slot
  // numbers.
  EXPECT_EQ(cell.objects[0].position, kept.position);
  EXPECT_EQ(cell.objects[1].position, extra.position);
  EXPECT_EQ(cell.floor, 2);
  EXPECT_EQ(CellOf(3, 3).count, 0);
}

// A failure while the ".001" set is written (each of its four files in turn: extfree.001,
// objects.001 and master.inv end the program, world.001 goes in place last and is reported)
// never leaves a new world.001 beside the older files it would not match.
TEST_F(Map, ACompressionThatFailsLeavesThePreviousWorld001) {
  PutWorld({{{2, 2}, Cell({Entry(kPlain, 1, 1)})}});
  Open();
  ASSERT_TRUE(map_->Compress());
  const std::string before = testsupport::Slurp("world.001");
  // An object more: the next world.001 differs.
  ASSERT_EQ(objects_->CreateObject(kPlain, 300 * 64 + 5, 600 * 64 + 5, 0, 0, nullptr), -1);
  const char* const fatal[] = {"Error creating extfree.001", "Error creating objects.001",
                               "Can't open master.inv"};
  for (int commit = 1; commit <= 4; ++commit) {
    SCOPED_TRACE(commit);
    for (int step : {1, 2}) {  // its writing or its rename fails
      // The second number picks the file by its turn: 1 extfree.001, 2 objects.001, 3 master.inv,
      // 4 world.001. World.001 has to come last so that a failure at any of the others leaves it
      // untouched.
      plat::SetReplaceFaultForTest(step, commit);
      if (commit <= 3) {
        EXPECT_EQ(testsupport::FatalText([&] { map_->Compress(); }), fatal[commit - 1]);
      } else {
        EXPECT_FALSE(map_->Compress());
        EXPECT_EQ(plat::ShownBoxes().back().text,
                  "Error in world compression: world.001 cannot be written");
      }
      // Turned off before the next round, so that one fault does not carry over into another case.
      plat::SetReplaceFaultForTest(0);
      EXPECT_TRUE(testsupport::Slurp("world.001") == before) << "a new world.001";
    }
  }
  ASSERT_TRUE(map_->Compress());
  // Without the fault the file does change, which shows that the equal contents above came from
  // the failures and not from an unchanged world.
  EXPECT_FALSE(testsupport::Slurp("world.001") == before);
}

// Entries the world file's damage leaves out of the compressed world are named.
TEST_F(Map, ACompressionNamesTheEntriesItLeavesOut) {
  TMapCell bad = Cell({Entry(kPlain, 1, 1), Entry(kPlain, 2, 2)});
  bad.objects[1].shape = PackShapeWord(0, 50, 0);  // type past the table
  PutWorld({{{10, 10}, bad}});
  Open();
  // Opening has already reported the damage once; clearing leaves the three boxes of the
  // compression itself to count.
  plat::ClearShownBoxes();
  ASSERT_TRUE(map_->Compress());
  ASSERT_EQ(plat::ShownBoxes().size(), 3u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Stand by for compression of world");
  EXPECT_NE(plat::ShownBoxes()[1].text.find(
                "world.000 is damaged: 1 places are left out, the first at row 10, column 10, "
                "slot 1: type 50"),
            std::string::npos)
      << plat::ShownBoxes()[1].text;
  EXPECT_EQ(plat::ShownBoxes()[2].text, "Map compressed. (1 Objects)");
}

TEST_F(Map, FourteenEntriesAndOneExtraCompressToFifteen) {
  TMapCell cell = Cell({});
  // Fourteen entries and the extra object fill the 15 places exactly, the largest cell that still
  // compresses.
  for (int i = 0; i < 14; ++i) cell.objects[cell.count++] = Entry(kPlain, i, i);
  PutWorld({{{4, 4}, cell}});
  Open();
  const TMapObject extra = Entry(kPlain, 3, 3);
  map_->AddExtraObject(4 * 64, 4 * 64, extra.position, extra.shape);
  ASSERT_TRUE(map_->Compress());
  map_.reset();
  ASSERT_TRUE(plat::RenameFile("world.001", "world.000"));
  Open();
  EXPECT_EQ(CellOf(4, 4).count, 15);
}

TEST_F(Map, ExtraObjectsRoundTripThroughTheModifyFile) {
  PutWorld({});
  Open();
  const TMapObject a = Entry(kPlain, 1, 1), b = Entry(kPlain, 2, 2);
  map_->AddExtraObject(64, 64, a.position, a.shape);
  map_->AddExtraObject(128, 64, b.position, b.shape);
  map_->FreeCellExtras(64, 64);
  // The place to move from is given in pixels and the place to move to as column and row: cell (2,
  // 1) to cell (5, 6).
  map_->MoveExtraObjects(128, 64, 5, 6);
  const std::vector<TMapExtraObject> list = map_->GetExtraObjects();
  map_->WriteModifyFile();
  // Frees the moved object after the file was written, so finding it again shows that the list
  // comes from the file.
  map_->FreeCellExtras(5 * 64, 6 * 64);
  map_->ReadModifyFile();
  ASSERT_EQ(map_->GetExtraObjects().size(), 2u);
  // The free place is written and read back too, so the second object keeps its index and with it
  // its slot.
  EXPECT_EQ(map_->GetExtraObjects()[0].cell, -1);
  EXPECT_EQ(map_->GetExtraObjects()[1].cell, CellNumber(5, 6));
}

}  // namespace

namespace {

// The window on the sample world's pictures: floors and second pictures locked in list 2.
class MapPictures : public Map {
 protected:
  // Does not run the base SetUp: the managers come from the sample world's files instead of the
  // five types above. TearDown is the base's.
  void SetUp() override {
    ASSERT_TRUE(testsupport::PutSampleWorld());
    testsupport::MakeSampleWorldManagers(images_, cubes_, animations_, objects_, grid_);
  }
  void OpenWithPictures() {
    map_ = std::make_unique<CMap>("world.000", 64, 64, images_.get(), nullptr, objects_.get(),
                                  cubes_.get(), nullptr, nullptr, grid_.get());
    objects_->SetMap(map_.get());
  }
  int PictureOf(int slot) {
    // Turns a slot of the picture cache into the number of the picture held there; a negative slot
    // means that nothing is locked and stays -1.
    return slot < 0 ? -1 : images_->GetCache(CMap::kTileList)->SlotId(slot);
  }
  // Destroyed before the base fixture's members. TearDown has dropped the map by then, so the map
  // can still let go of its pictures.
  std::unique_ptr<CImageManager> images_;
};

TEST_F(MapPictures, FloorsAndSecondPicturesAreLockedWhileLoaded) {
  ASSERT_GE(images_->GetPictureCount(CMap::kTileList), 4);
  TMapCell hidden = Cell({}, 3);
  hidden.flags = kCellFloorHidden;
  hidden.second = 2;
  PutWorld({{{1, 1}, Cell({}, -1)}, {{2, 1}, hidden}, {{3, 1}, Cell({}, 3)}});
  OpenWithPictures();
  map_->SetView(0, 0);
  TWindowCell* none = map_->GetLoadedCell(1, 1);
  TWindowCell* laid = map_->GetLoadedCell(2, 1);
  TWindowCell* plain = map_->GetLoadedCell(3, 1);
  ASSERT_TRUE(none && laid && plain);
  // A cell without a floor locks picture 0, and so does one whose floor is hidden, whatever its
  // floor number. The hidden cell's second picture is locked as usual.
  EXPECT_EQ(PictureOf(none->floorSlot), 0);
  EXPECT_EQ(none->secondSlot, -1);
  EXPECT_EQ(PictureOf(laid->floorSlot), 0);
  EXPECT_EQ(PictureOf(laid->secondSlot), 2);
  EXPECT_EQ(PictureOf(plain->floorSlot), 3);

  // A floor changed in the window is locked at once; the old one is let go.
  const int oldSlot = plain->floorSlot;
  map_->SetFloorTile(3, 1, 2);
  EXPECT_EQ(PictureOf(plain->floorSlot), 2);
  EXPECT_EQ(images_->GetCache(CMap::kTileList)->LockCount(oldSlot), 0);
  EXPECT_EQ(map_->GetFloorTileAt(3 * 64, 64), 2);

  // Freeing the window has to undo each lock that loading and SetFloorTile made; a lock left over
  // would show as a count above 0 in some slot.
  map_->FreeWindow();
  TBlockCache* cache = images_->GetCache(CMap::kTileList);
  for (int slot = 0; slot < cache->SlotCount(); ++slot)
    EXPECT_EQ(cache->LockCount(slot), 0) << slot;
}

}  // namespace

namespace {

TEST_F(Map, UpdatingRebuildsAttributesFromTheTypes) {
  // A locked door opened by key 3 with a food value its type does not have, on a roof.
  TObjectSemantics own = objects_->GetType(kDoor)->semantics;
  SetAttribute(own, kAttrDoor, 3);
  SetAttribute(own, kAttrLocked, 0);
  SetAttribute(own, kAttrFood, 5);
  SetAttribute(own, kAttrRoof, 0);
  const int doorRecord = objects_->AllocRecord();
  objects_->WriteRecord(doorRecord, own);
  // The flags put in the entry say breakable, which the record does not. The update builds them
  // anew from the record, so the roof flag alone is left at the end.
  const TMapObject door{PackPositionWord(1, 1, doorRecord),
                        PackShapeWord(0, kDoor, kMapObjectBreakable)};
  TMapObject corrupt = Entry(kPlain, 2, 2);
  corrupt.shape = PackShapeWord(0, 999, 0);
  PutWorld({{{2, 2}, Cell({door, corrupt})}});
  Open();  // the corrupt entry is refused for play, with its notice
  plat::ClearShownBoxes();
  ASSERT_TRUE(map_->CompressAndUpdate());
  std::vector<std::string> texts;
  for (const auto& box : plat::ShownBoxes()) texts.push_back(box.text);
  // Playing leaves the corrupt entry out, but the update reads it from the file again and turns it
  // into type 0. That is why two objects are counted.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Stand by for world updating",
                       "Corrupt object parent index 999. Max is 5. Defaulting it to parent 0",
                       "Map updated. (2 Objects)"}));
  TObjectSemantics updated;
  ASSERT_TRUE(objects_->ReadRecord(doorRecord, &updated));
  // The key number 3 and the locked and roof attributes are the object's own and survive, closed
  // is there from its type, and food goes because the type has none.
  EXPECT_EQ(GetAttribute(updated, kAttrDoor), 3);
  EXPECT_TRUE(HasAttribute(updated, kAttrLocked));
  EXPECT_TRUE(HasAttribute(updated, kAttrClosed));
  EXPECT_TRUE(HasAttribute(updated, kAttrRoof));
  EXPECT_FALSE(HasAttribute(updated, kAttrFood));
  std::vector<uint8_t> written, semantics;
  ASSERT_TRUE(plat::ReadWholeFile("objects.001", written));
  ASSERT_TRUE(plat::ReadWholeFile("objects.000", semantics));
  // The update writes the new attributes into the working objects.000 as well, so both files hold
  // the same bytes.
  EXPECT_EQ(written, semantics);

  map_.reset();
  ASSERT_TRUE(plat::RenameFile("world.001", "world.000"));
  Open();
  const TMapCell cell = CellOf(2, 2);
  ASSERT_EQ(cell.count, 2);
  EXPECT_EQ(cell.objects[0].Flags(), kMapObjectRoof);
  EXPECT_EQ(cell.objects[1].Type(), kPlain);
}

}  // namespace

namespace {

TEST_F(Map, UpdatingGivesContainersAnInventoryOfTheSecondStore) {
  // The chest type holds contents; the second store has records 0 to 2.
  SetAttribute(objects_->GetType(kChest)->semantics, kAttrInventory, 0);
  TUniversalInventory store(nullptr, "ostore", 1);
  // Asking for the record one past the end makes a new one. Two rounds on top of the first record
  // give numbers 0 to 2.
  for (int i = 0; i < 2; ++i) ReleaseInventory(store.GetInventory(store.Count()), 1);
  ASSERT_EQ(store.Count(), 3);
  TUniversalInventory* saved = gInventories[1];
  // The map reaches the second store through this global, so the local store is put there for the
  // test and the old one is put back before it goes.
  gInventories[1] = &store;
  // Chests holding inventory 2 (kept), 7 (past the count), 0 (the root) and none: the last
  // three get new ones.
  std::vector<int> records;
  std::vector<TMapObject> chests;
  // -1 stands for a chest without the attribute. It has to be removed because the type was given
  // one above.
  for (int held : {2, 7, 0, -1}) {
    TObjectSemantics own = objects_->GetType(kChest)->semantics;
    if (held >= 0)
      SetAttribute(own, kAttrInventory, held);
    else
      RemoveAttribute(own, kAttrInventory);
    records.push_back(objects_->AllocRecord());
    objects_->WriteRecord(records.back(), own);
    chests.push_back({PackPositionWord(1 + static_cast<int>(chests.size()), 1, records.back()), PackShapeWord(0, kChest, 0)});
  }
  PutWorld({{{2, 2}, Cell({chests[0], chests[1], chests[2], chests[3]})}});
  Open();
  ASSERT_TRUE(map_->CompressAndUpdate());
  // New inventories are handed out in the order of the entries: 2 is kept and the other three
  // chests get 3, 4 and 5, so the store grows from 3 to 6.
  const int expected[] = {2, 3, 4, 5};
  for (size_t i = 0; i < records.size(); ++i) {
    TObjectSemantics updated;
    ASSERT_TRUE(objects_->ReadRecord(records[i], &updated));
    EXPECT_EQ(GetAttribute(updated, kAttrInventory), expected[i]) << i;
  }
  EXPECT_EQ(store.Count(), 6);
  gInventories[1] = saved;
}

TEST_F(Map, RegionPartCellsRoundTripWithNewRecords) {
  TObjectSemantics own = objects_->GetType(kChest)->semantics;
  SetAttribute(own, kAttrChest, 42);
  const int record = objects_->AllocRecord();
  objects_->WriteRecord(record, own);
  const TMapObject chest{PackPositionWord(5, 6, record), PackShapeWord(3, kChest, 0)};
  TMapCell source = Cell({Removed(Entry(kPlain, 1, 1)), chest}, 7);
  source.flags = kCellDaylight;
  PutWorld({{{2, 2}, source}, {{20, 30}, Cell({Entry(kPlain, 1, 1)})}});
  Open();
  const TMapObject extra = Entry(kPlain, 9, 9);
  map_->AddExtraObject(2 * 64, 2 * 64, extra.position, extra.shape);
  FILE* part = plat::OpenFile("part.bin", "wb");
  ASSERT_NE(part, nullptr);
  // The cell is stored relative to the origin given: (2, 2) less (1, 1) is (1, 1). Reading it with
  // origin (19, 29) puts it at (20, 30).
  map_->WriteMapTileToDiskFile(part, 2, 2, 1, 1);
  std::fclose(part);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(plat::ReadWholeFile("part.bin", bytes));
  // Eight bytes for the cell's place, 128 for the cell with its 15 places, and 20 for the
  // semantics of each object. The chest and the extra object are carried, the removed entry is
  // not.
  EXPECT_EQ(bytes.size(), 8u + 128u + 2u * 20u);

  part = plat::OpenFile("part.bin", "rb");
  ASSERT_TRUE(map_->ReadMapTileFromDiskFile(part, 19, 29));  // lands on (20, 30)
  EXPECT_FALSE(map_->ReadMapTileFromDiskFile(part, 0, 0));   // nothing more
  std::fclose(part);
  const TMapCell cell = CellOf(20, 30);
  EXPECT_EQ(cell.floor, 7);
  EXPECT_EQ(cell.flags, kCellDaylight);
  ASSERT_EQ(cell.count, 1);  // the record keeps its size, the second entry goes to the extras
  EXPECT_EQ(cell.objects[0].X(), 5);
  // The copy gets a record of its own with the carried value 42. If it shared the chest's record,
  // a change to one would alter the other.
  EXPECT_NE(cell.objects[0].Record(), record);
  TObjectSemantics copied;
  ASSERT_TRUE(objects_->ReadRecord(cell.objects[0].Record(), &copied));
  EXPECT_EQ(GetAttribute(copied, kAttrChest), 42);
  ASSERT_EQ(map_->GetExtraObjects().size(), 2u);
  EXPECT_EQ(map_->GetExtraObjects()[1].cell, CellNumber(20, 30));

  // A damaged part: more than 15 objects.
  bytes[8 + 6] = 16;
  ASSERT_TRUE(plat::WriteWholeFile("bad.bin", bytes.data(), bytes.size()));
  part = plat::OpenFile("bad.bin", "rb");
  EXPECT_FALSE(map_->ReadMapTileFromDiskFile(part, 0, 0));
  std::fclose(part);
}


TEST_F(Map, RegionPartsCarryThePolygonAndItsCells) {
  PutWorld({{{2, 2}, Cell({Entry(kPlain, 1, 1)}, 7)},
            {{3, 2}, Cell({Entry(kWall, 2, 2), Entry(kPlain, 3, 3)}, 8)},
            {{4, 2}, Cell({Entry(kPlain, 4, 4)}, 9)}});
  Open();
  CRegionManager regions;
  EXPECT_EQ(regions.ExportRegionPart(map_.get(), "part.reg"), -1) << "no polygon";
  // A square over the middles of cells (2, 2) and (3, 2) only.
  for (auto [x, y] : {std::pair{130, 130}, {250, 130}, {250, 190}, {130, 190}})
    regions.AddPoint(x, y);
  ASSERT_EQ(regions.ExportRegionPart(map_.get(), "part.reg"), 2);
  // Ends the drawing of this polygon, so that IsDrawing after the import speaks for the one
  // carried in the file.
  regions.ClosePolygon();

  ASSERT_EQ(regions.ImportRegionPart(map_.get(), "part.reg", 20, 30), 2);
  ASSERT_TRUE(regions.IsDrawing());
  ASSERT_EQ(regions.NewPolygon().size(), 4u);
  // The part is moved by whole cells, from (2, 2) to (20, 30), and points keep their place inside
  // the cell: 130 is 2 * 64 + 2 and becomes 20 * 64 + 2.
  EXPECT_EQ(regions.NewPolygon()[0].x, 20 * 64 + 2);
  EXPECT_EQ(regions.NewPolygon()[2].y, 30 * 64 + 62);
  EXPECT_EQ(CellOf(20, 30).floor, 7);
  EXPECT_EQ(CellOf(21, 30).floor, 8);
  int carried = CellOf(21, 30).count;  // the record keeps its size, the rest are extra objects
  for (const TMapExtraObject& extra : map_->GetExtraObjects())
    carried += extra.cell == 30 * 512 + 21;
  EXPECT_EQ(carried, 2);
  EXPECT_NE(CellOf(22, 30).floor, 9) << "cell (4, 2) lies outside the polygon";

  // Cut short: a notice, the polygon kept.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(plat::ReadWholeFile("part.reg", bytes));
  // Cuts inside the 4-byte number of points, after two of the four points, and inside the last
  // cell. A failed import must not leave a half-read polygon in place of the old one.
  for (size_t cut : {size_t(2), size_t(20), bytes.size() - 5}) {
    ASSERT_TRUE(plat::WriteWholeFile("short.reg", bytes.data(), cut));
    EXPECT_EQ(regions.ImportRegionPart(map_.get(), "short.reg", 40, 40), -1) << cut;
    EXPECT_EQ(plat::ShownBoxes().back().text, "Error reading region part");
    EXPECT_EQ(regions.NewPolygon()[0].x, 20 * 64 + 2);
  }
  EXPECT_EQ(regions.ImportRegionPart(map_.get(), "none.reg", 0, 0), -1);
}

// Points and cells of a part that its origin would carry beyond the int range are refused.
TEST_F(Map, RegionPartsCarriedFarOffAreRefused) {
  PutWorld({});
  Open();
  CRegionManager regions;
  // One point at x 0x7fffffff and no cells: 16 bytes.
  std::vector<uint8_t> far(16, 0);
  StoreLe32(&far[0], 1);
  StoreLe32(&far[4], 0x7FFFFFFF);
  ASSERT_TRUE(plat::WriteWholeFile("far.reg", far.data(), far.size()));
  // Origin column 1 adds 64 to x 0x7FFFFFFF, which no int can hold. The part is refused and no
  // drawing begins; with x 5 the same file is taken.
  EXPECT_EQ(regions.ImportRegionPart(map_.get(), "far.reg", 1, 0), -1);
  EXPECT_EQ(plat::ShownBoxes().back().text, "Error reading region part");
  EXPECT_FALSE(regions.IsDrawing());
  StoreLe32(&far[4], 5);
  ASSERT_TRUE(plat::WriteWholeFile("far.reg", far.data(), far.size()));
  EXPECT_EQ(regions.ImportRegionPart(map_.get(), "far.reg", 1, 0), 0);
  ASSERT_EQ(regions.NewPolygon().size(), 1u);
  EXPECT_EQ(regions.NewPolygon()[0].x, 64 + 5);

  // A cell record at column 0x7fffffff of a part placed one column on.
  std::vector<uint8_t> cell(8 + kCellSlotBytes, 0);
  // The first four bytes are the cell's column. Moving it by one would pass the largest int, so
  // the read fails before any cell is written.
  StoreLe32(&cell[0], 0x7FFFFFFF);
  ASSERT_TRUE(plat::WriteWholeFile("cell.bin", cell.data(), cell.size()));
  FILE* part = plat::OpenFile("cell.bin", "rb");
  ASSERT_NE(part, nullptr);
  EXPECT_FALSE(map_->ReadMapTileFromDiskFile(part, 1, 0));
  std::fclose(part);
}


TEST_F(Map, RenumberingGivesEveryObjectANewRecordFromItsTypeDefaults) {
  TObjectSemantics own = objects_->GetType(kChest)->semantics;
  SetAttribute(own, kAttrChest, 42);
  const int record = objects_->AllocRecord();
  objects_->WriteRecord(record, own);
  const TMapObject chest{PackPositionWord(5, 6, record), PackShapeWord(3, kChest, 0)};
  // The roof is set in the entry's flags alone, not in its record, to tell which of the two the
  // new record is built from.
  TMapObject roofed = Entry(kPlain, 1, 1);
  roofed.shape |= kMapObjectRoof;
  // Names the chest's record as its own. After renumbering the two must no longer share it, which
  // the set of four records checks below.
  const TMapObject bad{PackPositionWord(1, 2, record), PackShapeWord(0, 3000, 0)};
  PutWorld({{{2, 2}, Cell({Removed(Entry(kPlain, 4, 4)), chest, roofed})}, {{3, 3}, Cell({bad})}});
  Open();
  const TMapObject extra = Entry(kPlain, 3, 3);
  map_->AddExtraObject(2 * 64, 2 * 64, extra.position, extra.shape);
  const int before = objects_->GetRecordCount();
  plat::ClearShownBoxes();
  ASSERT_TRUE(map_->RenumberWorld());
  ASSERT_FALSE(plat::ShownBoxes().empty());
  EXPECT_EQ(plat::ShownBoxes().front().text,
            "Corrupt object parent index 3000. Max is " +
                std::to_string(objects_->GetTypeCount()) + ". Defaulting it to parent 0");
  EXPECT_EQ(plat::ShownBoxes().back().text, "Map fixed. Don't do it again !!!(4 Objects)");
  EXPECT_TRUE(plat::FileExists("extfree.001"));
  EXPECT_TRUE(plat::FileExists("extfree.000"));
  map_.reset();
  ASSERT_TRUE(plat::RenameFile("world.001", "world.000"));
  Open();
  const TMapCell cell = CellOf(2, 2);
  ASSERT_EQ(cell.count, 3);  // the removed entry gone, the extra object merged
  std::set<int> records;
  for (int i = 0; i < cell.count; ++i) {
    records.insert(cell.objects[i].Record());
    EXPECT_NE(cell.objects[i].Record(), record);
  }
  records.insert(CellOf(3, 3).objects[0].Record());
  EXPECT_EQ(records.size(), 4u) << "four new records";
  EXPECT_EQ(CellOf(3, 3).objects[0].Type(), 0);
  // The chest starts again from its type's value; the roof bit comes from the entry's flags.
  TObjectSemantics s;
  ASSERT_TRUE(objects_->ReadRecord(cell.objects[0].Record(), &s));
  // The chest's own 42 is lost here, whereas CompressAndUpdate keeps an object's own door key.
  EXPECT_EQ(GetAttribute(s, kAttrChest), 9);
  ASSERT_TRUE(objects_->ReadRecord(cell.objects[1].Record(), &s));
  EXPECT_TRUE(HasAttribute(s, kAttrRoof));
  ASSERT_TRUE(objects_->ReadRecord(cell.objects[2].Record(), &s));
  EXPECT_FALSE(HasAttribute(s, kAttrRoof));
  EXPECT_GE(objects_->GetRecordCount(), before);
}

}  // namespace
