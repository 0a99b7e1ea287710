// The first editor's images: TGA rules and refusals, row order, composite pairs, tile, band and
// automatic selection with their grabs, edge scroll, the viewer and the bounding-box window.
#include "tests/tavlina/editor_fixture.h"
#include "tools/tavlina/popups.h"

namespace tavlina {
namespace {

using testsupport::Put;
using testsupport::Slurp;

uint32_t Pattern(int x, int y) { return 0x102030u + 0x040000u * (x % 32) + 0x000400u * (y % 32) + 8 * (x / 32); }

TEST_F(EditorTest, TgaFilesRefusedWithTheirBoxes) {
  WriteTga("good.tga", 8, 4, Pattern);
  std::string good = Slurp("good.tga");
  auto with = [&](size_t at, uint8_t value) {
    std::string b = good;
    b[at] = static_cast<char>(value);
    return b;
  };
  struct TCase {
    const char* name;
    std::string bytes;
    std::string box;
  };
  std::string odd = good;
  odd[12] = 9;
  const TCase cases[] = {
      {"a.tga", good.substr(0, 10), "File does not contain a header / Error"},
      {"b.tga", good.substr(0, 13), "File does not contain a valid header / Call the cops"},
      {"c.tga", good.substr(0, 17), "File does not contain a valid header / Meu"},
      {"d.tga", odd, "Targa X size is not even, cant load / Oei"},
      {"e.tga", with(2, 10), "Cannot handle compressed tgas / Sorry"},
      {"f.tga", with(2, 1), "Cannot handle colour-mapped tgas / Sorry"},
      {"g.tga", with(16, 32), "Cannot handle 32 bpp tgas / Sorry"},
      {"h.tga", good.substr(0, good.size() - 1), "TGA file is corrupt (or else I am) / Error"},
  };
  for (const TCase& c : cases) Put(c.name, c.bytes);
  Start();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ClearShownBoxes();
    Answer(c.name);
    Command(kCmdOpenTarga);
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_FALSE(editor_->Image().Loaded());
  }
  // A 641-pixel-wide file.
  WriteTga("wide.tga", 641, 2, Pattern);
  Answer("wide.tga");
  Command(kCmdOpenTarga);
  EXPECT_EQ(LastBox(), "Targa X size is not even, cant load / Oei");
}

// Open honours the descriptor's top-down bit; the identification field is skipped.
TEST_F(EditorTest, RowsStandAsTheDescriptorSays) {
  WriteTga("top.tga", 6, 4, Pattern, true);
  WriteTga("bottom.tga", 6, 4, Pattern, false);
  std::string id = Slurp("top.tga");
  id[0] = 3;
  id.insert(kTargaHeaderSize, "abc");
  Put("named.tga", id);
  Start();
  for (const char* name : {"top.tga", "bottom.tga", "named.tga"}) {
    SCOPED_TRACE(name);
    Answer(name);
    Command(kCmdOpenTarga);
    ASSERT_TRUE(editor_->Image().Loaded());
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) ASSERT_EQ(editor_->Image().pixels.At(x, y), Pixel565(Pattern(x, y))) << x << "," << y;
    }
  }
}

TEST_F(EditorTest, CompositeHalvesOfDifferentSizesAreRefused) {
  WriteTga("a.tga", 8, 4, Pattern);
  WriteTga("n.tga", 6, 4, Pattern);
  Start();
  Answer("a.tga");
  Answer("n.tga");
  Command(kCmdOpenComposite);
  EXPECT_EQ(LastBox(), "The NORMAL image is 6 x 4, the ALPHA image 8 x 4: they must be alike / Error");
  EXPECT_FALSE(editor_->Image().Loaded());
  EXPECT_FALSE(editor_->Image().composite);
}

// A sprite on black: a double click on it grabs its box, one far from it a 3 x 3 box, one at
// the image's corner a box held inside the image.
TEST_F(EditorTest, AutomaticSelectionGrabsWhatItFinds) {
  WriteTga("s.tga", 64, 48, [](int x, int y) {
    bool sprite = x >= 20 && x < 27 && y >= 10 && y < 21 && !(x == 23 && y == 15);
    return sprite ? 0x80C040u : 0u;
  });
  Start();
  Answer("s.tga");
  Command(kCmdOpenTarga);
  struct TCase {
    int x, y;
    int16_t x1, y1, x2, y2;
  };
  const TCase cases[] = {{23, 15, 20, 10, 26, 20}, {50, 35, 49, 34, 51, 36}, {0, 0, 0, 0, 0, 0}, {63, 47, 63, 47, 63, 47}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.x * 100 + c.y);
    DoubleClick(c.x, c.y);
    const TImage& i = editor_->Image();
    EXPECT_EQ(i.x1, c.x1);
    EXPECT_EQ(i.y1, c.y1);
    EXPECT_EQ(i.x2, c.x2);
    EXPECT_EQ(i.y2, c.y2);
    EXPECT_EQ(editor_->Grab().w, c.x2 - c.x1 + 1);
    EXPECT_EQ(editor_->Grab().h, c.y2 - c.y1 + 1);
  }
}

