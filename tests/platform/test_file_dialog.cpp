// The file-open dialog over a temporary folder, scripted and driven by keys and clicks: the
// listing and its filters, entering folders, the default extension, the refusals and their
// boxes, relative and absolute results.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/controls.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/window.h"
#include "tests/support/file_text.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace plat;
using Kind = DialogAction::Kind;
using Lines = std::vector<std::string>;

DialogAction Type(int id, const std::string& text) { return {Kind::Type, id, 0, text}; }
// In the scripts below, id 1 is OK and id 2 is Cancel.
DialogAction Press(int id) { return {Kind::Press, id, 0, ""}; }
DialogAction Select(int id, int index) { return {Kind::Select, id, index, ""}; }

class FileDialog : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    // The temporary folder is a member and so exists before SetUp runs. It is the working folder
    // by then, which is why the relative names below land in it.
    HeadlessTest::SetUp();
    for (const char* name : {"a.tga", "B.TGA", "with blank.tga", "notes.txt", ".hidden.tga", "sub/c.tga",
                             "Other Folder/d.tga"}) {
      // Cuts off everything after the last '/': "sub/c.tga" gives "sub/". Without a '/', rfind
      // returns npos, npos + 1 wraps to 0, and the folder name is empty.
      MakeFolder(std::string(name).substr(0, std::string(name).rfind('/') + 1));
      ASSERT_TRUE(testsupport::Put(name, "x"));
    }
    MakeFolder("sub/deeper");
  }
  void TearDown() override {
    // The hook may hold a test's lambda that refers to that test's local variables, so it must not
    // outlive the test.
    headless::OnDialogShown(nullptr);
    HeadlessTest::TearDown();
  }

  // The targa choice of the tools: two filters, the default extension "tga".
  static FileDialogOptions Targa(bool mustExist = false) {
    FileDialogOptions o;
    o.title = "Load Targa";
    // Select(kFileFilters, 1) in the scripts picks the second of these, as indices start at 0.
    o.filters = {{"Targa Files", "*.tga"}, {"All Files", "*.*"}};
    o.defaultExtension = "tga";
    o.mustExist = mustExist;
    return o;
  }

  // Runs the dialog with the script; 'user' acts in it once it is shown (not in its boxes).
  std::optional<std::string> Choose(const FileDialogOptions& o, std::vector<DialogAction> script,
                                    std::function<void(Window)> user = nullptr) {
    // Script and hook have to be in place first, because ChooseFile returns only when the dialog
    // has closed.
    QueueDialogScript(kFileDialogTemplate, std::move(script));
    // The hook is called for message boxes too; only the dialog with a file list is passed on.
    // user is captured by value, since the hook stays set after Choose returns.
    headless::OnDialogShown([user](Window dialog) {
      if (user && HasDialogItem(dialog, kFileList)) user(dialog);
    });
    return ChooseFile(nullptr, o);
  }

  static Lines Listed(Window dialog) {
    Lines lines;
    for (int i = 0; i < ListCount(dialog, kFileList); ++i) lines.push_back(ListText(dialog, kFileList, i));
    return lines;
  }
  // Where line i of the list is, for clicks.
  static Point LinePoint(Window dialog, int i) {
    Rect r = headless::DialogItemRect(dialog, kFileList);
    // The vertical middle of row i, counted from the top of a list that is not scrolled.
    return {r.left + 20, r.top + detail::kFieldInset + i * detail::kListRowHeight + detail::kListRowHeight / 2};
  }
  static void DoubleClick(Window dialog, int line) {
    headless::Click(dialog, LinePoint(dialog, line));
    headless::Click(dialog, LinePoint(dialog, line));
  }

  testsupport::TempFolder folder_;
};

