// The display: set-up steps and their failures, lock and present in both pixel formats,
// still-drawing and lost surfaces, scaled and clipped blits, flipping.
#include <gtest/gtest.h>

#include <memory>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/pixels.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;

class Displays : public testsupport::HeadlessTest {
 protected:
  // The 640 by 400 asked for here is the size the windowed tests expect back from the primary and
  // from the shown frame.
  Window Game() { return MakeWindow("Game", 0, kStylePopup | kStyleScaled, 640, 400); }
};

// The set-up order of the game's display, stopping at the first failing step.
struct Rig {
  // Declared before the surfaces so that it is destroyed after them: members go in reverse order
  // of declaration.
  std::unique_ptr<Display> display;
  std::unique_ptr<Surface> primary;
  std::unique_ptr<Surface> back;
  // Means something only while ok is false; a set-up that succeeds leaves it at its initial value.
  DisplayStep failedAt{};
  bool ok = false;
};

// Stops at the first step that fails and returns what was made so far, still owned by the Rig.
// backBuffers is both the number asked for and the switch for the back buffer check.
Rig SetUpDisplay(Window window, bool fullScreen, int backBuffers) {
  Rig s;
  // Notes the step only when it failed and turns the result into a bool, so that each line below
  // can return early.
  auto step = [&](DisplayStep at, DisplayResult result) {
    if (result != DisplayResult::Ok) s.failedAt = at;
    return result == DisplayResult::Ok;
  };
  if (!step(DisplayStep::Create, Display::Create(PixelFormat::Rgb565, &s.display))) return s;
  if (!step(DisplayStep::CooperativeLevel, s.display->SetCooperativeLevel(window, fullScreen))) return s;
  // Only full screen sets a mode; a windowed display answers SetDisplayMode with Failed, which
  // would end the set-up here.
  if (fullScreen && !step(DisplayStep::DisplayMode, s.display->SetDisplayMode(640, 480, 16))) return s;
  if (!step(DisplayStep::Primary, s.display->CreatePrimary(backBuffers, &s.primary))) return s;
  // This step has no result code of its own: the primary was created, and a null back buffer is
  // the only sign of failure, so the step is noted by hand.
  if (backBuffers && !s.primary->AttachedBackBuffer()) {
    s.failedAt = DisplayStep::BackBuffer;
    return s;
  }
  if (!fullScreen && !step(DisplayStep::Clipper, s.display->CreateClipper(window))) return s;
  // Stays 640 by 400 in full screen too, where the primary has 480 lines.
  if (!step(DisplayStep::Surface, s.display->CreateSurface(640, 400, SurfaceKind::SystemMemory, &s.back)))
    return s;
  s.ok = true;
  return s;
}

TEST_F(Displays, EachSetUpStepCanFailOnItsOwn) {
  struct Case {
    bool fullScreen;
    int backBuffers;
    DisplayStep fail;
  };
  // Each step is paired with flags under which SetUpDisplay reaches it: DisplayMode needs full
  // screen, BackBuffer needs a count of 1, Clipper needs a window. With other flags the injected
  // failure would never be met and ok would be true.
  const Case cases[] = {
      {true, 0, DisplayStep::Create},  {true, 0, DisplayStep::CooperativeLevel}, {true, 0, DisplayStep::DisplayMode},
      {true, 0, DisplayStep::Primary}, {true, 1, DisplayStep::BackBuffer},       {false, 0, DisplayStep::CooperativeLevel},
      {false, 0, DisplayStep::Primary}, {false, 0, DisplayStep::Clipper},        {false, 0, DisplayStep::Surface},
  };
  for (const Case& c : cases) {
    headless::Reset();
    Window window = Game();
    headless::FailDisplayStep(c.fail);
    Rig s = SetUpDisplay(window, c.fullScreen, c.backBuffers);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.failedAt, c.fail) << static_cast<int>(c.fail);
    // Setting the step back to Ok takes the failure away. The second set-up runs on the same
    // window while the half-built first one is still alive, so its leftovers must not get in the
    // way.
    headless::FailDisplayStep(c.fail, DisplayResult::Ok);
    Rig again = SetUpDisplay(window, c.fullScreen, c.backBuffers);
    EXPECT_TRUE(again.ok) << static_cast<int>(c.fail);
  }
}

