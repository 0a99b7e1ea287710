// The editor's off-screen pictures and TGA files: error pixels and alpha, the bitmap's pitch,
// the view, automatic selection, clipped writes, clamped selections; TGA round trips with
// exact headers, row orders and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tools/tavlina2/targa_files.h"
#include "tools/tavlina2/window.h"

namespace tavlina2 {
namespace {

using testsupport::Put;
using testsupport::Slurp;

// A 24-bit picture of w x h with one pixel set per (x, y, b, g, r).
struct Pixel {
  int x, y;
  uint8_t b, g, r;
};
// Pixels not listed stay black. They are written before any bitmap exists, because CreateBitmap
// ends the writing.
std::unique_ptr<CWindow16> Picture(int w, int h, const std::vector<Pixel>& pixels = {}) {
  auto window = std::make_unique<CWindow16>();
  window->SetSize(w, h);
  for (const Pixel& p : pixels) {
    uint8_t bgr[3] = {p.b, p.g, p.r};
    window->WritePixels(p.x, p.y, bgr, 3);
  }
  return window;
}

// Returns the boxes shown since the last call as "caption: text" and forgets them, so each check
// sees just its own boxes.
std::vector<std::string> Boxes() {
  std::vector<std::string> texts;
  for (const auto& box : plat::ShownBoxes()) texts.push_back(box.caption + ": " + box.text);
  plat::ClearShownBoxes();
  return texts;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boxes are answered without waiting for a user, which would otherwise stop a test that
    // provokes an error.
    plat::SetAnswerBoxesAtOnce(true);
    plat::ClearShownBoxes();
  }
  void TearDown() override {
    plat::SetAnswerBoxesAtOnce(false);
    // The answering switch and the replace fault outlive the fixture, so they are put back for the
    // tests that follow.
    plat::SetReplaceFaultForTest(0);
  }
  testsupport::TempFolder folder_;
};

TEST_F(WindowTest, ErrorPixelsAndTheirFix) {
  auto window = Picture(3, 1, {{0, 0, 7, 3, 7}, {1, 0, 0, 0, 8}, {2, 0, 0, 0, 0}});
  window->SetErrorColour(255, 0, 0);
  window->SetViewSize(3, 1);
  // A pixel that comes out as 0 in 5-6-5 is drawn in the error colour. Blue 7, green 3 and red 7
  // lose all their bits (7 >> 3 = 0, 3 >> 2 = 0), while red 8 gives 1 << 11 = 0x0800. True black
  // counts as an error pixel too.
  EXPECT_EQ(window->ViewPixels(), (std::vector<uint16_t>{0xF800, 0x0800, 0xF800}));
  window->SetErrorColour(0, 0, 0);
  EXPECT_EQ(window->ViewPixels(), (std::vector<uint16_t>{0x0000, 0x0800, 0x0000}));
  window->FixErrors();
  // White would stand out as 0xFFFF if the fix had left an error pixel behind.
  window->SetErrorColour(255, 255, 255);
  EXPECT_EQ(window->ViewPixels(), (std::vector<uint16_t>{0x0800, 0x0800, 0x0800}));
  // The fix changes the stored picture and not just the view: red becomes 8, the smallest value
  // that survives the conversion.
  EXPECT_EQ(window->PixelAddress(0, 0)[2], 8);
}

TEST_F(WindowTest, AlphaShownOrIgnored) {
  CWindow32 window;
  window.SetSize(2, 1);
  // Four bytes a pixel: blue, green, red, alpha.
  const uint8_t pixels[] = {255, 255, 255, 128, 10, 20, 30, 0};
  window.WritePixels(0, 0, pixels, sizeof pixels);
  window.SetViewSize(2, 1);
  // Alpha is ignored at first. The second pixel is red 30 >> 3 = 3, green 20 >> 2 = 5 and blue 10
  // >> 3 = 1, packed as 0x18A1, although its alpha is 0.
  EXPECT_EQ(window.ViewPixels(), (std::vector<uint16_t>{0xFFFF, 0x18A1}));
  window.SetIgnoreAlpha(false);
  window.SetErrorColour(0, 255, 0);
  // With alpha in use, 128 dims white to about half, and a pixel of alpha 0 is drawn in the error
  // colour, here green.
  EXPECT_EQ(window.ViewPixels(), (std::vector<uint16_t>{0x7BEF, 0x07E0}));
}

TEST_F(WindowTest, PitchViewAndScroll) {
  auto odd = Picture(3, 2);
  ASSERT_TRUE(odd->CreateBitmap());
  // The pitch is counted in pixels: a row of 3 is padded to 4, so two rows of 2-byte pixels take
  // 16 bytes.
  EXPECT_EQ(odd->Bitmap().Pitch(), 4);
  EXPECT_EQ(odd->Bitmap().ByteSize(), 16u);
  // A small picture in a large view: white beside and below, no scrolling.
  auto small = Picture(100, 100, {{99, 99, 255, 255, 255}});
  small->SetViewSize(640, 480);
  small->ScrollBy(50, 50);
  EXPECT_EQ(small->ScrollX(), 0);
  std::vector<uint16_t> view = small->ViewPixels();
  ASSERT_EQ(view.size(), 640u * 480u);
  EXPECT_EQ(view[0], 0);
  // The view is one array of rows 640 wide, so point (x, y) is at y * 640 + x.
  EXPECT_EQ(view[99 * 640 + 99], 0xFFFF);
  EXPECT_EQ(view[0 * 640 + 100], 0xFFFF);
  EXPECT_EQ(view[100 * 640 + 0], 0xFFFF);
  // A large one scrolls within its bounds.
  auto large = Picture(700, 500, {{60, 20, 0, 0, 255}});
  large->SetViewSize(640, 480);
  // The picture exceeds the view by 700 - 640 = 60 and 500 - 480 = 20. A step of 100 stops at 60,
  // and one of -5 stays at 0.
  large->ScrollBy(100, -5);
  EXPECT_EQ(large->ScrollX(), 60);
  EXPECT_EQ(large->ScrollY(), 0);
  // Counted from the clamped place and not from the 100 asked for: 60 - 10 = 50, while 0 + 25
  // stops at 20.
  large->ScrollBy(-10, 25);
  EXPECT_EQ(large->ScrollX(), 50);
  EXPECT_EQ(large->ScrollY(), 20);
  // Picture point (60, 20), scrolled by (50, 20), falls on view point (10, 0).
  EXPECT_EQ(large->ViewPixels()[10], 0xF800);
}

TEST_F(WindowTest, WritesAreClippedAndEndWithTheBitmap) {
  auto window = Picture(2, 2);
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  window->WritePixels(-1, 0, bytes, 9);  // the first pixel's bytes fall before the start
  // The run starts at byte -3, so 1, 2, 3 are lost and the rest land from byte 0 on. The later
  // bytes are not shifted to make up for the loss.
  EXPECT_EQ(std::vector<uint8_t>(window->Pixels().begin(), window->Pixels().begin() + 6),
            (std::vector<uint8_t>{4, 5, 6, 7, 8, 9}));
  window->WritePixels(1, 1, bytes, 9);  // cut at the end
  // Pixel (1, 1) starts at (1 * 2 + 1) * 3 = 9, which leaves room for 3 of the 12 bytes.
  EXPECT_EQ(window->Pixels()[9], 1);
  EXPECT_EQ(window->Pixels()[11], 3);
  window->WritePixels(0, 5, bytes, 9);  // wholly outside
  window->WritePixels(0, -5, bytes, 9);
  EXPECT_EQ(window->Pixels().size(), 12u);
  window->CreateBitmap();
  window->WritePixels(0, 0, bytes, 3);
  // Once the bitmap exists, a write is ignored: the 4 from the first write is still there.
  EXPECT_EQ(window->Pixels()[0], 4);
  // Column 2 of a picture 2 wide gives null; it does not run on into the next row.
  EXPECT_EQ(window->PixelAddress(2, 0), nullptr);
}

TEST_F(WindowTest, AutomaticSelection) {
  // The expected selection holds the smallest x and y, then the largest, both inclusive. A
  // negative first value stands for no selection at all.
  struct Case {
    const char* what;
    std::vector<Pixel> pixels;
    int x, y;
    TSelection expected;
  } cases[] = {
      {"a lone pixel", {{4, 4, 9, 9, 9}}, 4, 4, {4, 4, 4, 4}},
      {"black all around", {}, 3, 3, {3, 3, 3, 3}},
      {"a sprite grown from its middle", {{2, 2, 1, 0, 0}, {3, 2, 1, 0, 0}, {3, 3, 1, 0, 0}, {3, 4, 1, 0, 0}, {4, 4, 1, 0, 0}},
       3, 3, {2, 2, 4, 4}},
      {"a diagonal neighbour is not joined", {{4, 4, 9, 9, 9}, {5, 5, 9, 9, 9}}, 4, 4, {4, 4, 4, 4}},
      {"up to the edges", {{0, 0, 1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, 1}, {7, 1, 1, 1, 1}, {2, 1, 1, 1, 1},
                           {3, 1, 1, 1, 1}, {4, 1, 1, 1, 1}, {5, 1, 1, 1, 1}, {6, 1, 1, 1, 1}},
       1, 1, {0, 0, 7, 1}},
      {"a point outside the picture selects nothing", {{4, 4, 9, 9, 9}}, 9, 4, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = Picture(8, 8, c.pixels);
    window->SetViewSize(8, 8);
    window->AutoSelect(c.x, c.y);
    if (c.expected.x1 < 0) {
      EXPECT_FALSE(window->SelectionShown());
      continue;
    }
    ASSERT_TRUE(window->SelectionShown());
    const TSelection& s = window->Selection();
    EXPECT_EQ(std::vector<int>({s.MinX(), s.MinY(), s.MaxX(), s.MaxY()}),
              std::vector<int>({c.expected.x1, c.expected.y1, c.expected.x2, c.expected.y2}));
  }
  // Content of a 32-bit picture is its alpha.
  CWindow32 alpha;
  alpha.SetSize(3, 1);
  const uint8_t pixels[] = {0, 0, 0, 1, 0, 0, 0, 0, 255, 255, 255, 0};
  alpha.WritePixels(0, 0, pixels, sizeof pixels);
  alpha.SetViewSize(3, 1);
  // The clicked middle pixel has alpha 0, yet the selection reaches its left neighbour, which is
  // black with alpha 1. The white pixel on the right has alpha 0 and stays out, so colour plays no
  // part.
  alpha.AutoSelect(1, 0);
  EXPECT_EQ(alpha.Selection().MinX(), 0);
  EXPECT_EQ(alpha.Selection().MaxX(), 1);
}

TEST_F(WindowTest, SelectionsStayInsideThePicture) {
  auto window = Picture(10, 5, {{9, 4, 1, 2, 3}});
  window->SetSelectionStart(30, -4);
  window->SetSelectionEnd(-7, 50);
  const TSelection& s = window->Selection();
  // The corners are clamped to (9, 0) and (0, 4), then read in sorted order.
  EXPECT_EQ(std::vector<int>({s.MinX(), s.MinY(), s.MaxX(), s.MaxY()}), std::vector<int>({0, 0, 9, 4}));
  std::vector<uint8_t> row(30);
  EXPECT_TRUE(window->ReadSelectionRow(4, row.data()));
  // Three bytes a pixel put x = 9 at byte 27, with its blue value first.
  EXPECT_EQ(row[27], 1);
  // The selection has rows 0 to 4, so asking for row 5 is refused.
  EXPECT_FALSE(window->ReadSelectionRow(5, row.data()));
  // A picture without a size has no pixel to clamp a corner to, so nothing gets selected.
  CWindow16 empty;
  empty.SetSelectionStart(0, 0);
  empty.SetSelectionEnd(3, 3);
  EXPECT_FALSE(empty.SelectionShown());
  EXPECT_FALSE(empty.ReadSelectionRow(0, row.data()));
}

TEST_F(WindowTest, TargaHeaderAndRoundTrips) {
  auto window = Picture(3, 2, {{0, 0, 1, 2, 3}, {2, 1, 4, 5, 6}});
  std::vector<uint8_t> bytes = EncodeWindowTarga(*window);
  const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 0x18, 0x30};
  // An 18-byte header, then 3 x 2 pixels of 3 bytes.
  ASSERT_EQ(bytes.size(), 18u + 18u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18), header);
  ASSERT_TRUE(WriteTarga(*window, "out.tga"));
  auto read = ReadTarga("out.tga");
  ASSERT_NE(read, nullptr);
  // The type follows the file's bits per pixel: 24 is read as kType16 and 32, below, as kType32.
  EXPECT_EQ(read->GetType(), CWindow::kType16);
  EXPECT_EQ(read->Pixels(), window->Pixels());

