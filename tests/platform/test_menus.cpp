// Menus on the headless backend: operations on items, marks kept per loaded menu, the bar's
// place above the client, and choosing by mouse and keyboard as a user does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/canvas.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/menus/menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;
using testsupport::Centre;
using testsupport::ReceivedMessages;

// A bar of four popups (File with a nested one, Edit with a shared letter, Colour for radio
// marks, List with a placeholder) and a command of its own.
std::vector<MenuTemplateItem> TestBar() {
  // Tests reach popups by position, so the order matters: File is 0, Edit 1, Colour 2, List 3 and
  // the Refresh command 4. Inside File the separator takes a position too, which puts Quit at 3.
  // Ids 120 to 122 must stay in a row because the radio tests name them as a range.
  return {
      MenuPopup("&File", {MenuCommand(101, "&Open"),
                          MenuPopup("&Targa", {MenuCommand(102, "&Load"), MenuCommand(103, "&Save")}),
                          MenuSeparator(), MenuCommand(104, "&Quit")}),
      MenuPopup("&Edit", {MenuCommand(110, "&Delete"), MenuCommand(111, "&Delete range"), MenuCommand(112, "&Copy")}),
      MenuPopup("&Colour", {MenuCommand(120, "&Red"), MenuCommand(121, "&Green"), MenuCommand(122, "&Blue")}),
      MenuPopup("&List", {MenuCommand(10000, "Item")}),
      MenuCommand(130, "&Refresh"),
  };
}

// Each test gets the templates from SetUp and builds a window with MenuWindow, then feeds it real
// mouse or key input and reads back what the recording window procedure received. Points in the
// helpers are client points, so y is negative on the bar, and the helpers add the bar's height
// just before input is sent or a pixel is read.
class Menus : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Comes after the base SetUp and before a window is made, since a class names its menu only by
    // a string that has to be found among these templates.
    SetMenuTemplates({{"MENU_1", TestBar()}, {"OTHER", {MenuPopup("&Only", {MenuCommand(201, "&One")})}}});
  }

  // A window of a class with the test's menu, its surface grey so dropdowns show on it.
  Window MenuWindow(const char* menu = "MENU_1", uint32_t classStyle = 0) {
    RegisterWindowClass({"Tool", testsupport::RecordingProc, classStyle, Background::None, menu});
    Window w = CreateWindow("Tool", "Tool", kStyleOverlapped, 0, 0, 640, 400);
    PixelView s = WindowSurface(w);
    // The pitch counts pixels here, as it is added to a pixel pointer, and the cast makes the
    // product size_t rather than int. The pixel tests compare with this same grey to tell the
    // client's picture from the bar and the dropdowns.
    std::fill(s.pixels, s.pixels + static_cast<size_t>(s.pitch) * s.height, 0x808080u);
    UpdateWindowSurface(w);
    ShowWindow(w, ShowMode::Normal);
    Pump();
    // Drops what creating and showing the window sent, so tests can count messages exactly from
    // here on.
    ReceivedMessages().clear();
    return w;
  }

  // A click at a client point (the real window has the bar's rows first).
  static void ClickClient(Window w, Point p, headless::Button button = headless::Button::Left) {
    headless::Click(w, {p.x, p.y + MenuBarHeight(w)}, button);
  }
  static void MoveClient(Window w, Point p) { headless::MouseMove(w, {p.x, p.y + MenuBarHeight(w)}); }
  static Point At(Window w, int id) { return Centre(headless::MenuItemRect(w, id)); }
  // The bar's title of a popup: left of the first item of its dropdown, on the bar.
  static Point Title(Window w, int firstId) {
    // Works while the dropdown is closed, so a title can be found before anything is opened. With
    // a bar 20 high the y is -10, which ClickClient turns into row 10 of the real window, the
    // middle of the bar.
    Rect item = headless::MenuItemRect(w, firstId);
    return {item.left + 12, -MenuBarHeight(w) / 2};
  }

  static void Settle() {
    // Looking for a message is what brings a pending menu picture to the screen, so PixelOf does
    // this before it reads the last frame.
    Message m;
    PeekMessage(&m, nullptr, false);
  }
  static void Press(Window w, const std::vector<int>& keys) {
    // All keys are sent before the caller pumps, so the menu has to work through the whole
    // sequence from the queue.
    for (int vk : keys) headless::PressKey(vk, w);
  }

  static std::vector<int> Commands() {
    // Keeps the order of arrival and any repeats, so a command sent twice fails the comparison.
    // Commands to every recorded window are taken together.
    std::vector<int> ids;
    for (const auto& r : ReceivedMessages())
      if (r.message == kMsgCommand) ids.push_back(static_cast<int>(r.wParam));
    return ids;
  }
  // The key and mouse messages that reached the window, as (message, wParam).
  static std::vector<std::pair<uint32_t, int>> Input() {
    // Order is kept, so a test can tell that a command came before a key-up. Mouse messages get 0
    // in place of their wParam, while keys and commands keep the key code or item id.
    std::vector<std::pair<uint32_t, int>> out;
    for (const auto& r : ReceivedMessages())
      if (r.message == kMsgKeyDown || r.message == kMsgKeyUp ||
          (r.message >= kMsgMouseMove && r.message <= kMsgRButtonUp) || r.message == kMsgCommand)
        out.emplace_back(r.message, r.message == kMsgCommand || r.message < kMsgMouseMove ? static_cast<int>(r.wParam) : 0);
    return out;
  }
  // The picture as shown before the program next looks for a message.
  static uint32_t PixelOf(Window w, Point client) {
    Settle();
    Frame f;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(headless::LastFrame(w, &f));
    // The frame starts with the bar's rows, so client y 0 is row MenuBarHeight, and a client y of
    // 1 - MenuBarHeight reads row 1, on the bar itself.
    return f.At(client.x, client.y + MenuBarHeight(w));
  }
};

