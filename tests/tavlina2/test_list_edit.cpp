// The list editor on the sample folder, without its window: each strip operation's files and
// events, delete range 7 to 3, the keys, Shift-drags over the strip, the status panel's text,
// the menu marks, and a recorded session played back from the same starting folder.
#include <gtest/gtest.h>

#include <map>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/window.h"
#include "sample/sample_art.h"
#include "tests/support/file_text.h"
#include "tests/tavlina2/art_folder.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/list_edit.h"
#include "tools/tavlina2/macro_script.h"
#include "tools/tavlina2/menu_ids.h"

namespace tavlina2 {
namespace {

using testsupport::Slurp;

// The middle of strip slot k, and of knight pose k in "sprites.tga".
int SlotX(int k) { return 68 * k + 30; }
// Strip slots are addressed by entry as shown, so a click on SlotX(k) means entry FirstShown() +
// k, not entry k, once the strip has scrolled.
constexpr int kSlotY = CListEdit::kStripY + 30;
int PoseX(int pose) { return sample::GrabX(pose) + sample::kKnightWidth / 2; }
int PoseY(int pose) { return sample::GrabY(pose) + 40; }

// Gives each test its own sample folder and an editor working on it. Tests put a recorder or a
// player into shared_ after the editor is made, and the editor takes notice of it from then on.
class ListEditTest : public test::ArtFolder {
 protected:
  // The folder has to be filled before the editor is constructed, because the editor has its three
  // lists straight after construction. The playback test calls this a second time to start over,
  // so any box still unread at that point fails the assertion at the end.
  void SetUp() override {
    test::ArtFolder::SetUp();
    plat::SetBackend(plat::Backend::Headless);
    editor_ = std::make_unique<CListEdit>(shared_);
    ASSERT_TRUE(Boxes().empty());
  }
  // Undoes SetUp in reverse: the editor goes while the headless backend and the folder are still
  // there.
  void TearDown() override {
    editor_.reset();
    plat::headless::Reset();
    test::ArtFolder::TearDown();
  }
  // Opens the grab and takes knight pose 'pose' into the preview with a double click.
  void GrabPose(int pose) {
    // A second grab in one test finds the picture open and uses it again, so a recorded session
    // opens the file once.
    if (!editor_->Picture()) {
      ASSERT_TRUE(editor_->OpenTarga("sprites.tga"));
    }
    // A failed ASSERT below leaves this helper, not the calling test, which then carries on with
    // its next line.
    editor_->OnLButtonDblClk(PoseX(pose), PoseY(pose));
    ASSERT_NE(editor_->Preview(), nullptr);
    ASSERT_FALSE(editor_->Preview()->Empty());
  }
  // Turns the recording into script text, cuts off the header and returns the remaining lines
  // without their newlines. Leading tabs stay, so one event of several lines gives several
  // strings, as a stored cube does. Without a recorder the result is empty.
  std::vector<std::string> Recorded() const {
    std::vector<std::string> events;
    if (!shared_.recorder) return events;
    // Working on a copy leaves the recorder as it was, so a test can ask for the events and go on
    // recording.
    MacroBuffer copy = *shared_.recorder;
    std::string text = MacroScriptText(copy);
    // The 15 is the length of the searched text, 13 characters and two newlines, so the scan
    // starts at the first event.
    size_t start = text.find("version 3 0 5\n\n") + 15;
    std::string line;
    for (size_t at = start; at < text.size(); ++at) {
      if (text[at] != '\n') {
        line += text[at];
      } else if (!line.empty()) {
        // Blank lines between events are dropped here, and a line counts when its newline comes.
        events.push_back(line);
        line.clear();
      }
    }
    return events;
  }

