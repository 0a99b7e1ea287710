// The editor program headless on the sample folder: its start and menus, the mode switches,
// the macro keys, quitting, and the popups (view, cube, positioner) driven as their user would.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/menus/menu.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/window.h"
#include "tests/support/file_text.h"
#include "tests/tavlina2/art_folder.h"
#include "tools/tavlina2/editor_shell.h"
#include "tools/tavlina2/menu_ids.h"
#include "tools/tavlina2/menus.h"
#include "tools/tavlina2/popup_loop.h"

namespace tavlina2 {
namespace {

using testsupport::Put;
using testsupport::Slurp;

// Slots repeat every 68 pixels, so SlotX(2) is 166, well inside the third one. k counts from the
// first entry shown: it equals the entry's number only while the strip is not scrolled.
int SlotX(int k) { return 68 * k + 30; }
constexpr int kSlotY = 488 + 30;

// Gives each test its own sample folder and a reset headless platform. The shell is not made in
// SetUp but by Start, so that a test can change the files first.
class ShellTest : public test::ArtFolder {
 protected:
  void SetUp() override {
    test::ArtFolder::SetUp();
    plat::SetBackend(plat::Backend::Headless);
    plat::headless::Reset();
  }
  // The order matters: the hook goes first so that it cannot reach into the next test, then the
  // shell while the platform state and the folder it works on still stand, and the folder last.
  void TearDown() override {
    SetPopupShownHook(nullptr);
    shell_.reset();
    plat::headless::Reset();
    test::ArtFolder::TearDown();
  }
  void Start() {
    shell_ = std::make_unique<CEditorShell>();
    ASSERT_TRUE(shell_->Start());
    // Boxes() hands over the boxes shown since its last call and forgets them. Taking the welcome
    // here lets a test's next check hold only the boxes of its own steps.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Welcome: This is tavlina v.3.0.5 (12/08/1998)"});
  }
  // Runs passes of the loop until no message is left.
  void Settle() {
    // Stops when the loop has ended or a pass found no message. The limit of 200 keeps messages
    // that go on posting others from hanging the test.
    for (int k = 0; k < 200; ++k) {
      bool came = false;
      if (!shell_->Pass(came) || !came) return;
    }
  }
  // Asks the window anew at each call, so that a check after SwitchMode reads the menu the window
  // has by then.
  plat::Menu Menu() const { return plat::WindowMenu(shell_->MainWindow()); }
  std::vector<std::string> Items(int popup) const {
    std::vector<std::string> items;
    plat::Menu list = plat::SubMenu(Menu(), popup);
    for (int k = 0; k < plat::MenuItemCount(list); ++k) items.push_back(plat::MenuItemAt(list, k)->text);
    return items;
  }
  // The popups opened from now on take these messages, then close.
  void WhenPopupShown(std::vector<plat::Message> messages) {
    // The hook holds its own copy of the messages, as it runs after this method has returned. It
    // stays set for later popups too, until another call replaces it or nullptr removes it.
    SetPopupShownHook([messages](plat::Window popup) {
      for (plat::Message m : messages) plat::PostMessage(popup, m.message, m.wParam, m.lParam);
      // Posted last, so the popup handles the given messages first. With an empty list the popup
      // just opens and closes.
      plat::PostMessage(popup, plat::kMsgClose, 0, 0);
    });
  }
  // The window stays null because the popup does not exist yet; the hook posts the message to
  // whichever popup opens.
  static plat::Message Command(int id) { return {nullptr, plat::kMsgCommand, static_cast<plat::WParam>(id), 0, 0}; }
  static plat::Message KeyUp(int vk) { return {nullptr, plat::kMsgKeyUp, static_cast<plat::WParam>(vk), 0, 0}; }

