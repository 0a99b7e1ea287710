// The DEBUG dialog and the game's dialog templates: the list of kept log lines, OK, Clear,
// closing, and the OPTIONS and DEBUG templates as the game uses them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/debug_dialog.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "platform/dialogs/dialog.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "resources/dialog_templates.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using plat::DialogAction;
using Kind = DialogAction::Kind;

// Reads the rows of list box 103 from top to bottom, so a comparison checks their order as well as
// their text. An empty list gives an empty vector.
std::vector<std::string> ListLines(plat::Window dialog) {
  std::vector<std::string> lines;
  for (int i = 0; i < plat::ListCount(dialog, 103); ++i) lines.push_back(plat::ListText(dialog, 103, i));
  return lines;
}

// Each test starts with exactly two kept lines and a main window for the dialog to disable.
// folder_ is a member, so it exists before SetUp logs anything and outlasts TearDown.
class DebugDialog : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Must come before the two DebugLog calls: lines left by an earlier test would otherwise show
    // up in the list and in the counts.
    ResetLogsForTest();
    main_ = MakeWindow("Main");
    gMainWindow = main_;
    DebugLog("first line");
    DebugLog("second line");
  }
  void TearDown() override {
    // Cleared so that the global does not carry this test's window into the next one.
    gMainWindow = nullptr;
    ResetLogsForTest();
    HeadlessTest::TearDown();
  }
  // Shows the dialog; 'look' sees it once its script has run.
  void Show(std::vector<DialogAction> script, std::function<void(plat::Window)> look) {
    // Script and look are both set up before ShowDebugDialog, because they act while that call is
    // running. An empty script leaves the dialog open for look.
    plat::QueueDialogScript("DEBUG", std::move(script));
    plat::headless::OnDialogShown(std::move(look));
    ShowDebugDialog();
    // The look lambdas hold references to locals of the calling test, so the hook must not outlive
    // this call.
    plat::headless::OnDialogShown(nullptr);
  }
  testsupport::TempFolder folder_;
  plat::Window main_ = nullptr;
};

TEST_F(DebugDialog, ListsEveryKeptLineOverTheMainWindow) {
  std::vector<std::string> shown;
  // Starts false, so the test also fails if look never runs.
  bool ownerDisabled = false;
  std::string caption;
  Show({}, [&](plat::Window d) {
    shown = ListLines(d);
    ownerDisabled = !plat::IsWindowEnabled(main_);
    caption = plat::WindowTitle(d);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"first line", "second line"}));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(caption, "Debug log");
  EXPECT_EQ(plat::ShownDialogs(), std::vector<std::string>{"DEBUG"});
}

TEST_F(DebugDialog, ClearEmptiesTheListAndTheKeptLinesButNotTheFile) {
  // The filler line tells an emptied list from a look that never ran: only ListLines can make the
  // vector empty.
  std::vector<std::string> shown{"not looked at"};
  Show({{Kind::Press, 102, 0, ""}}, [&](plat::Window d) { shown = ListLines(d); });
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(DebugLogLines().empty());
  std::vector<uint8_t> file;
  ASSERT_TRUE(plat::ReadWholeFile("debug.lst", file));
  std::string text(file.begin(), file.end());
  // Searches instead of comparing the whole text, since the file opens with a banner line.
  EXPECT_NE(text.find("first line\nsecond line\n"), std::string::npos);
}

TEST_F(DebugDialog, OkAndClosingEndItWithoutClearing) {
  // Both rounds share one SetUp, so the second also relies on the first having kept the two lines.
  for (Kind end : {Kind::Press, Kind::Close}) {
    bool stillOpen = false;
    Show({{end, 101, 0, ""}}, [&](plat::Window) { stillOpen = true; });
    EXPECT_FALSE(stillOpen);  // ended by the script, before anyone looked
    EXPECT_EQ(DebugLogLines().size(), 2u);
  }
  // Return presses OK, the default button: the keys after it, which would tab from the
  // list past OK to Clear and press it, find no dialog.
  plat::headless::OnDialogShown([&](plat::Window d) {
    for (int vk : {plat::kVkReturn, plat::kVkTab, plat::kVkTab, plat::kVkSpace}) plat::headless::PressKey(vk, d);
  });
  ShowDebugDialog();
  plat::headless::OnDialogShown(nullptr);
  EXPECT_EQ(DebugLogLines().size(), 2u);
  // Without the Return they do clear.
  plat::headless::OnDialogShown([&](plat::Window d) {
    // Focus goes from the list to OK to Clear, and Space presses Clear. This proves that the same
    // keys above failed to clear only because Return had ended the dialog.
    for (int vk : {plat::kVkTab, plat::kVkTab, plat::kVkSpace}) plat::headless::PressKey(vk, d);
  });
  ShowDebugDialog();
  plat::headless::OnDialogShown(nullptr);
  EXPECT_TRUE(DebugLogLines().empty());
}

TEST(DialogTemplates, OptionsAndDebugAreAsTheGameUsesThem) {
  const plat::DialogTemplate* options = FindDialogTemplate("OPTIONS");
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->caption, "RYN Options");
  std::vector<std::pair<int, std::string>> controls;
  for (const plat::ControlTemplate& c : options->controls) controls.emplace_back(c.id, c.text);
  // One comparison covers the ids, texts, order and number of controls.
  EXPECT_EQ(controls, (std::vector<std::pair<int, std::string>>{{101, "Lights"},
                                                                 {102, "Interlaced scroll"},
                                                                 {103, "565 Rgb"},
                                                                 {104, "Debug Mode"},
                                                                 {105, "Objects emit light"},
                                                                 {106, "Shroud"},
                                                                 {1, "Ok"}}));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(options->controls[i].kind, plat::ControlKind::CheckBox);
  EXPECT_EQ(options->controls[6].kind, plat::ControlKind::DefaultButton);

  const plat::DialogTemplate* debug = FindDialogTemplate("DEBUG");
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(debug->caption, "Debug log");
  // Fatal on a mismatch, because the lines below index all three controls.
  ASSERT_EQ(debug->controls.size(), 3u);
  EXPECT_EQ(debug->controls[0].kind, plat::ControlKind::ListBox);
  // The ids tie the template to the tests above: ListLines reads 103, and the scripts press 101
  // and 102. The order list, OK, Clear matches the Tab path of the key test.
  EXPECT_EQ(debug->controls[0].id, 103);
  EXPECT_EQ(debug->controls[1].text, "OK");
  EXPECT_EQ(debug->controls[1].id, 101);
  EXPECT_EQ(debug->controls[2].text, "Clear");
  EXPECT_EQ(debug->controls[2].id, 102);
  // Names match by exact case, and an unknown name gives a null pointer.
  EXPECT_EQ(FindDialogTemplate("options"), nullptr);
}

}  // namespace
