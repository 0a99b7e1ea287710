// The message queue: order, peek and get, quit, close to destroy, paint, timers, enabling.
#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;
using testsupport::ReceivedKinds;
using testsupport::ReceivedMessages;

// Checks how the queue picks the next message and what reaches a window's procedure. Tests post,
// send, invalidate or feed in headless input, then either take messages by hand with PeekMessage
// and GetMessage or let Pump run the loop. What the procedures saw is read back from the shared
// ReceivedMessages record, which ReceivedKinds filters by kind in the order received. Tests that
// move time install a local VirtualClock as the clock source before setting timers and remove it
// at the end.
class Messages : public testsupport::HeadlessTest {};

TEST_F(Messages, TakenInOrderPostedThenQuitThenPaintThenTimers) {
  VirtualClock clock(1000);
  SetClockSource(&clock);
  Window window = MakeWindow();
  // Due at 1010, before anything is posted, yet it is expected last: the order goes by kind of
  // message, not by when each became ready.
  SetTimer(window, 7, 10);
  clock.Advance(10);
  PostQuitMessage(3);  // posted first, but comes after everything posted
  InvalidateWindow(window, false);
  PostMessage(window, kMsgUser + 1, 11, 0);
  PostMessage(window, kMsgCommand, 5, 0);

  std::vector<uint32_t> order;
  Message message;
  while (PeekMessage(&message)) {
    order.push_back(message.message);
    if (message.message == kMsgQuit) {
      EXPECT_EQ(message.wParam, 3u);
    }
    // Messages are only taken here, not dispatched, so no procedure paints and the loop has to
    // validate the window itself.
    if (message.message == kMsgPaint) ValidateWindow(window);
    if (message.message == kMsgTimer) KillTimer(window, 7);
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{kMsgUser + 1, kMsgCommand, kMsgQuit, kMsgPaint, kMsgTimer}));
  // The clock is a local, so the source must let go of it before this frame ends.
  SetClockSource(nullptr);
}

TEST_F(Messages, PeekWithoutRemovingShowsWhatGetTakesAndGetEndsOnQuit) {
  Window window = MakeWindow();
  PostMessage(window, kMsgCommand, 1, 0);
  PostMessage(window, kMsgCommand, 2, 0);
  PostQuitMessage(0);
  Message peeked, taken;
  // With false as the last argument the message stays queued, so both peeks and the first get see
  // wParam 1.
  ASSERT_TRUE(PeekMessage(&peeked, nullptr, false));
  ASSERT_TRUE(PeekMessage(&peeked, nullptr, false));  // still there
  ASSERT_TRUE(GetMessage(&taken));
  EXPECT_EQ(taken.wParam, peeked.wParam);
  EXPECT_EQ(taken.wParam, 1u);
  ASSERT_TRUE(GetMessage(&taken));
  EXPECT_EQ(taken.wParam, 2u);
  // The quit makes GetMessage return false but still fills in the message; this is what ends a
  // loop of the form while (GetMessage(...)).
  EXPECT_FALSE(GetMessage(&taken));
  EXPECT_EQ(taken.message, kMsgQuit);
  EXPECT_FALSE(PeekMessage(&taken));  // the quit was taken once
}

TEST_F(Messages, WaitEndsWhenAMessageCanBeTakenOrOnTimeOut) {
  Window window = MakeWindow();
  EXPECT_FALSE(WaitMessage(0));
  // The post may land before or during the wait below. Either way the wait must return true, and
  // the message is there for this thread, which created the window.
  std::thread poster([&] { PostMessage(window, kMsgUser, 0, 0); });
  EXPECT_TRUE(WaitMessage(kInfinite));
  poster.join();
  Message message;
  ASSERT_TRUE(GetMessage(&message));
  EXPECT_EQ(message.message, kMsgUser);
  EXPECT_FALSE(WaitMessage(0));
}

TEST_F(Messages, DispatchReachesTheWindowsProcedureAndSendCallsAtOnce) {
  Window a = MakeWindow("A");
  Window b = MakeWindow("B");
  PostMessage(b, kMsgCommand, 2, 0);
  // SendMessage runs the procedure before it returns, so A's command is recorded ahead of B's
  // although B's was posted first.
  EXPECT_EQ(SendMessage(a, kMsgCommand, 1, 0), 0);
  ASSERT_EQ(ReceivedKinds({kMsgCommand}).size(), 1u);  // sent, not queued
  Pump();
  std::vector<std::pair<Window, WParam>> commands;
  for (auto& r : ReceivedMessages())
    if (r.message == kMsgCommand) commands.push_back({r.window, r.wParam});
  EXPECT_EQ(commands, (std::vector<std::pair<Window, WParam>>{{a, 1}, {b, 2}}));
}

