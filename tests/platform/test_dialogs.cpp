// Modal dialogs on the headless backend: how they end, each control under keys, clicks and
// scripts, focus and Tab, nesting three deep over windows that keep repainting, the record.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/canvas.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "tests/support/headless_fixture.h"

namespace {

using namespace plat;
using testsupport::Centre;
using testsupport::ReceivedKinds;
using Kind = DialogAction::Kind;

// Scripted actions.
DialogAction Press(int id) { return {Kind::Press, id, 0, ""}; }
// The third field carries the number an action needs, a check state here and a line index in
// Select; the fourth carries text to type.
DialogAction SetCheck(int id, int value) { return {Kind::SetCheck, id, value, ""}; }
DialogAction Type(int id, const char* text) { return {Kind::Type, id, 0, text}; }
DialogAction Select(int id, int index) { return {Kind::Select, id, index, ""}; }
DialogAction CloseBox() { return {Kind::Close, 0, 0, ""}; }

// What a test's dialog procedure does, handed in as the dialog's parameter.
struct Behaviour {
  std::function<void(Window)> init;
  std::set<int> endOn{1, 2};  // clicks that end the dialog with their id
  // Runs before endOn is looked at, so it can still read the controls on the very click that ends
  // the dialog.
  std::function<void(Window, int id, int code)> command;
  std::vector<std::pair<int, int>> commands;  // every (id, notification) received
};

// Serves every dialog here through the Behaviour that DialogBox passes on as lParam of the init
// message. The dialog keeps just the pointer, so the Behaviour must outlive the DialogBox call.
LResult TestProc(Window dialog, uint32_t message, WParam wParam, LParam lParam) {
  if (message == kMsgInitDialog) {
    // Stored before init is called, so that a command arriving while init runs already finds its
    // Behaviour.
    SetWindowData(dialog, reinterpret_cast<void*>(lParam));
    auto* b = reinterpret_cast<Behaviour*>(lParam);
    if (b->init) b->init(dialog);
    return 1;
  }
  auto* b = static_cast<Behaviour*>(WindowData(dialog));
  // A message that comes before the init message finds no Behaviour and is left unhandled, like
  // everything that is not a command.
  if (!b || message != kMsgCommand) return 0;
  // The control's id is in the low 16 bits and the notification above them: 0x00010067 splits into
  // id 103 and code 1.
  int id = static_cast<int>(wParam & 0xFFFF), code = static_cast<int>(wParam >> 16);
  b->commands.emplace_back(id, code);
  if (b->command) b->command(dialog, id, code);
  // The code is checked as well as the id, so a change or selection notice from a control listed
  // in endOn does not end the dialog.
  if (code == kNotifyClicked && b->endOn.count(id)) EndDialog(dialog, id);
  return 1;
}

// Without an x the size stays 0 by 0 and the dialog's layout places the button; with one, it is 50
// by 14 at the given position.
ControlTemplate Button(int id, const char* label, bool isDefault = false, int x = 0, int y = 0) {
  return {isDefault ? ControlKind::DefaultButton : ControlKind::PushButton, id, label, x, y, x ? 50 : 0, x ? 14 : 0, 0};
}
ControlTemplate Check(int id, const char* label) { return {ControlKind::CheckBox, id, label, 0, 0, 0, 0, 0}; }
ControlTemplate Edit(int id, uint32_t style = kEditAutoScroll) { return {ControlKind::Edit, id, "", 0, 0, 0, 0, style}; }
ControlTemplate List(int id, uint32_t style = kListVerticalScroll | kListNotify) {
  return {ControlKind::ListBox, id, "", 0, 0, 0, 0, style};
}
// Statics share the id -1, so a test cannot look one up by its id; the layout test skips them for
// that reason.
ControlTemplate Label(const char* text) { return {ControlKind::Static, -1, text, 0, 0, 0, 0, 0}; }

class Dialogs : public testsupport::HeadlessTest {
 protected:
  // Runs the dialog; 'user' acts in it once it is shown (on its own thread: this one).
  LResult Run(const DialogTemplate& t, Behaviour& b, std::function<void(Window)> user = nullptr,
              Window owner = nullptr) {
    // Set before DialogBox, which does not return until the dialog has ended. It is cleared
    // afterwards because the callbacks refer to locals of the test and must not run for a later
    // dialog.
    headless::OnDialogShown(std::move(user));
    LResult result = DialogBox(t, owner, TestProc, reinterpret_cast<LParam>(&b));
    headless::OnDialogShown(nullptr);
    return result;
  }
  static void ClickItem(Window dialog, int id) { headless::Click(dialog, Centre(headless::DialogItemRect(dialog, id))); }
};

TEST_F(Dialogs, EndWithTheResultOfHowTheyAreAnswered) {
  // The focus starts in edit 20, so one Tab reaches 10 and the second reaches 11. Return then
  // sends 11, although 10 is the default button.
  const DialogTemplate withDefault{"T", "Test", 0, 0,
                                   {Edit(20), Button(10, "Go", true), Button(11, "Other"), Button(2, "Cancel")}};
  // Has neither a control 1 nor a control 2, which shows that Return and Escape send those ids by
  // themselves.
  const DialogTemplate withoutDefault{"T", "Test", 0, 0, {Edit(20), Button(11, "Other")}};
  struct Case {
    const char* what;
    const DialogTemplate& form;
    std::vector<DialogAction> script;
    std::function<void(Window)> user;
    LResult expected;
  } cases[] = {
      {"a scripted press of the default button", withDefault, {Press(10)}, nullptr, 10},
      {"Return sends the default button", withDefault, {}, [](Window d) { Keys(d, {kVkReturn}); }, 10},
      {"Return on a focused push button sends it", withDefault, {},
       [](Window d) { Keys(d, {kVkTab, kVkTab, kVkReturn}); }, 11},
      {"Return without a default button sends 1", withoutDefault, {}, [](Window d) { Keys(d, {kVkReturn}); }, 1},
      {"Escape sends 2", withoutDefault, {}, [](Window d) { Keys(d, {kVkEscape}); }, 2},
      {"a click on a button", withDefault, {}, [](Window d) { ClickItem(d, 2); }, 2},
      {"a click on the close box", withDefault, {},
       [](Window d) { headless::Click(d, Centre(headless::DialogCloseBoxRect(d))); }, kDialogClosed},
      {"the window closed", withDefault, {}, [](Window d) { headless::Close(d); }, kDialogClosed},
      {"a scripted close", withDefault, {CloseBox()}, nullptr, kDialogClosed},
      {"nothing left to do", withDefault, {}, nullptr, kDialogClosed},
  };
  for (const Case& c : cases) {
    Behaviour b;
    // All ids that a case may send must be listed: a command that ends nothing would leave the
    // dialog to be closed with kDialogClosed, and the case would fail.
    b.endOn = {1, 2, 10, 11};
    QueueDialogScript("T", c.script);
    EXPECT_EQ(Run(c.form, b, c.user), c.expected) << c.what;
  }
}

TEST_F(Dialogs, TheProcedureDecidesWhatCloseAndItsCommandsDo) {
  const DialogTemplate form{"T", "Test", 0, 0, {Button(1, "Ok", true)}};
  // A dialog ended in its init is never shown and returns at once.
  Behaviour ended;
  ended.init = [](Window d) { EndDialog(d, 42); };
  // Set from the callback for a shown dialog, so it stays false if the dialog ends before it gets
  // that far.
  bool shown = false;
  EXPECT_EQ(Run(form, ended, [&](Window) { shown = true; }), 42);
  EXPECT_FALSE(shown);
  // Commands that the procedure does not end on leave the dialog open.
  Behaviour ignoring;
  ignoring.endOn = {};
  // No control has the id 77, yet a scripted press still reaches the procedure as a command. With
  // the script used up and nothing else pending, the dialog is closed.
  QueueDialogScript("T", {Press(1), Press(77)});
  EXPECT_EQ(Run(form, ignoring), kDialogClosed);
  EXPECT_EQ(ignoring.commands, (std::vector<std::pair<int, int>>{{1, 0}, {77, 0}}));
}

TEST_F(Dialogs, CheckBoxesToggleByClickSpaceKeyAndScript) {
  const DialogTemplate form{"T", "Test", 0, 0,
                            {Check(101, "&Lights"), Check(102, "Shroud"), Button(1, "Ok", true)}};
  Behaviour b;
  std::vector<bool> atOk;
  b.init = [](Window d) { CheckItem(d, 102, true); };
  // The states are copied on the click of Ok, while the dialog still exists; after Run returns
  // there is no control left to ask.
  b.command = [&](Window d, int id, int) {
    if (id == 1) atOk = {IsItemChecked(d, 101), IsItemChecked(d, 102)};
  };
  // The script clears 102 (and focuses it), Space sets it again, a click clears it, the key
  // of 101's label sets 101.
  QueueDialogScript("T", {SetCheck(102, 0)});
  LResult result = Run(form, b, [](Window d) {
    headless::KeyDown(kVkSpace, d);
    headless::KeyUp(kVkSpace, d);
    ClickItem(d, 102);
    // A check box has the focus, not an edit, so the plain letter works as a label key without
    // Alt.
    Keys(d, {'L', kVkReturn});
  });
  EXPECT_EQ(result, 1);
  // Three commands for 102 (script, Space, click), one for 101, one for Ok. CheckItem in init adds
  // none: setting the state from code does not notify.
  EXPECT_EQ(b.commands, (std::vector<std::pair<int, int>>{{102, 0}, {102, 0}, {102, 0}, {101, 0}, {1, 0}}));
  EXPECT_EQ(atOk, (std::vector<bool>{true, false}));

  Behaviour again;
  // The two functions are copied but not the recorded commands, so the second run starts with an
  // empty list. The copied command still writes to the same atOk.
  again.init = b.init;
  again.command = b.command;
  QueueDialogScript("T", {SetCheck(101, 1), SetCheck(102, 1), Press(1)});
  EXPECT_EQ(Run(form, again), 1);
  EXPECT_EQ(atOk, (std::vector<bool>{true, true}));
  // 101 toggled; 102 was already checked.
  EXPECT_EQ(again.commands, (std::vector<std::pair<int, int>>{{101, 0}, {1, 0}}));
  EXPECT_FALSE(IsItemChecked(nullptr, 101));
}

TEST_F(Dialogs, EditsTakeTypingUpToTheirLimitAndEditLikeTextFields) {
  const DialogTemplate form{"T", "Test", 0, 0, {Label("&Name"), Edit(104), Button(1, "Ok", true)}};
  // Each case starts from "init", fully selected when the edit gets the focus, which is why plain
  // typing replaces it. End and Backspace make "ini", then Home and Delete make "ni".
  struct Case {
    const char* what;
    std::function<void(Window)> user;
    std::string expected;
  } cases[] = {
      {"typed after the text selected on focus", [](Window d) { Keys(d, {'A', 'B', 'C'}); }, "abc"},
      {"limited to 5", [](Window d) { Keys(d, {'1', '2', '3', '4', '5', '6', '7'}); }, "12345"},
      {"backspace and delete", [](Window d) { Keys(d, {kVkEnd, kVkBack, kVkHome, kVkDelete}); }, "ni"},
      {"Shift selects, typing replaces",
       [](Window d) {
         // End puts the caret after "init", two Lefts with Shift select "it", and the typed letter
         // replaces them: "inx". Shift is released first, so the letter is lower case.
         Keys(d, {kVkEnd});
         headless::KeyDown(kVkShift, d);
         Keys(d, {kVkLeft, kVkLeft});
         headless::KeyUp(kVkShift, d);
         Keys(d, {'X'});
       },
       "inx"},
      {"a click puts the caret", [](Window d) {
         Rect r = headless::DialogItemRect(d, 104);
         // Three pixels into the field is nearest to the position before the first letter. The
         // click also drops the selection, so the letter is inserted and the text reaches its
         // limit of 5 exactly.
         headless::Click(d, {r.left + 3, (r.top + r.bottom) / 2});
         Keys(d, {'Q'});
       },
       "qinit"},
  };
  for (const Case& c : cases) {
    Behaviour b;
    std::string text;
    b.init = [](Window d) {
      SetItemText(d, 104, "init");
      SetItemLimit(d, 104, 5);
    };
    b.command = [&](Window d, int id, int) {
      if (id == 1) text = ItemText(d, 104);
    };
    Run(form, b, [&](Window d) {
      c.user(d);
      // Return in an edit sends the default button, and the command for id 1 reads the text before
      // the dialog ends.
      Keys(d, {kVkReturn});
    });
    EXPECT_EQ(text, c.expected) << c.what;
  }
}

TEST_F(Dialogs, EditTellsOfChangesAndReadsBackAtMostTheCharactersAsked) {
  const DialogTemplate form{"T", "Test", 0, 0, {Edit(104), Button(1, "Ok", true)}};
  Behaviour b;
  std::string whole, cut;
  b.command = [&](Window d, int id, int) {
    // The edit's own change notices come through here too, one per character; the text is read
    // just once, on Ok.
    if (id != 1) return;
    whole = ItemText(d, 104);
    cut = ItemText(d, 104, 4);
  };
  QueueDialogScript("T", {Type(104, "list connections"), Press(1)});
  EXPECT_EQ(Run(form, b), 1);
  EXPECT_EQ(whole, "list connections");
  EXPECT_EQ(cut, "list");
  int changes = 0;
  for (auto [id, code] : b.commands) changes += id == 104 && code == kNotifyEditChanged;
  // "list connections" has 4 + 1 + 11 = 16 characters, and each one typed by the script sends its
  // own change notice.
  EXPECT_EQ(changes, 16);
}

TEST_F(Dialogs, AStaticLabelsKeyMovesTheFocusToTheEditAfterIt) {
  const DialogTemplate form{"T", "Test", 0, 0,
                            {Edit(103), Label("&Name"), Edit(104), Button(107, "&Save"), Button(1, "Ok", true)}};
  Behaviour b;
  b.endOn = {1, 107};
  std::string first, second;
  // Each command overwrites both strings, so what remains is the state at the last one, the press
  // of Save that ends the dialog.
  b.command = [&](Window d, int, int) {
    first = ItemText(d, 103);
    second = ItemText(d, 104);
  };
  // In an edit a plain letter is typed; with Alt it is a control's key.
  LResult result = Run(form, b, [](Window d) {
    // The focus starts in 103. A static cannot take it, so the key of "&Name" passes it on to 104;
    // 103 staying empty proves that the letters went there.
    headless::KeyDown(kVkMenu, d);
    Keys(d, {'N'});
    headless::KeyUp(kVkMenu, d);
    // The S is typed although it is also the key of "&Save", because Alt is up and an edit has the
    // focus.
    Keys(d, {'S', 'A'});
    headless::KeyDown(kVkMenu, d);
    Keys(d, {'S'});
    headless::KeyUp(kVkMenu, d);
  });
  EXPECT_EQ(result, 107);
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "sa");
}