  // Declared before editor_, so it is destroyed after the editor that was built on it.
  TEditorShared shared_;
  std::unique_ptr<CListEdit> editor_;
};

TEST_F(ListEditTest, StartsWithItsMarks) {
  EXPECT_EQ(editor_->ListItems(), (std::vector<std::string>{"knight", "glass", "blank"}));
  const TListEditMarks& marks = editor_->Marks();
  // A ticked menu item is the first id of its group plus the choice: pen 1 and list 0 at the
  // start.
  EXPECT_EQ(marks.penItem, kCmdPenRed + 1);
  EXPECT_EQ(marks.listItem, kCmdFirstList);
  for (auto [id, on] : marks.checks) EXPECT_TRUE(on) << id;
  EXPECT_EQ(marks.checks.size(), 8u);
  EXPECT_EQ(editor_->Operation(), kOpNone);
  EXPECT_TRUE(editor_->LogoLoaded());
  editor_->OnCommand(kCmdPenRed + 3);
  // The check items start on, so one command turns this one off.
  editor_->OnCommand(kCmdWarnStoreCube);
  editor_->OnCommand(kCmdFirstList + 2);
  EXPECT_EQ(editor_->Marks().penItem, kCmdPenRed + 3);
  EXPECT_EQ(editor_->Marks().listItem, kCmdFirstList + 2);
  EXPECT_FALSE(editor_->Marks().checks.at(kCmdWarnStoreCube));
  EXPECT_EQ(editor_->PenColour(), 0u);
}

TEST_F(ListEditTest, GrabAndInsertAfterTheLastAppends) {
  GrabPose(3);
  const CWindow& preview = *editor_->Preview();
  // The double click selects the figure's own pixels, so the preview may be narrower than the
  // whole pose. The width is therefore read from the preview in what follows.
  EXPECT_LE(preview.Width(), sample::kKnightWidth);
  EXPECT_GT(preview.Width(), 10);
  EXPECT_EQ(editor_->StatusLines()[3], "16 bpp image");
  EXPECT_EQ(editor_->StatusLines()[4], Format("Grabbed %d x %d", preview.Width(), preview.Height()));
  // The strip operation is the offset from this id: 0 inserts before the clicked entry, 1 after
  // it, 2 replaces, 3 deletes, 4 deletes a range and 7 does nothing.
  editor_->OnCommand(kCmdInsertBefore + 1);
  // End leaves entry 14 of the 24 in slot 0, which makes slot 9 entry 14 + 9 = 23.
  editor_->OnKeyUp(plat::kVkEnd);
  editor_->OnLButtonDblClk(SlotX(9), kSlotY);  // entry 23, the last
  CIconList& knight = *editor_->List();
  ASSERT_EQ(knight.Count(), 25);
  lists::TPictureIndex record;
  ASSERT_TRUE(knight.ReadIndexRecord(24, record));
  EXPECT_EQ(record.xSize, preview.Width());
  EXPECT_EQ(record.ySize, preview.Height());
  // The new pixels lie behind the 24 old pictures of 48 x 64 at 2 bytes a pixel, at byte 147456.
  EXPECT_EQ(record.offset, 24 * 48 * 64 * 2);
  // Insert before the first moves every offset.
  editor_->OnCommand(kCmdInsertBefore);
  // Without Home, slot 0 would still show an entry near the end of the list.
  editor_->OnKeyUp(plat::kVkHome);
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  ASSERT_TRUE(knight.ReadIndexRecord(1, record));
  // The former entry 0 is now entry 1 and starts right behind the inserted pixels.
  EXPECT_EQ(record.offset, preview.Width() * preview.Height() * 2);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ListEditTest, ReplaceAndDeleteAskFirst) {
  GrabPose(5);
  CIconList& knight = *editor_->List();
  // The file's bytes are kept to show that a No leaves them alone and a Yes does not.
  const std::string data = Slurp("knight.bin");
  editor_->OnCommand(kCmdInsertBefore + 2);
  plat::QueueBoxAnswer(plat::kBoxNo);
  editor_->OnLButtonDblClk(SlotX(2), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: About to replace 2, sure ?"});
  EXPECT_EQ(Slurp("knight.bin"), data);
  // The queued No was used up by the first box. With no answer waiting, the box lets the operation
  // go ahead, and the other tests rely on this for their warnings.
  editor_->OnLButtonDblClk(SlotX(2), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: About to replace 2, sure ?"});
  EXPECT_NE(Slurp("knight.bin"), data);
  lists::TCube cube;
  ASSERT_TRUE(knight.ReadCube(2, cube));
  // Replacing a picture also resets its cube to the default for the new size, so a cube set for
  // the old picture does not survive.
  EXPECT_EQ(cube, lists::DefaultCube(editor_->Preview()->Width(), editor_->Preview()->Height()));
  editor_->OnCommand(kCmdInsertBefore + 3);
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: About to delete 0, sure ?"});
  EXPECT_EQ(knight.Count(), 23);
  // Past the last entry nothing is asked and nothing done.
  editor_->OnCommand(kCmdFirstList + 2);
  editor_->OnLButtonDblClk(SlotX(4), kSlotY);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ListEditTest, DeleteRangeSevenToThree) {
  shared_.recorder = std::make_unique<MacroBuffer>();
  CIconList& knight = *editor_->List();
  std::vector<TIcon> icons(24);
  // All icons are kept before the deletion, to tell afterwards which of them were left.
  for (int i = 0; i < 24; ++i) knight.ReadIcon(i, icons[i]);
  editor_->OnCommand(kCmdInsertBefore + 4);
  // The first click just remembers the start of the range and shows it in the status. Nothing is
  // asked or deleted until the second click.
  editor_->OnLButtonDblClk(SlotX(7), kSlotY);
  EXPECT_EQ(editor_->StatusLines()[4], "Delete range (7)");
  EXPECT_EQ(knight.Count(), 24);
  editor_->OnLButtonDblClk(SlotX(3), kSlotY);
  // The ends may be clicked in either order; 7 then 3 becomes 3 to 7. Both ends go, so 5 of the 24
  // entries disappear and 19 stay.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: About to delete 3 up to and incl. 7, sure ?"});
  ASSERT_EQ(knight.Count(), 19);
  for (int i = 0; i < 19; ++i) {
    TIcon icon;
    knight.ReadIcon(i, icon);
    // Entries before the gap keep their number and later ones move down by 5: new 2 is old 2, new
    // 3 is old 8, new 18 is old 23.
    EXPECT_EQ(icon, icons[i < 3 ? i : i + 5]) << i;
  }
  // A range is recorded as single deletes of its lower end. After each one the next entry has
  // moved down to 3, so five times the same event removes 3 to 7.
  EXPECT_EQ(Recorded(), std::vector<std::string>(5, "delete 3"));
  // Answered No, nothing goes; another operation drops a pending start.
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  plat::QueueBoxAnswer(plat::kBoxNo);
  editor_->OnLButtonDblClk(SlotX(1), kSlotY);
  EXPECT_EQ(knight.Count(), 19);
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  editor_->OnCommand(kCmdInsertBefore + 7);
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  EXPECT_EQ(editor_->StatusLines()[4], "No operation");
  editor_->OnCommand(kCmdInsertBefore + 4);
  // The start clicked at entry 0 before the change of operation is gone, or its number would stand
  // here in brackets.
  EXPECT_EQ(editor_->StatusLines()[4], "Delete range");
}

TEST_F(ListEditTest, CubesGrabbedStoredAndDumps) {
  shared_.recorder = std::make_unique<MacroBuffer>();
  editor_->OnCommand(kCmdStoreCube);
  editor_->OnLButtonDblClk(SlotX(1), kSlotY);
  // No cube has been grabbed yet, so the store is refused, and it leaves no event in the recording
  // checked below.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Sorry: Please grab a cube first."});
  CIconList& knight = *editor_->List();
  // The fields are width, height, the lower left corner's x and y, and depth. Five different
  // values make any mix-up between them visible.
  lists::TCube cube{1, 2, 3, 4, 5};
  // Written straight to the list, past the editor, so this does not show up in the recording.
  ASSERT_TRUE(knight.WriteCube(0, cube));
  editor_->OnCommand(kCmdGrabCube);
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  EXPECT_EQ(editor_->StatusLines()[5], "Cube (0, 0)");
  editor_->OnCommand(kCmdStoreCube);
  editor_->OnLButtonDblClk(SlotX(4), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: Really replace cube ?"});
  lists::TCube stored;
  ASSERT_TRUE(knight.ReadCube(4, stored));
  EXPECT_EQ(stored, cube);
  // Grabbing a cube leaves no event either. The recorded store carries the cube's values, so
  // playing it back needs no earlier grab.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"write cube at entry 4", "\twidth 1\theight 2\tdepth 5",
                                                  "\tlowerleft at (3,4)"}));
  editor_->OnCommand(kCmdDumpIndex);
  editor_->OnLButtonDblClk(SlotX(2), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Ok: 0-2.dump created"});
  std::string dump = Slurp("0-2.dump");
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "Index dump from Tavlina (\"This is tavlina v.3.0.5 (12/08/1998)\")");
}

TEST_F(ListEditTest, Keys) {
  CIconList& knight = *editor_->List();
  // The first Enter after a menu command only clears the flag.
  editor_->OnCommand(kCmdRefresh);
  // Digits are appended to the number typed so far: 1, then 1 x 10 + 2 = 12.
  editor_->OnKeyUp(plat::kVkNumpad0 + 1);
  editor_->OnKeyUp(plat::kVkNumpad0 + 2);
  EXPECT_EQ(editor_->Goto(), 12);
  editor_->OnKeyUp(plat::kVkNumpad0 + 5);  // 125 is not below 24
  EXPECT_EQ(editor_->Goto(), 12);
  editor_->OnKeyUp(plat::kVkReturn);
  EXPECT_EQ(knight.FirstShown(), 0);
  EXPECT_EQ(editor_->Goto(), 12);
  // With the flag cleared, Enter brings entry 12 to the front and empties the typed number.
  editor_->OnKeyUp(plat::kVkReturn);
  EXPECT_EQ(knight.FirstShown(), 12);
  EXPECT_EQ(editor_->Goto(), 0);
  // The cases run as one chain, each starting where the one before it ended. Page keys move by 10
  // (12 to 2 and back), the arrow, plus and minus keys by 1. The last start is 24 - 10 = 14, so
  // the second Down at 14 changes nothing.
  struct Case {
    int key, first;
  } cases[] = {{plat::kVkPrior, 2},  {plat::kVkNext, 12},    {plat::kVkHome, 0}, {plat::kVkEnd, 14},
               {plat::kVkLeft, 13},  {plat::kVkSubtract, 12}, {plat::kVkUp, 11}, {plat::kVkRight, 12},
               {plat::kVkAdd, 13},   {plat::kVkDown, 14},    {plat::kVkDown, 14}};
  for (const Case& c : cases) {
    editor_->OnKeyUp(c.key);
    EXPECT_EQ(knight.FirstShown(), c.first) << c.key;
  }
  editor_->OnKeyUp(plat::kVkNumpad0 + 3);
  editor_->OnKeyUp(plat::kVkEscape);
  EXPECT_EQ(editor_->Goto(), 0);
}

// Shift held: a drag over the strip scrolls by whole icons, slow drags adding up.
TEST_F(ListEditTest, ShiftDragsOverTheStrip) {
  plat::WindowClass windowClass{"ListEditTest", plat::DefaultWindowProc, 0, plat::Background::White, ""};
  ASSERT_TRUE(plat::RegisterWindowClass(windowClass));
  plat::Window window = plat::CreateWindow("ListEditTest", "t", plat::kStyleOverlapped, 0, 0, 800, 600);
  ASSERT_NE(window, nullptr);
  // Moved before Shift goes down, to set x = 300 as the point from which the drag is measured.
  editor_->OnMouseMove(300, kSlotY);
  plat::headless::KeyDown(plat::kVkShift, window);
  plat::Message message;
  // The key press arrives as messages, which are taken out of the queue before Shift is expected
  // to be held.
  while (plat::PeekMessage(&message)) {}
  ASSERT_TRUE(plat::ShiftHeld());
  CIconList& knight = *editor_->List();
  // Starting at 10 leaves room to scroll both ways, so neither end of the list can hide a wrong
  // step.
  editor_->OnKeyUp(plat::kVkNext);
  ASSERT_EQ(knight.FirstShown(), 10);
  editor_->OnMouseMove(237, kSlotY);  // 63 to the left: nothing yet
  EXPECT_EQ(knight.FirstShown(), 10);
  // The 63 pixels of the move before were kept, and one more makes 64. The scroll step is 64
  // although the slots lie 68 apart.
  editor_->OnMouseMove(236, kSlotY);  // 64 from where it started: one icon on
  EXPECT_EQ(knight.FirstShown(), 11);
  editor_->OnMouseMove(300, kSlotY);  // 64 back
  EXPECT_EQ(knight.FirstShown(), 10);
  plat::DestroyWindow(window);
}

TEST_F(ListEditTest, SelectionsByClicksTilesAndTheirStatus) {
  ASSERT_TRUE(editor_->OpenTarga("sprites-bottomup.tga"));
  // Clicks work in pairs: the first sets one corner and starts selecting, the second sets the
  // other corner and ends it.
  editor_->OnLButtonDown(10, 20);
  EXPECT_TRUE(editor_->Selecting());
  editor_->OnMouseMove(700, 30);  // past the view: the corner stays in the picture
  editor_->OnLButtonDown(5, 8);
  EXPECT_FALSE(editor_->Selecting());
  std::vector<std::string> lines = editor_->StatusLines();
  // The corners are shown as clicked, not sorted. Both count towards the size: 10 - 5 + 1 = 6 and
  // 20 - 8 + 1 = 13.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"From 10, 20", "to 5, 8", "Size 6 x 13"}));
  EXPECT_EQ(lines[3], "16 bpp image");
  EXPECT_EQ(lines[4], "24 icons");
  editor_->OnRButtonDown(3, 3);
  EXPECT_FALSE(editor_->Picture()->SelectionShown());
  // Tiles follow the mouse; a double click then selects nothing automatically.
  editor_->OnCommand(kCmdTileNone + 2);
  editor_->OnMouseMove(40, 70);
  const TSelection& tile = editor_->Picture()->Selection();
  // The tile is the 32 x 32 square holding the mouse: 40 lies in 32 to 63 and 70 in 64 to 95. No
  // click is needed.
  EXPECT_EQ(std::vector<int>({tile.MinX(), tile.MinY(), tile.MaxX(), tile.MaxY()}), std::vector<int>({32, 64, 63, 95}));
  editor_->OnLButtonDblClk(PoseX(0), PoseY(0));
  EXPECT_TRUE(editor_->Preview()->Empty());
  // This command is a toggle; after it the double click selects the figure by itself even with
  // tiles chosen.
  editor_->OnCommand(kCmdDisableAutoselect);
  editor_->OnLButtonDblClk(PoseX(0), PoseY(0));
  EXPECT_FALSE(editor_->Preview()->Empty());
  EXPECT_TRUE(Boxes().empty());
}

// A session recorded in one copy of the sample folder, played in a fresh copy, leaves the
// same list files.
TEST_F(ListEditTest, ARecordedSessionPlaysBackToTheSameFiles) {
  // The recorder has to be there before the first action, because playback starts without an open
  // picture.
  shared_.recorder = std::make_unique<MacroBuffer>();
  GrabPose(2);
  editor_->OnCommand(kCmdFirstList + 2);
  editor_->OnCommand(kCmdInsertBefore);
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  GrabPose(9);
  // The operation is still insert before, so pose 9 goes in ahead of pose 2.
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  editor_->OnCommand(kCmdFirstList);
  editor_->OnCommand(kCmdInsertBefore + 4);
  editor_->OnLButtonDblClk(SlotX(7), kSlotY);
  editor_->OnLButtonDblClk(SlotX(3), kSlotY);
  editor_->OnCommand(kCmdInsertBefore + 2);
  editor_->OnLButtonDblClk(SlotX(1), kSlotY);
  editor_->OnCommand(kCmdGrabCube);
  editor_->OnLButtonDblClk(SlotX(0), kSlotY);
  editor_->OnCommand(kCmdStoreCube);
  editor_->OnLButtonDblClk(SlotX(5), kSlotY);
  editor_->OnCommand(kCmdPenRed);
  ASSERT_TRUE(WriteMacroScript(*shared_.recorder, "debug1.macro"));
  std::map<std::string, std::string> session;
  // All four files of both changed lists are kept; the session does not touch the third list.
  for (const char* name : {"knight.bin", "knight.idx", "knight.ico", "knight.cub", "blank.bin", "blank.idx",
                           "blank.ico", "blank.cub"}) {
    session[name] = Slurp(name);
  }
  const std::string macro = Slurp("debug1.macro");
  // Throws away the warnings shown while recording, since SetUp below and the last check both
  // expect none.
  Boxes();

  // The old editor and recorder go first, so that the playback runs on a new editor and is not
  // itself recorded.
  editor_.reset();
  shared_.recorder.reset();
  testsupport::TempFolder fresh;
  SetUp();
  testsupport::Put("debug1.macro", macro);
  shared_.player = std::make_unique<MacroBuffer>();
  ASSERT_EQ(ExecuteMacroCommand(*shared_.player, "debug1.macro"), 1);
  EXPECT_GT(shared_.player->Count(), 10u);
  // MacroStep releases the player at the end of the macro, which ends the loop. The limit of 100
  // keeps a macro that never finishes from hanging the test.
  for (int pass = 0; pass < 100 && shared_.player; ++pass) editor_->MacroStep(shared_.player);
  EXPECT_EQ(shared_.player, nullptr);
  for (const auto& [name, bytes] : session) EXPECT_EQ(Slurp(name), bytes) << name;
  EXPECT_EQ(editor_->PenColour(), 0x0000FFu);
  // Playback asks none of the questions that the same operations asked by hand.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ListEditTest, MacroEventsThatAbort) {
  struct Case {
    TMacroEvent event;
    const char* box;
  } cases[] = {
      {GrabEvent(0, 0, 4, 4), "Macro Abort: Attempt to grab in empty window"},
      {TextEvent(kEventChangeList, "nothing"), "Macro Abort: ChangeList:Unknown listname"},
      {NumberEvent(kEventChangeMode, 7), "Macro Abort: Unknown mode change"},
      {NumberEvent(kEventAppend, 0), "Macro Abort: Unknown listedit command"},
      {TextEvent(kEventOpenTarga, "../sprites.tga"), "Macro Abort: Targa ../sprites.tga lies outside the folder"},
  };
  for (const Case& c : cases) {
    shared_.player = std::make_unique<MacroBuffer>();
    shared_.player->Add(c.event);
    // A delete that must not run: the abort releases the player with this event still waiting, and
    // the count of 24 after the loop shows that nothing was deleted.
    shared_.player->Add(NumberEvent(kEventDelete, 0));
    editor_->MacroStep(shared_.player);
    EXPECT_EQ(shared_.player, nullptr) << c.box;
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
  }
  EXPECT_EQ(editor_->List()->Count(), 24);
  // The status panel shows only the message while a macro plays.
  shared_.player = std::make_unique<MacroBuffer>();
  shared_.player->Add(NumberEvent(kEventDelete, 0));
  shared_.player->Add(NumberEvent(kEventDelete, 0));
  editor_->MacroStep(shared_.player);
  EXPECT_EQ(editor_->StatusLines(), std::vector<std::string>{"Delete 0"});
  EXPECT_EQ(editor_->List()->Count(), 23);
  editor_->MacroStep(shared_.player);
  // Two deletes take two steps; by the third the buffer is used up and the player is gone.
  editor_->MacroStep(shared_.player);
  EXPECT_EQ(shared_.player, nullptr);
  EXPECT_EQ(editor_->List()->Count(), 22);
}

}  // namespace
}  // namespace tavlina2
