// The window procedures: key repeat, keys taken by the plates, the key table's mode switches
// and developer keys, the spell test, repaint, unhandled messages and the shut-down order.
#include <gtest/gtest.h>

#include "characters/mouse_cursor.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "core/message_box.h"
#include "editor/builder.h"
#include "editor/world_editor.h"
#include "interface/automap.h"
#include "interface/persistent_storage.h"
#include "interface/plate_base.h"
#include "net/direct_play.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "render/screen_dissolve.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/profiling.h"
#include "shell/window_procs.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"

namespace {

// Starts a whole game on the headless backend for each test, then feeds it window messages and
// checks globals, message boxes, the debug log and the recorded calls. Messages take two routes:
// Press goes through the platform's queue and needs Pump, while KeyDownMessage and the direct
// calls enter the window procedure at once. The tests work on the game's own globals, such as
// gMode, gLastKey and gPlayer, so the steps inside one test build on each other. SetUp clears the
// record last, so calls made by the start-up do not show in a test's expectations.
class WindowProcs : public testsupport::GameTest {
 protected:
  // PrepareFolder has to run between the two: the world's files are in place by then, and
  // StartGame has not yet read the options. The window handle exists only after StartGame.
  void SetUp() override {
    GameTest::SetUp();
    PutFirstStartWorld();
    PrepareFolder();
    StartGame();
    window_ = gMainWindow.load();
    ClearRecordedCalls();
  }
  // A key press as the window procedure gets it from the queue, with the modifiers held.
  void Press(int vk, std::initializer_list<int> held = {}) {
    // Modifiers go down before the key and come up after it, so the key's own messages fall inside
    // the time they are held. Nothing is checked until Pump has delivered them all.
    for (int m : held) plat::headless::KeyDown(m, window_);
    plat::headless::KeyDown(vk, window_);
    plat::headless::KeyUp(vk, window_);
    for (int m : held) plat::headless::KeyUp(m, window_);
    Pump();
  }
  // Calls the procedure directly and sends no key-up, so the key counts as held until a test sends
  // one. The low bits of the last argument are a repeat count of 1; kKeyWasDown marks the message
  // as an automatic repeat.
  plat::LResult KeyDownMessage(int vk, bool repeat = false) {
    return MainWndProc(window_, plat::kMsgKeyDown, static_cast<plat::WParam>(vk), repeat ? 1 | plat::kKeyWasDown : 1);
  }
  // Hook for a derived fixture to write options or queue dialog answers before the game starts. It
  // is called from SetUp and not from a constructor, so the override is the one that runs.
  virtual void PrepareFolder() {}
  plat::Window window_ = nullptr;
};

TEST_F(WindowProcs, AHeldKeyCountsOnceUntilReleasedOutsideTheEditor) {
  KeyDownMessage('W');
  EXPECT_EQ(gLastKey, 'W');
  gLastKey = 0;  // as the frame does
  KeyDownMessage('W', true);
  KeyDownMessage('W', true);
  EXPECT_EQ(gLastKey, 0);
  MainWndProc(window_, plat::kMsgKeyUp, 'W', 0);
  KeyDownMessage('W');
  EXPECT_EQ(gLastKey, 'W');
  // Four key-down messages have come in: the first, two repeats and the one after the key-up. All
  // four reach the key table, though only two of them set gLastKey.
  EXPECT_EQ(Calls({"CAlertBoard::Dump"}).size(), 4u);  // the key table acts on every press

  // Once a world editor exists every repeat counts, back in game mode too.
  KeyDownMessage(plat::kVkF2);
  KeyDownMessage(plat::kVkF2);
  ASSERT_NE(gWorldEditor, nullptr);
  ASSERT_EQ(gMode, kModeGame);
  gLastKey = 0;
  // W has not been released since its last press, so before the editor was made this repeat would
  // have left gLastKey at 0.
  KeyDownMessage('W', true);
  EXPECT_EQ(gLastKey, 'W');
  gLastKey = 0;
  KeyDownMessage('W', true);
  EXPECT_EQ(gLastKey, 'W');
}

TEST_F(WindowProcs, TheBuilderStoresEveryKey) {
  Press(plat::kVkF1);
  ASSERT_EQ(gMode, kModeBuilder);
  gLastKey = 0;
  MainWndProc(window_, plat::kMsgKeyDown, 'Q', 1);
  EXPECT_EQ(gLastKey, 'Q');
  gLastKey = 0;
  MainWndProc(window_, plat::kMsgKeyDown, 'Q', 1 | plat::kKeyWasDown);
  EXPECT_EQ(gLastKey, 'Q');
  // In game mode Q does record a SendNpcAction call, so the empty list shows that the builder uses
  // its own keys.
  EXPECT_TRUE(Calls({"SendNpcAction"}).empty());  // the builder has no Q key
}

// A non-zero result from KeyDown means the plates took the key. Taking W alone lets one test check
// both outcomes, with Q as the key that passes through.
class TakingPlates : public CPlateBase {
 public:
  int KeyDown(int key) override { return key == 'W'; }
};

TEST_F(WindowProcs, KeysThePlatesTakeNeverReachTheKeyTable) {
  TakingPlates plates;
  CPlateBase* root = gPlates;
  gPlates = &plates;
  KeyDownMessage('W');
  EXPECT_EQ(gLastKey, 0);
  EXPECT_TRUE(Calls({"CAlertBoard::Dump"}).empty());
  KeyDownMessage('Q');
  EXPECT_EQ(gLastKey, 'Q');
  // The root plate must be put back before plates goes out of scope, or gPlates would point at a
  // destroyed local.
  gPlates = root;
}

// The rows form one chain: each starts in the mode that the row before it left, so a row cannot be
// moved or dropped without checking those after it.
TEST_F(WindowProcs, FunctionKeysSwitchModes) {
  struct Step {
    int key;
    std::initializer_list<int> held;
    int mode;
  } steps[] = {
      {plat::kVkF2, {}, kModeWorldEditor},
      {plat::kVkF2, {}, kModeGame},
      {plat::kVkF2, {plat::kVkControl}, kModeGame},    // Ctrl or Shift block F2
      {plat::kVkF2, {plat::kVkShift}, kModeGame},
      {plat::kVkF8, {}, kModeNoInput},
      {plat::kVkF2, {}, kModeGame},                    // F2 from mode 3 returns to the game
      {plat::kVkF8, {}, kModeNoInput},
      {plat::kVkF8, {}, kModeGame},
      {plat::kVkF2, {}, kModeWorldEditor},
      {plat::kVkF8, {}, kModeNoInput},                 // F8 from the editor
      {plat::kVkF1, {}, kModeBuilder},                 // F1 from mode 3
      {plat::kVkF1, {}, kModeGame},                    // F1 in the builder returns
      {plat::kVkF1, {}, kModeBuilder},
      {plat::kVkF1, {}, kModeGame},
      {plat::kVkF2, {}, kModeWorldEditor},
      {plat::kVkF1, {}, kModeWorldEditor},             // no F1 in the editor
      {plat::kVkEscape, {}, kModeWorldEditor},         // Escape outside mode 0 does nothing
  };
  for (const Step& s : steps) {
    // The 7 is a marker set before each key. It shows that F8 itself writes 50, both when it
    // enters the no-input mode and when it leaves it.
    gTickPeriod = 7;
    Press(s.key, s.held);
    EXPECT_EQ(gMode, s.mode) << "key " << s.key;
    if (s.key == plat::kVkF8) {
      EXPECT_EQ(gTickPeriod, 50);
    }
  }
  // Each editor is constructed once, on first entry, and scrolled to the player's view on every
  // entry. The steps enter the world editor three times and the builder twice, which gives two
  // constructions and five ScrollTo calls.
  EXPECT_EQ(Calls({"CBuilder", "CWorldEditor"}),
            (std::vector<std::string>{"CWorldEditor", "CWorldEditor::ScrollTo(3806,3758)",
                                      "CWorldEditor::ScrollTo(3806,3758)", "CBuilder", "CBuilder::ScrollTo(3806,3758)",
                                      "CBuilder::ScrollTo(3806,3758)", "CWorldEditor::ScrollTo(3806,3758)"}));
  EXPECT_TRUE(plat::ShownBoxes().size() == 1);  // the version notice only
  EXPECT_EQ(gQuit, 0);
}

// Both editors are used because each has its own view fields. They can be written only after the
// first F2 or F1 has created the object, and the x and y values differ so that a swap would show.
TEST_F(WindowProcs, LeavingTheEditorsTakesTheirViewPosition) {
  Press(plat::kVkF2);
  gWorldEditor->viewX = 640;
  gWorldEditor->viewY = 128;
  Press(plat::kVkF2);
  EXPECT_EQ(gPlayer->viewX, 640);
  EXPECT_EQ(gPlayer->viewY, 128);
  Press(plat::kVkF1);
  gBuilder->viewX = 64;
  gBuilder->viewY = 32;
  Press(plat::kVkF1);
  EXPECT_EQ(gPlayer->viewX, 64);
  EXPECT_EQ(gPlayer->viewY, 32);
}

TEST_F(WindowProcs, F3AndF4ToggleTheViewsUnlessAModifierIsHeld) {
  Press(plat::kVkF3);
  Press(plat::kVkF4);
  EXPECT_EQ(gDebugView, 1);
  EXPECT_EQ(gBoxView, 1);
  // Both views are on here, so a press that got past the modifier check would turn one back to 0.
  Press(plat::kVkF3, {plat::kVkShift});
  Press(plat::kVkF4, {plat::kVkControl});
  EXPECT_EQ(gDebugView, 1);
  EXPECT_EQ(gBoxView, 1);
  Press(plat::kVkF3);
  EXPECT_EQ(gDebugView, 0);
}

TEST_F(WindowProcs, F7CastsFourTestSpellsThenNothing) {
  // Six presses meet four spells, so the fifth and sixth must record nothing: the sequence ends
  // and does not start again.
  for (int i = 0; i < 6; ++i) Press(plat::kVkF7);
  EXPECT_EQ(Calls({"CMagicSystem::CastMagic"}),
            (std::vector<std::string>{"CMagicSystem::CastMagic(CAcidMagic,2,1,0,0,0)",
                                      "CMagicSystem::CastMagic(CBliksemMagic,4,1,0,0,0)",
                                      "CMagicSystem::CastMagic(CFireballMagic,4,1,0,0,0)",
                                      "CMagicSystem::CastMagic(CShieldMagic,4,1,0,0,0)"}));
}

TEST_F(WindowProcs, DeveloperKeysReachTheirServices) {
  gNpcManager->GetNpc(0);
  // The list's type is spelled out because it mixes character literals with key constants. R comes
  // twice to show the weather going to 40 and back to 0. Right and Down each move the view by 64,
  // from (3806,3758) to (3870,3758) and then to (3870,3822).
  for (int key : std::initializer_list<int>{'D', 'F', 'H', 'O', 'Q', 'R', 'R', 'W', plat::kVkF9, plat::kVkRight, plat::kVkDown, 'J', 'N'})
    Press(key);
  EXPECT_EQ(Calls({"CNpc::Say", "CFogMap", "CEggManager::HatchAll", "CPlateBase::ShowOverlay", "SendNpcAction",
                   "SetWeatherIntensity", "CAlertBoard::Dump", "CTimeManager::SkipHour", "CPlayerController::SetView",
                   "ShowSelectNpcDialog"}),
            (std::vector<std::string>{"CNpc::Say(0,10,Hello)", "CFogMap::RevealAll", "CEggManager::HatchAll",
                                      "CPlateBase::ShowOverlay(1)", "SendNpcAction(0,1,0,0,0,0)",
                                      "SetWeatherIntensity(40)", "SetWeatherIntensity(0)", "CAlertBoard::Dump(1)",
                                      "CTimeManager::SkipHour", "CPlayerController::SetViewPosition(3870,3758)",
                                      "CPlayerController::SetViewPosition(3870,3822)", "ShowSelectNpcDialog",
                                      "ShowSelectNpcDialog"}));
  Press(plat::kVkF12);
  EXPECT_EQ(gCaptureRequested, 1);
  Press(plat::kVkPause);
  ASSERT_NE(gDissolve, nullptr);
  // The open parenthesis in the filter picks out the constructor's record and leaves out member
  // calls of the class.
  EXPECT_EQ(Calls({"CScreenDissolve("}), std::vector<std::string>{"CScreenDissolve(640,480,0)"});
  Press(plat::kVkPause);
  EXPECT_EQ(gDissolve, nullptr);
  Press(plat::kVkF5);
  ASSERT_NE(gAutomap, nullptr);
  Press('W');
  // While the automap is open it gets both the press and the release of W, whose key code is 87.
  EXPECT_EQ(Calls({"CAutoMap::KeyDown(87)", "CAutoMap::KeyUp(87)"}),
            (std::vector<std::string>{"CAutoMap::KeyDown(87)", "CAutoMap::KeyUp(87)"}));
  Press(plat::kVkF5);
  EXPECT_EQ(gAutomap, nullptr);
}

TEST_F(WindowProcs, EscapeWritesTheProfileShowsTheRateAndCloses) {
  Press(plat::kVkEscape);
  EXPECT_EQ(gQuit, 1);
  ASSERT_EQ(plat::ShownBoxes().size(), 2u);
  EXPECT_EQ(plat::ShownBoxes()[1].caption, "Message");
  EXPECT_EQ(plat::ShownBoxes()[1].text.rfind("FPS : ", 0), 0u);
  std::vector<std::string> lines = DebugLogLines();
  std::vector<std::string> slots;
  // The prefix is 16 characters long, so the slot number runs from index 16 to the next space:
  // "Count for event 100 is" gives "100".
  for (const std::string& line : lines)
    if (line.rfind("Count for event ", 0) == 0) slots.push_back(line.substr(16, line.find(' ', 16) - 16));
  EXPECT_EQ(slots, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "100"}));
  EXPECT_FALSE(plat::IsWindow(window_));
}

