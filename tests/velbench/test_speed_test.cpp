// The speed test's shell: the tiles cut from the book, the test sprite, the rate over 20 frames
// on a virtual clock, the two boxes, the keys and the mouse offset, the refusals of a book it
// cannot use and of texture memory too small, the processor probe's white light, the run
// without a board, a whole run closed as a user closes it, the hit test and the display.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "core/call_log.h"
#include "core/targa.h"
#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/pixels.h"
#include "platform/random.h"
#include "platform/raster/raster.h"
#include "render/image_routines.h"
#include "render/light_blend.h"
#include "render/light_manager.h"
#include "render/sprite_cache.h"
#include "render/sprite_engine.h"
#include "sample/book_page.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/velbench/bench_display.h"
#include "tools/velbench/hit_test.h"
#include "tools/velbench/speed_test.h"

namespace {

namespace raster = plat::raster;
using velbench::CSpeedTest;

// A picture whose every pixel differs: blue x, green y, red x + 3 y.
std::vector<uint8_t> Picture(int width, int height) {
  // Three bytes a pixel, rows from y = 0 without padding. The casts keep the value modulo 256, so
  // column 300 has the blue value 44.
  std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x + 3 * y);
    }
  return bgr;
}

TEST(BookTiles, TileKIsTheBooksBlockAtItsRowAndColumn) {
  // At 640 the tiles fill the row exactly. The width of 700 leaves 60 unused columns and catches
  // code that steps by 640 and not by the picture's real width.
  for (int width : {640, 700}) {
    const std::vector<uint8_t> bgr = Picture(width, 448);
    for (int is565 : {1, 0}) {
      std::vector<uint16_t> tiles(static_cast<size_t>(velbench::kBookTiles) * kTilePixels);
      velbench::CutBookTiles(bgr, width, is565, tiles.data());
      struct Probe {
        int k, x, y;
      };
      for (Probe p : {Probe{0, 0, 0}, Probe{9, 63, 0}, Probe{10, 0, 0}, Probe{37, 12, 50},
                      Probe{69, 63, 63}}) {
        // Ten tiles stand in a row, so tile 37 is column 7 of row 3, and its pixel 12, 50 is the
        // book's 460, 242. Probes 9 and 10 lie on both sides of a row's end, and 69 is the last
        // tile.
        const int px = 64 * (p.k % 10) + p.x, py = 64 * (p.k / 10) + p.y;
        const uint8_t* b = &bgr[(static_cast<size_t>(py) * width + px) * 3];
        // For that pixel blue is 204, green 242 and red 162 after wrapping. As 565 this packs to
        // 20, 60 and 25, or 42905; as 555 green has one bit less and gives 30, and the result is
        // 21465.
        const uint16_t expected =
            is565 ? static_cast<uint16_t>((b[2] >> 3) << 11 | (b[1] >> 2) << 5 | b[0] >> 3)
                  : static_cast<uint16_t>((b[2] >> 3) << 10 | (b[1] >> 3) << 5 | b[0] >> 3);
        EXPECT_EQ(tiles[static_cast<size_t>(p.k) * kTilePixels + p.y * 64 + p.x], expected)
            << "width " << width << " 565 " << is565 << " tile " << p.k;
      }
    }
  }
}

TEST(BookTiles, TheTestSpriteHasRowRFromColumnR) {
  const std::vector<uint16_t> pixels = velbench::TestSpritePixels();
  TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), 340, 340));
  ASSERT_EQ(sprite->Width(), 340);
  ASSERT_EQ(sprite->Height(), 340);
  int r = 0;
  // The loop follows the sprite's own row table to its end, and r counts along, since the column
  // and length of each run depend on the row: row 0 has 340 pixels and row 339 just one.
  for (TRleRow row = sprite->FirstRow(); row.Entry() < sprite->RowTableEnd(); row = row.Next(), ++r) {
    ASSERT_EQ(row.RunCount(), 1) << r;
    EXPECT_EQ(row.Run(0).x, r);
    EXPECT_EQ(row.Run(0).length, 340 - r);
    EXPECT_EQ(sprite->RowPixels16(row)[0], 0x0031);
  }
  // Without this, a table that ended early would pass unnoticed.
  EXPECT_EQ(r, 340);
}