TEST_F(Dialogs, TabAndArrowsMoveTheFocusInOrderPastStaticsAndNoTabStops) {
  const DialogTemplate form{"T", "Test", 0, 0,
                            {Button(10, "A"), Label("label"), Check(11, "B"), {ControlKind::ListBox, 12, "", 0, 0, 0, 0, kNoTabStop},
                             Button(13, "C")}};
  Behaviour b;
  // Empty, so that Space on a button reports a command but leaves the dialog open for the next
  // step.
  b.endOn = {};
  // Space acts on the focused control: the sequence of commands shows where the focus went.
  Run(form, b, [](Window d) {
    // Each step moves the focus and then presses Space. The 0 stays where the focus starts, and
    // the negated Tab stands for Shift+Tab.
    for (int vk : {0, kVkTab, kVkTab, kVkTab, -kVkTab, kVkDown, kVkUp, kVkLeft}) {
      if (vk == -kVkTab) {
        headless::KeyDown(kVkShift, d);
        Keys(d, {kVkTab});
        headless::KeyUp(kVkShift, d);
      } else if (vk) {
        Keys(d, {vk});
      }
      Keys(d, {kVkSpace});
    }
  });
  std::vector<int> ids;
  for (auto [id, code] : b.commands) ids.push_back(id);
  // Step by step: start 10, Tab 11, Tab 13, Tab wraps to 10, Shift+Tab back to 13, Down wraps to
  // 10, Up back to 13, Left to 11. List 12 is passed over by Tab and arrows alike.
  EXPECT_EQ(ids, (std::vector<int>{10, 11, 13, 10, 13, 10, 13, 11}));
}