TEST_F(EditorTest, BandsTilesAndTheGrab) {
  WriteTga("p.tga", 1000, 700, Pattern);
  Start();
  Answer("p.tga");
  Command(kCmdOpenTarga);
  // A band dragged up and to the left is grabbed with its corners ordered; an odd width
  // gives a bitmap a column wider, that column black.
  const plat::WParam held = plat::kMkLButton | plat::kMkControl;
  Send(plat::kMsgLButtonDown, 30, 40, held);
  Send(plat::kMsgMouseMove, 20, 10, held);
  Command(kCmdGrabSelection);
  const TGrab& g = editor_->Grab();
  EXPECT_EQ(g.w, 11);
  EXPECT_EQ(g.h, 31);
  EXPECT_EQ(g.bitmap.Pitch(), 12);
  EXPECT_EQ(g.bitmap.Row(0)[11], 0);
  EXPECT_EQ(g.colour[0], Pixel565(Pattern(20, 10)));
  EXPECT_EQ(g.bitmap.At(10, 30), Pixel565(Pattern(30, 40)));
  // The band at the view's edge pixels starts the edge scroll; the speed changes its step.
  Send(plat::kMsgMouseMove, 639, 479, held);
  EXPECT_EQ(editor_->EdgeX(), 4);
  EXPECT_EQ(editor_->EdgeY(), 4);
  Command(kCmdSpeedFast);
  EXPECT_EQ(editor_->EdgeX(), 10);
  EXPECT_EQ(editor_->Image().scrollX, 30) << "three passes of the loop at the new step";
  EXPECT_EQ(editor_->Image().scrollY, 30);
  Send(plat::kMsgMouseMove, 300, 300);
  EXPECT_EQ(editor_->EdgeX(), 0);
  // Tiles follow the pointer while Shift is up; the pointer outside the view leaves them.
  Command(kCmdTile64);
  Send(plat::kMsgMouseMove, 100, 70);
  EXPECT_EQ(editor_->Image().x1, 128);
  EXPECT_EQ(editor_->Image().y1, 64);
  EXPECT_EQ(editor_->Image().x2, 191);
  Send(plat::kMsgMouseMove, 700, 70);
  EXPECT_EQ(editor_->Image().x1, 128);
  DoubleClick(100, 70);
  EXPECT_EQ(editor_->Grab().w, 64);
  // Keys scroll by 32, held inside the image.
  Key(plat::kVkRight);
  Key(plat::kVkDown);
  EXPECT_EQ(editor_->Image().scrollX, 62);
  EXPECT_EQ(editor_->Image().scrollY, 62);
  for (int k = 0; k < 20; ++k) Key(plat::kVkRight);
  EXPECT_EQ(editor_->Image().scrollX, 1000 - 640);
}

TEST_F(EditorTest, TheViewerShowsKind2FromItsColour) {
  WriteList("t", {{lists::kKind32, 2, 1, 9}});
  // Pixels blue, green, red, alpha: (8, 4, 248, 0) and (0, 252, 0, 255).
  Put("t.bin", std::string("\x08\x04\xF8\x00\x00\xFC\x00\xFF", 8));
  Put("tavlina.ini", "t t.bin t.idx t.ico t.cub\n");
  Start();
  CViewer viewer(*editor_, 0);
  ASSERT_TRUE(viewer.Open());
  EXPECT_EQ(viewer.Picture().At(0, 0), lists::Pack565(248, 4, 8));
  EXPECT_EQ(viewer.Picture().At(1, 0), lists::Pack565(0, 252, 0));
  EXPECT_EQ(plat::ClientSize(viewer.Window()).width, 2);
  EXPECT_EQ(plat::ClientSize(viewer.Window()).height, 21);
  plat::SendMessage(viewer.Window(), plat::kMsgKeyUp, plat::kVkSpace, 0);
  EXPECT_FALSE(viewer.IsOpen());
}

TEST_F(EditorTest, TheBoundingBoxKeys) {
  Start();
  struct TCase {
    int vk;
    bool shift, control;
    lists::TCube cube;
  };
  const lists::TCube start{10, 20, 0, 20, 50};
  const TCase cases[] = {
      {plat::kVkRight, false, false, {11, 20, 0, 20, 50}}, {plat::kVkRight, false, true, {20, 20, 0, 20, 50}},
      {plat::kVkLeft, true, false, {10, 20, -1, 20, 50}},  {plat::kVkUp, false, false, {10, 21, 0, 20, 50}},
      {plat::kVkUp, true, false, {10, 20, 0, 19, 50}},     {plat::kVkDown, true, true, {10, 20, 0, 30, 50}},
      {plat::kVkDown, false, false, {10, 19, 0, 20, 50}},  {plat::kVkAdd, true, false, {10, 20, 0, 20, 51}},
      {plat::kVkSubtract, false, true, {10, 20, 0, 20, 40}}, {'D', false, false, start},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.vk);
    CBoundingBox box(*editor_, 0);
    ASSERT_TRUE(box.Open());
    const_cast<lists::TCube&>(box.Cube()) = start;
    box.Key(c.vk, c.shift, c.control);
    EXPECT_EQ(box.Cube(), c.cube);
    EXPECT_TRUE(box.IsOpen());
    box.Key(plat::kVkEscape, false, false);
    EXPECT_FALSE(box.IsOpen());
  }
  // Saved with the list state.
  editor_->Finish();
  lists::TCube saved;
  lists::DecodeCube(reinterpret_cast<const uint8_t*>(Slurp("knight.cub").data()), saved);
  EXPECT_EQ(saved, start);
}

}  // namespace
}  // namespace tavlina