TEST_F(FileDialog, ListsTheWayUpFoldersThenMatchingFilesSortedIgnoringCase) {
  struct Case {
    const char* name;
    std::vector<DialogAction> script;
    Lines lines;
  };
  // The sort ignores case: in plain byte order "B.TGA" would come before "a.tga". The hidden file
  // is missing from every listing, even under "All Files".
  const Case cases[] = {
      {"Targa files", {}, {"[..]", "[Other Folder]", "[sub]", "a.tga", "B.TGA", "with blank.tga"}},
      {"all files", {Select(kFileFilters, 1)},
       {"[..]", "[Other Folder]", "[sub]", "a.tga", "B.TGA", "notes.txt", "with blank.tga"}},
      {"a folder entered by name", {Type(kFileName, "SUB"), Press(1)}, {"[..]", "[deeper]", "c.tga"}},
      {"and left", {Type(kFileName, "sub"), Press(1), Type(kFileName, ".."), Press(1)},
       {"[..]", "[Other Folder]", "[sub]", "a.tga", "B.TGA", "with blank.tga"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines seen;
    std::string name;
    // What is recorded is the state the script leaves behind, for example the list of the folder
    // just entered.
    auto result = Choose(Targa(), c.script, [&](Window d) {
      seen = Listed(d);
      name = ItemText(d, kFileName);
    });
    EXPECT_EQ(seen, c.lines);
    EXPECT_EQ(name, "");  // entering a folder empties the name
    EXPECT_FALSE(result);  // nothing left to do: closed, no choice
  }
}

TEST_F(FileDialog, TypedNames) {
  struct Case {
    const char* name;
    FileDialogOptions options;
    std::vector<DialogAction> script;
    std::optional<std::string> result;
    size_t boxes;
  };
  FileDialogOptions elsewhere = Targa(true);
  // Names the working folder by a detour. The last case expects plain "a.tga", so the path must be
  // resolved before it is decided whether the result can be relative.
  elsewhere.folder = folder_.Path() + "/sub/..";
  // The extension is added before the lookup, and the result is spelt as on disk: "b" becomes
  // "b.tga" and finds "B.TGA". With it, 255 letters make an accepted 259. List index 4 is "B.TGA",
  // after three folder lines and "a.tga". A refusal leaves the dialog open, so those scripts end
  // with Cancel.
  const Case cases[] = {
      {"the default extension is added", Targa(), {Type(kFileName, "new"), Press(1)}, "new.tga", 0},
      {"not to a name that has one", Targa(), {Type(kFileName, "notes.txt"), Press(1)}, "notes.txt", 0},
      {"letter case is matched as names are", Targa(true), {Type(kFileName, "b"), Press(1)}, "B.TGA", 0},
      {"'\\' separates folders", Targa(true), {Type(kFileName, "Sub\\C"), Press(1)}, "sub/c.tga", 0},
      {"blanks in names", Targa(true), {Type(kFileName, "with blank.tga"), Press(1)}, "with blank.tga", 0},
      {"must-exist refuses and stays open", Targa(true), {Type(kFileName, "missing"), Press(1), Press(2)}, std::nullopt, 1},
      {"a missing file is fine when it need not exist", Targa(), {Type(kFileName, "missing"), Press(1)}, "missing.tga", 0},
      {"a path too long is refused", Targa(), {Type(kFileName, std::string(300, 'x')), Press(1), Press(2)}, std::nullopt, 1},
      {"a path just short enough", Targa(), {Type(kFileName, std::string(255, 'y')), Press(1)}, std::string(255, 'y') + ".tga", 0},
      {"Cancel", Targa(true), {Type(kFileName, "a"), Press(2)}, std::nullopt, 0},
      {"the selected file's name is taken", Targa(true), {Select(kFileList, 4), Press(1)}, "B.TGA", 0},
      {"OK on a selected folder enters it", Targa(true), {Select(kFileList, 2), Press(1), Type(kFileName, "c"), Press(1)}, "sub/c.tga", 0},
      {"a folder given with '..' in it", elsewhere, {Type(kFileName, "a"), Press(1)}, "a.tga", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record of boxes carries on from case to case, so it is emptied before each count.
    ClearShownBoxes();
    EXPECT_EQ(Choose(c.options, c.script), c.result);
    std::vector<BoxRecord> boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), c.boxes);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].caption, "Load Targa");
    }
  }
  ClearShownBoxes();
  // There is no Cancel here: the script runs out after the refusal, and the dialog closes without
  // a choice.
  Choose(Targa(true), {Type(kFileName, "missing"), Press(1)});
  ASSERT_EQ(ShownBoxes().size(), 1u);
  // The box quotes the name as typed, without the added extension.
  EXPECT_EQ(ShownBoxes()[0].text, "missing\nThis file does not exist.");
}

