// The game's display: set-up codes, present and repaint, the memory modes, flipping, the back
// buffer's nested locks and retries, and BMP pictures loaded into surfaces.
#include <gtest/gtest.h>

#include <memory>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "platform/dialogs/msgbox.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "render/direct_draw_display.h"
#include "render/screen_dissolve.h"
#include "render/sprite_engine.h"
#include "render/video_mem.h"
#include "tests/support/bmp_file.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using plat::DisplayResult;
using plat::DisplayStep;

// Tests here drive the globals gDisplay and gVideoMem, or a local display where one is enough.
// SetUpGame fills both globals and TearDown frees them, so a test that calls SetUpGame twice must
// delete the first pair itself. SetUp empties the logs and turns call recording on, which lets the
// tests compare whole logs rather than search them.
class GameDisplay : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetLogsForTest();
    SetCallRecording(true);
  }
  void TearDown() override {
    SetCallRecording(false);
    // The back buffer goes before the display, the reverse of the order in which SetUpGame makes
    // them. Tests that never call SetUpGame arrive here with null pointers, and delete does
    // nothing with those.
    delete gVideoMem;
    gVideoMem = nullptr;
    delete gDisplay;
    gDisplay = nullptr;
    HeadlessTest::TearDown();
  }
  // The default height of 400 matches the back buffer, not the 480 lines of the display mode.
  plat::Window Game(int playHeight = 400) {
    return MakeWindow("Game", 0, plat::kStyleScaled | plat::kStyleOverlapped, 640, playHeight);
  }
  // The display and the back buffer as the start-up makes them.
  void SetUpGame(plat::Window window, bool windowed, plat::PixelFormat format = plat::PixelFormat::Rgb565) {
    // The global must be set before the back buffer is made: CDirectXVideoMem takes no display
    // argument, and one made without a display never locks.
    gDisplay = new CDirectDrawDisplay(format);
    ASSERT_EQ(gDisplay->Create(window, 640, 480, 16, 0, windowed), 0);
    gVideoMem = new CDirectXVideoMem(640, 400, 2);
  }
  // Leaves the lock count as it found it. Addresses come from PixelAddress and not from a running
  // pointer, so padding at the end of a row does no harm.
  static void Fill(uint16_t pixel) {
    ASSERT_TRUE(gVideoMem->Lock());
    for (int y = 0; y < gVideoMem->GetHeight(); ++y)
      for (int x = 0; x < gVideoMem->GetWidth(); ++x) *reinterpret_cast<uint16_t*>(gVideoMem->PixelAddress(x, y)) = pixel;
    gVideoMem->Unlock();
  }
  testsupport::TempFolder folder_;
};

// Each row makes one step fail and gives the code Create must return. Clipper and surface failures
// have different codes by mode when windowed: 6 and 7 in mode 0, 8 and 9 in mode 1. The last three
// rows expect 0 because the failing step is one that set-up does not use: a window changes no
// display mode, and full screen in mode 0 needs neither clipper nor copy surface.
TEST_F(GameDisplay, SetUpCodesNameTheFailingStep) {
  struct Case {
    bool windowed;
    int mode;
    DisplayStep step;
    int code;
  } cases[] = {
      {false, 0, DisplayStep::Create, -1},          {false, 0, DisplayStep::CooperativeLevel, 1},
      {false, 0, DisplayStep::DisplayMode, 2},      {false, 0, DisplayStep::Primary, 4},
      {false, 1, DisplayStep::BackBuffer, 5},       {true, 0, DisplayStep::CooperativeLevel, 11},
      {true, 0, DisplayStep::Primary, 4},           {true, 0, DisplayStep::Clipper, 6},
      {true, 0, DisplayStep::Surface, 7},           {true, 1, DisplayStep::Clipper, 8},
      {true, 1, DisplayStep::Surface, 9},           {true, 0, DisplayStep::DisplayMode, 0},
      {false, 0, DisplayStep::Clipper, 0},          {false, 0, DisplayStep::Surface, 0},
  };
  for (const Case& c : cases) {
    plat::headless::Reset();
    // Only the first box is looked at below, so one left from an earlier row would be taken for
    // this row's.
    plat::ClearShownBoxes();
    plat::headless::FailDisplayStep(c.step);
    CDirectDrawDisplay display;
    EXPECT_EQ(display.Create(Game(), 640, 480, 16, c.mode, c.windowed), c.code)
        << "windowed " << c.windowed << " mode " << c.mode << " step " << static_cast<int>(c.step);
    // The text is compared letter by letter. The box belongs to code 11 alone; full screen fails
    // the same step with code 1 and without this notice.
    bool notice = !plat::ShownBoxes().empty() && plat::ShownBoxes()[0].text == "Can't set coooperative level";
    EXPECT_EQ(notice, c.code == 11);
  }
}

