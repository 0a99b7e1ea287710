// The file-names dialog: moving through the lists, adding one past the last, dropping empty ones,
// refusing names with blanks or outside the folder, saving the master file with the kept lists.
#include "platform/headless/headless.h"
#include "tests/support/fatal_end.h"
#include "tests/tavlina/editor_fixture.h"

namespace tavlina {
namespace {

using testsupport::Put;
using testsupport::Slurp;
using Kind = plat::DialogAction::Kind;

plat::DialogAction Press(int id) { return {Kind::Press, id, 0, ""}; }
plat::DialogAction Type(int id, const std::string& text) { return {Kind::Type, id, 0, text}; }

class FileNamesTest : public EditorTest {
 protected:
  // The script is queued before the command is sent, because the dialog runs inside the command
  // and takes its actions from the queue. When this returns, the dialog has been closed and the
  // test can look at the result.
  void Dialog(std::vector<plat::DialogAction> actions) {
    plat::QueueDialogScript("DIALOG_FILENAMES", std::move(actions));
    Command(kCmdFileNames);
  }
};

TEST_F(FileNamesTest, ANewListPastTheLastIsKeptWhenNamed) {
  Start();
  // The master file starts with three lists, so three presses of Next lead from list 0 to index 3,
  // one past the last. All five names are typed, as a list with an empty file name cannot be
  // saved.
  Dialog({Press(kIdNext), Press(kIdNext), Press(kIdNext), Type(kIdListName, "new"), Type(kIdDataName, "new.bin"),
          Type(kIdIndexName, "new.idx"), Type(kIdIconName, "new.ico"), Type(kIdCubeName, "new.cub"), Press(kIdOk)});
  ASSERT_EQ(editor_->Lists().lists.size(), 4u);
  EXPECT_EQ(editor_->Lists().lists[3].cube, "new.cub");
  EXPECT_EQ(plat::MenuItemCount(plat::SubMenu(plat::WindowMenu(Main()), 4)), 4);
  // Adding a list does not switch to it: the editor still works on the list it had open.
  EXPECT_EQ(editor_->List().number, 0);
  // Not saved: the master file is as it was until "&Save".
  EXPECT_EQ(Slurp("tavlina.ini").find("new"), std::string::npos);
  Dialog({Press(kIdSave), Press(kIdOk)});
  EXPECT_EQ(Slurp("tavlina.ini"),
            "knight\nknight.bin\nknight.idx\nknight.ico\nknight.cub\nglass\nglass.bin\nglass.idx\nglass.ico\nglass.cub\n"
            "blank\nblank.bin\nblank.idx\nblank.ico\nblank.cub\nnew\nnew.bin\nnew.idx\nnew.ico\nnew.cub\n");
}

TEST_F(FileNamesTest, EmptyListsAtTheEndAreDropped) {
  Start();
  // The fourth, empty place is entered twice and never named, so OK brings the count back to
  // three.
  Dialog({Press(kIdNext), Press(kIdNext), Press(kIdNext), Press(kIdPrevious), Press(kIdNext), Press(kIdOk)});
  EXPECT_EQ(editor_->Lists().lists.size(), 3u);
}

TEST_F(FileNamesTest, TheSixteenthListIsTheLast) {
  std::string ini;
  for (int k = 0; k < 18; ++k) {
    std::string n = "l" + std::to_string(k);
    // The names go in separated by blanks and come back out one to a line, so the reader has to
    // take both forms.
    ini += n + " " + n + ".bin " + n + ".idx " + n + ".ico " + n + ".cub\n";
  }
  Put("tavlina.ini", ini);
  Start();
  ASSERT_EQ(editor_->Lists().lists.size(), 16u);
  ASSERT_EQ(editor_->Lists().kept.size(), 2u);
  // Fifteen presses reach index 15 from index 0; the other five must leave the dialog there.
  // Typing then adds to the text already in the field, which turns "l15" into "l15x".
  std::vector<plat::DialogAction> actions(20, Press(kIdNext));
  actions.push_back(Type(kIdListName, "x"));
  actions.push_back(Press(kIdSave));
  actions.push_back(Press(kIdOk));
  Dialog(actions);
  ASSERT_EQ(editor_->Lists().lists.size(), 16u);
  EXPECT_EQ(editor_->Lists().lists[15].name, "l15x");
  // The lists past the 16th are written back after it.
  std::string expected;
  // Only the list name at index 15 changes. Its four file names still begin with "l15", and lists
  // 16 and 17 come from the kept ones.
  for (int k = 0; k < 18; ++k) {
    std::string n = "l" + std::to_string(k);
    expected += (k == 15 ? n + "x" : n) + "\n" + n + ".bin\n" + n + ".idx\n" + n + ".ico\n" + n + ".cub\n";
  }
  EXPECT_EQ(Slurp("tavlina.ini"), expected);
}

TEST_F(FileNamesTest, NamesWithBlanksOrOutsideTheFolderAreRefused) {
  const auto master = Slurp("tavlina.ini");
  struct TCase {
    std::vector<plat::DialogAction> actions;
    std::string box;
  };
  // In the first case " x" is added to "knight.bin", which puts a blank inside the name. In the
  // last only the list name is typed, so Save meets four empty file names.
  const TCase cases[] = {
      {{Type(kIdDataName, " x"), Press(kIdNext), Press(kIdOk)},
       "A list name or file name holds no blanks: \"knight.bin x\" / Error"},
      {{Press(kIdNext), Press(kIdNext), Press(kIdNext), Type(kIdListName, "n"), Type(kIdIndexName, "../n.idx"),
        Press(kIdOk)},
       "The file name ../n.idx lies outside the folder / Error"},
      {{Press(kIdNext), Press(kIdNext), Press(kIdNext), Type(kIdListName, "n"), Press(kIdSave)},
       "List \"n\" has an empty file name: the master file is not written / Error"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.box);
    Start();
    plat::ClearShownBoxes();
    Dialog(c.actions);
    const std::vector<std::string> boxes = BoxTexts();
    // All the boxes are searched, since the actions after the refused one may bring up others.
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), c.box), boxes.end()) << LastBox();
    EXPECT_EQ(Slurp("tavlina.ini"), master);
    EXPECT_EQ(editor_->Lists().lists[0].data, "knight.bin");
    // Each case starts its own editor, so the old one is destroyed before the headless platform
    // under it is reset.
    editor_.reset();
    plat::headless::Reset();
  }
}

TEST_F(FileNamesTest, NoListLeftEndsTheProgram) {
  Put("tavlina.ini", "only only.bin only.idx only.ico only.cub\n");
  Start();
  plat::headless::OnDialogShown([](plat::Window dialog) {
    // The handler is called for other dialogs too, and only the file-names dialog has the cube
    // field.
    if (!plat::HasDialogItem(dialog, kIdCubeName)) return;
    plat::SetItemText(dialog, kIdListName, "");
    plat::headless::Click(dialog, testsupport::Centre(plat::headless::DialogItemRect(dialog, kIdOk)));
  });
  // While this object lives, the end of the program arrives as an Ended exception, so the test can
  // read the exit code and go on. A code still at -1 means that no end came.
  testsupport::CatchEnd end;
  int code = -1;
  try {
    Command(kCmdFileNames);
  } catch (const testsupport::Ended& e) {
    code = e.code;
  }
  // The handler is taken away so that it does not answer dialogs shown later.
  plat::headless::OnDialogShown(nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(LastBox(), "There should be at least one list. / Error");
}

}  // namespace
}  // namespace tavlina