TEST_F(Dialogs, ListBoxesKeepLinesAndSelectionThroughEveryChange) {
  const DialogTemplate form{"T", "Test", 0, 0, {List(103), Button(1, "Ok", true)}};
  Behaviour b;
  b.init = [](Window d) {
    EXPECT_EQ(ListAdd(d, 103, "a"), 0);
    EXPECT_EQ(ListAdd(d, 103, "c"), 1);
    EXPECT_EQ(ListInsert(d, 103, 1, "b"), 1);
    // An index of -1 appends, while one past the end, such as 9 with four lines, is refused with
    // -1 and adds nothing.
    EXPECT_EQ(ListInsert(d, 103, -1, "d"), 3);
    EXPECT_EQ(ListInsert(d, 103, 9, "x"), -1);
    EXPECT_EQ(ListCount(d, 103), 4);
    EXPECT_EQ(ListSelection(d, 103), -1);
    ListSetSelection(d, 103, 2);  // "c"
    // The selection belongs to the line and not to its index: a line put in before "c" moves it
    // from 2 to 3, and deleting that line moves it back.
    ListInsert(d, 103, 0, "first");
    EXPECT_EQ(ListSelection(d, 103), 3);
    EXPECT_EQ(ListText(d, 103, 3), "c");
    EXPECT_TRUE(ListDelete(d, 103, 0));
    EXPECT_EQ(ListSelection(d, 103), 2);
    // Four lines are left, so 3 is the last valid index and 4 is refused.
    EXPECT_FALSE(ListDelete(d, 103, 4));
    EXPECT_TRUE(ListDelete(d, 103, 2));  // the selected line
    EXPECT_EQ(ListSelection(d, 103), -1);
    ListSetSelection(d, 103, 1);
    ListSetSelection(d, 103, 7);
    EXPECT_EQ(ListSelection(d, 103), -1);
    EXPECT_EQ(ListText(d, 103, 5), "");
    ListSetSelection(d, 103, 0);
    ListReset(d, 103);
    EXPECT_EQ(ListCount(d, 103), 0);
    EXPECT_EQ(ListSelection(d, 103), -1);
    // Calls on a control of another kind, or none, change nothing.
    EXPECT_EQ(ListAdd(d, 1, "no"), -1);
    EXPECT_EQ(ListCount(d, 99), 0);
    EXPECT_FALSE(SetItemText(d, 103, "no"));
    EXPECT_TRUE(HasDialogItem(d, 103));
    EXPECT_FALSE(HasDialogItem(d, 99));
  };
  Run(form, b);
}