TEST_F(GameDisplay, PresentDrawsTheOverlayReleasesTheLockAndShowsTheFrame) {
  plat::Window window = Game();
  SetUpGame(window, true);
  CSpriteEngine engine(640, 400, 1, 0);
  Fill(plat::PackPixel(plat::PixelFormat::Rgb565, 255, 0, 0));
  // Present expects the back buffer locked and gives the lock back itself, which the lock count of
  // 0 below confirms.
  ASSERT_TRUE(gVideoMem->Lock());
  // Set-up and Fill may have recorded calls too; clearing here leaves only what Present does.
  ClearRecordedCalls();
  gDisplay->Present(1, gVideoMem, &engine, 5, 6, window);
  // 1280 is the pitch in bytes: 640 pixels of 2 bytes, without padding.
  EXPECT_EQ(RecordedCalls(), (std::vector<std::string>{"CSpriteEngine::DrawOverlay(1280)"}));
  EXPECT_EQ(static_cast<CDirectXVideoMem*>(gVideoMem)->GetLockCount(), 0);
  plat::Frame frame;
  ASSERT_TRUE(plat::headless::LastFrame(window, &frame));
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 400);
  // The bottom right pixel proves that the whole 640 x 400 picture arrived. Full red comes through
  // the 16-bit format unchanged.
  EXPECT_EQ(frame.At(639, 399), plat::Xrgb(255, 0, 0));
}

TEST_F(GameDisplay, NoOverlayWhileADissolveIsUp) {
  plat::Window window = Game();
  SetUpGame(window, false);
  CSpriteEngine engine(640, 400, 1, 0);
  // It is enough that gDissolve is set: Present then leaves the overlay out, although it was given
  // an engine. The lock is still released and the frame still shown.
  gDissolve = new CScreenDissolve(nullptr, 640, 400, 0);
  ASSERT_TRUE(gVideoMem->Lock());
  ClearRecordedCalls();
  uint64_t before = plat::headless::FrameCount(window);
  gDisplay->Present(0, gVideoMem, &engine, 0, 0, window);
  EXPECT_TRUE(RecordedCalls().empty());
  EXPECT_EQ(static_cast<CDirectXVideoMem*>(gVideoMem)->GetLockCount(), 0);
  EXPECT_GT(plat::headless::FrameCount(window), before);
  // TearDown does not free gDissolve, and a pointer left set would keep the overlay away in later
  // tests.
  delete gDissolve;
  gDissolve = nullptr;
}

TEST_F(GameDisplay, AFailingBlitIsLoggedAndTheFrameGoesOn) {
  plat::Window window = Game();
  SetUpGame(window, true);
  // The fault is used up by the next blit to the primary. The failure ends in the debug log and
  // not in a message box, which would stop the game.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::Primary, plat::SurfaceOp::Blt, DisplayResult::Failed);
  ASSERT_TRUE(gVideoMem->Lock());
  gDisplay->Present(0, gVideoMem, nullptr, 0, 0, window);
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{"Problems during blitting"});
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

