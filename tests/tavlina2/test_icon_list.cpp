// The editor's picture lists on the sample folder: the strip's hit test and scrolling, pictures
// inserted from a selection (16- and 32-bit, their icons), replaced and deleted, the boxes of
// a failed write, a list for viewing only, and the set's refusals at start.
#include <gtest/gtest.h>

#include "core/little_endian.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/tavlina2/art_folder.h"
#include "tools/tavlina2/icon_list.h"

namespace tavlina2 {
namespace {

using testsupport::Put;
using testsupport::Slurp;

class IconListTest : public test::ArtFolder {};

// A 24-bit picture whose pixel (x, y) has blue x, green y, red 200.
std::unique_ptr<CWindow16> Gradient(int w, int h) {
  auto window = std::make_unique<CWindow16>();
  window->SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t bgr[3] = {static_cast<uint8_t>(8 * x), static_cast<uint8_t>(4 * y), 200};
      window->WritePixels(x, y, bgr, 3);
    }
  }
  return window;
}

TEST_F(IconListTest, StripHitTestAndScrolling) {
  CIconListSet set;
  ASSERT_EQ(set.Count(), 3);
  CIconList& knight = *set.GetList(0);
  EXPECT_EQ(set.GetList(3), nullptr);
  EXPECT_EQ(set.FindList("glass"), 1);
  EXPECT_EQ(set.FindList("nothing"), -1);
  struct Case {
    int x, y, entry;
  } cases[] = {{0, 0, 0}, {64, 10, 0}, {65, 10, -1}, {66, 10, -1}, {67, 10, -1}, {68, 10, 1},
               {675, 63, 9}, {676, 0, -1}, {10, 64, -1}, {10, -1, -1}, {-1, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(knight.HitTest(c.x, c.y), c.entry) << c.x << ", " << c.y;
  knight.ScrollStrip(100);
  EXPECT_EQ(knight.FirstShown(), 14);
  EXPECT_EQ(knight.HitTest(0, 0), 14);
  knight.ScrollStrip(-3);
  EXPECT_EQ(knight.FirstShown(), 11);
  // The strip shows the icons of the entries from the first shown.
  TIcon icon;
  ASSERT_TRUE(knight.ReadIcon(11, icon));
  EXPECT_EQ(knight.StripIcon(0), icon);
  EXPECT_EQ(knight.StripCount(), 10);
  CIconList& blank = *set.GetList(2);
  blank.ScrollStrip(5);
  EXPECT_EQ(blank.FirstShown(), 0);
  EXPECT_EQ(blank.StripCount(), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IconListTest, TwelveEntriesScrolledToTheEndLoseOne) {
  CIconListSet set;
  CIconList& knight = *set.GetList(0);
  ASSERT_TRUE(knight.Delete(12, 12));
  EXPECT_EQ(knight.Count(), 12);
  knight.ScrollStrip(12);
  EXPECT_EQ(knight.FirstShown(), 2);
  ASSERT_TRUE(knight.Delete(0));
  EXPECT_EQ(knight.FirstShown(), 1);
  EXPECT_EQ(knight.StripCount(), 10);
}

TEST_F(IconListTest, InsertsFromASelection) {
  CIconListSet set;
  CIconList& blank = *set.GetList(2);
  auto picture = Gradient(40, 20);
  picture->SetSelectionStart(35, 17);  // dragged up and left: corners in either order
  picture->SetSelectionEnd(4, 2);
  ASSERT_TRUE(blank.InsertFromWindow(0, *picture));
  ASSERT_EQ(blank.Count(), 1);
  lists::TPictureIndex record;
  std::vector<uint16_t> pixels;
  ASSERT_TRUE(blank.ReadPicture16(0, record, pixels));
  EXPECT_EQ(record.xSize, 32);
  EXPECT_EQ(record.ySize, 16);
  EXPECT_EQ(record.isComposite, 0);
  EXPECT_EQ(record.offset, 0);
  EXPECT_EQ(pixels[0], lists::Pack565(200, 4 * 2, 8 * 4));
  EXPECT_EQ(Slurp("blank.bin").size(), 32u * 16u * 2u);
  // The icon repeats every column twice and every row four times.
  TIcon icon;
  ASSERT_TRUE(blank.ReadIcon(0, icon));
  for (int r = 0; r < 64; r += 9) {
    for (int c = 0; c < 64; c += 7) EXPECT_EQ(icon[r * 64 + c], pixels[(r / 4) * 32 + c / 2]);
  }
  lists::TCube cube;
  ASSERT_TRUE(blank.ReadCube(0, cube));
  EXPECT_EQ(cube, (lists::TCube{32, 16, 0, 16, 50}));
  EXPECT_EQ(blank.StripIcon(0), icon);

  // A 32-bit selection keeps its four bytes a pixel; the icon shows its colour.
  CWindow32 sprite;
  sprite.SetSize(2, 1);
  const uint8_t bgra[] = {10, 20, 30, 0, 40, 50, 60, 255};
  sprite.WritePixels(0, 0, bgra, sizeof bgra);
  sprite.SelectAll();
  ASSERT_TRUE(blank.InsertFromWindow(1, sprite));
  std::vector<uint8_t> data;
  ASSERT_TRUE(blank.ReadPicture32(1, record, data));
  EXPECT_EQ(record.isComposite, 2);
  EXPECT_EQ(record.offset, 1024);
  EXPECT_EQ(data, std::vector<uint8_t>(bgra, bgra + 8));
  ASSERT_TRUE(blank.ReadIcon(1, icon));
  EXPECT_EQ(icon[0], lists::Pack565(30, 20, 10));
  EXPECT_EQ(icon[63], lists::Pack565(60, 50, 40));
  // Insert before the first moves the others up.
  ASSERT_TRUE(blank.InsertFromWindow(0, sprite));
  ASSERT_TRUE(blank.ReadIndexRecord(1, record));
  EXPECT_EQ(record.offset, 8);
  // Replace by a smaller grab, then delete.
  ASSERT_TRUE(blank.ReplaceFromWindow(1, sprite));
  EXPECT_EQ(Slurp("blank.bin").size(), 24u);
  ASSERT_TRUE(blank.Delete(0));
  EXPECT_EQ(blank.Count(), 2);
  EXPECT_EQ(Slurp("blank.ico").size(), 2u * 8192u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IconListTest, FailuresShowTheirBoxAndChangeNothing) {
  CIconListSet set;
  CIconList& knight = *set.GetList(0);
  const std::string data = Slurp("knight.bin");
  auto picture = Gradient(8, 8);
  picture->SelectAll();
  plat::SetReplaceFaultForTest(2, 3);
  EXPECT_FALSE(knight.InsertFromWindow(3, *picture));
  plat::SetReplaceFaultForTest(0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: File->Write returns error -6"});
  EXPECT_EQ(Slurp("knight.bin"), data);
  EXPECT_EQ(knight.Count(), 24);
  // Without a selection nothing is inserted.
  picture->ClearSelection();
  EXPECT_FALSE(knight.InsertFromWindow(0, *picture));
  // A record shorter than its data says: a box, and the missing pixels read 0.
  lists::TPictureIndex record;
  ASSERT_TRUE(knight.ReadIndexRecord(23, record));
  record.ySize = 65;
  ASSERT_TRUE(knight.WriteIndexRecord(23, record));
  std::vector<uint16_t> pixels;
  ASSERT_TRUE(knight.ReadPicture16(23, record, pixels));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: Wanted 6240, got 6144"});
  EXPECT_EQ(pixels.size(), 48u * 65u);
  EXPECT_EQ(pixels.back(), 0);
  record.xSize = 0;
  ASSERT_TRUE(knight.WriteIndexRecord(23, record));
  EXPECT_FALSE(knight.ReadPicture16(23, record, pixels));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: Picture 23 cannot be read (0 x 65, kind 0)"});
}

// A composite picture holds colour then alpha (x 4): read as its colour half, without a box.
TEST_F(IconListTest, CompositePicturesReadTheirColourHalf) {
  CIconListSet set;
  CIconList& knight = *set.GetList(0);
  lists::TPictureIndex record;
  ASSERT_TRUE(knight.ReadIndexRecord(0, record));
  record.xSize = 48;
  record.ySize = 32;  // 48 x 32 x 4 = the 48 x 64 x 2 bytes it holds
  record.isComposite = lists::kKindComposite;
  ASSERT_TRUE(knight.WriteIndexRecord(0, record));
  std::vector<uint16_t> pixels;
  ASSERT_TRUE(knight.ReadPicture16(0, record, pixels));
  EXPECT_TRUE(Boxes().empty());
  ASSERT_EQ(pixels.size(), 48u * 32u);
  const std::string data = Slurp("knight.bin");
  EXPECT_EQ(pixels[47 * 1 + 48 * 31], LoadLe16(reinterpret_cast<const uint8_t*>(data.data()) + 2 * (48 * 31 + 47)));
}

TEST_F(IconListTest, TheSetsBoxesAtStart) {
  Put("tavlina.ini",
      "knight knight.bin knight.idx knight.ico knight.cub\n"
      "away ../knight.bin knight.idx knight.ico knight.cub\n"
      "glass glass.bin glass.idx glass.ico glass.cub\n" +
      std::string(250, 'w') + "\n");
  Put("glass.cub", Slurp("glass.cub") + std::string(20, '\0'));
  Put("knight.idx.old", Slurp("knight.idx").substr(0, 44 * 23));
  Put("knight.bin.old", Slurp("knight.bin"));
  Put("knight.ico.old", Slurp("knight.ico").substr(0, 8192 * 23));
  Put("knight.cub.old", Slurp("knight.cub").substr(0, 20 * 23));
  CIconListSet set;
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Warning: tavlina.ini: a word of 200 characters or more on line 4 ends the list names",
                         "Warning: List knight was put back as it was before its last change, which did not end",
                         "Warning: List away names a file outside the folder: it is not opened",
                         "Warning: List glass holds 4 pictures, 4 icons and 5 cubes: it opens for viewing only",
                     }));
  ASSERT_EQ(set.Count(), 3);
  EXPECT_EQ(set.GetList(0)->Count(), 23);
  EXPECT_FALSE(set.GetList(1)->Usable());
  EXPECT_EQ(set.GetList(1)->Count(), 0);
  CIconList& glass = *set.GetList(2);
  EXPECT_TRUE(glass.Usable());
  EXPECT_FALSE(glass.Editable());
  EXPECT_FALSE(glass.Delete(0));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Sorry: List glass is for viewing only"});
  lists::TPictureIndex record;
  std::vector<uint8_t> data;
  EXPECT_TRUE(glass.ReadPicture32(0, record, data));

  Put("tavlina.ini", "gone gone.bin gone.idx gone.ico gone.cub\n");
  {
    testsupport::CatchEnd end;
    try {
      CIconListSet broken;
      ADD_FAILURE() << "went on";
    } catch (const testsupport::Ended& ended) {
      EXPECT_EQ(ended.code, 1);
    }
  }
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Abort: Cannot open gone.bin or gone.idx"});
  plat::RemoveFile("tavlina.ini");
  CIconListSet none;
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Serious error: Cannot open master file"});
}

}  // namespace
}  // namespace tavlina2