TEST_F(Displays, WindowedNeverChangesTheModeAndFullScreenCoversTheDesktopUntilReleased) {
  Window window = Game();
  std::unique_ptr<Display> display;
  ASSERT_EQ(Display::Create(PixelFormat::Rgb555, &display), DisplayResult::Ok);
  ASSERT_EQ(display->SetCooperativeLevel(window, false), DisplayResult::Ok);
  EXPECT_EQ(display->SetDisplayMode(640, 480, 16), DisplayResult::Failed);
  EXPECT_FALSE(headless::IsFullScreen(window));
  std::unique_ptr<Surface> primary;
  ASSERT_EQ(display->CreatePrimary(0, &primary), DisplayResult::Ok);
  EXPECT_EQ(primary->Width(), 640);
  EXPECT_EQ(primary->Height(), 400);  // the client, not the 480 lines asked for

  // Larger than both the mode and the client, so that a covered desktop (1280) cannot be mistaken
  // for either (640).
  headless::SetDesktopSize({1280, 1024});
  // The same display moves from windowed to full screen. The mode has to be set before the new
  // primary is made, since the primary takes its 480 lines from it.
  ASSERT_EQ(display->SetCooperativeLevel(window, true), DisplayResult::Ok);
  // An unusable depth is told apart from a call that is out of place: Unsupported here, Failed in
  // the windowed case above.
  EXPECT_EQ(display->SetDisplayMode(640, 480, 24), DisplayResult::Unsupported);
  ASSERT_EQ(display->SetDisplayMode(640, 480, 16), DisplayResult::Ok);
  ASSERT_EQ(display->CreatePrimary(0, &primary), DisplayResult::Ok);
  EXPECT_EQ(primary->Height(), 480);
  EXPECT_TRUE(headless::IsFullScreen(window));
  // Three sizes hold at once: the primary is 480 lines high, the real window is 1280 wide, and the
  // client size the program sees is still 400 high.
  EXPECT_EQ(headless::RealSize(window).width, 1280);
  EXPECT_EQ(ClientSize(window).height, 400);
  // Releasing the display is enough to leave full screen, even though the primary made from it is
  // still held.
  display.reset();
  EXPECT_FALSE(headless::IsFullScreen(window));
  headless::SetDisplayAvailable(false);
  EXPECT_EQ(Display::Create(PixelFormat::Rgb565, &display), DisplayResult::Failed);
}