TEST_F(WindowProcs, DestroyShutsDownInOrderOnce) {
  // Ownership passes to the game here. The shut-down saves and frees the object and clears the
  // pointer, so the test must not delete it.
  SetPersistentStorage(new TPersistentStorage);
  plat::DestroyWindow(window_);
  // The whole record is compared without a filter, so an extra, missing or repeated shut-down call
  // fails the test as surely as a wrong order.
  EXPECT_EQ(RecordedCalls(),
            (std::vector<std::string>{"SendCdCommand(stop cdaudio)", "SendCdCommand(close cdaudio)",
                                      "CSoundManager::RestoreCdVolume", "TPersistentStorage::SaveAndFree",
                                      "~TUniversalInventory(static\\invent)", "~TUniversalInventory(static\\oinvent)",
                                      "~TUniversalInventory(static\\minvent)", "~CDirectPlay"}));
  EXPECT_EQ(gQuit, 1);
  EXPECT_EQ(gDirectPlay, nullptr);
  EXPECT_EQ(GetPersistentStorage(), nullptr);
  plat::Message message;
  // GetMessage returns false for the quit message, whose wParam carries the exit code, here 0.
  EXPECT_FALSE(plat::GetMessage(&message));
  EXPECT_EQ(message.wParam, 0u);
}

