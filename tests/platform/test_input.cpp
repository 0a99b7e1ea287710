// Keyboard and mouse input: key repeat, keypad codes, held keys, modifiers at message
// time, client coordinates under scaling, double clicks and key routing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;
using testsupport::ReceivedKinds;
using testsupport::ReceivedMessages;

class Input : public testsupport::HeadlessTest {
 protected:
  Window Shown(const char* name = "Test", uint32_t classStyle = 0, uint32_t style = kStyleOverlapped) {
    Window window = MakeWindow(name, classStyle, style);
    ShowWindow(window, ShowMode::Normal);
    Pump();
    ReceivedMessages().clear();
    return window;
  }
};

TEST_F(Input, HeldKeysRepeatKeyDownWithTheWasDownBitAndReleaseOnce) {
  Window window = Shown();
  headless::KeyDown('W', window);
  headless::KeyRepeat('W', window);
  headless::KeyRepeat('W', window);
  headless::KeyUp('W', window);
  Pump();
  std::vector<testsupport::Received> got;
  for (auto& r : ReceivedMessages())
    if (r.message == kMsgKeyDown || r.message == kMsgKeyUp) got.push_back(r);
  ASSERT_EQ(got.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].message, kMsgKeyDown);
    EXPECT_EQ(got[i].wParam, WParam{'W'});
    EXPECT_EQ(IsAutoRepeat(got[i].message, got[i].lParam), i > 0);
    EXPECT_EQ(got[i].lParam & 0xFFFF, 1);
  }
  EXPECT_EQ(got[3].message, kMsgKeyUp);
  EXPECT_EQ(got[3].lParam & (kKeyWasDown | kKeyReleased), kKeyWasDown | kKeyReleased);
}

TEST_F(Input, KeysMapToTheUsualCodesAndTheKeypadAlwaysToKeypadCodes) {
  struct Case {
    int usage;
    int character;
    int vk;
  };
  // USB usages as SDL reports them; keypad keys give keypad codes even when the layout
  // (Num Lock off) says they are arrows.
  const Case cases[] = {
      {4, 'a', 'A'},        {29, 'z', 'Z'},        {20, 'a', 'A'},  // a layout that puts 'a' on Q
      {30, '1', '1'},       {39, '0', '0'},        {30, '&', '1'},  // digits by position when shifted away
      {41, 27, kVkEscape},  {40, 13, kVkReturn},   {44, ' ', kVkSpace},
      {82, 0, kVkUp},       {80, 0, kVkLeft},      {74, 0, kVkHome},
      {75, 0, kVkPrior},    {78, 0, kVkNext},      {72, 0, kVkPause},
      {58, 0, kVkF1},       {67, 0, kVkF10},       {69, 0, kVkF12},
      {89, '1', kVkNumpad0 + 1}, {96, 0, kVkNumpad0 + 8}, {97, '9', kVkNumpad9},
      {98, '0', kVkNumpad0},     {87, '+', kVkAdd},       {86, '-', kVkSubtract},
      {88, 13, kVkReturn},  {225, 0, kVkLShift},   {228, 0, kVkRControl},
      {0, 0, 0},            {104, 0, 0},  // unknown keys give nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyFromUsbUsage(c.usage, c.character), c.vk) << c.usage;
  }
}

TEST_F(Input, HeldKeysAreSeenWithoutTakingMessagesEvenFromAnotherThread) {
  Window window = Shown();
  EXPECT_FALSE(IsKeyDown(kVkEscape));
  // Input arrives while the main thread loops without looking at its queue, as the
  // game's join waits do.
  std::thread user([&] { headless::KeyDown(kVkEscape, window); });
  user.join();
  EXPECT_TRUE(IsKeyDown(kVkEscape));
  headless::KeyUp(kVkEscape, window);
  EXPECT_FALSE(IsKeyDown(kVkEscape));
  headless::KeyDown(kVkRShift, window);
  EXPECT_TRUE(IsKeyDown(kVkShift));
  EXPECT_TRUE(IsKeyDown(kVkRShift));
  EXPECT_FALSE(IsKeyDown(kVkLShift));
  headless::KeyUp(kVkRShift, window);
  EXPECT_FALSE(IsKeyDown(kVkShift));
}