TEST_F(Dialogs, ListsSelectByKeysClicksAndScriptAndScrollByTheirBar) {
  const DialogTemplate form{"T", "Test", 0, 0, {List(103), Button(1, "Ok", true)}};
  struct Case {
    const char* what;
    std::function<void(Window)> user;
    int selected;
    bool doubleClicked;
  } cases[] = {
      {"Down from none takes the first", [](Window d) { Keys(d, {kVkDown}); }, 0, false},
      {"Down, Down, Up", [](Window d) { Keys(d, {kVkDown, kVkDown, kVkDown, kVkUp}); }, 1, false},
      {"End", [](Window d) { Keys(d, {kVkEnd}); }, 39, false},
      {"a click on the third line", [](Window d) {
         Rect r = headless::DialogItemRect(d, 103);
         // Two pixels of border, two rows of 16, then 8 to the middle of the third row.
         headless::Click(d, {r.left + 10, r.top + 2 + 2 * 16 + 8});
       },
       2, false},
      {"three clicks on the down arrow, then the first line shown", [](Window d) {
         Rect r = headless::DialogItemRect(d, 103);
         for (int i = 0; i < 3; ++i) headless::Click(d, {r.right - 8, r.bottom - 8});
         headless::Click(d, {r.left + 10, r.top + 8});
       },
       3, false},
      {"the thumb dragged to the end, then the last line shown", [](Window d) {
         Rect r = headless::DialogItemRect(d, 103);
         // Whole rows in view, without the two pixels of border at top and bottom.
         int rows = (r.Height() - 4) / 16;
         // The list is at its top, so the thumb begins right under the up arrow: 2 for the border,
         // 16 for the arrow, and 3 to land on the thumb.
         headless::MouseButton(d, headless::Button::Left, true, {r.right - 8, r.top + 2 + 16 + 3});
         headless::MouseMove(d, {r.right - 8, r.bottom + 40});
         headless::MouseButton(d, headless::Button::Left, false, {r.right - 8, r.bottom + 40});
         headless::Click(d, {r.left + 10, r.top + 2 + (rows - 1) * 16 + 8});
       },
       39, false},
      {"a double click", [](Window d) {
         Rect r = headless::DialogItemRect(d, 103);
         headless::Click(d, {r.left + 10, r.top + 8});
         headless::Click(d, {r.left + 10, r.top + 8});
       },
       0, true},
  };
  for (const Case& c : cases) {
    Behaviour b;
    // A value that stands for no selection state, as none is -1. If the command for Ok never came,
    // the comparison would fail.
    int selected = -2;
    b.init = [](Window d) {
      for (int i = 0; i < 40; ++i) ListAdd(d, 103, "line " + std::to_string(i));
    };
    b.command = [&](Window d, int id, int) {
      if (id == 1) selected = ListSelection(d, 103);
    };
    Run(form, b, [&](Window d) {
      c.user(d);
      Keys(d, {kVkReturn});
    });
    EXPECT_EQ(selected, c.selected) << c.what;
    bool doubled = false;
    // The notices are looked through rather than compared whole, since the selection notices
    // before them differ from case to case.
    for (auto [id, code] : b.commands) doubled |= id == 103 && code == kNotifyDoubleClicked;
    EXPECT_EQ(doubled, c.doubleClicked) << c.what;
  }
}

