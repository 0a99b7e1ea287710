// The first editor's shell: start-up marks and the List menu, modes and their greying, keys and
// buttons, the status panel, the fatal boxes, and the lists it loads and refuses.
#include <filesystem>

#include "tests/support/fatal_end.h"
#include "tests/tavlina/editor_fixture.h"

namespace tavlina {
namespace {

using testsupport::Put;
using testsupport::Slurp;

// Starts the editor over the sample folder and watches it from outside: marks and greying read
// from the window's menu, the boxes shown, the status lines and the counts of the loaded list.
// Radio and Enabled also answer false for an item the menu does not have. Tests that need a
// damaged or special folder prepare it before Start, which reads the master file and the first
// list. Command, Key and the click helpers run the editor's loop before they return; Send does
// not, so work it leaves posted needs a Run after it.
bool Radio(plat::Window w, int id) {
  auto item = plat::FindMenuItem(plat::WindowMenu(w), id);
  return item && item->radio;
}
bool Enabled(plat::Window w, int id) {
  auto item = plat::FindMenuItem(plat::WindowMenu(w), id);
  return item && item->enabled;
}

TEST_F(EditorTest, StartsWithItsMarksAndOneListItemPerList) {
  Start();
  // The List menu is found by its position in the menu bar, 4 counted from 0, so a menu put in
  // front of it would shift this number.
  plat::Menu lists = plat::SubMenu(plat::WindowMenu(Main()), 4);
  ASSERT_EQ(plat::MenuItemCount(lists), 3);
  EXPECT_EQ(plat::MenuItemAt(lists, 0)->text, "knight");
  EXPECT_EQ(plat::MenuItemAt(lists, 2)->text, "blank");
  for (int id : {kCmdList, 119, 104, kCmdTileNone, kCmdWarningsAll, 124, kCmdEditPictures}) {
    EXPECT_TRUE(Radio(Main(), id)) << id;
  }
  EXPECT_FALSE(Radio(Main(), kCmdList + 1));
  EXPECT_EQ(editor_->List().count, 24);
  EXPECT_EQ(editor_->Animations().records.size(), 2u);
  EXPECT_EQ(editor_->Warnings(), kWarnAll);
  EXPECT_EQ(editor_->ScrollSpeed(), 4);
  EXPECT_EQ(editor_->FrameColour(), 0x00FF00u);
}

TEST_F(EditorTest, AMasterFileOfOneListGivesOneCheckedItem) {
  Put("tavlina.ini", "knight knight.bin knight.idx knight.ico knight.cub\n");
  Start();
  plat::Menu lists = plat::SubMenu(plat::WindowMenu(Main()), 4);
  ASSERT_EQ(plat::MenuItemCount(lists), 1);
  EXPECT_TRUE(Radio(Main(), kCmdList));
}

TEST_F(EditorTest, TheAnimationModesGreyTheListItems) {
  Start();
  const int greyed[] = {kCmdList, kCmdList + 2, kCmdFileNames, kCmdGrabSelection, kCmdSelectAll, kCmdOpenTarga};
  // The picture mode comes last on purpose: the items greyed by the two animation modes have to
  // become usable again on the way back.
  for (int mode : {kCmdEditAnimation, kCmdEditAnimationList, kCmdEditPictures}) {
    SCOPED_TRACE(mode);
    Command(mode);
    EXPECT_EQ(editor_->Mode(), mode == kCmdEditPictures ? 0 : mode == kCmdEditAnimation ? 1 : 2);
    EXPECT_TRUE(Radio(Main(), mode));
    for (int id : greyed) EXPECT_EQ(Enabled(Main(), id), mode == kCmdEditPictures) << id;
  }
  EXPECT_TRUE(Enabled(Main(), kCmdOpenComposite));
}

TEST_F(EditorTest, AnAnimationOfAnotherListIsDeletedOnlyWhenAnswered) {
  Start();
  Command(kCmdEditAnimation);
  ClickSlot(3);
  SetOperation(kOpInsertBefore);
  DoubleClick(10, 10);
  ASSERT_EQ(editor_->CurrentAnimation().Count(), 1);
  // The list items are greyed in animation mode, so the test returns to the pictures before it
  // changes the list. The animation survives both steps.
  Command(kCmdEditPictures);
  Command(kCmdList + 1);
  // This No is used up by the first question, which keeps both the mode and the animation. The
  // second attempt finds no queued answer and goes ahead with the deletion.
  plat::QueueBoxAnswer(plat::kBoxNo);
  Command(kCmdEditAnimation);
  EXPECT_EQ(LastBox(), "The current animation is built with the \"glass\" list, delete animation ? / Warning");
  EXPECT_EQ(editor_->Mode(), kModePictures);
  EXPECT_EQ(editor_->CurrentAnimation().Count(), 1);
  Command(kCmdEditAnimation);
  EXPECT_EQ(editor_->Mode(), kModeAnimation);
  EXPECT_EQ(editor_->CurrentAnimation().Count(), 0);
  // The emptied animation is now tied to the list that is current, so new frames will come from
  // list 1.
  EXPECT_EQ(editor_->CurrentAnimation().list, 1);
}

// The strip's keys as the buttons post them: Page Up 10 back, Page Down 10 forward, Home the
// start, End the last 10, plus and minus one.
TEST_F(EditorTest, KeysAndButtonsScrollTheStrip) {
  Start();
  const std::string icons = Slurp("knight.ico");
  struct TStep {
    int key;
    int first;
  };
  // With 24 pictures and 10 slots the strip can start no further than 14. The second Page Down
  // therefore goes from 10 to 14 instead of 20, plus at 14 and minus at 0 change nothing, and each
  // row continues from the one before.
  const TStep steps[] = {{plat::kVkNext, 10}, {plat::kVkNext, 14}, {plat::kVkAdd, 14}, {plat::kVkPrior, 4},
                         {plat::kVkSubtract, 3}, {plat::kVkHome, 0}, {plat::kVkSubtract, 0}, {plat::kVkEnd, 14},
                         {plat::kVkSubtract, 13}, {plat::kVkAdd, 14}};
  for (const TStep& s : steps) {
    Key(s.key);
    ASSERT_EQ(editor_->FirstPicture(), s.first) << s.key;
    for (int slot = 0; slot < kStripSlots; ++slot) {
      const plat::PixelMap16& icon = editor_->StripIcon(slot);
      const uint8_t* stored = reinterpret_cast<const uint8_t*>(icons.data()) + (s.first + slot) * lists::kIconBytes;
      // Icon pixels take two bytes, so pixel 77 lies at byte 154 of the stored icon. Comparing it
      // in each slot shows that the icons were redrawn after the key, and not only the first
      // number changed.
      ASSERT_EQ(icon.Bits()[77], LoadLe16(stored + 2 * 77)) << "slot " << slot << " after key " << s.key;
    }
  }
  // A button press posts its key and starts no selection, whatever is held.
  WriteTga("g.tga", 64, 48, [](int x, int y) { return 0x102030u + x + 256 * y; });
  // An open picture is needed for the last check: without one, no selection could start anyway.
  Answer("g.tga");
  Command(kCmdOpenTarga);
  // The steps above left the strip at 14, its end, where a further Page Down would show no
  // movement.
  Key(plat::kVkHome);
  Send(plat::kMsgLButtonDown, 728 + 34 + 5, 454 + 34 + 5, plat::kMkLButton | plat::kMkControl);
  // The press only posts its key, so the loop has to run before the strip moves from 0 to 10.
  Run();
  EXPECT_EQ(editor_->FirstPicture(), 10);
  EXPECT_FALSE(editor_->Image().selectionValid);
}

TEST_F(EditorTest, TheStatusPanelFollowsTheMouse) {
  Start();
  EXPECT_TRUE(editor_->StatusLines().empty()) << "drawn before the mouse was seen";
  Command(kCmdTile32);
  SetOperation(kOpReplace);
  Send(plat::kMsgMouseMove, 700, 20);
  // The number in each pair places its line on the panel. Lines are 16 apart, with a gap between
  // 171 and 235.
  const std::vector<std::pair<int, std::string>> expected = {
      {123, "Abs ( 700,   20)"}, {139, "Rel ( 700,   20)"}, {155, "ul (   0,    0)"},  {171, "No selection"},
      {235, "Tiling is 32x32"},  {251, "Replace"},          {267, "Nr. icons    24"}, {283, "No alpha channel"}};
  EXPECT_EQ(editor_->StatusLines(), expected);
  Command(kCmdEditAnimation);
  // In animation mode the panel names the cell under the mouse: x 196 is column 3 and y 66 is row
  // 1, so the cell is 1 x 10 + 3 = 13.
  Send(plat::kMsgMouseMove, 65 * 3 + 1, 65 + 1);
  EXPECT_EQ(editor_->StatusLines().front(), (std::pair<int, std::string>{123, "Cell   13, total    0"}));
}

TEST_F(EditorTest, FatalBoxesEndWithOne) {
  struct TCase {
    const char* what;
    std::function<void()> setUp;
    std::string box;
  };
  const TCase cases[] = {
      {"no master file", [] { plat::RemoveFile("tavlina.ini"); }, "Cannot open master file / Serious error"},
      {"a word of 100 characters",
       [] { Put("tavlina.ini", "knight knight.bin knight.idx knight.ico " + std::string(100, 'c') + "\n"); },
       "Master file word too long: " + std::string(100, 'c') + " / Serious error"},
      {"no list", [] { Put("tavlina.ini", "\n"); }, "Master file is empty (need at least 1 list) / Error"},
      {"no buttons", [] { plat::RemoveFile("knop.bin"); }, "cannot open knop.bin / Error"},
      {"no logo", [] { plat::RemoveFile("logo.bin"); }, "Could not open logo.bin / Error"},
  };
  // Each case removes or overwrites files, so all of them start again from this copy and cannot
  // affect one another.
  const auto pristine = testsupport::Snapshot();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::Restore(pristine);
    c.setUp();
    // Must exist while Start runs: it turns the program's end into the exception caught below, so
    // the exit code can be checked and the test goes on.
    testsupport::CatchEnd end;
    // Stays -1 if Start simply returns, which then fails the check for 1.
    int code = -1;
    try {
      Start();
    } catch (const testsupport::Ended& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(LastBox(), c.box);
    // The editor may be only half started; it is dropped before the backend it uses is reset.
    editor_.reset();
    plat::headless::Reset();
  }
}

// Lists that are not opened keep their number: a name outside the folder, more than 65536
// pictures, files that disagree; short files give zero records, never the last list's.
TEST_F(EditorTest, ListsRefusedOrShortLoadWhatTheyHold) {
  WriteList("t", {{0, 4, 4, 1}, {0, 2, 2, 2}, {0, 3, 1, 3}});
  WriteList("s", {{0, 2, 2, 5}, {0, 2, 2, 6}});
  // List s keeps icons for two pictures, but only one index record and no cube file, so it is
  // short in two different ways.
  Put("s.idx", Slurp("s.idx").substr(0, lists::kIndexRecordBytes));
  plat::RemoveFile("s.cub");
  WriteList("v", {{0, 2, 2, 7}});
  // List v gets the three index records of t beside a single icon and cube, so its files hold more
  // than the icons account for.
  Put("v.idx", Slurp("t.idx"));
  Put("w.ico", "");
  // Only the length matters, so the file is stretched without writing any icons. The other files
  // of w are not made: the size of the icon file alone gives the count of 65537.
  std::filesystem::resize_file("w.ico", static_cast<uintmax_t>(kMaxPictures + 1) * lists::kIconBytes);
  Put("tavlina.ini",
      "t t.bin t.idx t.ico t.cub\ns s.bin s.idx s.ico s.cub\nu ../u.bin u.idx u.ico u.cub\n"
      "v v.bin v.idx v.ico v.cub\nw w.bin w.idx w.ico w.cub\n");
  Start();
  // List t comes first with three filled records, so anything left over from it would show up in
  // the zero records of s.
  ASSERT_EQ(editor_->List().count, 3);
  plat::ClearShownBoxes();

  Command(kCmdList + 1);
  EXPECT_EQ(editor_->List().count, 2);
  // The records are compared in their stored form, against a default one, to show that the second
  // record of s is all default and holds nothing from t.
  EXPECT_EQ(RecordBytes({editor_->List().records[1]}), RecordBytes({lists::TPictureIndex()}));
  EXPECT_EQ(editor_->List().cubes[0], lists::TCube());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "s.idx holds 1 of the list's 2 records: the others are taken as 0 / Warning",
                            "s.cub holds 0 of the list's 2 records: the others are taken as 0 / Warning"}));

  const std::string vIndex = Slurp("v.idx");
  const std::pair<int, std::string> refusals[] = {
      {2, "List \"u\" is not opened: its file name ../u.bin is missing or lies outside the folder / Error"},
      {3, "The files of list \"v\" disagree (1 icons, 3 index records, 1 cubes): it is shown but not changed / Warning"},
      {4, "List \"w\" holds 65537 pictures, more than 65536: it is not loaded / Error"}};
  // After each refusal a grab and an insert are tried as well. The count must not grow: list v
  // stays at its one picture, u and w at none.
  for (const auto& [list, box] : refusals) {
    SCOPED_TRACE(list);
    Command(kCmdList + list);
    EXPECT_EQ(LastBox(), box);
    GrabAll("sprites.tga");
    SetOperation(kOpInsertBefore);
    ClickSlot(0);
    EXPECT_EQ(editor_->List().count, list == 3 ? 1 : 0);
  }
  // Finishing is the editor's last chance to write, so the files are compared only after it: v.idx
  // must be unchanged and u.idx must not have come into being.
  editor_->Finish();
  EXPECT_EQ(Slurp("v.idx"), vIndex) << "a list that disagrees was written";
  EXPECT_FALSE(plat::FileExists("u.idx"));
}

TEST_F(EditorTest, AnimIdxOfMoreThan32768IsNotLoadedNorWritten) {
  // One record over the limit, written before Start so that the editor meets it while loading.
  Put("anim.idx", std::string(static_cast<size_t>(kMaxAnimations + 1) * lists::kIndexRecordBytes, '\0'));
  Start();
  EXPECT_EQ(LastBox(), "anim.idx holds 32769 animations, more than 32768: they are not loaded / Error");
  EXPECT_FALSE(editor_->Animations().usable);
  editor_->Finish();
  // The size alone tells the two outcomes apart: an editor that wrote its empty set of animations
  // would have shortened the file.
  EXPECT_EQ(Slurp("anim.idx").size(), static_cast<size_t>(kMaxAnimations + 1) * lists::kIndexRecordBytes);
}

}  // namespace
}  // namespace tavlina