TEST_F(FileDialog, ResultsOutsideTheWorkingFolderAreAbsolute) {
  testsupport::TempFolder other;  // now the working folder; the fixture's lies outside it
  FileDialogOptions o = Targa(true);
  o.folder = folder_.Path();
  // The same file came back as plain "a.tga" while its folder was the working folder.
  EXPECT_EQ(Choose(o, {Type(kFileName, "a"), Press(1)}), folder_.Path() + "/a.tga");
  // The path chosen before hands its folder back.
  o.folder = ".";
  // The folder within the name wins over the folder option, which points to the other, empty
  // folder; the name field then shows just the last part.
  o.name = folder_.Path() + "/sub/c.tga";
  std::string typed;
  auto result = Choose(o, {}, [&](Window d) {
    typed = ItemText(d, kFileName);
    headless::PressKey(kVkReturn, d);
  });
  EXPECT_EQ(result, folder_.Path() + "/sub/c.tga");
  EXPECT_EQ(typed, "c.tga");
}

TEST_F(FileDialog, AFolderThatCannotBeReadShowsNothingAndSaysSo) {
  FileDialogOptions o = Targa();
  o.folder = "no such folder";
  Lines seen;
  std::string note;
  Choose(o, {}, [&](Window d) {
    seen = Listed(d);
    note = ItemText(d, kFileNote);
  });
  // The way up stays listed even here, so the user can still leave the folder.
  EXPECT_EQ(seen, Lines{"[..]"});
  EXPECT_EQ(note, "This folder cannot be read.");
  // Readable again, it says nothing.
  Choose(Targa(), {}, [&](Window d) { note = ItemText(d, kFileNote); });
  EXPECT_EQ(note, "");
}

TEST_F(FileDialog, KeysAndClicksAsAUserGivesThem) {
  struct Case {
    const char* name;
    std::function<void(Window)> user;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"typed and Return", [](Window d) {
         // Nothing is clicked first, so the name field must take the keys as soon as the dialog
         // opens.
         for (int vk : {int{'A'}, kVkReturn}) headless::PressKey(vk, d);
       },
       "a.tga"},
      {"double clicks into a folder and on a file", [](Window d) {
         DoubleClick(d, 2);  // [sub]
         DoubleClick(d, 2);  // c.tga, below [..] and [deeper]
       },
       "sub/c.tga"},
      {"a click names the file, OK takes it", [](Window d) {
         headless::Click(d, LinePoint(d, 5));
         headless::Click(d, testsupport::Centre(headless::DialogItemRect(d, 1)));
       },
       "with blank.tga"},
      {"Escape", [](Window d) { headless::PressKey(kVkEscape, d); }, std::nullopt},
      {"the close box", [](Window d) { headless::Click(d, testsupport::Centre(headless::DialogCloseBoxRect(d))); },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Choose(Targa(true), {}, c.user), c.result);
  }
}

TEST(FilePattern, StarsQuestionMarksAndLetterCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // The pattern must cover the whole name, so "a.tga.bak" fails, and '?' stands for exactly one
  // character. "*.*" takes names without a dot as well. In "*a.tga" the star must stop at "aa" and
  // leave the third "a" to the rest of the pattern.
  const Case cases[] = {
      {"a.tga", "*.tga", true},   {"A.TGA", "*.tga", true},   {"a.tga.bak", "*.tga", false},
      {"tga", "*.tga", false},    {"noext", "*.*", true},     {"abc", "a?c", true},
      {"ac", "a?c", false},       {"", "*", true},            {"pic.targa", "*.t*a", true},
      {"x.tgb", "*.tga", false},  {"aaa.tga", "*a.tga", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