TEST_F(Dialogs, ListNotifiesOnlyWithItsStyleAndScriptsSelectAsAClickWould) {
  for (uint32_t style : {kListNotify, 0u}) {
    const DialogTemplate form{"T", "Test", 0, 0, {List(103, style), Button(1, "Ok", true)}};
    Behaviour b;
    int selected = -2;
    b.init = [](Window d) {
      ListAdd(d, 103, "a");
      ListAdd(d, 103, "b");
    };
    b.command = [&](Window d, int id, int) {
      if (id == 1) selected = ListSelection(d, 103);
    };
    // The second Select names the line already selected and so sends nothing; one notice is
    // expected, not two.
    QueueDialogScript("T", {Select(103, 1), Select(103, 1), Press(1)});
    EXPECT_EQ(Run(form, b), 1);
    EXPECT_EQ(selected, 1);
    std::vector<std::pair<int, int>> expected{{1, 0}};
    // Without the style the line is still selected, but the press of Ok is the sole command.
    if (style) expected.insert(expected.begin(), {103, kNotifySelectionChanged});
    EXPECT_EQ(b.commands, expected) << style;
  }
}

// Each level opens the next on command 5; the innermost checks what lies behind it.
struct Nest {
  std::vector<DialogTemplate> forms;
  // Runs parallel to forms: levels[i] is the Behaviour of the dialog built from forms[i].
  std::vector<Behaviour> levels;
  bool behindDisabled = false;
};