  std::unique_ptr<CEditorShell> shell_;
};

TEST_F(ShellTest, StartsWithItsMenusAndMarks) {
  Start();
  EXPECT_EQ(plat::WindowTitle(shell_->MainWindow()), "Tavlina 2");
  EXPECT_EQ(shell_->Current(), shell_->ListEdit());
  EXPECT_EQ(Items(kListPopup), (std::vector<std::string>{"knight", "glass", "blank"}));
  EXPECT_TRUE(plat::FindMenuItem(Menu(), kCmdPenRed + 1)->radio);
  EXPECT_TRUE(plat::FindMenuItem(Menu(), kCmdFirstList)->radio);
  EXPECT_FALSE(plat::FindMenuItem(Menu(), kCmdFirstList + 1)->radio);
  EXPECT_TRUE(plat::FindMenuItem(Menu(), kCmdWarnStoreCube)->checked);
  plat::Size client = plat::ClientSize(shell_->MainWindow());
  EXPECT_GE(client.width, 810);
  // The strip's slots start at y 488 and are 64 high, so 552 is the least height that shows them
  // whole.
  EXPECT_GE(client.height, 552);

  shell_->SwitchMode(kAnimListEditMode);
  EXPECT_EQ(shell_->Current(), shell_->AnimationListEdit());
  EXPECT_EQ(Items(kListPopup), (std::vector<std::string>{"walks", "spare"}));
  EXPECT_TRUE(plat::FindMenuItem(Menu(), kCmdFirstAnimationList)->radio);
  EXPECT_FALSE(plat::FindMenuItem(Menu(), kCmdAnimListNone)->radio);
  shell_->SwitchMode(kAnimationEditMode);
  EXPECT_TRUE(plat::FindMenuItem(Menu(), kCmdAnimEditNone)->radio);
  EXPECT_EQ(shell_->AnimationEditor()->PictureList(), 0);
  // A click on a button posts its key: "step forward one", then "last".
  shell_->SwitchMode(kListEditMode);
  // The click only posts a key, which is a second message; one pass would not be enough, so Settle
  // runs the loop until both are handled.
  plat::PostMessage(shell_->MainWindow(), plat::kMsgLButtonDown, 0, plat::MakeLParam(700 + 34 + 5, 460 + 5));
  Settle();
  EXPECT_EQ(shell_->ListEdit()->List()->FirstShown(), 1);
  plat::PostMessage(shell_->MainWindow(), plat::kMsgLButtonDown, 0, plat::MakeLParam(700 + 34 + 5, 460 + 68 + 5));
  Settle();
  // The list has 24 pictures and the strip shows ten, so the last position starts at 24 - 10 = 14.
  EXPECT_EQ(shell_->ListEdit()->List()->FirstShown(), 14);
  shell_->SwitchMode(kAnimationEditMode);
  // A command chosen in the menu reaches the current mode window through the loop.
  plat::PostMessage(shell_->MainWindow(), plat::kMsgCommand, kCmdAnimEditTavlina, 0);
  Settle();
  EXPECT_EQ(shell_->Current(), shell_->ListEdit());
  // The pen's mark has to be back after the trip through the animation modes, whose menus have
  // marks of their own.
  EXPECT_TRUE(plat::FindMenuItem(Menu(), kCmdPenRed + 1)->radio);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ShellTest, WithoutAnimationListsTheModeStays) {
  // Emptied before Start, so that the shell never sees the sample's animation lists.
  Put("tavlina.ani", "");
  Start();
  shell_->SwitchMode(kAnimListEditMode);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Abort: There are no animation lists"});
  EXPECT_EQ(shell_->Current(), shell_->ListEdit());
}

TEST_F(ShellTest, MacroKeys) {
  Start();
  TEditorShared& shared = shell_->Shared();
  // F12 without a recording does nothing; F11 twice keeps the first recorder.
  EXPECT_TRUE(shell_->MacroKey(plat::kVkF12));
  EXPECT_FALSE(plat::FileExists("debug.macro"));
  shell_->MacroKey(plat::kVkF11);
  // The address is kept to tell the same buffer from a new one: a second F11 that started over
  // would lose what was recorded so far.
  MacroBuffer* first = shared.recorder.get();
  ASSERT_NE(first, nullptr);
  shell_->MacroKey(plat::kVkF11);
  EXPECT_EQ(shared.recorder.get(), first);
  shell_->ListEdit()->OnCommand(kCmdPenRed);
  // F9 while recording offers to save, then plays "debug1.macro", not the file just saved.
  shell_->MacroKey(plat::kVkF9);
  // No answer is queued, and such a box counts as answered with yes, so the macro is saved. The
  // text before the colon is the box's title, here empty.
  EXPECT_EQ(Boxes(), std::vector<std::string>{": Save macro ?"});
  EXPECT_EQ(shared.recorder, nullptr);
  // The colour is written as eight hex digits with red in the lowest byte, so pure red is
  // 000000FF.
  EXPECT_NE(Slurp("debug.macro").find("change pencolor to \"000000FF\" { red }"), std::string::npos);
  ASSERT_NE(shared.player, nullptr);
  // The recording just saved is not what plays: the seven events come from the sample folder's
  // "debug1.macro".
  EXPECT_EQ(shared.player->Count(), 7u);
  // F11 and F12 during playback go to the mode window; F9 stops it.
  EXPECT_FALSE(shell_->MacroKey(plat::kVkF11));
  EXPECT_TRUE(shell_->MacroKey(plat::kVkF9));
  EXPECT_EQ(shared.player, nullptr);
  // A missing "debug1.macro" cannot be played.
  plat::RemoveFile("debug1.macro");
  shell_->MacroKey(plat::kVkF9);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Playback abort: Parse Error"});
  EXPECT_EQ(shared.player, nullptr);
}

// The sample macro opens the grab, takes a pose, views picture 0 black and solid again: the
// list files end as they began, and playback ends by itself.
TEST_F(ShellTest, TheSampleMacroPlaysThrough) {
  Start();
  const std::string index = Slurp("knight.idx");
  shell_->MacroKey(plat::kVkF9);
  // Playback moves on without posted messages, so this counts passes and ignores came, where
  // Settle would stop at the first pass without a message. The check for a null player below tells
  // a finished macro from one cut off by the limit.
  for (int pass = 0; pass < 100 && shell_->Shared().player; ++pass) {
    bool came = false;
    shell_->Pass(came);
  }
  EXPECT_EQ(shell_->Shared().player, nullptr);
  EXPECT_EQ(Slurp("knight.idx"), index);
  ASSERT_NE(shell_->ListEdit()->Preview(), nullptr);
  EXPECT_EQ(shell_->ListEdit()->Preview()->Width(), 48);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ShellTest, QuittingAsksForTheAnimationUnderEdit) {
  Start();
  // Starts with no frames, over picture list 0. The final 0 is what the animation editor has to
  // show later on.
  shell_->Shared().animation = std::make_unique<COneAnimationEdit>(
      lists::TAnimationIndex{}, std::vector<lists::TFrame>{}, shell_->ListEdit()->List(), 0);
  // Adding a frame is what makes the animation unsaved; without it quitting would have nothing to
  // ask about.
  shell_->Shared().animation->AddFrame(lists::TFrame{1, 0, 0, 48, 64, 0, 0});
  // A queued answer serves one box only. The second attempt to quit queues none, gets a yes and
  // closes the window.
  plat::QueueBoxAnswer(plat::kBoxNo);
  plat::headless::Close(shell_->MainWindow());
  Settle();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: Animation has unsaved changes, proceed ?"});
  EXPECT_TRUE(plat::IsWindow(shell_->MainWindow()));
  // The animation editor shows the list of the animation under edit.
  shell_->ListEdit()->OnCommand(kCmdFirstList + 2);
  shell_->SwitchMode(kAnimationEditMode);
  EXPECT_EQ(shell_->AnimationEditor()->PictureList(), 0);
  shell_->SwitchMode(kListEditMode);
  shell_->ListEdit()->OnCommand(kCmdQuit);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: Animation has unsaved changes, proceed ?"});
  EXPECT_FALSE(plat::IsWindow(shell_->MainWindow()));
  bool came = false;
  // Pass returns false once the quit has been read from the queue; the exit code is looked at only
  // after that.
  while (shell_->Pass(came)) {}
  EXPECT_EQ(shell_->ExitCode(), 0);
}

TEST_F(ShellTest, ViewWindowSavesOnlyWhenAsked) {
  Start();
  CListEdit& editor = *shell_->ListEdit();
  // This command picks what a double click on the strip will do, here opening the view window. The
  // choice holds until another operation is picked.
  editor.OnCommand(kCmdInsertBefore + 5);
  // Reads the record from the list at each call, so the checks see what was really saved and not
  // what the popup showed.
  auto transparency = [&] {
    lists::TPictureIndex record;
    editor.List()->ReadIndexRecord(2, record);
    return record.isTransparent;
  };
  // Serves both double clicks below. The same change is made twice: refused the first time, so the
  // record stays 0, and accepted the second time, so it becomes 1.
  WhenPopupShown({Command(kCmdMakeBlack)});
  plat::QueueBoxAnswer(plat::kBoxNo);
  editor.OnLButtonDblClk(SlotX(2), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Check: Save index ?"});
  EXPECT_EQ(transparency(), 0);
  editor.OnLButtonDblClk(SlotX(2), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Check: Save index ?"});
  EXPECT_EQ(transparency(), 1);
  // With the view warning off nothing is asked.
  editor.OnCommand(kCmdWarnView);
  // The record holds 1 at this point, so finding 2 afterwards shows that the make was kept
  // although kCmdAsIs followed it.
  WhenPopupShown({Command(kCmdMakeTransparent), Command(kCmdAsIs)});
  editor.OnLButtonDblClk(SlotX(2), kSlotY);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(transparency(), 2);
  // During playback the change is saved without a question, and recorded as a make.
  SetPopupShownHook(nullptr);
  // Recorder and player are set directly, both at once, to see what a played step records in its
  // turn.
  shell_->Shared().recorder = std::make_unique<MacroBuffer>();
  shell_->Shared().player = std::make_unique<MacroBuffer>();
  for (TMacroEvent e : {NumberEvent(kEventView, 3), NumberEvent(kEventMake, 2), NumberEvent(kEventDelete, 9),
                        NumberEvent(kEventChangeMode, kModeListEdit)}) {
    shell_->Shared().player->Add(e);
  }
  // The command toggles, so this turns the warning on again: the missing question below is then
  // due to playback and not to the setting.
  editor.OnCommand(kCmdWarnView);
  editor.MacroStep(shell_->Shared().player);
  EXPECT_TRUE(Boxes().empty());
  lists::TPictureIndex record;
  editor.List()->ReadIndexRecord(3, record);
  // The event's number and the stored value differ: make 2 stores 1 in the record.
  EXPECT_EQ(record.isTransparent, 1);
  EXPECT_EQ(editor.List()->Count(), 24);  // the delete was passed over in the view
  // Of the events played only the make is recorded, neither the view that opened the window nor
  // the delete that was passed over.
  ASSERT_EQ(shell_->Shared().recorder->Count(), 1u);
  EXPECT_EQ(shell_->Shared().recorder->Events()[0], NumberEvent(kEventMake, 2));
}

TEST_F(ShellTest, ViewAndCubeWindowsRefuseLargePictures) {
  Start();
  CListEdit& editor = *shell_->ListEdit();
  CIconList& knight = *editor.List();
  lists::TPictureIndex record;
  knight.ReadIndexRecord(0, record);
  // The limits themselves are already too big: a width of 639 is refused even with a height of 1.
  // Only the index record is changed here, the picture's data stays as it was.
  record.xSize = 639;
  record.ySize = 1;
  knight.WriteIndexRecord(0, record);
  knight.ReadIndexRecord(1, record);
  record.xSize = 638;
  record.ySize = 478;
  knight.WriteIndexRecord(1, record);
  editor.OnCommand(kCmdInsertBefore + 5);
  editor.OnLButtonDblClk(SlotX(0), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Abort: Image too big (max 639*479)"});
  // The cube window is tried on the same picture, as it must keep the same limit and show the same
  // box.
  editor.OnCommand(kCmdInsertBefore + 6);
  editor.OnLButtonDblClk(SlotX(0), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Abort: Image too big (max 639*479)"});
  // 638 x 478 opens (its data is short: the rest reads black).
  WhenPopupShown({});
  editor.OnLButtonDblClk(SlotX(1), kSlotY);
  // 638 x 478 pixels at 2 bytes each make 609928 bytes, while the data still holds the 48 x 64 x 2
  // = 6144 of the sample picture.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR: Wanted 609928, got 6144"});
}

TEST_F(ShellTest, CubeWindowKeys) {
  Start();
  CListEdit& editor = *shell_->ListEdit();
  editor.OnCommand(kCmdInsertBefore + 6);
  WhenPopupShown({KeyUp(plat::kVkRight), KeyUp(plat::kVkAdd), KeyUp('X'), KeyUp('D'), KeyUp(plat::kVkEscape)});
  editor.OnLButtonDblClk(SlotX(4), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Check: Cube changed, save ?"});
  lists::TCube cube;
  lists::TPictureIndex record;
  // The cube and the point are kept in different records, the point in the picture's index record.
  // One yes has to write both, so both are read back.
  editor.List()->ReadCube(4, cube);
  editor.List()->ReadIndexRecord(4, record);
  EXPECT_EQ(cube, (lists::TCube{49, 64, 0, 64, 51}));
  EXPECT_EQ(record.PointX(), 1);
  EXPECT_EQ(record.PointY(), 1);
  // Only the point moved: still a change, and saved.
  editor.OnCommand(kCmdWarnEditCube);
  WhenPopupShown({KeyUp('Q')});
  editor.OnLButtonDblClk(SlotX(4), kSlotY);
  EXPECT_TRUE(Boxes().empty());
  editor.List()->ReadIndexRecord(4, record);
  EXPECT_EQ(record.PointX(), 0);
  // Unchanged: nothing asked, nothing written.
  const std::string cubes = Slurp("knight.cub");
  editor.OnCommand(kCmdWarnEditCube);
  WhenPopupShown({KeyUp('A')});
  editor.OnLButtonDblClk(SlotX(4), kSlotY);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Slurp("knight.cub"), cubes);
}

TEST_F(ShellTest, AnimationListOperations) {
  Start();
  shell_->SwitchMode(kAnimListEditMode);
  CAnimationListEdit& editor = *shell_->AnimationListEdit();
  CAnimationList& walks = *editor.List();
  // Without an animation under edit, insert does nothing; view loads one.
  editor.OnCommand(kCmdAnimListInsertBefore + 1);
  editor.OnLButtonDblClk(SlotX(2), kSlotY);
  EXPECT_EQ(walks.Count(), 3);
  editor.OnCommand(kCmdAnimListInsertBefore + 5);
  editor.OnLButtonDblClk(SlotX(1), kSlotY);
  ASSERT_NE(shell_->Shared().animation, nullptr);
  EXPECT_EQ(shell_->Shared().animation->FrameCount(), 8);
  // Animation 1 shows pictures 8 to 15, one a frame, which the dump and the delete below build on.
  EXPECT_EQ(shell_->Shared().animation->Frames()[0].index, 8);
  // Makes the animation unsaved and leaves 7 frames, a count that tells it from a freshly loaded
  // one of 8.
  shell_->Shared().animation->DeleteFrame(7);
  // Viewing over unsaved changes asks.
  plat::QueueBoxAnswer(plat::kBoxNo);
  editor.OnLButtonDblClk(SlotX(0), kSlotY);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: Animation has unsaved changed, proceed with load ?"});
  EXPECT_EQ(shell_->Shared().animation->FrameCount(), 7);
  // Insert after the last appends and marks the animation saved.
  editor.OnCommand(kCmdAnimListInsertBefore + 1);
  editor.OnLButtonDblClk(SlotX(2), kSlotY);
  // Has to stop the test on failure, because Slot(3) below needs the fourth animation.
  ASSERT_EQ(walks.Count(), 4);
  EXPECT_EQ(walks.Slot(3).FrameCount(), 7);
  EXPECT_FALSE(shell_->Shared().animation->Unsaved());
  // The dump of animation 3.
  editor.OnCommand(kCmdAnimListDump);
  editor.OnLButtonDblClk(SlotX(3), kSlotY);
  // The file's name is made of the list's number and the animation's: list 0, animation 3.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Ok: a0-3.dump created"});
  std::string dump = Slurp("a0-3.dump");
  EXPECT_NE(dump.find("Number of frames : \t7\nOffset : \t672\n"), std::string::npos);
  EXPECT_NE(dump.find("Frame 6:\tIndex 14 Dx 8 Dy 0 XSz 48 YSz 64 FDx 8 FDy : 0\n"), std::string::npos);
  // Delete with its frames: pictures 8 to 14 leave the knight's list.
  editor.OnCommand(kCmdAnimListInsertBefore + 3);
  editor.OnLButtonDblClk(SlotX(3), kSlotY);
  // The other animations' frames keep their numbers: those past the shorter list now clip.
  std::vector<std::string> boxes = Boxes();
  // Three questions, then one box for each picture number that is now too high: the list shrank
  // from 24 to 17 pictures, so 17 to 23 lie outside, which is seven.
  ASSERT_EQ(boxes.size(), 3u + 7u);
  EXPECT_EQ(std::vector<std::string>(boxes.begin(), boxes.begin() + 4),
            (std::vector<std::string>{"Warning: About to delete anim 3, sure ? ",
                                      "Option: Delete anim's frames from tavlina ?",
                                      "Warning: Are you REALLY sure about that ?",
                                      "Clipping: Added frame outside list (17)"}));
  EXPECT_EQ(walks.Count(), 3);
  EXPECT_EQ(shell_->ListEdit()->Lists().GetList(0)->Count(), 17);
  // Delete range: only with an animation under edit; two double clicks, always asked.
  editor.OnCommand(kCmdAnimListInsertBefore + 4);
  // The first double click only sets the start of the range; the second sets its end and asks.
  // Both ends are deleted, so 0 to 1 leaves one animation of three.
  editor.OnLButtonDblClk(SlotX(0), kSlotY);
  editor.OnLButtonDblClk(SlotX(1), kSlotY);
  EXPECT_EQ(Boxes().front(), "Warning: About to delete 0 up to and incl. 1, sure ?");
  EXPECT_EQ(walks.Count(), 1);
  EXPECT_EQ(editor.InfoLines(), (std::vector<std::string>{"1 animations", "Delete range", "Goto 0"}));
  // No macro events here.
  shell_->Shared().player = std::make_unique<MacroBuffer>();
  shell_->Shared().player->Add(NumberEvent(kEventDelete, 0));
  editor.MacroStep(shell_->Shared().player);
  // MacroStep is given the owning pointer itself, and on an event it cannot run it ends playback
  // by clearing it.
  EXPECT_EQ(shell_->Shared().player, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Macro Abort: Unknown animlistedit command"});
}

TEST_F(ShellTest, AnimationEditorBuildsFrames) {
  Start();
  shell_->SwitchMode(kAnimationEditMode);
  CAnimationEditor& editor = *shell_->AnimationEditor();
  TEditorShared& shared = shell_->Shared();
  shared.recorder = std::make_unique<MacroBuffer>();
  editor.OnCommand(kCmdAnimEditInsertBefore);
  // No animation: asked to make one; no icon selected yet.
  editor.OnLButtonDblClk(100, 100);
  // One double click brings both boxes: the unanswered question counts as yes and the animation is
  // made, then the insert goes on and stops for want of an icon.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Check: No animation exists, create one ?",
                                               "Error: Please select an icon to work with first"}));
  ASSERT_NE(shared.animation, nullptr);
  EXPECT_EQ(shared.recorder->Events().back(), TextEvent(kEventCreateAnimation, "knight"));
  // A double click on the strip selects an icon, one on the cells above applies the chosen
  // operation with it. Both go through the same handler, which tells them apart by position.
  editor.OnLButtonDblClk(SlotX(3), kSlotY);
  EXPECT_EQ(editor.SelectedIcon(), 3);
  editor.OnLButtonDblClk(10, 10);
  ASSERT_EQ(shared.animation->FrameCount(), 1);
  // The new frame takes its size from the picture, 48 x 64, and starts with all its offsets at 0.
  EXPECT_EQ(shared.animation->Frames()[0], (lists::TFrame{3, 0, 0, 48, 64, 0, 0}));
  EXPECT_EQ(shared.recorder->Events().back(), FrameEvent(kEventInsertFrame, 0, shared.animation->Frames()[0]));
  // Insert after the last, on the place after it.
  editor.OnCommand(kCmdAnimEditInsertBefore + 1);
  editor.OnLButtonDblClk(SlotX(5), kSlotY);
  editor.OnLButtonDblClk(64 + 10, 10);  // the cell after the last: nothing for insert after
  EXPECT_EQ(shared.animation->FrameCount(), 1);
  // Insert after needs an existing frame under the click, so the first cell is used and picture 5
  // becomes frame 1.
  editor.OnLButtonDblClk(10, 10);
  ASSERT_EQ(shared.animation->FrameCount(), 2);
  EXPECT_EQ(shared.animation->Frames()[1].index, 5);
  editor.OnCommand(kCmdAnimEditInsertBefore + 3);
  plat::QueueBoxAnswer(plat::kBoxNo);
  editor.OnLButtonDblClk(10, 10);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Check: About to remove frame 0, sure ?"});
  EXPECT_EQ(shared.animation->FrameCount(), 2);
  // Delete range can be chosen, and the info lines name it, but a double click with it is answered
  // by a box and leaves both frames in place.
  editor.OnCommand(kCmdAnimEditInsertBefore + 4);
  editor.OnLButtonDblClk(10, 10);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Unknown operation"});
  EXPECT_EQ(editor.InfoLines(), (std::vector<std::string>{"24 icons", "Anim has 2 frames", "Icon 5 selected",
                                                          "Delete range", "Goto 0"}));
  editor.OnCommand(999);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: Unknown menu command"});
  // Clear: asked while unsaved.
  editor.OnCommand(kCmdAnimEditClear);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Warning: Animation has unsaved changes, continue ?"});
  EXPECT_EQ(shared.animation, nullptr);
}

TEST_F(ShellTest, FramePositioner) {
  Start();
  TEditorShared& shared = shell_->Shared();
  shell_->SwitchMode(kAnimationEditMode);
  CAnimationEditor& editor = *shell_->AnimationEditor();
  // An animation without frames gives the positioner nothing to show, so it refuses with a box
  // before any popup opens.
  shared.animation = std::make_unique<COneAnimationEdit>(lists::TAnimationIndex{}, std::vector<lists::TFrame>{},
                                                         shell_->ListEdit()->List(), 0);
  editor.OnCommand(kCmdAnimEditCells);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Abort: Selected animation is empty"});
  shared.animation->AddFrame(lists::TFrame{0, 1, 2, 48, 64, 3, 4});
  shared.animation->AddFrame(lists::TFrame{1, 0, 0, 48, 64, 0, 0});
  // Clears the mark left by AddFrame, so that Unsaved() at the end can only come from the
  // positioner's own change.
  shared.animation->MarkSaved();
  // The order counts: the animation is stopped, then Add goes on to frame 1, Right moves its first
  // pair of offsets, Space changes to the second pair and Down moves that.
  WhenPopupShown({Command(kCmdStill), KeyUp(plat::kVkAdd), KeyUp(plat::kVkRight), KeyUp(plat::kVkSpace),
                  KeyUp(plat::kVkDown), Command(kCmdFast)});
  editor.OnCommand(kCmdAnimEditCells);
  EXPECT_TRUE(Boxes().empty());
  // Right made the first pair 1, 0 and Down the second pair 0, 1. Without the Space between them
  // both steps would have landed in one pair.
  EXPECT_EQ(shared.animation->Frames()[1], (lists::TFrame{1, 1, 0, 48, 64, 0, 1}));
  EXPECT_TRUE(shared.animation->Unsaved());
}

}  // namespace
}  // namespace tavlina2
