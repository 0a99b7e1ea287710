// Profiling slots, the frame-rate texts and box, and screen captures with their converter.
#include <gtest/gtest.h>

#include <memory>

#include "core/options_record.h"
#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "render/screen_size.h"
#include "render/video_mem.h"
#include "shell/profiling.h"
#include "tests/shell/game_fixture.h"

namespace {

// Checks the profiling slots, the frame-rate figures and the screen captures on a clock that moves
// only when a test advances it, so the expected times are exact. SetUp resets the profiling state
// before each test, which lets capture numbers begin at 0. Capture tests call Screen to put a
// software buffer in gVideoMem, capture it and read the file back; the last test also watches the
// converter through starter_.
class Profiling : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    plat::SetClockSource(&clock_);
    ResetProfilingForTest();
    InitProfiling();
  }
  void TearDown() override {
    delete gVideoMem;
    gVideoMem = nullptr;
    GameTest::TearDown();
  }
  // A software back buffer of the screen size holding the pixels, row after row.
  void Screen(int width, int height, const std::vector<uint16_t>& pixels = {}) {
    gScreenWidth = width;
    gScreenHeight = height;
    delete gVideoMem;
    gVideoMem = new CSoftwareVideoMem(width, height, 2);
    // Pixel i lands in column i % width of row i / width. The list may be shorter than the screen
    // but must not be longer, or the rows would run past the buffer.
    for (size_t i = 0; i < pixels.size(); ++i)
      *reinterpret_cast<uint16_t*>(gVideoMem->PixelAddress(static_cast<int>(i % width), static_cast<int>(i / width))) =
          pixels[i];
  }
  plat::VirtualClock clock_{1000};
};

TEST_F(Profiling, SlotMeansFoldEverySampleIntoTheStartingOne) {
  ProfileStart(3);
  clock_.Advance(10);
  ProfileEnd(3);
  // The starting zero counts as a sample: (0 + 10) / 2 = 5, then (0 + 10 + 20) / 3 = 10. Halving
  // the old mean with each new sample would give 12.5 instead.
  EXPECT_EQ(FormatProfileSlot(3), "Count for event 3 is 5 ms");
  ProfileStart(3);
  clock_.Advance(20);
  ProfileEnd(3);
  EXPECT_EQ(FormatProfileSlot(3), "Count for event 3 is 10 ms");
  ProfileStart(4);
  clock_.Advance(1);
  ProfileEnd(4);
  ProfileStart(4);
  ProfileEnd(4);
  // Samples of 1 and 0 ms give (0 + 1 + 0) / 3. The long tail is the double nearest to one third,
  // printed with twenty digits.
  EXPECT_EQ(FormatProfileSlot(4), "Count for event 4 is 0.33333333333333331483 ms");
  EXPECT_EQ(FormatProfileSlot(0), "Count for event 0 is 0 ms");
}

TEST_F(Profiling, FrameRateTextAndBox) {
  FrameRateSample();  // the first frame starts both clocks
  for (int i = 0; i < 10; ++i) {
    clock_.Advance(50);
    FrameRateTick();
  }
  // Ten frames in 10 * 50 = 500 ms make 20 a second. The box works from gFrameCount over the whole
  // time instead: 50 frames in the same 500 ms make 100.
  EXPECT_STREQ(FrameRateText(), "20.000000 FPS");
  gFrameCount = 50;
  ShowFrameRateBox();
  ASSERT_FALSE(plat::ShownBoxes().empty());
  EXPECT_EQ(plat::ShownBoxes().back().caption, "Message");
  EXPECT_EQ(plat::ShownBoxes().back().text, "FPS : 100.000000");
  // Ten frames within one millisecond keep the old text; no time at all gives 0 frames a second.
  for (int i = 0; i < 10; ++i) FrameRateTick();
  EXPECT_STREQ(FrameRateText(), "20.000000 FPS");
  ResetProfilingForTest();
  ShowFrameRateBox();
  EXPECT_EQ(plat::ShownBoxes().back().text, "FPS : 0.000000");
}

TEST_F(Profiling, CaptureNamesHaveEightDigits) {
  EXPECT_EQ(CaptureName(0), "capture\\00000000.tga");
  EXPECT_EQ(CaptureName(12345), "capture\\00012345.tga");
  // Only the last eight digits are kept, so numbers 100000000 apart share a file name.
  EXPECT_EQ(CaptureName(123456789), "capture\\23456789.tga");
}