// A window procedure is a plain function and can't capture a test's locals, so the count lives
// here and the test resets it.
int gDestroys = 0;
// Counts before calling DestroyWindow again, so a nested destroy that got through would show as a
// count above 1. Everything else, the close included, goes to the default procedure, which turns a
// close into a destroy. The quit posted here ends the test's GetMessage loop.
LResult QuitOnDestroy(Window window, uint32_t message, WParam wParam, LParam lParam) {
  if (message == kMsgDestroy) {
    ++gDestroys;
    DestroyWindow(window);  // a second destroy from inside is refused
    PostQuitMessage(0);
    return 0;
  }
  return DefaultWindowProc(window, message, wParam, lParam);
}

TEST_F(Messages, CloseLeadsToExactlyOneDestroy) {
  gDestroys = 0;
  RegisterWindowClass({"Quitting", QuitOnDestroy, 0, Background::None, ""});
  Window window = CreateWindow("Quitting", "", kStyleOverlapped, 0, 0, 320, 200);
  ASSERT_NE(window, nullptr);
  PostMessage(window, kMsgClose, 0, 0);  // Escape's close
  headless::Close(window);               // and the close box, before either is handled
  Message message;
  int taken = 0;
  while (GetMessage(&message)) {
    DispatchMessage(message);
    ++taken;
  }
  EXPECT_EQ(gDestroys, 1);
  EXPECT_EQ(taken, 1);  // the second close went with the window
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(PostMessage(window, kMsgClose, 0, 0));
  EXPECT_EQ(DispatchMessage(Message{window, kMsgClose, 0, 0, 0}), 0);  // stale: dropped
}

TEST_F(Messages, DestroyingAWindowDestroysTheWindowsItOwnsFirst) {
  Window main = MakeWindow("Main");
  Window popup = MakeWindow("Popup", 0, kStylePopup, 100, 100, Background::None, main);
  // Still queued when its window dies; the peek at the end shows that it went with the window.
  PostMessage(popup, kMsgCommand, 1, 0);
  ASSERT_TRUE(DestroyWindow(main));
  EXPECT_FALSE(IsWindow(popup));
  std::vector<Window> destroyed;
  for (auto& r : ReceivedMessages())
    if (r.message == kMsgDestroy) destroyed.push_back(r.window);
  // The owned popup goes first, so its owner still exists while the popup handles its destroy.
  EXPECT_EQ(destroyed, (std::vector<Window>{popup, main}));
  Message message;
  EXPECT_FALSE(PeekMessage(&message));
}

// Answering -1 to the create message vetoes the window, and CreateWindow then returns null.
LResult Refuse(Window, uint32_t message, WParam, LParam) { return message == kMsgCreate ? -1 : 0; }

TEST_F(Messages, WindowsNeedAKnownClassAndAProcedureThatAccepts) {
  EXPECT_EQ(CreateWindow("Nobody", "", 0, 0, 0, 10, 10), nullptr);
  RegisterWindowClass({"Refusing", Refuse, 0, Background::None, ""});
  EXPECT_EQ(CreateWindow("Refusing", "", 0, 0, 0, 10, 10), nullptr);
  Window window = MakeWindow("Kept");
  // MakeWindow has already registered a class under this name, and a second registration is
  // refused rather than replacing the first.
  EXPECT_FALSE(RegisterWindowClass({"Kept", testsupport::RecordingProc, 0, Background::None, ""}));
  EXPECT_FALSE(UnregisterWindowClass("Kept"));  // a window still uses it
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterWindowClass("Kept"));
  headless::SetDisplayAvailable(false);
  EXPECT_EQ(CreateWindow("Refusing", "", 0, 0, 0, 10, 10), nullptr);
}

LResult IgnorePaint(Window window, uint32_t message, WParam wParam, LParam lParam) {
  testsupport::RecordingProc(window, message, wParam, lParam);
  return 0;  // neither paints nor calls the default procedure
}