// Gives each test a fresh simulated board and a usable book in a temporary folder. The raster, the
// shown boxes, the clock and the two pixel flags are shared by the whole process, so the fixture
// sets them before a test and resets or restores them after it.
class SpeedTest : public testsupport::HeadlessTest {
 protected:
  static constexpr uint32_t kLowest = 0x20000;
  void SetUp() override {
    HeadlessTest::SetUp();
    raster::Reset();
    // A board that is present, with its lowest texture address at 0x20000 and 2 MiB of texture
    // memory.
    raster::SetBoard({true, kLowest, 2u << 20});
    plat::ClearShownBoxes();
    // Saved before any test runs, because a test's own SetUp call probes the processor and some
    // tests set the flag by hand.
    savedMmx_ = gMmxFlag;
    saved565_ = gPixelFormat565;
    gPixelFormat565 = 1;
    WriteBook(640, 448);
  }
  void TearDown() override {
    // The clock a test installs is a local variable, already destroyed by now, so its pointer has
    // to go before anything here could ask for the time.
    plat::SetClockSource(nullptr);
    SetCallRecording(false);
    gMmxFlag = savedMmx_;
    gPixelFormat565 = saved565_;
    raster::Reset();
    HeadlessTest::TearDown();
  }
  static void WriteBook(int width, int height) {
    // The assertion leaves only this helper; the calling test goes on.
    const std::vector<uint8_t> bgr = Picture(width, height);
    ASSERT_EQ(SaveTarga(bgr.data(), width, height, "book.tga"), 0);
  }
  static void Frames(CSpeedTest& test, int n) {
    for (int i = 0; i < n; ++i) test.BenchFrame();
  }
  // Returns the texts in the order the boxes were shown and checks on the way that each caption is
  // empty.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const plat::BoxRecord& box : plat::ShownBoxes()) {
      EXPECT_EQ(box.caption, "");
      texts.push_back(box.text);
    }
    return texts;
  }

  testsupport::TempFolder folder_;
  int savedMmx_ = 1;
  int saved565_ = 0;
};

TEST_F(SpeedTest, TheTilesComeFromTheBookAndTheValuesFromTheSeededGenerator) {
  CSpeedTest test;
  test.SetUp();
  ASSERT_EQ(test.InitRaster(), 0);
  const std::vector<uint8_t> bgr = Picture(640, 448);
  std::vector<uint16_t> expected(static_cast<size_t>(velbench::kBookTiles) * kTilePixels);
  velbench::CutBookTiles(bgr, 640, 1, expected.data());
  for (int k = 0; k < velbench::kBookTiles; ++k)
    ASSERT_TRUE(std::equal(test.GetTile(k), test.GetTile(k) + kTilePixels,
                           expected.begin() + static_cast<long>(k) * kTilePixels))
        << k;
  // The tiles beyond the book's own stay all zero.
  for (int k = velbench::kBookTiles; k < velbench::kTileCount; ++k)
    ASSERT_TRUE(std::all_of(test.GetTile(k), test.GetTile(k) + kTilePixels,
                            [](uint16_t p) { return p == 0; }))
        << k;
  // Seeding again replays the sequence. Each tile takes the lowest bit of exactly one draw, in
  // tile order, so a single extra draw in the program would shift the values after it.
  plat::SeedRandom(velbench::kRandomSeed);
  for (int k = 0; k < velbench::kTileCount; ++k) ASSERT_EQ(test.GetTileValue(k), plat::Random() & 1) << k;
}

TEST_F(SpeedTest, TheRateIsTakenOverTwentyFramesFromTheStartOfTheProgram) {
  // The clock counts milliseconds and moves only when the test sets it, which makes the rates
  // exact.
  plat::VirtualClock clock(0);
  plat::SetClockSource(&clock);
  CSpeedTest test;
  test.SetUp();
  clock.Set(400);  // set-up counts towards the first rate
  ASSERT_EQ(test.InitRaster(), 0);
  Frames(test, 19);
  EXPECT_EQ(test.GetRateText(), "");
  // The twentieth frame comes at 1000, so the rate is 20 frames in one second. Had the count
  // started after set-up at 400, it would read 33.333333.
  clock.Set(1000);
  Frames(test, 1);
  EXPECT_EQ(test.GetRateText(), "20.000000 FPS");
  Frames(test, 19);
  // Time alone changes nothing; the text is renewed only by each twentieth frame.
  clock.Set(2000);
  EXPECT_EQ(test.GetRateText(), "20.000000 FPS");
  Frames(test, 1);
  EXPECT_EQ(test.GetRateText(), "20.000000 FPS");
  // Only the time since the last reading counts: 20 frames in 500 milliseconds make 40 a second.
  clock.Set(2500);
  Frames(test, 20);
  EXPECT_EQ(test.GetRateText(), "40.000000 FPS");
}