// A failure that lasts would otherwise log a line every frame, each kept in memory.
TEST_F(GameDisplay, FailingBlitsAreLoggedOncePerRunWithACountWhenTheyWorkAgain) {
  plat::Window window = Game();
  SetUpGame(window, true);
  auto present = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      // Present releases the lock, so every frame has to take its own.
      ASSERT_TRUE(gVideoMem->Lock());
      gDisplay->Present(0, gVideoMem, nullptr, 0, 0, window);
    }
  };
  // Three of these five frames fail. The first logs the problem, the second and third are silent,
  // the fourth works and logs the count of 3, and the fifth logs nothing.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::Primary, plat::SurfaceOp::Blt, DisplayResult::Busy, 3);
  present(5);
  // One failure and then a success: the count starts again from 1, and the message says "blit" in
  // the singular.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::Primary, plat::SurfaceOp::Blt, DisplayResult::Failed, 1);
  present(2);
  // Both frames fail, so the run is still open at the end: its first failure is logged, but no
  // line with a count follows.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::Primary, plat::SurfaceOp::Blt, DisplayResult::Failed, 2);
  present(2);
  EXPECT_EQ(DebugLogLines(), (std::vector<std::string>{"Problems during blitting", "Blitting works again after 3 failed blits",
                                                       "Problems during blitting", "Blitting works again after 1 failed blit",
                                                       "Problems during blitting"}));
}

TEST_F(GameDisplay, RepaintShowsTheLastFrameAgainWhenWindowed) {
  plat::Window window = Game();
  SetUpGame(window, true);
  // The blue goes into the back buffer without a Present, so only Repaint can bring it to the
  // window.
  Fill(plat::PackPixel(plat::PixelFormat::Rgb565, 0, 0, 255));
  uint64_t before = plat::headless::FrameCount(window);
  EXPECT_EQ(gDisplay->Repaint(gVideoMem, nullptr, 0, window), 0);
  EXPECT_GT(plat::headless::FrameCount(window), before);
  plat::Frame frame;
  ASSERT_TRUE(plat::headless::LastFrame(window, &frame));
  EXPECT_EQ(frame.At(10, 399), plat::Xrgb(0, 0, 255));
  EXPECT_EQ(static_cast<CDirectXVideoMem*>(gVideoMem)->GetLockCount(), 0);

  // Full screen has no copy surface: nothing happens.
  plat::headless::Reset();
  // SetUpGame overwrites both pointers, so the windowed pair is freed here; TearDown frees the
  // full screen pair.
  delete gVideoMem;
  delete gDisplay;
  plat::Window full = Game();
  SetUpGame(full, false);
  before = plat::headless::FrameCount(full);
  // The result is 0 here as well as after a real repaint, so only the frame count tells the two
  // apart.
  EXPECT_EQ(gDisplay->Repaint(gVideoMem, nullptr, 0, full), 0);
  EXPECT_EQ(plat::headless::FrameCount(full), before);
}

TEST_F(GameDisplay, MemoryOnlyModeTouchesNoDisplay) {
  CDirectDrawDisplay display;
  // Mode -1 needs no window: the display keeps just a buffer in memory, and Lock hands out that
  // same buffer.
  ASSERT_EQ(display.Create(nullptr, 64, 32, 16, -1, 1), 0);
  EXPECT_EQ(display.GetDirectDraw(), nullptr);
  uint8_t* pixels = nullptr;
  EXPECT_EQ(display.Lock(&pixels), 0);
  EXPECT_EQ(pixels, display.GetMemoryBackBuffer());
  EXPECT_NE(pixels, nullptr);
  EXPECT_EQ(display.Flip(0), 0);
  CSoftwareVideoMem back(64, 32, 2);
  EXPECT_EQ(display.Repaint(&back, nullptr, 0, nullptr), 0);
  // There is nothing to compare; the call only has to get through with a null engine, a null
  // window and a back buffer nobody locked.
  display.Present(0, &back, nullptr, 0, 0, nullptr);
}