TEST_F(Input, ModifiersAtMessageTimeFollowTheMessageNotTheKeyboardNow) {
  Window window = Shown();
  headless::KeyDown(kVkControl, window);
  headless::KeyDown('Z', window);
  headless::KeyUp(kVkControl, window);  // released before the Z is handled
  headless::KeyDown(kVkLShift, window);
  Message message;
  ASSERT_TRUE(GetMessage(&message));  // Ctrl down
  ASSERT_TRUE(GetMessage(&message));  // Z down
  EXPECT_EQ(message.wParam, WParam{'Z'});
  EXPECT_TRUE(ControlHeld());
  EXPECT_FALSE(ShiftHeld());
  EXPECT_FALSE(IsKeyDown(kVkControl));
  ASSERT_TRUE(GetMessage(&message));  // Ctrl up
  EXPECT_FALSE(ControlHeld());
  ASSERT_TRUE(GetMessage(&message));  // Shift down, sent with the pair's common code
  EXPECT_EQ(message.wParam, WParam{kVkShift});
  EXPECT_TRUE(ShiftHeld());
  PostMessage(window, kMsgKeyUp, 'Q', 0);  // posted keys leave the state alone
  ASSERT_TRUE(GetMessage(&message));
  EXPECT_TRUE(ShiftHeld());
}

TEST_F(Input, KeysGoToTheFocusWindowAndNotToDisabledOnes) {
  Window main = Shown("Main");
  Window dialog = MakeWindow("Dialog", 0, kStyleDialogFrame, 200, 100, Background::None, main);
  ShowWindow(dialog, ShowMode::Normal);
  SetFocusWindow(dialog);
  EnableWindow(main, false);
  Pump();
  ReceivedMessages().clear();
  headless::PressKey(kVkReturn, main);  // the keyboard is on the main window's OS window
  Pump();
  ASSERT_EQ(ReceivedKinds({kMsgKeyDown, kMsgKeyUp}).size(), 2u);
  for (auto& r : ReceivedMessages()) EXPECT_EQ(r.window, dialog);
}

TEST_F(Input, MouseMessagesCarryClientCoordinatesButtonsAndModifiers) {
  Window window = Shown();
  headless::KeyDown(kVkShift, window);
  headless::MouseButton(window, headless::Button::Left, true, {10, 20});
  headless::MouseMove(window, {11, 21});
  headless::MouseMove(window, {-5, 30});  // moves in a row are merged: only the last stays
  headless::MouseButton(window, headless::Button::Left, false, {-5, 30});
  headless::MouseButton(window, headless::Button::Right, true, {7, 8});
  Pump();
  auto& got = ReceivedMessages();
  std::vector<uint32_t> mouse = ReceivedKinds({kMsgLButtonDown, kMsgMouseMove, kMsgLButtonUp, kMsgRButtonDown});
  EXPECT_EQ(mouse, (std::vector<uint32_t>{kMsgLButtonDown, kMsgMouseMove, kMsgLButtonUp, kMsgRButtonDown}));
  for (auto& r : got) {
    if (r.message == kMsgMouseMove) {
      EXPECT_EQ(SignedLowWord(r.lParam), -5);
      EXPECT_EQ(SignedHighWord(r.lParam), 30);
      EXPECT_EQ(r.wParam, kMkLButton | kMkShift);
    }
    if (r.message == kMsgLButtonUp) {
      EXPECT_EQ(r.wParam, kMkShift);
    }
    if (r.message == kMsgRButtonDown) {
      EXPECT_EQ(r.wParam, kMkRButton | kMkShift);
    }
  }
}