TEST_F(SpeedTest, TheBoxesShowTheRateAndTheTextureTraffic) {
  CSpeedTest test;
  test.SetUp();
  ASSERT_EQ(test.InitRaster(), 0);
  Frames(test, 5);
  // Read while the raster is still up. The boxes come after ShutdownRaster and must show the same
  // number, so the program has to keep its counts past the shutdown.
  const int uploads = test.GetTextures()->GetUploads();
  EXPECT_EQ(test.GetTextures()->GetRequests(), 5 * 80);
  test.ShutdownRaster();
  test.ShowResults();
  // Fewer than 20 frames: the first box is empty.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "", std::to_string(uploads) + " uploads, 400 requests"}));
  // One frame makes 80 requests, so a higher count means that later frames uploaded textures
  // again.
  EXPECT_GT(uploads, 80);
}

TEST_F(SpeedTest, KeysActOnKeyDown) {
  CSpeedTest test;
  test.SetUp();
  ASSERT_TRUE(test.CreateMainWindow(plat::ShowMode::Normal));
  ASSERT_EQ(test.InitRaster(), 0);
  plat::Window window = test.GetWindow();
  CTileRenderer* tiles = test.GetEngine()->GetTileRenderer();
  // Test mode 1 sets the refresh periods to 0 every frame; keypad minus stops that.
  tiles->SetRefresh(8, 1);
  test.DrawBenchFrame();
  EXPECT_EQ(tiles->GetRefreshPeriod(), 0);
  plat::SendMessage(window, plat::kMsgKeyUp, plat::kVkSubtract, 0);
  EXPECT_EQ(test.GetTestMode(), 1) << "key releases do nothing";
  plat::SendMessage(window, plat::kMsgKeyDown, plat::kVkSubtract, 0);
  EXPECT_EQ(test.GetTestMode(), 0);
  // Now in mode 0, the same setting must survive, for tiles and sprites alike, over two frames.
  tiles->SetRefresh(8, 1);
  test.GetEngine()->GetSpriteCache()->SetRefreshPeriod(4);
  test.DrawBenchFrame();
  test.DrawBenchFrame();
  EXPECT_EQ(tiles->GetRefreshPeriod(), 8);
  EXPECT_EQ(test.GetEngine()->GetSpriteCache()->GetRefreshPeriod(), 4);

  // Keypad plus: ambient mode 0 (full light) with the ambient colour red.
  SetCallRecording(true);
  plat::SendMessage(window, plat::kMsgKeyDown, plat::kVkAdd, 0);
  EXPECT_EQ(test.GetEngine()->GetLightManager()->GetAmbientMode(), kAmbientFull);
  EXPECT_EQ(RecordedCalls(), (std::vector<std::string>{"CSpriteEngine::SetAmbient(0,1,0,0)"}));

  // The space bar toggles: two presses bring the flag back to 1.
  EXPECT_EQ(test.GetSpaceFlag(), 1);
  plat::SendMessage(window, plat::kMsgKeyDown, plat::kVkSpace, 0);
  EXPECT_EQ(test.GetSpaceFlag(), 0);
  plat::SendMessage(window, plat::kMsgKeyDown, plat::kVkSpace, 0);
  EXPECT_EQ(test.GetSpaceFlag(), 1);
}

TEST_F(SpeedTest, TheMouseWithShiftSetsTheOffsetFromTheViewCentre) {
  CSpeedTest test;
  ASSERT_TRUE(test.CreateMainWindow(plat::ShowMode::Normal));
  plat::Window window = test.GetWindow();
  struct Case {
    uint32_t message;
    plat::WParam flags;
    int x, y;
    float offsetX, offsetY;
  };
  // The offset is x - 320 and 240 - y, so upwards is positive: 400, 100 gives 80 and 140. The
  // cases share one object and their order matters. The second has no shift and the fifth is a
  // button press, not a release or a move, so both expect the values left by the case before.
  const Case cases[] = {
      {plat::kMsgMouseMove, plat::kMkShift, 400, 100, 80, 140},
      {plat::kMsgMouseMove, 0, 10, 10, 80, 140},
      {plat::kMsgLButtonUp, plat::kMkShift, 320, 240, 0, 0},
      {plat::kMsgRButtonUp, plat::kMkShift | plat::kMkRButton, 0, 479, -320, -239},
      {plat::kMsgLButtonDown, plat::kMkShift, 600, 600, -320, -239},
  };
  for (const Case& c : cases) {
    plat::SendMessage(window, c.message, c.flags, plat::MakeLParam(c.x, c.y));
    EXPECT_EQ(test.GetOffsetX(), c.offsetX) << c.message << " at " << c.x;
    EXPECT_EQ(test.GetOffsetY(), c.offsetY) << c.message << " at " << c.x;
  }
}