TEST_F(Dialogs, NestThreeDeepOverWindowsThatKeepRepainting) {
  Window main = MakeWindow("Main", 0, kStyleOverlapped, 640, 480, Background::Black);
  ShowWindow(main, ShowMode::Normal);
  Pump();
  Nest nest;
  nest.forms = {{"OUTER", "Outer", 0, 0, {Button(5, "Open"), Button(1, "Ok", true)}},
                {"MIDDLE", "Middle", 0, 0, {Button(5, "Open"), Button(1, "Ok", true)}},
                {"INNER", "Inner", 0, 0, {Button(1, "Ok", true)}}};
  // Sized before any dialog opens, because the dialogs hold pointers to the elements and growing
  // the vector could move them.
  nest.levels.resize(3);
  std::vector<LResult> results(3, 0);
  std::vector<Window> dialogs(3, nullptr);
  for (int level = 0; level < 3; ++level) {
    // The level is captured by value, as these functions run after the loop variable is gone.
    nest.levels[level].init = [&, level](Window d) { dialogs[level] = d; };
    nest.levels[level].command = [&, level](Window d, int id, int) {
      if (id != 5 || level == 2) return;
      // Called from inside the outer dialog's command, so the outer one waits here with its script
      // half done until the inner one returns.
      results[level + 1] = DialogBox(nest.forms[level + 1], d, TestProc,
                                     reinterpret_cast<LParam>(&nest.levels[level + 1]));
    };
  }
  nest.levels[2].init = [&](Window d) {
    dialogs[2] = d;
    nest.behindDisabled = !IsWindowEnabled(dialogs[1]) && !IsWindowEnabled(dialogs[0]) && !IsWindowEnabled(main);
    // The main window is made to need painting, then the record is emptied, so that the paint
    // counted at the end can only have come after this init.
    InvalidateWindow(main, true);
    testsupport::ReceivedMessages().clear();
  };
  // The outer two are answered by their scripts around the inner one, which has nothing
  // to do once the windows behind it have repainted, and so is closed.
  QueueDialogScript("OUTER", {Press(5), Press(1)});
  QueueDialogScript("MIDDLE", {Press(5), Press(1)});
  results[0] = DialogBox(nest.forms[0], main, TestProc, reinterpret_cast<LParam>(&nest.levels[0]));

  // The inner dialog has no script and is closed. Control then returns outwards, and each outer
  // script goes on with its second action, Press(1).
  EXPECT_EQ(results, (std::vector<LResult>{1, 1, kDialogClosed}));
  EXPECT_TRUE(nest.behindDisabled);
  // Only the inner dialog's loop ran after its init: the main window painted in it.
  EXPECT_EQ(ReceivedKinds({kMsgPaint}).size(), 1u);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(FocusWindow(), main);
  EXPECT_EQ(ShownDialogs(), (std::vector<std::string>{"OUTER", "MIDDLE", "INNER"}));
  for (Window d : dialogs) EXPECT_FALSE(IsWindow(d));
}