TEST_F(Input, ClientCoordinatesAreMappedBackThroughScaling) {
  struct Case {
    bool fullScreen;
    Size desktop;
    Point real;
    Point client;
  };
  // The game window: 640 x 400 client; full screen shows the 640 x 480 picture on the
  // desktop with its aspect kept.
  const Case cases[] = {
      {false, {1024, 768}, {0, 0}, {0, 0}},
      {false, {1024, 768}, {639, 399}, {639, 399}},
      {true, {1024, 768}, {512, 384}, {320, 240}},   // 1.6 times
      {true, {1024, 768}, {1023, 767}, {639, 479}},
      {true, {1920, 1080}, {240, 0}, {0, 0}},         // 1440 x 1080, 240 pixels of border each side
      {true, {1920, 1080}, {960, 540}, {320, 240}},
      {true, {1920, 1080}, {100, 10}, {-63, 4}},      // in the border: outside the client
      {true, {1920, 1080}, {1919, 1079}, {746, 479}},
  };
  for (const Case& c : cases) {
    headless::Reset();
    ReceivedMessages().clear();
    headless::SetDesktopSize(c.desktop);
    Window window = MakeWindow("Game", 0, kStylePopup | kStyleScaled, 640, 400);
    std::unique_ptr<Display> display;
    ASSERT_EQ(Display::Create(PixelFormat::Rgb565, &display), DisplayResult::Ok);
    ASSERT_EQ(display->SetCooperativeLevel(window, c.fullScreen), DisplayResult::Ok);
    if (c.fullScreen) {
      ASSERT_EQ(display->SetDisplayMode(640, 480, 16), DisplayResult::Ok);
    }
    std::unique_ptr<Surface> primary;
    ASSERT_EQ(display->CreatePrimary(0, &primary), DisplayResult::Ok);
    primary->Fill(nullptr, 0);  // shows a frame of the primary's size
    headless::MouseMove(window, c.real);
    Pump();
    Point client;
    ASSERT_TRUE(CursorClientPosition(window, &client));
    EXPECT_EQ(client.x, c.client.x) << c.real.x << "," << c.real.y;
    EXPECT_EQ(client.y, c.client.y) << c.real.x << "," << c.real.y;
    ASSERT_FALSE(ReceivedMessages().empty());
    EXPECT_EQ(SignedLowWord(ReceivedMessages().back().lParam), c.client.x);
    EXPECT_EQ(SignedHighWord(ReceivedMessages().back().lParam), c.client.y);
    EXPECT_EQ(ClientSize(window).height, 400);  // the logical client never changes
  }
}

TEST_F(Input, CursorPositionOverAnotherWindowUsesTheDesktop) {
  Window a = Shown("A");
  Window b = MakeWindow("B");
  headless::MouseMove(a, {30, 40});
  Point client;
  ASSERT_TRUE(CursorClientPosition(b, &client));  // both at the desktop's origin here
  EXPECT_EQ(client.x, 30);
  EXPECT_EQ(client.y, 40);
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskAndOnlyNearAndSoon) {
  VirtualClock clock(100);
  SetClockSource(&clock);
  struct Case {
    uint32_t classStyle;
    uint32_t gapMs;
    Point second;
    bool doubled;
  };
  const Case cases[] = {
      {kClassDoubleClicks, 200, {10, 10}, true},  {kClassDoubleClicks, 500, {12, 8}, true},
      {kClassDoubleClicks, 501, {10, 10}, false}, {kClassDoubleClicks, 100, {13, 10}, false},
      {0, 100, {10, 10}, false},
  };
  for (const Case& c : cases) {
    headless::Reset();
    ReceivedMessages().clear();
    Window window = Shown("Clicks", c.classStyle);
    headless::Click(window, {10, 10});
    clock.Advance(c.gapMs);
    headless::Click(window, c.second);
    headless::Click(window, c.second);  // a third press starts over
    Pump();
    std::vector<uint32_t> want = {kMsgLButtonDown, kMsgLButtonUp,
                                  c.doubled ? kMsgLButtonDblClk : kMsgLButtonDown, kMsgLButtonUp,
                                  kMsgLButtonDown, kMsgLButtonUp};
    // When the second press was a plain one, the third is near it and soon: doubled.
    if (c.classStyle && !c.doubled) want[4] = kMsgLButtonDblClk;
    EXPECT_EQ(ReceivedKinds({kMsgLButtonDown, kMsgLButtonUp, kMsgLButtonDblClk}), want) << c.gapMs;
  }
  SetClockSource(nullptr);
}

TEST_F(Input, KeysGiveTheirCharacters) {
  const std::pair<int, char> plain[] = {{'A', 'A'}, {'7', '7'}, {kVkSpace, ' '}, {kVkOemComma, ','},
                                        {kVkOem2, '/'}, {kVkNumpad0 + 3, '3'}, {kVkF1, 0},
                                        {kVkLeft, 0}, {kVkShift, 0}};
  for (auto [vk, c] : plain) {
    EXPECT_EQ(VirtualKeyToChar(vk), c) << vk;
  }
  EXPECT_EQ(VirtualKeyToText('Q', false), 'q');
  EXPECT_EQ(VirtualKeyToText('Q', true), 'Q');
  EXPECT_EQ(VirtualKeyToText('2', true), '@');
  EXPECT_EQ(VirtualKeyToText(kVkOem7, true), '"');
  EXPECT_EQ(VirtualKeyToText(kVkNumpad0 + 2, true), '2');
}

}  // namespace