TEST_F(GameDisplay, FlipInModeZeroCopiesTheMemoryBufferWithOrWithoutDoubleLines) {
  plat::Window window = Game(8);
  CDirectDrawDisplay display;
  ASSERT_EQ(display.Create(window, 4, 8, 16, 0, 1), 0);
  uint8_t* memory = nullptr;
  ASSERT_EQ(display.Lock(&memory), 0);
  // Every pixel holds its row number plus one, so a row read back later names the source row it
  // came from, and 0 means never written. Rows of the memory buffer follow each other without
  // padding, 4 pixels apart.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) reinterpret_cast<uint16_t*>(memory)[y * 4 + x] = static_cast<uint16_t>(y + 1);
  display.Unlock();
  auto rows = [&] {
    plat::LockedSurface locked;
    EXPECT_EQ(display.GetPrimary()->Lock(&locked, true), DisplayResult::Ok);
    std::vector<int> out;
    // The pitch counts bytes, so the row is found on the byte pointer before the cast. Column 3 is
    // the last one, so a row copied too short would show.
    for (int y = 0; y < locked.height; ++y) out.push_back(reinterpret_cast<uint16_t*>(locked.pixels + y * locked.pitch)[3]);
    display.GetPrimary()->Unlock();
    return out;
  };
  EXPECT_EQ(display.Flip(0), 0);
  EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Wipes the result of the first flip, otherwise rows the doubled copy leaves alone would still
  // show old numbers.
  display.GetPrimary()->Fill(nullptr, 0);
  EXPECT_EQ(display.Flip(1), 0);
  // The first height / 2 - 1 rows, each twice; the rest as they were.
  EXPECT_EQ(rows(), (std::vector<int>{1, 1, 2, 2, 3, 3, 0, 0}));
}

TEST_F(GameDisplay, PageFlippingTogglesAndRestoresALostPrimaryOnce) {
  plat::Window window = Game();
  CDirectDrawDisplay display;
  ASSERT_EQ(display.Create(window, 640, 480, 16, 1, 0), 0);
  // Flip is called three times below and the toggle ends at 1 again, so not every outcome turns
  // it.
  EXPECT_EQ(display.GetFlipToggle(), 1);
  EXPECT_EQ(display.Flip(0), 0);
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::Primary, plat::SurfaceOp::Flip, DisplayResult::SurfaceLost);
  // Three results are told apart: 0 for a plain flip, 1 when the primary was lost and had to be
  // restored, and otherwise the failure's own code as an int.
  EXPECT_EQ(display.Flip(0), 1);
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::Primary, plat::SurfaceOp::Flip, DisplayResult::Failed);
  EXPECT_EQ(display.Flip(0), static_cast<int>(DisplayResult::Failed));
  EXPECT_EQ(display.GetFlipToggle(), 1);
}

TEST_F(GameDisplay, BackBufferLocksNestAndOnlyTheOutermostTouchesTheSurface) {
  plat::Window window = Game();
  SetUpGame(window, true);
  auto* back = static_cast<CDirectXVideoMem*>(gVideoMem);
  EXPECT_EQ(back->GetBuffer(), nullptr);
  EXPECT_EQ(back->GetPitch(), 0);
  ASSERT_TRUE(back->Lock());
  ASSERT_TRUE(back->Lock());
  back->Unlock();
  // One of the two locks is still held, so the address from the first Lock must stay valid.
  EXPECT_NE(back->GetBuffer(), nullptr);
  EXPECT_TRUE(back->GetSurface()->IsLocked());
  // Pixel (3, 2) lies two rows down and 3 * 2 = 6 bytes in.
  EXPECT_EQ(back->PixelAddress(3, 2), back->GetBuffer() + 2 * back->GetPitch() + 6);
  back->Unlock();
  EXPECT_EQ(back->GetBuffer(), nullptr);
  EXPECT_FALSE(back->GetSurface()->IsLocked());
  back->Unlock();  // without a lock: the count stays at 0
  EXPECT_EQ(back->GetLockCount(), 0);
  // Had the Unlock without a lock taken the count to -1, this Lock would bring it to 0 and not to
  // 1.
  ASSERT_TRUE(back->Lock());
  EXPECT_EQ(back->GetLockCount(), 1);
  back->Unlock();
}