TEST_F(WindowProcs, TheBuilderDestroysDirectPlayBeforeTheQuit) {
  Press(plat::kVkF1);
  ClearRecordedCalls();
  // The message goes straight to GameWndProc and the window is not destroyed, which lets the test
  // send it a second time.
  GameWndProc(window_, plat::kMsgDestroy, 0, 0);
  EXPECT_EQ(RecordedCalls().back(), "~CDirectPlay");
  EXPECT_EQ(gQuit, 1);
  ClearRecordedCalls();
  GameWndProc(window_, plat::kMsgDestroy, 0, 0);
  // The second message finds gDirectPlay already gone and records nothing, so the shut-down steps
  // do not run twice.
  EXPECT_TRUE(RecordedCalls().empty());
}

TEST_F(WindowProcs, MouseMessagesGoToTheInputDeviceOfTheMode) {
  MainWndProc(window_, plat::kMsgLButtonDown, plat::kMkLButton, plat::MakeLParam(5, 6));
  Press(plat::kVkF2);
  MainWndProc(window_, plat::kMsgRButtonUp, 0, plat::MakeLParam(7, 8));
  // The last number packs the position with y in the high word: 6 * 65536 + 5 = 393221 and 8 *
  // 65536 + 7 = 524295.
  EXPECT_EQ(Calls({"CMouseCursor::OnMouseMessage"}),
            (std::vector<std::string>{"CMouseCursor::OnMouseMessage(513,1,393221)", "CMouseCursor::OnMouseMessage(517,0,524295)"}));
  EXPECT_EQ(gPlayer->GetInputDevice()->leftDown, 1);
  EXPECT_EQ(gWorldEditor->GetInputDevice()->rightClick, 1);
}