TEST_F(Displays, LockedBackBufferBlitsToThePrimaryAndIsPresentedInBothFormats) {
  for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
    headless::Reset();
    headless::SetSurfacePitchPadding(64);  // callers must follow the pitch
    Window window = Game();
    std::unique_ptr<Display> display;
    Display::Create(format, &display);
    display->SetCooperativeLevel(window, false);
    std::unique_ptr<Surface> primary, back;
    ASSERT_EQ(display->CreatePrimary(0, &primary), DisplayResult::Ok);
    ASSERT_EQ(display->CreateSurface(640, 400, SurfaceKind::SystemMemory, &back), DisplayResult::Ok);

    LockedSurface locked;
    ASSERT_EQ(back->Lock(&locked), DisplayResult::Ok);
    // The pitch counts bytes: 640 pixels of 2 bytes plus the padding of 64 is 1344.
    EXPECT_EQ(locked.pitch, 640 * 2 + 64);
    LockedSurface again;
    EXPECT_EQ(back->Lock(&again), DisplayResult::Busy);  // nesting is the caller's
    // A locked surface cannot be the source of a blit either, so Unlock has to come before the
    // blit to the primary.
    EXPECT_EQ(primary->Blt(nullptr, *back, nullptr, kBltAsync), DisplayResult::Busy);
    const uint16_t red = PackPixel(format, 255, 0, 0);
    const uint16_t grey = PackPixel(format, 132, 130, 132);
    for (int y = 0; y < 400; ++y) {
      // The offset is added to the byte pointer before the cast; added to a uint16_t pointer it
      // would go twice as far.
      auto* row = reinterpret_cast<uint16_t*>(locked.pixels + y * locked.pitch);
      for (int x = 0; x < 640; ++x) row[x] = x < 320 ? red : grey;
    }
    ASSERT_EQ(back->Unlock(), DisplayResult::Ok);
    EXPECT_EQ(back->Unlock(), DisplayResult::Failed);
    EXPECT_EQ(headless::FrameCount(window), 0u);  // nothing shown until it reaches the primary
    ASSERT_EQ(primary->Blt(nullptr, *back, nullptr, kBltAsync), DisplayResult::Ok);

    Frame frame;
    ASSERT_TRUE(headless::LastFrame(window, &frame));
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 400);
    EXPECT_EQ(frame.At(0, 0), 0xFF0000u);
    // Five or six bits cannot hold every 8-bit value, so the grey is compared with its packed form
    // widened again, not with the three numbers given to PackPixel.
    EXPECT_EQ(frame.At(639, 399), ExpandPixel(format, grey));
    // A paint of the window does not put its own surface over the display's picture.
    InvalidateWindow(window, true);
    Pump();
    ASSERT_TRUE(headless::LastFrame(window, &frame));
    EXPECT_EQ(frame.At(0, 0), 0xFF0000u);
    // Still the one frame from the blit: the paint presented nothing, not even the same picture
    // again.
    EXPECT_EQ(headless::FrameCount(window), 1u);
  }
}

TEST_F(Displays, PixelsWidenWithFullChannelsKept) {
  // The highest value of a channel must widen to 255. Shifting alone would turn the six green bits
  // 63 into 252 and five bits 31 into 248.
  EXPECT_EQ(ExpandPixel(PixelFormat::Rgb565, 0xFFFF), 0xFFFFFFu);
  EXPECT_EQ(ExpandPixel(PixelFormat::Rgb555, 0x7FFF), 0xFFFFFFu);
  EXPECT_EQ(ExpandPixel(PixelFormat::Rgb565, 0x07E0), 0x00FF00u);
  EXPECT_EQ(ExpandPixel(PixelFormat::Rgb555, 0x03E0), 0x00FF00u);
  EXPECT_EQ(ExpandPixel(PixelFormat::Rgb555, 0x7C00), 0xFF0000u);
  EXPECT_EQ(PackPixel(PixelFormat::Rgb565, 255, 255, 255), 0xFFFF);
  EXPECT_EQ(PackPixel(PixelFormat::Rgb555, 255, 255, 255), 0x7FFF);
  for (PixelFormat format : {PixelFormat::Rgb565, PixelFormat::Rgb555}) {
    uint16_t pixels[3] = {PackPixel(format, 8, 16, 24), PackPixel(format, 200, 100, 50), 0};
    uint32_t wide[3];
    // The three 16-bit pixels make up the 6 bytes passed here. The whole row is held against
    // ExpandPixel, so the two conversions cannot drift apart.
    ConvertTo32(pixels, 6, format, wide, 3, 3, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wide[i], ExpandPixel(format, pixels[i]));
  }
}