TEST_F(SpeedTest, ABookItCannotUseStopsTheProgramBeforeAnyFrame) {
  struct Case {
    const char* what;
    int width, height, bits;  // bits 0: no file
  };
  const Case cases[] = {
      {"missing", 0, 0, 0},
      {"narrower than 640", 639, 448, 24},
      {"lower than 448", 640, 447, 24},
      {"not 24-bit", 640, 448, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture has already written a good book, which must go first or the missing case would
    // find it.
    plat::RemoveFile("book.tga");
    if (c.bits == 24) WriteBook(c.width, c.height);
    if (c.bits == 16) {
      std::vector<uint8_t> bytes = EncodeTarga(Picture(c.width, c.height).data(), c.width, c.height);
      // Byte 16 of a Targa header is the number of bits a pixel. Only the header is changed; the
      // data behind it still has 24 bits.
      bytes[16] = 16;
      ASSERT_TRUE(plat::WriteWholeFile("book.tga", bytes.data(), bytes.size()));
    }
    plat::ClearShownBoxes();
    // The triangle counter belongs to the process, so it starts from zero for each case.
    raster::Reset();
    raster::SetBoard({true, kLowest, 2u << 20});
    CSpeedTest test;
    EXPECT_EQ(test.Run(plat::ShowMode::Normal), 1);
    // Has to stop the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(plat::ShownBoxes().empty());
    EXPECT_EQ(plat::ShownBoxes().back().text, velbench::kBookError);
    EXPECT_EQ(plat::ShownBoxes().back().caption, "");
    EXPECT_EQ(raster::GetCounters().triangles, 0);
    // The window must be gone as well, not just the run ended with code 1.
    EXPECT_FALSE(plat::IsWindow(test.GetWindow()));
  }
}

TEST_F(SpeedTest, TextureMemorySmallerThanTheLastZonesBlockRunsAsWithoutABoard) {
  // 64 << 10 is 65536 bytes, half of the 131072 the message asks for. InitRaster still returns 0:
  // the program tells the user and goes on without textures.
  raster::SetBoard({true, kLowest, 64 << 10});
  raster::SetRecording(true);
  CSpeedTest test;
  test.SetUp();
  ASSERT_EQ(test.InitRaster(), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "Texture memory of 65536 bytes is too small (at least 131072 are needed)"}));
  EXPECT_EQ(test.GetTextures(), nullptr);
  // Start-up itself makes some calls, so the count before the frames is the measure, not zero.
  const size_t calls = raster::RecordedCalls().size();
  Frames(test, 3);
  EXPECT_EQ(raster::RecordedCalls().size(), calls) << "no 3-D call in the frames";
}

TEST_F(SpeedTest, WithoutABoardNoThreeDCallIsMadeAndBothCountsAreZero) {
  raster::SetBoard({false, 0, 0});
  raster::SetRecording(true);
  CSpeedTest test;
  test.SetUp();
  ASSERT_EQ(test.InitRaster(), 0);
  // More than 20 frames, so the first box has a rate to show.
  Frames(test, 25);
  test.ShutdownRaster();
  test.ShowResults();
  std::vector<raster::Op> ops;
  for (const raster::Call& call : raster::RecordedCalls()) ops.push_back(call.op);
  // The query finds no board; the shutdown closes what Init opened.
  EXPECT_EQ(ops, (std::vector<raster::Op>{raster::Op::Init, raster::Op::QueryHardware,
                                          raster::Op::Shutdown}));
  ASSERT_EQ(BoxTexts().size(), 2u);
  // This runs on the real clock. Frames that draw nothing can take less than a millisecond for all
  // twenty, and dividing by zero time prints as inf.
  EXPECT_TRUE(std::regex_match(BoxTexts()[0], std::regex("[0-9]+\\.[0-9]{6} FPS|inf FPS")));
  EXPECT_EQ(BoxTexts()[1], "0 uploads, 0 requests");
}