  CWindow32 alpha;
  alpha.SetSize(2, 2);
  const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  alpha.WritePixels(0, 0, pixels, sizeof pixels);
  ASSERT_TRUE(WriteTarga(alpha, "alpha.tga"));
  EXPECT_EQ(Slurp("alpha.tga")[16], 32);
  read = ReadTarga("alpha.tga");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetType(), CWindow::kType32);
  EXPECT_EQ(read->Pixels(), alpha.Pixels());

  // A bottom-first file with an identification field comes out top first.
  std::string file(18, '\0');
  // The length of the "id!" that follows the header. A reader that did not skip it would take
  // those three bytes for the first pixel.
  file[0] = 3;
  file[2] = 2;
  file[12] = 1;
  file[14] = 2;
  file[16] = 24;
  file += "id!";
  file += std::string("\x01\x01\x01", 3) + std::string("\x02\x02\x02", 3);
  Put("bottom.tga", file);
  read = ReadTarga("bottom.tga");
  ASSERT_NE(read, nullptr);
  // Byte 17 was left 0, so the row of 1s stored first is the bottom one and ends up last.
  EXPECT_EQ(read->Pixels(), (std::vector<uint8_t>{2, 2, 2, 1, 1, 1}));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowTest, TargaRefusalsAndShortFiles) {
  // Builds a header with rows stored top first. Sizes are split low byte first: 5000 is 0x1388,
  // stored as 0x88, 0x13.
  auto header = [](uint8_t type, uint8_t bpp, int w, int h) {
    std::string file(18, '\0');
    file[2] = static_cast<char>(type);
    file[12] = static_cast<char>(w & 0xFF);
    file[13] = static_cast<char>(w >> 8);
    file[14] = static_cast<char>(h & 0xFF);
    file[15] = static_cast<char>(h >> 8);
    file[16] = static_cast<char>(bpp);
    file[17] = 0x20;
    return file;
  };
  // The first case has all its 8 pixel bytes, so only the depth can be the reason for refusal. The
  // next three end after the header and still get their own message, so the header is judged
  // before any pixels are read. The last is shorter than a header.
  struct Case {
    std::string file;
    const char* box;
  } cases[] = {
      {header(2, 16, 2, 2) + std::string(8, 'x'), "Sorry: Cannot handle 16 bpp tgas"},
      {header(10, 24, 2, 2), "Sorry: Cannot handle compressed tgas"},
      {header(1, 8, 2, 2), "Sorry: Cannot handle colour-mapped tgas"},
      {header(2, 24, 5000, 2), "Sorry: Cannot handle tgas of 5000 x 2 (1 to 4096 a side)"},
      {std::string(10, '\0'), "LoadTarga: File reading error"},
  };
  for (const Case& c : cases) {
    Put("bad.tga", c.file);
    EXPECT_EQ(ReadTarga("bad.tga"), nullptr) << c.box;
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
  }
  EXPECT_EQ(ReadTarga("missing.tga"), nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"LoadTarga: File reading error"});
  // A short read keeps the rows read; the rest is black.
  Put("short.tga", header(2, 24, 2, 2) + "abcdefg");
  auto read = ReadTarga("short.tga");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"LoadTarga: File reading error"});
  // 7 of the 12 bytes are there: one row of 6 and a single byte of the second. The picture is
  // returned in spite of the error box.
  EXPECT_EQ(std::string(read->Pixels().begin(), read->Pixels().end()), std::string("abcdefg") + std::string(5, '\0'));
  // A save that fails keeps the old file.
  Put("keep.tga", "old");
  // Makes the replacing of the old file fail. TearDown switches this off again.
  plat::SetReplaceFaultForTest(2);
  EXPECT_FALSE(WriteTarga(*read, "keep.tga"));
  EXPECT_EQ(Slurp("keep.tga"), "old");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Cannot write keep.tga"});
}

}  // namespace
}  // namespace tavlina2