// Without a window manager nobody gives the keyboard back to the window under a dialog once
// the dialog is gone, so the layer raises its owner (else the window that had the focus).
TEST_F(Dialogs, GiveTheKeyboardBackToTheirOwnerWhenTheyEnd) {
  Window main = MakeWindow("Main", 0, kStyleOverlapped, 640, 480);
  ShowWindow(main, ShowMode::Normal);
  Pump();
  const DialogTemplate outer{"OUTER", "Outer", 0, 0, {Button(5, "Open"), Button(1, "Ok", true)}};
  const DialogTemplate inner{"INNER", "Inner", 0, 0, {Button(1, "Ok", true)}};
  Window outerDialog = nullptr;
  Behaviour innerBehaviour;
  Behaviour outerBehaviour;
  std::vector<Window> raisedWhileOuterRuns;
  outerBehaviour.init = [&](Window d) { outerDialog = d; };
  outerBehaviour.command = [&](Window d, int id, int) {
    if (id != 5) return;
    DialogBox(inner, d, TestProc, reinterpret_cast<LParam>(&innerBehaviour));
    // Copied between the end of the inner dialog and that of the outer one: at this point just the
    // outer dialog has been raised.
    raisedWhileOuterRuns = headless::RaisedWindows();
  };
  QueueDialogScript("OUTER", {Press(5), Press(1)});
  QueueDialogScript("INNER", {Press(1)});
  DialogBox(outer, main, TestProc, reinterpret_cast<LParam>(&outerBehaviour));
  EXPECT_EQ(raisedWhileOuterRuns, std::vector<Window>{outerDialog});
  EXPECT_EQ(headless::RaisedWindows(), (std::vector<Window>{outerDialog, main}));
  EXPECT_EQ(FocusWindow(), main);

  // A box over the window, and a dialog of nobody's shown while the window has the focus.
  ShowMessageBox(main, "Hello", "Note");
  const DialogTemplate lone{"LONE", "Lone", 0, 0, {Button(1, "Ok", true)}};
  Behaviour loneBehaviour;
  QueueDialogScript("LONE", {Press(1)});
  DialogBox(lone, nullptr, TestProc, reinterpret_cast<LParam>(&loneBehaviour));
  // One raise for each dialog that ended: the inner raised its owner, the outer raised main, the
  // message box raised main, and the one without an owner raised main because it had the focus.
  EXPECT_EQ(headless::RaisedWindows(), (std::vector<Window>{outerDialog, main, main, main}));
  EXPECT_EQ(FocusWindow(), main);
}

TEST_F(Dialogs, OpenBeforeAnyWindowAndEndWhenTheProgramIsToQuit) {
  const DialogTemplate form{"T", "Test", 0, 0, {Button(1, "Ok", true)}};
  Behaviour b;
  QueueDialogScript("T", {Press(1)});
  EXPECT_EQ(Run(form, b), 1);

  Behaviour quitting;
  // The dialog's own loop meets the quit message. It has to end the dialog and post the quit
  // again, or the program's main loop would never see it.
  quitting.init = [](Window) { PostQuitMessage(3); };
  EXPECT_EQ(Run(form, quitting), kDialogClosed);
  Message message;
  EXPECT_FALSE(GetMessage(&message));  // the quit is passed on
  EXPECT_EQ(message.wParam, 3u);

  // Without a display the call returns before the procedure gets its init message. This comes last
  // because nothing in the test turns the display on again.
  headless::SetDisplayAvailable(false);
  Behaviour none;
  bool initialised = false;
  none.init = [&](Window) { initialised = true; };
  EXPECT_EQ(Run(form, none), kDialogClosed);
  EXPECT_FALSE(initialised);
}