TEST_F(Displays, StillDrawingIsRetriedAndLostSurfacesStayLostUntilRestored) {
  Window window = Game();
  Rig s = SetUpDisplay(window, false, 0);
  ASSERT_TRUE(s.ok);
  // With a count of 2, two Lock calls answer StillDrawing and the third succeeds, which makes
  // waits end at 2.
  headless::InjectSurfaceFault(SurfaceKind::SystemMemory, SurfaceOp::Lock, DisplayResult::StillDrawing, 2);
  LockedSurface locked;
  int waits = 0;
  DisplayResult result;
  while ((result = s.back->Lock(&locked)) == DisplayResult::StillDrawing) ++waits;
  EXPECT_EQ(result, DisplayResult::Ok);
  EXPECT_EQ(waits, 2);
  s.back->Unlock();

  headless::InjectSurfaceFault(SurfaceKind::SystemMemory, SurfaceOp::Lock, DisplayResult::SurfaceLost);
  EXPECT_EQ(s.back->Lock(&locked), DisplayResult::SurfaceLost);
  EXPECT_TRUE(s.back->IsLost());
  EXPECT_EQ(s.back->Lock(&locked), DisplayResult::SurfaceLost);  // until restored
  // The primary itself is intact; the lost source alone makes the blit report the loss.
  EXPECT_EQ(s.primary->Blt(nullptr, *s.back, nullptr, kBltAsync), DisplayResult::SurfaceLost);
  EXPECT_EQ(s.back->Restore(), DisplayResult::Ok);
  EXPECT_EQ(s.back->Lock(&locked), DisplayResult::Ok);
  s.back->Unlock();

  // A blit that waits is not told "still drawing"; the next one that does not wait is.
  headless::InjectSurfaceFault(SurfaceKind::Primary, SurfaceOp::Blt, DisplayResult::StillDrawing);
  EXPECT_EQ(s.primary->Blt(nullptr, *s.back, nullptr, kBltWait), DisplayResult::Ok);
  // The waiting blit did not use up the injected result, so this call still gets it, and only the
  // one after goes through.
  EXPECT_EQ(s.primary->Blt(nullptr, *s.back, nullptr, kBltAsync), DisplayResult::StillDrawing);
  EXPECT_EQ(s.primary->Blt(nullptr, *s.back, nullptr, kBltAsync), DisplayResult::Ok);
  headless::InjectSurfaceFault(SurfaceKind::Primary, SurfaceOp::Blt, DisplayResult::Failed);
  EXPECT_EQ(s.primary->Blt(nullptr, *s.back, nullptr, kBltAsync), DisplayResult::Failed);
}

TEST_F(Displays, BlitsScaleByNearestNeighbourAndClipToTheTarget) {
  Window window = Game();
  Rig s = SetUpDisplay(window, false, 0);
  ASSERT_TRUE(s.ok);
  // A 2 x 2 picture of four pixel values.
  const uint16_t picture[4] = {1, 2, 3, 4};
  std::unique_ptr<Surface> small;
  ASSERT_EQ(s.display->CreateSurfaceFrom(2, 2, picture, &small), DisplayResult::Ok);
  Rect corner{636, 396, 644, 404};  // 8 x 8, half of it outside the 640 x 400 primary
  ASSERT_EQ(s.primary->Blt(&corner, *small, nullptr, kBltAsync), DisplayResult::Ok);
  LockedSurface locked;
  ASSERT_EQ(s.primary->Lock(&locked), DisplayResult::Ok);
  // Reads through whatever locked describes at the time, as it is captured by reference: first the
  // primary, later the back surface. Valid only between Lock and Unlock.
  auto at = [&](int x, int y) { return reinterpret_cast<uint16_t*>(locked.pixels + y * locked.pitch)[x]; };
  // Each source pixel covers 4 x 4 target pixels, so x 636 to 639 gives (x - 636) * 2 / 8 = 0. The
  // scale comes from the whole rectangle; scaled to the visible 4 x 4 part, (639, 399) would show
  // 4.
  EXPECT_EQ(at(636, 396), 1);
  EXPECT_EQ(at(639, 399), 1);  // the top-left quarter of the scaled picture
  EXPECT_EQ(at(635, 396), 0);
  s.primary->Unlock();
  // One column more than the picture has: a source rectangle is refused, not clipped as the target
  // is.
  Rect bad{0, 0, 3, 2};
  EXPECT_EQ(s.primary->Blt(nullptr, *small, &bad, kBltAsync), DisplayResult::InvalidParams);
  // Doubles the width only: columns 0 and 1 show source column 0, columns 2 and 3 show column 1,
  // so (3, 1) is the fourth value.
  Rect stretched{0, 0, 4, 2};
  ASSERT_EQ(s.back->Blt(&stretched, *small, nullptr, kBltWait), DisplayResult::Ok);
  ASSERT_EQ(s.back->Lock(&locked), DisplayResult::Ok);
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(1, 0), 1);
  EXPECT_EQ(at(2, 0), 2);
  EXPECT_EQ(at(3, 1), 4);
  s.back->Unlock();
}