TEST_F(Profiling, ACaptureIsATopDownTwentyFourBitTga) {
  Screen(640, 400);
  *reinterpret_cast<uint16_t*>(gVideoMem->PixelAddress(0, 0)) = 0xF800;
  *reinterpret_cast<uint16_t*>(gVideoMem->PixelAddress(639, 399)) = 0x001F;
  gOptions.rgb565 = 1;
  CaptureScreen();
  EXPECT_EQ(CaptureCount(), 1);
  std::string file = testsupport::Slurp("capture/00000000.tga");
  ASSERT_EQ(file.size(), 18u + 640 * 400 * 3);
  // The length is passed because the bytes contain zeros, at which a plain literal would end.
  EXPECT_EQ(file.substr(0, 18), std::string("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x02\x90\x01\x18\x20", 18));
  // Pixels are stored blue first, so the red one at the top left follows the header as 00 00 F8,
  // and the blue one at the bottom right ends the file. Rows therefore run from the top without
  // padding.
  EXPECT_EQ(file.substr(18, 3), std::string("\x00\x00\xF8", 3));
  EXPECT_EQ(file.substr(file.size() - 3), std::string("\xF8\x00\x00", 3));
  CaptureScreen();
  EXPECT_TRUE(plat::FileExists("capture/00000001.tga"));
}

TEST_F(Profiling, CapturePixelsConvertByFormat) {
  // Each channel is shifted up to eight bits with its low bits left zero: 31 << 3 is F8, and the
  // six-bit green of 565 gives 63 << 2, FC. White thus never becomes FF.
  struct Case {
    int rgb565;
    uint16_t pixel;
    std::string bgr;
  } cases[] = {
      {1, 0xFFFF, "\xF8\xFC\xF8"}, {1, 0xF800, std::string("\x00\x00\xF8", 3)}, {1, 0x07E0, std::string("\x00\xFC\x00", 3)},
      {0, 0x7FFF, "\xF8\xF8\xF8"}, {0, 0x7C00, std::string("\x00\x00\xF8", 3)}, {0, 0x03E0, std::string("\x00\xF8\x00", 3)},
  };
  // Follows the capture number, which goes up by one with each file written.
  int n = 0;
  for (const Case& c : cases) {
    Screen(1, 1, {c.pixel});
    gOptions.rgb565 = c.rgb565;
    CaptureScreen();
    EXPECT_EQ(testsupport::Slurp(CaptureName(n++)).substr(18), c.bgr) << std::hex << c.pixel;
  }
}

TEST_F(Profiling, AnUnwritableCaptureIsSkipped) {
  Screen(2, 2);
  ASSERT_TRUE(testsupport::Put("capture", "a file where the folder would be"));
  testing::internal::CaptureStderr();
  CaptureScreen();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write to capture\\00000000.tga\n");
  // A failed write does not use up its number, so the next capture would try the same name.
  EXPECT_EQ(CaptureCount(), 0);
}

// After every hundredth capture the converter runs; its captures go once it succeeded.
TEST_F(Profiling, TheConverterRunsEveryHundredCaptures) {
  // The second round starts again at number 0 and overwrites the files the refused round left, so
  // the folder can end empty.
  for (bool succeeds : {false, true}) {
    ResetProfilingForTest();
    starter_ = {};
    starter_.refuse = !succeeds;
    Screen(4, 2);
    // The converter starts during the 101st call, when a hundred captures are already counted.
    for (int i = 0; i < 101; ++i) {
      gCaptureRequested = 1;
      CaptureFrame();
      EXPECT_EQ(gCaptureRequested, 0);
      if (i < 100) {
        EXPECT_TRUE(starter_.started.empty());
      }
    }
    // The starter records a refused start as well, so one entry is expected in both rounds.
    ASSERT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(starter_.started[0].program, "alchemy.exe");
    EXPECT_EQ(starter_.started[0].args, (std::vector<std::string>{"-j", "-o", "capture\\*.tga"}));
    EXPECT_EQ(starter_.started[0].folder, "");
    EXPECT_EQ(plat::ListFolder("capture").size(), succeeds ? 0u : 101u);
    // Deleting the files does not set the numbering back.
    EXPECT_EQ(CaptureCount(), 101);
    plat::ClearShownBoxes();
  }
}

}  // namespace