TEST_F(WindowProcs, UnhandledMessagesGoToTheDebugLog) {
  // The log shows the message number in decimal, and 0x7777 is 30583.
  MainWndProc(window_, 0x7777, 12, 34);
  EXPECT_EQ(DebugLogLines().back(), "30583,12,34");
  // Slurp reads the file while the game is still running, so the line must already have been
  // written out.
  EXPECT_NE(testsupport::Slurp("debug.lst").find("\n30583,12,34\n"), std::string::npos);
}

// Windowed play repaints through the copy surface.
class WindowedProcs : public WindowProcs {
 protected:
  // The second option, 1, selects windowed mode. The answer to the OPTIONS dialog is queued here
  // because the dialog comes up during StartGame.
  void PrepareFolder() override {
    PutOptions({0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    plat::QueueDialogScript("OPTIONS", {{plat::DialogAction::Kind::Press, 1, 0, ""}});
  }
};

TEST_F(WindowedProcs, PaintRepaintsOnlyAfterTheFirstFrame) {
  ASSERT_FALSE(plat::headless::IsFullScreen(window_));
  uint64_t before = plat::headless::FrameCount(window_);
  MainWndProc(window_, plat::kMsgPaint, 0, 0);
  EXPECT_EQ(plat::headless::FrameCount(window_), before);
  GameFrame();
  // GameFrame publishes a frame of its own, so the count is taken again before the second paint.
  before = plat::headless::FrameCount(window_);
  MainWndProc(window_, plat::kMsgPaint, 0, 0);
  EXPECT_GT(plat::headless::FrameCount(window_), before);
}

}  // namespace