TEST_F(GameDisplay, BackBufferLockRetriesWhileDrawingAndRestoresOnce) {
  plat::Window window = Game();
  // Comes before SetUpGame so that the back buffer's surface is made with it: 640 * 2 + 64 = 1344
  // bytes a row.
  plat::headless::SetSurfacePitchPadding(64);
  SetUpGame(window, true);
  auto* back = static_cast<CDirectXVideoMem*>(gVideoMem);
  EXPECT_EQ(back->GetSurface()->Pitch(), 1280 + 64);
  // The counter is global and other tests may have moved it, so only the difference is checked.
  int waits = gVideoMemWaits.load();
  // Two answers of "still drawing" cost two waits and two log lines; the third attempt gets the
  // lock.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::SystemMemory, plat::SurfaceOp::Lock, DisplayResult::StillDrawing, 2);
  ASSERT_TRUE(back->Lock());
  EXPECT_EQ(back->GetPitch(), 1280 + 64);
  back->Unlock();
  EXPECT_EQ(gVideoMemWaits.load(), waits + 2);
  EXPECT_EQ(DebugLogLines(), (std::vector<std::string>{"I am waiting for vilmo", "I am waiting for vilmo"}));

  // Lost once: the surface is restored and the second attempt succeeds.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::SystemMemory, plat::SurfaceOp::Lock, DisplayResult::SurfaceLost);
  EXPECT_TRUE(back->Lock());
  back->Unlock();
  // Lost again straight after the restore: Lock gives up instead of looping. It leaves no buffer,
  // no pitch and a count of 0, so the caller owes no Unlock.
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::SystemMemory, plat::SurfaceOp::Lock, DisplayResult::SurfaceLost, 2);
  EXPECT_FALSE(back->Lock());
  EXPECT_EQ(back->GetBuffer(), nullptr);
  EXPECT_EQ(back->GetPitch(), 0);
  EXPECT_EQ(back->GetLockCount(), 0);
}

TEST_F(GameDisplay, ABackBufferWithoutADisplayNeverLocks) {
  // gDisplay is still null here, as this test never calls SetUpGame.
  CDirectXVideoMem back(640, 400, 2);
  EXPECT_FALSE(back.Lock());
  EXPECT_EQ(back.GetBuffer(), nullptr);
  EXPECT_EQ(back.GetLockCount(), 0);
}

TEST_F(GameDisplay, SoftwareBufferIsAlignedWithRowOffsets) {
  CSoftwareVideoMem back(33, 5, 2);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(back.GetBuffer()) % 32, 0u);
  // Only the start of the buffer is aligned to 32. The pitch is exactly 33 * 2 = 66, so later rows
  // need not be aligned.
  EXPECT_EQ(back.GetPitch(), 66);
  EXPECT_TRUE(back.Lock());
  EXPECT_EQ(back.PixelAddress(4, 3), back.GetBuffer() + 3 * 66 + 8);
  back.Unlock();
  // Unlike CDirectXVideoMem, the software buffer keeps its address when unlocked.
  EXPECT_NE(back.GetBuffer(), nullptr);
}

