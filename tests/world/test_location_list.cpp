// Locations: the stored records, adding into free slots, names cut and found ignoring case,
// cell positions, and a damaged file.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "tests/support/temp_folder.h"
#include "world/location_list.h"

namespace {

// Each test drives a CLocationList on location.000 in a temporary folder. The file is absent at
// first, so a new list starts empty. One test follows names and points from AddLocation through
// Save to the raw bytes and back into a second list, and another feeds hand-made bytes to the
// constructor. The remaining two work on slots in memory. Shown boxes are cleared beforehand
// because the damaged-file test counts them.
class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::ClearShownBoxes(); }
  testsupport::TempFolder folder_;
};

TEST_F(LocationTest, RoundTripWithExactRecords) {
  {
    CLocationList list("location.000", nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.AddLocation(100, 200, "harbour"), 0);
    EXPECT_EQ(list.AddLocation(-5, 70000, "a name of twenty chars"), 1);
    EXPECT_EQ(list.AddLocation(3, 4, "well"), 2);
    list.Save();
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(plat::ReadWholeFile("location.000", bytes));
  // Four bytes of count, then 24 for each location: x at 0, y at 4, the name from 8 and the free
  // flag at 23. Three locations make 76 bytes.
  ASSERT_EQ(bytes.size(), 4u + 3 * 24);
  EXPECT_EQ(LoadLe32(&bytes[0]), 3u);
  const uint8_t* second = &bytes[4 + 24];
  EXPECT_EQ(static_cast<int32_t>(LoadLe32(second)), -5);
  EXPECT_EQ(static_cast<int32_t>(LoadLe32(second + 4)), 70000);
  // Fifteen characters fill the name's bytes without a terminator; the flag follows.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 8), 15), "a name of twent");
  EXPECT_EQ(second[23], 0);

  CLocationList list("location.000", nullptr);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.Get(1).name, "a name of twent");
  EXPECT_EQ(list.Get(0).x, 100);
  EXPECT_EQ(list.FindByName("HARBOUR"), 0);
  EXPECT_EQ(list.FindByName("a name of twent"), 1);
  // The text searched for is not cut to fifteen characters, so the full name given to AddLocation
  // no longer matches what was stored.
  EXPECT_EQ(list.FindByName("a name of twenty chars"), -1);
  EXPECT_EQ(list.FindByName("nowhere"), -1);
}

TEST_F(LocationTest, RemovedSlotsAreReusedAndFoundAsUnused) {
  CLocationList list("location.000", nullptr);
  for (const char* name : {"a", "b", "c", "d"}) list.AddLocation(0, 0, name);
  list.RemoveLocation(2);
  EXPECT_TRUE(list.Get(2).free);
  EXPECT_STREQ(list.Get(2).name, "Unused");
  EXPECT_EQ(list.FindByName("unused"), 2);
  // Removal leaves the slot in place, so the indices of the others hold. Slot 2 is taken again
  // first; with no free slot left, the next location is appended as 4.
  EXPECT_EQ(list.AddLocation(9, 9, "e"), 2);
  EXPECT_EQ(list.FindByName("unused"), -1);
  EXPECT_EQ(list.AddLocation(9, 9, "f"), 4);
  list.RemoveLocation(99);  // out of range: nothing
  EXPECT_EQ(list.GetCount(), 5);
}

TEST_F(LocationTest, CellPositions) {
  struct Case {
    int x, y, viewX, viewY, wantX, wantY;
  };
  // r = y / 64 * 64; x: ((r + x) / 64) * 64 - r - view x + 64, less 64 when x % 64 <= 32.
  const Case cases[] = {
      {100, 130, 0, 0, 128, 160},     // r 128: 192 - 128 + 64, x % 64 = 36
      {96, 130, 0, 0, 64, 160},       // x%64 = 32: less 64
      {100, 130, 40, 100, 88, 60},    // the view moves both
      {0, 0, 0, 0, 0, 32},
      // A damaged file's point far off the world: kept in the int range.
      {INT_MAX, INT_MAX, -5, -5, INT_MAX, 2147483621},
  };
  CLocationList list("location.000", nullptr);
  for (const Case& c : cases) {
    int index = list.AddLocation(c.x, c.y, "p");
    int x = 0, y = 0;
    // For INT_MAX, r is 2147483584. y becomes r + 32 + 5 = 2147483621 and fits, while x would
    // reach 2147483653 and is held at INT_MAX.
    list.GetCellPosition(x, y, c.viewX, c.viewY, index);
    EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
  }
}

TEST_F(LocationTest, ADamagedFileKeepsTheWholeRecords) {
  struct Case {
    const char* name;
    int32_t count;
    int records;
    int kept;
  };
  const Case cases[] = {{"count past the records", 1000, 2, 2},
                        {"negative count", -3, 2, 0},
                        {"half a record", 2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp ran once for the three cases, so the boxes are cleared here to count one notice per
    // file.
    plat::ClearShownBoxes();
    std::vector<uint8_t> bytes(4 + c.records * 24 + (std::string(c.name) == "half a record" ? 12 : 0), 0);
    StoreLe32(bytes.data(), static_cast<uint32_t>(c.count));
    ASSERT_TRUE(plat::WriteWholeFile("location.000", bytes.data(), bytes.size()));
    CLocationList list("location.000", nullptr);
    EXPECT_EQ(list.GetCount(), c.kept);
    EXPECT_EQ(plat::ShownBoxes().size(), 1u);
  }
}

}  // namespace