TEST_F(Dialogs, ScriptsGoToTheirTemplateInTurnAndLeftoverActionsAreDropped) {
  const DialogTemplate a{"A", "A", 0, 0, {Button(1, "Ok", true), Button(2, "Cancel")}};
  const DialogTemplate other{"B", "B", 0, 0, {Button(1, "Ok", true)}};
  // Press(2) ends the first dialog, so its Press(1) is left over. It is dropped rather than
  // carried to the next run, which begins with the second script.
  QueueDialogScript("A", {Press(2), Press(1)});
  QueueDialogScript("A", {Press(1)});
  Behaviour b1, b2, b3, b4;
  // Running B first shows that it does not take a script queued for A.
  EXPECT_EQ(Run(other, b1), kDialogClosed);  // B has no script
  EXPECT_EQ(Run(a, b2), 2);
  EXPECT_EQ(b2.commands.size(), 1u);
  EXPECT_EQ(Run(a, b3), 1);
  EXPECT_EQ(Run(a, b4), kDialogClosed);
  EXPECT_EQ(ShownDialogs(), (std::vector<std::string>{"B", "A", "A", "A"}));
  QueueDialogScript("A", {Press(1)});
  ClearDialogRecord();
  EXPECT_TRUE(ShownDialogs().empty());
  Behaviour b5;
  EXPECT_EQ(Run(a, b5), kDialogClosed);  // the script went with the record
}

TEST_F(Dialogs, LayoutPlacesUnsizedControlsInsideTheDialogWithoutOverlap) {
  const DialogTemplate form{"T", "A caption that is rather long", 0, 0,
                            {Label("Name"), Edit(102), Label("Amount"), Edit(105), Check(106, "Act like a rabbit"),
                             List(101), Button(1, "Ok", true), Button(2, "Add"), Button(104, "Delete")}};
  // This one has a size of its own, while its controls have none and must be fitted into the space
  // given.
  const DialogTemplate fixed{"F", "Fixed", 308, 217, {List(103), Edit(104)}};
  for (const DialogTemplate* t : {&form, &fixed}) {
    Behaviour b;
    std::vector<Rect> rects;
    Size client;
    Run(*t, b, [&](Window d) {
      client = ClientSize(d);
      // The rectangles are read while the dialog is open and judged after it has ended.
      for (const ControlTemplate& c : t->controls)
        if (c.id != -1) rects.push_back(headless::DialogItemRect(d, c.id));
    });
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect& r = rects[i];
      EXPECT_FALSE(r.Empty()) << t->name << i;
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 22);  // below the caption
      EXPECT_LE(r.right, client.width);
      EXPECT_LE(r.bottom, client.height);
      for (size_t j = 0; j < i; ++j) {
        const Rect& o = rects[j];
        // Right and bottom edges are exclusive, so controls that touch do not overlap: one ending
        // at 50 and one starting at 50 are apart.
        bool apart = r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top;
        EXPECT_TRUE(apart) << t->name << " controls " << i << " and " << j << " overlap";
      }
    }
  }
}

TEST_F(Dialogs, DrawAFrameACaptionAndTheFocusOfTheActiveDialog) {
  const DialogTemplate form{"T", "Test", 0, 0, {Check(101, "Lights"), Edit(102), Button(1, "Ok", true)}};
  Behaviour b;
  b.init = [](Window d) { CheckItem(d, 101, true); };
  Frame frame;
  Rect check, button;
  Run(form, b, [&](Window d) {
    // Paints at once, so that the last frame holds the tick set in init and the focus mark.
    UpdateWindow(d);
    ASSERT_TRUE(headless::LastFrame(d, &frame));
    check = headless::DialogItemRect(d, 101);
    button = headless::DialogItemRect(d, 1);
  });
  EXPECT_EQ(frame.At(0, 0), colors::kBorder);
  EXPECT_EQ(frame.At(frame.width / 2, 2), colors::kCaption);
  EXPECT_EQ(frame.At(frame.width / 2, frame.height - 3), colors::kFace);
  EXPECT_EQ(frame.At(button.left, button.top), colors::kText);  // the default button's outline
  // The check box has the focus (a dotted mark by its label) and a tick in its square.
  int ink = 0, dots = 0;
  // Counts text-coloured pixels in the columns of the square, left of the label; more than 10 are
  // expected with the tick drawn.
  for (int y = check.top; y < check.bottom; ++y)
    for (int x = check.left + 2; x < check.left + 11; ++x) ink += frame.At(x, y) == colors::kText;
  // Looks along two rows, the top of the control and the top of a 14 pixel band centred in it. For
  // a height of 16 the second is one row lower. The mark is dotted, so a few hits among the 15
  // columns are enough.
  for (int x = check.left + 15; x < check.left + 30; ++x) dots += frame.At(x, check.top) == colors::kText ||
                                                          frame.At(x, check.top + (check.Height() - 14) / 2) == colors::kText;
  EXPECT_GT(ink, 10);
  EXPECT_GT(dots, 3);
}

}  // namespace