TEST_F(Menus, EachOperationLeavesTheItemsInTheirState) {
  struct Case {
    const char* name;
    std::function<bool(Menu)> operation;
    std::function<void(Menu)> check;
  };
  // An id that is not found reads as a default MenuItemInfo instead of dereferencing an empty
  // optional. Checks that an item is gone therefore call FindMenuItem directly.
  auto item = [](Menu m, int id) { return FindMenuItem(m, id).value_or(MenuItemInfo{}); };
  const Case cases[] = {
      {"check on and off", [](Menu m) { return CheckMenuItem(m, 101, true) && CheckMenuItem(m, 103, true) && CheckMenuItem(m, 103, false); },
       [&](Menu m) {
         EXPECT_TRUE(item(m, 101).checked);
         EXPECT_FALSE(item(m, 103).checked);
         EXPECT_FALSE(item(m, 101).radio);
       }},
      {"radio over a range", [](Menu m) { return CheckMenuRadio(m, 120, 122, 121) && CheckMenuRadio(m, 120, 122, 122); },
       [&](Menu m) {
         // The second call moves the mark from 121 to 122, so one item of the range holds it.
         // Radio and check marks are separate fields: 122 has the radio mark and is still not
         // checked.
         EXPECT_FALSE(item(m, 120).radio);
         EXPECT_FALSE(item(m, 121).radio);
         EXPECT_TRUE(item(m, 122).radio);
         EXPECT_FALSE(item(m, 122).checked);
       }},
      {"radio clears a check in its range", [](Menu m) { return CheckMenuItem(m, 120, true) && CheckMenuRadio(m, 120, 122, 121); },
       [&](Menu m) { EXPECT_FALSE(item(m, 120).checked); }},
      {"grey and back", [](Menu m) { return EnableMenuItem(m, 112, false) && EnableMenuItem(m, 103, false) && EnableMenuItem(m, 103, true); },
       [&](Menu m) {
         EXPECT_FALSE(item(m, 112).enabled);
         EXPECT_TRUE(item(m, 103).enabled);
       }},
      {"append, then delete the placeholder", [](Menu m) {
         // The placeholder goes last, by position: Item, Walls, Floors becomes Walls, Floors, so
         // Walls is now at 0 and the count is 2.
         Menu list = SubMenu(m, 3);
         return AppendMenuItem(list, 10001, "&Walls") && AppendMenuItem(list, 10002, "&Floors") && DeleteMenuItem(list, 0);
       },
       [&](Menu m) {
         Menu list = SubMenu(m, 3);
         // Must be an ASSERT: the lines below dereference the items at 0 and 1, which is only
         // valid when both exist.
         ASSERT_EQ(MenuItemCount(list), 2);
         EXPECT_EQ(MenuItemAt(list, 0)->id, 10001);
         EXPECT_EQ(MenuItemAt(list, 1)->text, "&Floors");
         EXPECT_FALSE(FindMenuItem(m, 10000));
       }},
      {"remove all takes nested popups along", [](Menu m) { RemoveAllMenuItems(SubMenu(m, 0)); return true; },
       [&](Menu m) {
         // File itself stays as an empty popup, so Edit is still at position 1 with its three
         // items.
         EXPECT_EQ(MenuItemCount(SubMenu(m, 0)), 0);
         EXPECT_FALSE(FindMenuItem(m, 102));
         EXPECT_EQ(MenuItemCount(SubMenu(m, 1)), 3);
       }},
      {"delete a popup by position", [](Menu m) { return DeleteMenuItem(SubMenu(m, 0), 1); },
       [&](Menu m) {
         EXPECT_FALSE(FindMenuItem(m, 103));
         // Open, Targa, separator, Quit loses position 1, and the separator moves up into it.
         EXPECT_EQ(MenuItemAt(SubMenu(m, 0), 1)->separator, true);
       }},
      {"what does not exist", [](Menu m) {
         // True only when every call refuses. List has a single item, so 1 is past its end;
         // position 4 of the bar is a command without a popup, and 5 is past the bar's last item.
         return !CheckMenuItem(m, 999, true) && !EnableMenuItem(m, 999, false) && !DeleteMenuItem(SubMenu(m, 3), 1) &&
                !DeleteMenuItem(SubMenu(m, 3), -1) && !SubMenu(m, 4) && !SubMenu(m, 5) && !MenuItemAt(m, 5);
       },
       [&](Menu m) { EXPECT_EQ(MenuItemCount(m), 5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m = LoadMenu("MENU_1");
    ASSERT_NE(m, nullptr);
    // The fourth popup is the List, the fifth item a command of the bar.
    ASSERT_EQ(MenuItemAt(SubMenu(m, 3), 0)->text, "Item");
    EXPECT_TRUE(c.operation(m));
    c.check(m);
    DestroyMenu(m);
    // The handle is stale by now, and IsMenu has to answer false for it.
    EXPECT_FALSE(IsMenu(m));
  }
}

TEST_F(Menus, LoadedMenusKeepTheirOwnMarksAcrossSwitches) {
  Window w = MenuWindow();
  Menu first = WindowMenu(w);
  Menu second = LoadMenu("MENU_1");
  Menu third = LoadMenu("MENU_1");
  CheckMenuRadio(first, 120, 122, 120);
  CheckMenuRadio(second, 120, 122, 121);
  EnableMenuItem(third, 101, false);
  // Ends on the second menu, so that is the one destroyed with the window below. Each menu swapped
  // out stays alive with its marks.
  for (Menu m : {second, third, first, second}) ASSERT_TRUE(SetWindowMenu(w, m));
  EXPECT_TRUE(FindMenuItem(first, 120)->radio);
  EXPECT_TRUE(FindMenuItem(second, 121)->radio);
  EXPECT_FALSE(FindMenuItem(second, 120)->radio);
  EXPECT_FALSE(FindMenuItem(third, 101)->enabled);
  EXPECT_TRUE(FindMenuItem(first, 101)->enabled);
  // The window's menu goes with it; the others stay the program's.
  DestroyWindow(w);
  EXPECT_FALSE(IsMenu(second));
  EXPECT_TRUE(IsMenu(first));
  EXPECT_FALSE(SetWindowMenu(w, first));
}

TEST_F(Menus, TheBarLiesAboveTheClientAndMouseMessagesUseClientPoints) {
  SetMenuTemplates({{"MENU_1", TestBar()}});
  // A class naming a menu the program does not have gets no bar ("velbench").
  for (const char* menu : {"MENU_1", "MENU_9", ""}) {
    SCOPED_TRACE(menu);
    headless::Reset();
    // Set again after the reset, and before MenuWindow registers the class that names the menu.
    SetMenuTemplates({{"MENU_1", TestBar()}});
    ReceivedMessages().clear();
    Window w = MenuWindow(menu);
    int bar = MenuBarHeight(w);
    EXPECT_EQ(bar > 0, std::string(menu) == "MENU_1");
    EXPECT_EQ(WindowMenu(w) != nullptr, bar > 0);
    EXPECT_EQ(ClientSize(w).height, 400);
    EXPECT_EQ(headless::RealSize(w).height, 400 + bar);
    EXPECT_EQ(ClientOrigin(w).y, bar);
    // Goes in at real window coordinates, not through ClickClient, so the mapping itself is
    // tested: row bar + 5 has to arrive as client y 5, with or without a bar.
    headless::Click(w, {10, bar + 5});
    Pump();
    ASSERT_EQ(ReceivedMessages().size(), 2u);
    EXPECT_EQ(ReceivedMessages()[0].message, kMsgLButtonDown);
    EXPECT_EQ(LowWord(ReceivedMessages()[0].lParam), 10);
    EXPECT_EQ(HighWord(ReceivedMessages()[0].lParam), 5);
    Frame f;
    ASSERT_TRUE(headless::LastFrame(w, &f));
    EXPECT_EQ(f.height, 400 + bar);
    EXPECT_EQ(f.At(320, bar + 1), 0x808080u);
  }
}

TEST_F(Menus, MaximisedWindowsGiveTheBarTheirTopRows) {
  Window w = MenuWindow();
  ShowWindow(w, ShowMode::Maximized);
  Pump();
  EXPECT_EQ(headless::RealSize(w).height, 768);
  EXPECT_EQ(ClientSize(w).height, 768 - MenuBarHeight(w));
  SetWindowMenu(w, nullptr);
  EXPECT_EQ(MenuBarHeight(w), 0);
  // Taking the menu away leaves the client at 748 rows and shrinks the real window to match,
  // instead of handing the bar's 20 rows to the client.
  EXPECT_EQ(ClientSize(w).height, 768 - 20);
  EXPECT_EQ(headless::RealSize(w).height, 768 - 20);
}

TEST_F(Menus, MousePaths) {
  struct Case {
    const char* name;
    std::function<void(Window)> user;
    std::vector<int> commands;
    size_t windowPresses = 0;  // presses that reached the window
  };
  const Case cases[] = {
      {"open a popup and choose", [](Window w) { ClickClient(w, Title(w, 101)); ClickClient(w, At(w, 101)); }, {101}},
      {"hover across to the next popup",
       [](Window w) {
         ClickClient(w, Title(w, 101));
         // Only a move: with File already open, passing over another title is enough to switch to
         // its dropdown.
         MoveClient(w, Title(w, 110));
         ClickClient(w, At(w, 111));
       },
       {111}},
      {"a nested popup opens under the pointer",
       [](Window w) {
         ClickClient(w, Title(w, 101));
         Point targa = At(w, 101);
         // Targa is a popup without a command id, so its row is reached from Open's, directly
         // above it.
         targa.y += 19;
         MoveClient(w, targa);
         ClickClient(w, At(w, 103));
       },
       {103}},
      {"a second press on the title closes", [](Window w) {
         ClickClient(w, Title(w, 101));
         ClickClient(w, Title(w, 101));
         ClickClient(w, At(w, 101));
       },
       {}, 1},
      {"a press outside closes", [](Window w) { ClickClient(w, Title(w, 101)); ClickClient(w, {600, 300}); ClickClient(w, At(w, 101)); }, {}, 1},
      {"greyed items are not chosen and the popup stays",
       [](Window w) {
         EnableMenuItem(WindowMenu(w), 104, false);
         ClickClient(w, Title(w, 101));
         ClickClient(w, At(w, 104));
         ClickClient(w, At(w, 101));
       },
       {101}},
      {"a separator is not chosen", [](Window w) {
         ClickClient(w, Title(w, 101));
         Rect quit = headless::MenuItemRect(w, 104);
         // Just above Quit's top edge lies the separator. The click neither chooses nor closes, so
         // Open can still be clicked afterwards.
         ClickClient(w, {quit.left + 10, quit.top - 3});
         ClickClient(w, At(w, 101));
       },
       {101}},
      {"a command of the bar", [](Window w) { ClickClient(w, At(w, 130)); }, {130}},
      {"the scripted walk", [](Window w) { EXPECT_TRUE(headless::ChooseMenuItem(w, 103)); }, {103}},
      {"the scripted walk refuses greyed items", [](Window w) {
         EnableMenuItem(WindowMenu(w), 102, false);
         EXPECT_FALSE(headless::ChooseMenuItem(w, 102));
         EXPECT_FALSE(headless::ChooseMenuItem(w, 999));
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w = MenuWindow();
    c.user(w);
    Pump();
    EXPECT_EQ(Commands(), c.commands);
    EXPECT_EQ(testsupport::ReceivedKinds({kMsgLButtonDown}).size(), c.windowPresses);
    // Releases are counted as well, so the button-up of a press the menu took must not leak to the
    // window.
    EXPECT_EQ(testsupport::ReceivedKinds({kMsgLButtonUp}).size(), c.windowPresses);
    DestroyWindow(w);
  }
}

TEST_F(Menus, APressThatClosesTheMenuIsTheMenusButTheNextReachesTheWindow) {
  Window w = MenuWindow();
  ClickClient(w, Title(w, 101));
  ClickClient(w, {600, 300});
  // Same point as the press before, but the class style is 0 and does not ask for double clicks,
  // so a plain button-down is expected.
  ClickClient(w, {600, 300});
  Pump();
  EXPECT_EQ(testsupport::ReceivedKinds({kMsgLButtonDown, kMsgLButtonUp}),
            (std::vector<uint32_t>{kMsgLButtonDown, kMsgLButtonUp}));
}

TEST_F(Menus, KeyboardPaths) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // each pressed and released
    std::vector<int> commands;
  };
  // A dropdown opened by key starts with its first row highlighted. In the F10 case, Right twice
  // goes from File to Colour, Down opens it at Red, Down again reaches Green, and Return sends
  // 121. Edit opens on Delete, so D moves to Delete range and a second D back to Delete, choosing
  // neither. In the nested case Left closes Targa's popup with Targa highlighted, and Up then
  // gives Open.
  const Case cases[] = {
      {"Alt, a title's letter, an item's letter", {kVkMenu, 'F', 'O'}, {101}},
      {"F10 and arrows", {kVkF10, kVkRight, kVkRight, kVkDown, kVkDown, kVkReturn}, {121}},
      {"the bar wraps to its last item", {kVkMenu, kVkLeft, kVkReturn}, {130}},
      {"rows wrap upwards", {kVkMenu, 'C', kVkUp, kVkReturn}, {122}},
      {"rows skip separators", {kVkMenu, 'F', kVkUp, kVkReturn}, {104}},
      {"into a nested popup and out", {kVkMenu, 'F', kVkDown, kVkRight, kVkDown, kVkLeft, kVkUp, kVkReturn}, {101}},
      {"a nested popup by its letters", {kVkMenu, 'F', 'T', 'S'}, {103}},
      {"a shared letter moves the highlight only", {kVkMenu, 'E', 'D', 'D'}, {}},
      {"a shared letter, then Return", {kVkMenu, 'E', 'D', kVkReturn}, {111}},
      {"the other items of a shared letter", {kVkMenu, 'E', 'C'}, {112}},
      {"Escape backs out step by step", {kVkMenu, 'F', 'T', kVkEscape, kVkEscape, kVkRight, kVkDown, kVkReturn}, {110}},
      {"Escape on the bar closes it", {kVkMenu, kVkEscape, 'F', 'O'}, {}},
      {"Alt again closes the bar", {kVkMenu, kVkMenu, 'F'}, {}},
      {"greyed items are not chosen", {kVkMenu, 'L', kVkReturn}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w = MenuWindow();
    // Greyed in every case, though only the last one opens List.
    EnableMenuItem(WindowMenu(w), 10000, false);
    Press(w, c.keys);
    Pump();
    EXPECT_EQ(Commands(), c.commands);
    DestroyWindow(w);
  }
}

TEST_F(Menus, KeyUpsAfterTheBarClosesReachTheWindow) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> keys;  // (key, down)
    std::vector<std::pair<uint32_t, int>> input;
  };
  // The menu acts on key-downs, so the key that closes the bar has its key-up delivered to the
  // window. The first Escape closes only the dropdown, and its key-up is still the menu's; the
  // second closes the bar, and its key-up passes. The last Alt key-up must not open the bar again,
  // or the Left after it would not arrive.
  const Case cases[] = {
      {"Return chooses; its key-up follows the command",
       {{kVkMenu, true}, {kVkMenu, false}, {'F', true}, {'F', false}, {kVkReturn, true}, {kVkReturn, false}},
       {{kMsgCommand, 101}, {kMsgKeyUp, kVkReturn}}},
      {"Escape's key-up after it closed the bar",
       {{kVkMenu, true}, {kVkMenu, false}, {'F', true}, {kVkEscape, true}, {kVkEscape, false}, {kVkEscape, true}, {kVkEscape, false}},
       {{kMsgKeyUp, kVkEscape}}},
      {"Alt's key-up after it closed the bar",
       {{kVkMenu, true}, {kVkMenu, false}, {kVkMenu, true}, {kVkMenu, false}, {kVkLeft, true}},
       {{kMsgKeyUp, kVkMenu}, {kMsgKeyDown, kVkLeft}}},
      {"keys of a closed bar pass", {{'F', true}, {'F', false}}, {{kMsgKeyDown, 'F'}, {kMsgKeyUp, 'F'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w = MenuWindow();
    for (auto [vk, down] : c.keys) down ? headless::KeyDown(vk, w) : headless::KeyUp(vk, w);
    Pump();
    EXPECT_EQ(Input(), c.input);
    DestroyWindow(w);
  }
}

TEST_F(Menus, ChangingTheMenuUnderAnOpenDropdownClosesItFirst) {
  struct Case {
    const char* name;
    std::function<void(Window)> change;
  };
  const Case cases[] = {
      {"set another menu", [](Window w) { SetWindowMenu(w, LoadMenu("OTHER")); }},
      {"delete an item of the open popup", [](Window w) { DeleteMenuItem(SubMenu(WindowMenu(w), 3), 0); }},
      {"remove the open popup's items", [](Window w) { RemoveAllMenuItems(SubMenu(WindowMenu(w), 3)); }},
      {"delete the open popup itself", [](Window w) { DeleteMenuItem(WindowMenu(w), 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w = MenuWindow();
    // Gives List a second item, so deleting position 0 still leaves the popup with something in
    // it.
    AppendMenuItem(SubMenu(WindowMenu(w), 3), 10001, "&Walls");
    // Taken before the change, since some of the changes remove this item and its place could not
    // be asked for later.
    Point walls = At(w, 10001);
    ClickClient(w, Title(w, 10000));
    // Handles the click on the title, so the dropdown is really open when the change comes.
    Pump();
    c.change(w);
    // The loop runs on; the press where the dropdown was reaches the window.
    ClickClient(w, walls);
    Pump();
    EXPECT_TRUE(Commands().empty());
    // Just the last press: the one on the title belonged to the menu. Had the dropdown stayed
    // open, it would have taken this one too.
    EXPECT_EQ(testsupport::ReceivedKinds({kMsgLButtonDown}).size(), 1u);
    DestroyWindow(w);
  }
}

TEST_F(Menus, AnOwnedTitledPopupWithItsOwnMenuClosesByItsCloseBox) {
  Window main = MenuWindow();
  RegisterWindowClass({"AnimFramePosWindow", testsupport::RecordingProc, 0, Background::Black, "OTHER"});
  Window popup = CreateWindow("AnimFramePosWindow", "AnimFramePosWindow", kStyleDialogFrame, 0, 0, 640, 624, main);
  ASSERT_NE(popup, nullptr);
  // Kept in a variable because the handle is checked again after the popup window is gone.
  Menu own = WindowMenu(popup);
  EXPECT_NE(own, WindowMenu(main));
  ShowWindow(popup, ShowMode::Normal);
  // Its menu answers it alone.
  EXPECT_TRUE(headless::ChooseMenuItem(popup, 201));
  Pump();
  ASSERT_EQ(Commands(), std::vector<int>{201});
  EXPECT_EQ(ReceivedMessages().back().window, popup);
  headless::Close(popup);
  Pump();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_FALSE(IsMenu(own));
  // Closing an owned window takes its own menu along but leaves the owner's menu and bar as they
  // were.
  EXPECT_TRUE(IsMenu(WindowMenu(main)));
  EXPECT_EQ(MenuBarHeight(main), 20);
}

TEST_F(Menus, TheDropdownIsDrawnOverThePictureAndGoesWithTheMenu) {
  Window w = MenuWindow();
  Rect open = headless::MenuItemRect(w, 101);
  Point inRow{open.left + 3, open.top + 2};
  Keys(w, {kVkMenu, 'F'});
  Pump();
  // Opened by its letter: the first row highlighted, over the client's grey.
  EXPECT_EQ(PixelOf(w, inRow), colors::kSelection);
  // Forty pixels right of the dropdown, where the client's picture has to be untouched.
  EXPECT_EQ(PixelOf(w, {open.right + 40, open.top + 2}), 0x808080u);
  EXPECT_EQ(PixelOf(w, {0, -MenuBarHeight(w) + 1}), colors::kFace);
  // The pointer over the greyed Quit: its row shows inactive.
  EnableMenuItem(WindowMenu(w), 104, false);
  Rect quit = headless::MenuItemRect(w, 104);
  MoveClient(w, Centre(quit));
  Pump();
  EXPECT_EQ(PixelOf(w, {quit.left + 3, quit.top + 2}), colors::kSelectionInactive);
  // The highlight followed the pointer to Quit, so Open's row is back to the plain face colour.
  EXPECT_EQ(PixelOf(w, inRow), colors::kFace);
  Keys(w, {kVkEscape, kVkEscape});
  Pump();
  EXPECT_EQ(PixelOf(w, inRow), 0x808080u);
  // One frame for all of it: the picture is shown before the loop next looks for messages.
  Settle();
  // Read after Settle, so a picture still pending from the steps above is not counted with the new
  // ones.
  uint64_t before = headless::FrameCount(w);
  Keys(w, {kVkMenu, 'F', kVkDown, kVkDown});
  Pump();
  Message m;
  // This look for a message brings up the picture, so the count is read only after it. Opening the
  // dropdown and moving down twice must together add one frame, not one for each step.
  PeekMessage(&m);
  EXPECT_EQ(headless::FrameCount(w), before + 1);
}

}  // namespace