TEST_F(Messages, PaintComesOnceForManyInvalidationsAndNeverLoops) {
  RegisterWindowClass({"Lazy", IgnorePaint, 0, Background::None, ""});
  Window window = CreateWindow("Lazy", "", 0, 0, 0, 64, 32);
  InvalidateWindow(window, false);
  InvalidateWindow(window, true);
  headless::Expose(window);
  // Two invalidations and one expose merge into a single paint. The procedure never validates, yet
  // the next Pump finds nothing, so an ignored paint can't keep a loop busy.
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(ReceivedKinds({kMsgPaint}).size(), 1u);
  EXPECT_EQ(Pump(), 0);
}

TEST_F(Messages, BeginPaintErasesWithTheClassBackgroundAndEndPaintShowsTheSurface) {
  Window window = MakeWindow("White", 0, kStyleOverlapped, 8, 4, Background::White);
  PixelView surface = WindowSurface(window);
  // A marker that is neither black nor white: reading white at this pixel after BeginPaint proves
  // that the erase really wrote there.
  surface.pixels[0] = 0x123456;
  InvalidateWindow(window, true);
  PaintInfo paint;
  PixelView painted = BeginPaint(window, &paint);
  EXPECT_TRUE(paint.erased);
  EXPECT_EQ(painted.pixels[0], 0xFFFFFFu);
  // The pitch counts pixels, not bytes, so this index is column 3 of row 2, read back below as
  // At(3, 2).
  painted.pixels[3 + 2 * painted.pitch] = 0x00FF00;
  EndPaint(window, paint);
  Frame frame;
  ASSERT_TRUE(headless::LastFrame(window, &frame));
  EXPECT_EQ(frame.width, 8);
  EXPECT_EQ(frame.At(3, 2), 0x00FF00u);
  EXPECT_EQ(frame.At(0, 0), 0xFFFFFFu);
  Message message;
  EXPECT_FALSE(PeekMessage(&message));  // validated
}

TEST_F(Messages, UpdateWindowPaintsAheadOfWaitingMessages) {
  Window window = MakeWindow();
  PostMessage(window, kMsgCommand, 1, 0);
  ShowWindow(window, ShowMode::Normal);
  // Runs the paint before returning, so it overtakes the command posted earlier, which waits for
  // Pump. The size message comes after that command.
  UpdateWindow(window);
  EXPECT_EQ(ReceivedKinds({kMsgPaint, kMsgCommand}), (std::vector<uint32_t>{kMsgPaint}));
  Pump();
  EXPECT_EQ(ReceivedKinds({kMsgPaint, kMsgCommand, kMsgSize}),
            (std::vector<uint32_t>{kMsgPaint, kMsgCommand, kMsgSize}));
}

// Stands in for a window procedure on a timer without a window. The null window and lParam 1 mark
// its records, so the test can tell them from the window's own ticks.
void CountTicks(Window, uint32_t, uint32_t id, uint32_t) { ReceivedMessages().push_back({nullptr, kMsgTimer, id, 1}); }

TEST_F(Messages, TimersComeWhenDueOneAtATimeUntilKilled) {
  VirtualClock clock(5000);
  SetClockSource(&clock);
  Window window = MakeWindow();
  EXPECT_EQ(SetTimer(window, 3, 100), 3u);
  // The clock reads 5099, one short of the first period; the next step to 5100 makes the timer
  // due.
  clock.Advance(99);
  EXPECT_EQ(Pump(), 0);
  clock.Advance(1);
  EXPECT_EQ(Pump(), 1);
  clock.Advance(350);  // three periods late: still one message
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(Pump(), 0);
  // With no window and id 0 the layer chooses the id, which must be kept because KillTimer needs
  // it.
  uint32_t id = SetTimer(nullptr, 0, 50, CountTicks);
  EXPECT_NE(id, 0u);
  // From 5450 to 5550: the window's timer is due once more, and the new one, due at 5500, is two
  // periods along but still ticks once.
  clock.Advance(100);
  Pump();
  EXPECT_TRUE(KillTimer(window, 3));
  EXPECT_TRUE(KillTimer(nullptr, id));
  clock.Advance(1000);
  EXPECT_EQ(Pump(), 0);
  int windowTicks = 0, procTicks = 0;
  for (auto& r : ReceivedMessages()) {
    if (r.message != kMsgTimer) continue;
    if (r.window == window) {
      ++windowTicks;
      EXPECT_EQ(r.wParam, 3u);
    }
    if (r.lParam == 1) {
      ++procTicks;
      EXPECT_EQ(r.wParam, id);
    }
  }
  // The ticks taken at 5100, 5450 and 5550.
  EXPECT_EQ(windowTicks, 3);
  EXPECT_EQ(procTicks, 1);
  SetClockSource(nullptr);
}

