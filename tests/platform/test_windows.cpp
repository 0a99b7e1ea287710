// Windows: logical client sizes of tool windows (following their real size) and of the
// game's scaled window (never changing), titles, owners and window data.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;
using testsupport::ReceivedMessages;

// Drives windows through the headless desktop, which lets a test resize them, move the mouse and
// read their real size. A resize made from outside only queues a size message, so tests call Pump
// before they check the logical size. Tool windows then take the new size, while a scaled window
// keeps its own and has mouse positions converted to it.
class Windows : public testsupport::HeadlessTest {};

TEST_F(Windows, ToolWindowsTakeTheirRealSizeWhenMaximisedOrResized) {
  headless::SetDesktopSize({1280, 1000});
  Window tool = MakeWindow("Tool", kClassRedrawOnResize, kStyleOverlapped, 300, 200, Background::White);
  // Marks the corner pixel, to show below that the old picture survives the larger surface.
  WindowSurface(tool).pixels[0] = 0x00ABCDEF;
  ShowWindow(tool, ShowMode::Maximized);
  EXPECT_EQ(ClientSize(tool).width, 300);  // applied when its size message is taken
  Pump();
  EXPECT_EQ(ClientSize(tool).width, 1280);
  EXPECT_EQ(ClientSize(tool).height, 1000);
  PixelView surface = WindowSurface(tool);
  EXPECT_EQ(surface.width, 1280);
  EXPECT_EQ(surface.pixels[0], 0x00ABCDEFu);           // kept where it fits
  // The index is that of the last pixel, column 1279 of row 999, with rows counted by the
  // surface's pitch.
  EXPECT_EQ(surface.pixels[1279 + 999 * surface.pitch], 0x00FFFFFFu);  // the new part erased
  bool sized = false;
  for (auto& r : ReceivedMessages())
    sized = sized || (r.message == kMsgSize && LowWord(r.lParam) == 1280 && HighWord(r.lParam) == 1000);
  EXPECT_TRUE(sized);
  headless::Resize(tool, {400, 300});
  Pump();
  EXPECT_EQ(ClientSize(tool).height, 300);
  // A size set by the program itself reaches the real window at once, without Pump; a zero width
  // is refused.
  EXPECT_TRUE(SetClientSize(tool, 640, 624));
  EXPECT_EQ(headless::RealSize(tool).height, 624);
  EXPECT_FALSE(SetClientSize(tool, 0, 10));
}

TEST_F(Windows, TheScaledWindowKeepsItsLogicalSize) {
  Window game = MakeWindow("Game", 0, kStylePopup | kStyleScaled, 640, 400);
  ShowWindow(game, ShowMode::Normal);
  headless::Resize(game, {1280, 800});
  Pump();
  EXPECT_EQ(ClientSize(game).width, 640);
  EXPECT_EQ(ClientSize(game).height, 400);
  EXPECT_EQ(headless::RealSize(game).width, 1280);
  headless::MouseMove(game, {1279, 799});
  Point client;
  ASSERT_TRUE(CursorClientPosition(game, &client));
  // The real window is twice the logical size, so 1279 / 2 = 639.5 and 799 / 2 = 399.5 are cut to
  // the last column and row, never to 640 or 400.
  EXPECT_EQ(client.x, 639);
  EXPECT_EQ(client.y, 399);
}

TEST_F(Windows, TitlesOwnersAndDataBelongToTheWindow) {
  Window main = MakeWindow("Main");
  Window view = MakeWindow("View", 0, kStyleDialogFrame, 640, 480, Background::Black, main);
  int data = 5;
  SetWindowData(view, &data);
  EXPECT_TRUE(SetWindowTitle(main, "Tobrek.tga"));
  EXPECT_EQ(WindowTitle(main), "Tobrek.tga");
  EXPECT_EQ(WindowOwner(view), main);
  EXPECT_EQ(WindowData(view), &data);
  EXPECT_EQ(WindowClassName(view), "View");
  EXPECT_FALSE(IsWindowVisible(view));
  ShowWindow(view, ShowMode::Normal);
  EXPECT_TRUE(IsWindowVisible(view));
  EXPECT_TRUE(headless::IsShown(view));
  EXPECT_EQ(FocusWindow(), view);  // the first window shown
  DestroyWindow(view);
  EXPECT_EQ(FocusWindow(), main);  // back to its owner
  // A destroyed window's handle may still be asked: it answers with null data and an empty title.
  EXPECT_EQ(WindowData(view), nullptr);
  EXPECT_EQ(WindowTitle(view), "");
}

}  // namespace