TEST_F(SpeedTest, WithoutMmxTheLightIsWhiteAndTheLightTablesArePlain) {
  for (int mmx : {1, 0}) {
    SCOPED_TRACE(mmx);
    // Set before InitRaster, which chooses the light mode and the blend table from it.
    gMmxFlag = mmx;
    CSpeedTest test;  // SetUp would probe the processor
    ASSERT_EQ(test.InitRaster(), 0);
    test.BenchFrame();
    EXPECT_EQ(test.GetEngine()->GetLightManager()->GetLightColourMode(), mmx ? kLightColoured : kLightWhite);
    EXPECT_EQ(gLightBlendTable.spans[0] == LightSpanGrey565, mmx == 0);
    // The green noise light: grey samples without MMX, green ones with it.
    bool grey = true, green = false;
    const TTileSlot& slot = test.GetEngine()->GetTileRenderer()->GetSlot(3, 2);
    for (int i = 0; i < 9; ++i) {
      const TLightSample& s = slot.mesh->GetSamples()[i];
      grey = grey && s.red == s.green && s.green == s.blue;
      green = green || s.green > s.red;
    }
    EXPECT_EQ(grey, mmx == 0);
    EXPECT_EQ(green, mmx == 1);
    // Closes the raster before the next round opens it again with the other flag.
    test.ShutdownRaster();
  }
}

// A whole run closed by the user once enough frames were drawn, as the timer finds them.
CSpeedTest* gRunning = nullptr;
plat::Frame gShown;
void CloseWhenEnoughFrames(plat::Window, uint32_t, uint32_t, uint32_t) {
  // 640 * 25 is 16000 triangles, the drawing of 25 frames, which is enough for at least one rate.
  // The null check makes later ticks do nothing once the close has been sent.
  if (raster::GetCounters().triangles < 640 * 25 || !gRunning) return;
  // The picture is copied before the close, because the window no longer exists when Run returns.
  plat::headless::LastFrame(gRunning->GetWindow(), &gShown);
  plat::headless::Close(gRunning->GetWindow());
  gRunning = nullptr;
}

TEST_F(SpeedTest, AWholeRunShowsTheLitBookAndEndsWithTheTwoBoxes) {
  // The generator's own book.
  sample::CSampleOutput art;
  sample::AddBookPage(art);
  ASSERT_TRUE(art.WriteChanged(".", nullptr));
  CSpeedTest test;
  gRunning = &test;
  // Started before Run, which doesn't return until the window is closed.
  ASSERT_NE(plat::SetTimer(nullptr, 0, 5, CloseWhenEnoughFrames), 0u);
  EXPECT_EQ(test.Run(plat::ShowMode::Normal), 0);
  // Null proves that the callback closed the window and the run didn't end by some other way.
  EXPECT_EQ(gRunning, nullptr);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(std::regex_match(texts[0], std::regex("[0-9]+\\.[0-9]{6} FPS"))) << texts[0];
  std::smatch counts;
  ASSERT_TRUE(std::regex_match(texts[1], counts, std::regex("([0-9]+) uploads, ([0-9]+) requests")));
  // Only whole frames may be counted, each with 80 requests.
  EXPECT_EQ(std::stoi(counts[2]) % 80, 0);
  EXPECT_GE(std::stoi(counts[2]), 80 * 25);
  // The window showed the front buffer above, white below.
  ASSERT_EQ(gShown.width, 640);
  ASSERT_EQ(gShown.height, 640);
  const uint16_t* front = raster::FrontBuffer();
  for (int y : {0, 100, 300, 479})
    for (int x : {0, 250, 639})
      EXPECT_EQ(gShown.At(x, y), plat::ExpandPixel(plat::PixelFormat::Rgb565, front[y * 640 + x]));
  // A lit pixel in the book, so that the comparison above can't pass on an entirely black picture.
  EXPECT_NE(front[100 * 640 + 250], 0);
  // Row 600 lies below the 480 rows of the front buffer.
  EXPECT_EQ(gShown.At(320, 600), 0xFFFFFFu);
}