TEST_F(GameDisplay, BitmapsLoadIntoSurfacesScaledAndStretched) {
  plat::Window window = Game();
  SetUpGame(window, true, plat::PixelFormat::Rgb555);
  // Left half red, right half blue, 4 x 2.
  ASSERT_TRUE(testsupport::PutBmp("pic.bmp", 4, 2, [](int x, int) { return x < 2 ? 0xFF0000u : 0x0000FFu; }));
  // A width and height of 0 mean the picture's own size.
  auto own = LoadBitmapToSurface(gDisplay->GetDirectDraw(), "pic.bmp", 0, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Width(), 4);
  EXPECT_EQ(own->Height(), 2);
  auto scaled = LoadBitmapToSurface(gDisplay->GetDirectDraw(), "pic.bmp", 8, 6);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->Width(), 8);
  EXPECT_EQ(scaled->Height(), 6);
  plat::LockedSurface locked;
  ASSERT_EQ(scaled->Lock(&locked, true), DisplayResult::Ok);
  // Captures locked by reference, so after the later own->Lock the same helper reads the other
  // surface.
  auto at = [&](int x, int y) { return reinterpret_cast<uint16_t*>(locked.pixels + y * locked.pitch)[x]; };
  // Going from 4 to 8 columns doubles each one: column 3 comes from source column 1, red, and
  // column 4 from source column 2, blue.
  EXPECT_EQ(at(3, 5), plat::PackPixel(plat::PixelFormat::Rgb555, 255, 0, 0));
  EXPECT_EQ(at(4, 0), plat::PackPixel(plat::PixelFormat::Rgb555, 0, 0, 255));
  scaled->Unlock();
  EXPECT_EQ(LoadBitmapToSurface(gDisplay->GetDirectDraw(), "missing.bmp", 0, 0), nullptr);
  EXPECT_EQ(LoadBitmapToSurface(nullptr, "pic.bmp", 0, 0), nullptr);

  // The right half of the picture stretched over a surface.
  plat::Bitmap16 bitmap;
  ASSERT_EQ(plat::LoadBmp("pic.bmp", plat::PixelFormat::Rgb555, 0, 0, &bitmap), plat::BmpError::None);
  // Takes the 2 x 2 blue part starting at column 2 and spreads it over the 4 x 2 surface, so pixel
  // (0, 0) turns from red to blue.
  EXPECT_EQ(CopyBitmapToSurface(own.get(), &bitmap, 2, 0, 2, 2), DisplayResult::Ok);
  ASSERT_EQ(own->Lock(&locked, true), DisplayResult::Ok);
  EXPECT_EQ(at(0, 0), plat::PackPixel(plat::PixelFormat::Rgb555, 0, 0, 255));
  own->Unlock();
  EXPECT_EQ(CopyBitmapToSurface(nullptr, &bitmap, 0, 0, 0, 0), DisplayResult::Failed);
  EXPECT_EQ(CopyBitmapToSurface(own.get(), nullptr, 0, 0, 0, 0), DisplayResult::Failed);
  EXPECT_EQ(ReloadBitmap(own.get(), "pic.bmp"), DisplayResult::Ok);
  EXPECT_EQ(ReloadBitmap(own.get(), "missing.bmp"), DisplayResult::Failed);
}

TEST_F(GameDisplay, MatchColourGivesTheSurfaceWordAndKeepsThePixel) {
  plat::Window window = Game();
  SetUpGame(window, true);
  std::unique_ptr<plat::Surface> surface;
  ASSERT_EQ(gDisplay->GetDirectDraw()->CreateSurface(4, 4, plat::SurfaceKind::Offscreen, &surface), DisplayResult::Ok);
  // A known word in every pixel, to show below whether MatchColour put back what it overwrote.
  surface->Fill(nullptr, 0x1234);
  EXPECT_EQ(MatchColour(surface.get(), 0x0000FF), 0xF800u);  // red as 0x00BBGGRR
  // With kInvalidColour nothing is written and the pixel's present word comes back. Getting 0x1234
  // also proves that the call before it restored the pixel.
  EXPECT_EQ(MatchColour(surface.get(), kInvalidColour), 0x1234u);
  plat::headless::InjectSurfaceFault(plat::SurfaceKind::Offscreen, plat::SurfaceOp::Lock, DisplayResult::Failed);
  // A surface that cannot be locked gives kInvalidColour, so callers must not take that value for
  // a pixel.
  EXPECT_EQ(MatchColour(surface.get(), 0), kInvalidColour);
}

}  // namespace