TEST_F(Messages, DisabledWindowsGetPaintButNoInputAndHearOfEachChange) {
  Window window = MakeWindow();
  ShowWindow(window, ShowMode::Normal);
  Pump();
  // Drops what showing the window recorded, so that index 0 below is the enable message.
  ReceivedMessages().clear();
  // The result tells whether the window was disabled before the call: false the first time, true
  // the second.
  EXPECT_FALSE(EnableWindow(window, false));
  EXPECT_TRUE(EnableWindow(window, false));  // no change, no message
  headless::PressKey(kVkEscape, window);
  headless::Click(window, {5, 5});
  InvalidateWindow(window, false);
  Pump();
  EXPECT_EQ(ReceivedKinds(), (std::vector<uint32_t>{kMsgEnable, kMsgPaint}));
  EXPECT_EQ(ReceivedMessages()[0].wParam, 0u);
  EnableWindow(window, true);
  // No Pump has run since EnableWindow, so the message was delivered inside the call.
  EXPECT_EQ(ReceivedMessages().back().message, kMsgEnable);
  EXPECT_EQ(ReceivedMessages().back().wParam, 1u);
}

TEST_F(Messages, TranslateMakesCharactersThatComeNext) {
  Window window = MakeWindow();
  ShowWindow(window, ShowMode::Normal);
  Pump();
  headless::PressKey('A', window);
  headless::KeyDown(kVkShift, window);
  headless::PressKey('A', window);
  headless::PressKey('1', window);
  headless::KeyUp(kVkShift, window);
  headless::PressKey(kVkF5, window);  // no character
  Pump();
  std::string typed;
  for (auto& r : ReceivedMessages())
    if (r.message == kMsgChar) typed += static_cast<char>(r.wParam);
  // The same key gives 'a' without Shift and 'A' with it, and '1' gives '!'. Shift and F5 add
  // nothing.
  EXPECT_EQ(typed, "aA!");
  auto kinds = ReceivedKinds({kMsgKeyDown, kMsgChar, kMsgKeyUp});
  // The character must come between its key's down and up, so translating puts it ahead of the
  // key-up instead of at the end of the queue.
  EXPECT_EQ(kinds[0], kMsgKeyDown);
  EXPECT_EQ(kinds[1], kMsgChar);
  EXPECT_EQ(kinds[2], kMsgKeyUp);
}

TEST_F(Messages, ALoopForAnyWindowTakesOnlyItsOwnThreadsWindows) {
  Window mine = MakeWindow();
  Window theirs = nullptr;
  // A window belongs to the thread that creates it, and this one stays usable after that thread
  // has ended.
  std::thread other([&] { theirs = CreateWindow("Test", "Other", kStyleOverlapped, 0, 0, 100, 100); });
  other.join();
  ASSERT_NE(theirs, nullptr);
  PostMessage(theirs, kMsgUser, 1, 0);
  InvalidateWindow(theirs, false);
  // A period of 0 is due at once, so no VirtualClock is needed.
  SetTimer(theirs, 9, 0);
  PostMessage(mine, kMsgUser, 2, 0);
  PostQuitMessage(0);
  Message message;
  ASSERT_TRUE(PeekMessage(&message));
  EXPECT_EQ(message.window, mine);
  ASSERT_TRUE(PeekMessage(&message));
  EXPECT_EQ(message.message, kMsgQuit);  // for the program: any thread's loop
  // Three messages wait for the other window, yet a peek that names no window reports none.
  EXPECT_FALSE(PeekMessage(&message));
  // Named, the other thread's window gives its messages to this thread too.
  ASSERT_TRUE(PeekMessage(&message, theirs));
  EXPECT_EQ(message.wParam, 1u);
  ASSERT_TRUE(PeekMessage(&message, theirs));
  EXPECT_EQ(message.message, kMsgPaint);
  ValidateWindow(theirs);
  ASSERT_TRUE(PeekMessage(&message, theirs));
  EXPECT_EQ(message.message, kMsgTimer);
}

}  // namespace