TEST_F(Displays, FlippingShowsTheBackBufferAndPresentsFromAnyThread) {
  Window window = Game();
  Rig s = SetUpDisplay(window, true, 1);
  ASSERT_TRUE(s.ok);
  Surface* back = s.primary->AttachedBackBuffer();
  ASSERT_NE(back, nullptr);
  uint16_t white = PackPixel(PixelFormat::Rgb565, 255, 255, 255);
  // Fills and flips away from the thread that made the window. The join must come before the
  // checks, and no message is pumped in between, so the flip alone has to show the frame.
  std::thread loading([&] {
    back->Fill(nullptr, white);
    EXPECT_EQ(s.primary->Flip(false), DisplayResult::Ok);
  });
  loading.join();
  Frame frame;
  ASSERT_TRUE(headless::LastFrame(window, &frame));
  EXPECT_EQ(frame.height, 480);
  EXPECT_EQ(frame.At(100, 470), 0xFFFFFFu);
  // After the flip the old picture is the back buffer: black.
  LockedSurface locked;
  // The same Surface pointer now stands for the other picture: Flip exchanges the pixels behind
  // the surfaces, not the objects.
  ASSERT_EQ(back->Lock(&locked), DisplayResult::Ok);
  EXPECT_EQ(locked.pixels[0], 0);
  back->Unlock();
  EXPECT_EQ(s.back->Flip(false), DisplayResult::Failed);  // not a flipping surface
}

TEST_F(Displays, APrimaryOutlivingItsWindowIsHarmless) {
  Window window = Game();
  Rig s = SetUpDisplay(window, false, 0);
  ASSERT_TRUE(s.ok);
  DestroyWindow(window);
  EXPECT_EQ(s.primary->Blt(nullptr, *s.back, nullptr, kBltAsync), DisplayResult::Ok);
  // Here the display goes before its surfaces, the reverse of the order in which a Rig is
  // destroyed.
  s.display.reset();
}

TEST_F(Displays, ExposeAsksForPaintAndKeepsTheLastFrame) {
  Window window = Game();
  Rig s = SetUpDisplay(window, false, 0);
  ASSERT_TRUE(s.ok);
  s.back->Fill(nullptr, 0x1234);
  s.primary->Blt(nullptr, *s.back, nullptr, kBltAsync);
  Pump();
  // Drops what set-up and the first frame brought, so that the list compared below holds only what
  // Expose causes.
  testsupport::ReceivedMessages().clear();
  headless::Expose(window);
  Pump();
  EXPECT_EQ(testsupport::ReceivedKinds(), (std::vector<uint32_t>{kMsgPaint}));
  Frame frame;
  ASSERT_TRUE(headless::LastFrame(window, &frame));
  // Nothing was blitted after the expose, so this is still the picture from before it.
  EXPECT_EQ(frame.At(5, 5), ExpandPixel(PixelFormat::Rgb565, 0x1234));
}

}  // namespace