TEST(HitTest, APointOrASegmentAgainstTheSquareWhileSwitchedOn) {
  velbench::CHitTest hit;
  // Mode 3 leaves the test switched off, so even the centre point counts as a miss; mode 1
  // switches it on.
  hit.SetFromTestMode(3);
  EXPECT_FALSE(hit.IsEnabled());
  EXPECT_EQ(hit.PointInSquare(0, 0, 10), 0) << "mode 3 keeps it off";
  hit.SetFromTestMode(1);
  // A start point, a direction, a length, and the result expected for a square around the origin
  // that reaches 10 to each side.
  struct Case {
    float x0, y0, dx, dy, length;
    int hits;
  };
  // With length 5 the second segment ends at -15, short of the edge at -10. The descending
  // diagonal from -20, -5 is already at y = -15 when it reaches x = -10. The last case has no
  // direction at all and must be judged as a point.
  const Case cases[] = {
      {-20, 0, 1, 0, 40, 1},     // straight through
      {-20, 0, 1, 0, 5, 0},      // stops short
      {-20, 15, 1, 0, 40, 0},    // parallel to x, above the square
      {5, -20, 0, 1, 40, 1},     // parallel to y, inside the x range
      {-20, -20, 1, 1, 40, 1},   // diagonal through the corner region
      {-20, -5, 1, -1, 40, 0},   // diagonal that misses
      {20, 0, 1, 0, 40, 0},      // pointing away
      {0, 0, 0, 0, 1, 1},        // a point inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(hit.SegmentCrossesSquare(c.x0, c.y0, c.dx, c.dy, c.length, 10), c.hits)
        << c.x0 << "," << c.y0 << " along " << c.dx << "," << c.dy;
  // The edge belongs to the square: the corner 10, -10 is a hit, while 10.5 is outside.
  EXPECT_EQ(hit.PointInSquare(10, -10, 10), 1);
  EXPECT_EQ(hit.PointInSquare(10.5f, 0, 10), 0);
}

class BenchDisplay : public testsupport::HeadlessTest {};

TEST_F(BenchDisplay, SetUpCodesNameTheFailingStep) {
  plat::Window window = MakeWindow("Bench", 0, plat::kStyleOverlapped, 640, 480);
  struct Case {
    plat::DisplayStep step;
    int code;
  };
  const Case cases[] = {{plat::DisplayStep::Create, -1},     {plat::DisplayStep::CooperativeLevel, 1},
                        {plat::DisplayStep::DisplayMode, 2}, {plat::DisplayStep::Primary, 4},
                        {plat::DisplayStep::BackBuffer, 5},  {plat::DisplayStep::Clipper, 6}};
  // Each round makes one step fail and clears the fault afterwards, so that the next round gets as
  // far as its own step.
  for (const Case& c : cases) {
    plat::headless::FailDisplayStep(c.step);
    velbench::CBenchDisplay display;
    EXPECT_EQ(display.Create(window, 640, 480, 16), c.code);
    plat::headless::FailDisplayStep(c.step, plat::DisplayResult::Ok);
  }
}

TEST_F(BenchDisplay, TheBackBufferLocksFlipsAndComesBackOnceWhenLost) {
  plat::Window window = MakeWindow("Bench", 0, plat::kStyleOverlapped, 640, 480);
  velbench::CBenchDisplay display;
  ASSERT_EQ(display.Create(window, 640, 480, 16), 0);
  EXPECT_EQ(display.GetBytesPerPixel(), 2);
  EXPECT_EQ(display.Is565(), 1);
  uint8_t* pixels = display.Lock();
  ASSERT_NE(pixels, nullptr);
  // 640 pixels of 2 bytes need 1280 bytes; the pitch may be larger, so rows must be stepped by it
  // and not by the width.
  EXPECT_GE(display.GetPitch(), 1280);
  display.Unlock();
  EXPECT_EQ(display.Flip(1), 0);
  // Lost once: restored and locked; lost again after the restore: nothing.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::BackBuffer, plat::SurfaceOp::Lock,
                                     plat::DisplayResult::SurfaceLost, 1);
  ASSERT_NE(display.Lock(), nullptr);
  display.Unlock();
  // The fault count is now 2, so the second attempt fails too. Lock gives up with null and doesn't
  // try for ever.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::BackBuffer, plat::SurfaceOp::Lock,
                                     plat::DisplayResult::SurfaceLost, 2);
  EXPECT_EQ(display.Lock(), nullptr);
  std::unique_ptr<plat::Surface> plain = display.CreatePlainSurface(64, 32);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Width(), 64);
  // After Destroy the display answers with null and can still be asked.
  display.Destroy();
  EXPECT_EQ(display.GetPrimary(), nullptr);
  EXPECT_EQ(display.Lock(), nullptr);
}

}  // namespace
