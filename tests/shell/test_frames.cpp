// The main loop's frames: the choice of frame, the pacing of the logic tick, the tick's order,
// the message drain before each frame, and the frame without player input's shooting.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "characters/mouse_cursor.h"
#include "characters/npc.h"
#include "characters/npc_directions.h"
#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "core/message_box.h"
#include "interface/automap.h"
#include "interface/cluebook.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "render/screen_dissolve.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/loading.h"
#include "shell/window_procs.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"

namespace {

// The table pins an order of precedence as well as the plain choices. The mode without input wins
// over both open screens, an open cluebook wins over the automap, and either screen wins over the
// editor's own frame. The rows with two conditions set at once hold this: with both screens open,
// kModeGame gives the cluebook but kModeNoInput still gives NoInput.
TEST(FrameChoice, ModeAndOpenScreensChooseTheFrame) {
  CAutoMap automap(0);
  CClueBook cluebook;
  struct Case {
    int mode;
    bool cluebook;
    bool automap;
    FrameKind frame;
  } cases[] = {
      {kModeNoInput, false, false, FrameKind::NoInput},
      {kModeNoInput, true, true, FrameKind::NoInput},
      {kModeWorldEditor, false, true, FrameKind::Automap},
      {kModeWorldEditor, false, false, FrameKind::Editor},
      {kModeGame, false, false, FrameKind::Game},
      {kModeBuilder, false, false, FrameKind::Game},
      {kModeGame, true, false, FrameKind::Cluebook},
      {kModeGame, true, true, FrameKind::Cluebook},
      {kModeGame, false, true, FrameKind::Automap},
      {kModeWorldEditor, true, false, FrameKind::Cluebook},
  };
  for (const Case& c : cases) {
    // Each case sets all three globals, so no row depends on what the row before it left behind.
    gMode = c.mode;
    gCluebook = c.cluebook ? &cluebook : nullptr;
    gAutomap = c.automap ? &automap : nullptr;
    EXPECT_EQ(ChooseFrame(), c.frame) << c.mode << " " << c.cluebook << " " << c.automap;
  }
  // The two screens are locals of this test. The globals must drop them before it returns, or
  // later tests would find pointers to dead objects.
  gMode = kModeGame;
  gCluebook = nullptr;
  gAutomap = nullptr;
}

// A started game on a clock that moves only when told.
class Frames : public testsupport::GameTest {
 protected:
  // The virtual clock goes in before StartGame, so the game never starts on real time. The
  // recorded calls are cleared last, so that a test counts and orders only the calls it causes
  // itself.
  void SetUp() override {
    GameTest::SetUp();
    plat::SetClockSource(&clock_);
    PutFirstStartWorld();
    StartGame();
    ClearRecordedCalls();
  }
  // Runs one game frame after each advance and returns how many of those frames ticked. An advance
  // of 0 still runs a frame, which is how a test lets the first frame take its starting time.
  int TicksIn(std::initializer_list<int> advances) {
    int ticks = 0;
    for (int ms : advances) {
      clock_.Advance(ms);
      GameFrame();
      ticks += TickedLastFrame();
    }
    return ticks;
  }
  plat::VirtualClock clock_{100000};
};

// Time adds up over frames that do not tick: 50 and then 1 make 51 and tick, as do 30 and then 21.
// A tick counts anew from the present, so of the 500 ms stall nothing is left over and the next
// frame, at +0, does not tick. That makes three ticks in eight frames.
TEST_F(Frames, TheTickRunsAfterStrictlyMoreThanFiftyMillisecondsAtMostOncePerFrame) {
  struct Step {
    int advance;
    bool tick;
  } steps[] = {
      {0, false},    // the first frame only takes the time
      {50, false},   // exactly 50 ms is not enough
      {1, true},     // 51 ms
      {30, false},   {21, true},
      {500, true},   // a stall gives one tick and no catching up
      {0, false},    {10, false},
  };
  for (const Step& s : steps) {
    clock_.Advance(s.advance);
    GameFrame();
    EXPECT_EQ(TickedLastFrame(), s.tick) << "after +" << s.advance;
  }
  EXPECT_EQ(Calls({"CPlayerController::Tick"}).size(), 3u);
}

// A dissolve holds the tick back without moving the time of the last one. The three frames of 60
// ms step the dissolve and leave 180 ms waiting, so the first frame after it ticks even though the
// clock has not moved again.
TEST_F(Frames, NoTickWhileADissolveRunsAndATickAtOnceAfterIt) {
  EXPECT_EQ(TicksIn({0}), 0);
  gDissolve = new CScreenDissolve(nullptr, 640, 480, 0);
  EXPECT_EQ(TicksIn({60, 60, 60}), 0);
  EXPECT_EQ(Calls({"CScreenDissolve::Step"}).size(), 3u);
  // The dissolve is the test's own, so it is deleted here, and the pointer is cleared because the
  // next frame must find no dissolve running.
  delete gDissolve;
  gDissolve = nullptr;
  EXPECT_EQ(TicksIn({0}), 1);
}

// Calls the tick directly, past the pacing, and compares the whole filtered list. A call that is
// added, dropped or moved within the tick therefore fails here, and a deliberate change of the
// order has to be made in this list too.
TEST_F(Frames, TheLogicTickRunsInItsOrder) {
  LogicTick();
  // The characters' own calls (their idle sounds) and the traps' ticks within the objects'
  // update are left out; the controller's tick runs the message passes after them.
  std::vector<std::string> calls;
  // A result of 0 from rfind with position 0 means that the call begins with the prefix, so only
  // calls that begin with neither prefix are kept.
  for (const std::string& call : RecordedCalls())
    if (call.rfind("CNpc::", 0) != 0 && call.rfind("CTrap::", 0) != 0) calls.push_back(call);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"CNetPlayers::CheckEggs", "CWeaponManager::SetMapOrigin(2048,1920)",
                                      "CProjectileManager::SetMapOrigin(2048,1920)", "CPlayerController::Tick",
                                      "CObjectManager::Update", "CNetPlayers::UpdatePredictions", "SendNetMessages",
                                      "ProcessNetMessages",
                                      // The start's selection of the leader and its view, relayed.
                                      "RelayClientRequest(11)", "CParty::ShowMemberMenu(-1)",
                                      "CPlateBase::HideMenuPlate(0)", "RelayClientRequest(30)",
                                      "CConsole::Print(Player 0's view is now at 3806,3758)", "CAlertBoard::Tick(1)",
                                      "CAlertBoard::Tick(2)", "TAreaMemoryTable::TickAll",
                                      "CRetoucher::Tick", "CWeaponManager::Update", "CSoundManager::Update",
                                      "CTimeManager::Tick(7)", "CConversationManager::Tick",
                                      "CPlateBase::AgeSpeechBubbles(1)", "CMagicSystem::Update",
                                      "CProjectileManager::Tick", "CProjectileManager::Update",
                                      "CParticleSystem::Update"}));
}

TEST_F(Frames, TheGameFrameDrawsInItsOrderAndClearsTheInput) {
  // The key and both clicks are set beforehand so that the checks after the frame can see them
  // cleared.
  gLastKey = 'W';
  CMouseCursor* device = gPlayer->GetInputDevice();
  device->leftClick = 1;
  device->rightClick = 1;
  clock_.Advance(60);  // the first frame does not tick
  GameFrame();
  EXPECT_EQ(gLastKey, 0);
  EXPECT_EQ(device->leftClick, 0);
  EXPECT_EQ(device->rightClick, 0);
  EXPECT_EQ(gFrameShown, 1);
  EXPECT_TRUE(InOrder({"CSoundManager::SetListener(-57412,0,123076)", "CPlayerController::UpdateObjectHighlight",
                       "CPlayerController::FollowTrackedNpc", "CSpriteSorter::SetViewPosition(3806,3758)",
                       "CPlayerController::Draw", "DrawPathObjects(0,-57412,0,123076)", "sortspr",
                       "CParty::DrawPortrait", "CMagicSystem::PrepareDraw(0)", "CParticleSystem::PrepareDraw(0)",
                       "CSpriteEngine::Update", "CSpriteEngine::Draw(1280)", "CParticleSystem::Draw(0)",
                       "CMagicSystem::Draw(0)", "CPlayerController::DrawSelectionBox", "TGraphicItem::Flush",
                       "CSpriteEngine::DrawOverlay(1280)", "CMouseCursor::UpdateHold",
                       "CPlayerController::HandleInput(0)"}));
  // The path objects and the effects advance only on a ticked frame. They are missing from this
  // first frame and appear in the next one, between the flush of the graphic items and the
  // overlay.
  EXPECT_TRUE(Calls({"UpdatePathObjects", "CEffectProcessor::UpdateEffects"}).empty());
  clock_.Advance(60);
  ClearRecordedCalls();
  GameFrame();
  EXPECT_TRUE(InOrder({"CPlayerController::Tick", "TGraphicItem::Flush", "UpdatePathObjects",
                       "CEffectProcessor::UpdateEffects(0)", "CSpriteEngine::DrawOverlay(1280)"}));
}

// The grid is drawn in two passes, with 1 before the portraits and with 0 after the flush. The
// object boxes take the view relative to the map origin of 2048,1920 that the logic tick also
// passes on: 3806 - 2048 = 1758 and 3758 - 1920 = 1838.
TEST_F(Frames, TheDebugViewAddsTheGridNamesAndBoxes) {
  gDebugView = 1;
  GameFrame();
  EXPECT_TRUE(InOrder({"CCellManager::DrawDebugGrid(3806,3758,1)", "CLocationList::DrawNames(3806,3758)",
                       "CEggManager::DrawNames(3806,3758)", "CParty::DrawPortrait", "TGraphicItem::Flush",
                       "CCellManager::DrawDebugGrid(3806,3758,0)", "CNpcManager::DrawOutlines",
                       "CMap::DrawObjectBoxes(1758,1838)"}));
}

// Every waiting message is handled before the pass's frame; the close among them ends the loop.
TEST_F(Frames, APassDrainsEveryMessageBeforeItsFrame) {
  plat::Window window = gMainWindow.load();
  // These are posted before the loop starts, so all three are already waiting when its first pass
  // begins.
  for (int i = 1; i <= 3; ++i) plat::PostMessage(window, plat::kMsgMouseMove, 0, plat::MakeLParam(i, i));
  std::atomic<bool> stop{false};
  // MainLoop holds this thread until the window closes, so the close has to come from another one.
  // The closer polls the recorded calls for the first frame's highlight update before it posts.
  std::thread closer([&] {
    // After the first frame the window is closed.
    while (!stop && Calls({"CPlayerController::UpdateObjectHighlight"}).empty()) std::this_thread::yield();
    plat::PostMessage(window, plat::kMsgClose, 0, 0);
  });
  EXPECT_EQ(MainLoop(), 0);
  // Releases the closer if the loop came back without ever drawing a frame; otherwise the join
  // would wait forever.
  stop = true;
  closer.join();
  std::vector<std::string> calls = Calls({"CMouseCursor::OnMouseMessage", "CPlayerController::UpdateObjectHighlight"});
  // At least four, not exactly four, because more frames may run before the close arrives. The
  // assertion also guards the indexing below.
  ASSERT_GE(calls.size(), 4u);
  // The prefix ends after the message number, so the coordinates and whatever follows them are not
  // compared.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i].rfind("CMouseCursor::OnMouseMessage(512", 0), 0u) << calls[i];
  EXPECT_EQ(calls[3], "CPlayerController::UpdateObjectHighlight");
  EXPECT_EQ(gQuit, 1);
}

TEST_F(Frames, ACloseAmongTheMessagesEndsTheLoopWithoutAFrame) {
  plat::Window window = gMainWindow.load();
  plat::PostMessage(window, plat::kMsgMouseMove, 0, 0);
  plat::PostMessage(window, plat::kMsgClose, 0, 0);
  plat::PostMessage(window, plat::kMsgMouseMove, 0, 0);
  EXPECT_EQ(MainLoop(), 0);
  // The highlight update stands for a frame here: the close ends the loop after the drain and
  // before anything is drawn.
  EXPECT_TRUE(Calls({"CPlayerController::UpdateObjectHighlight"}).empty());
  // The message before the close; the one after it went with the window.
  EXPECT_EQ(Calls({"CMouseCursor::OnMouseMessage"}).size(), 1u);
}

TEST_F(Frames, TheFrameWithoutInputShootsOnTickedFrames) {
  gMode = kModeNoInput;
  NoInputFrame();  // its own first tick
  ASSERT_EQ(Calls({"CObjectManager::Update"}).size(), 1u);
  // The view stays where it is put: the camera does not follow the leader here.
  gPlayer->followEnabled = 0;
  // With the view at 100,200 and the mouse at 10,20 the click lies at 110,220. The shot is aimed
  // 64 lower on the map, at 110,284, and carries 64 as its last argument.
  gPlayer->SetViewPosition(100, 200);
  CMouseCursor* device = gPlayer->GetInputDevice();
  device->leftClick = 1;
  device->x = 10;
  device->y = 20;
  CNpc* npc = gNpcManager->GetNpc(0);
  // Any value but 0 would do; the check after the frame wants the flags cleared by the start of
  // the shooting.
  npc->flags = 0x1000;
  // The shooter turns to the point from where its step ends, on the narrowed octants.
  const int octant = CNpc::OctantBetween(npc->StepEndFootX(), npc->StepEndFootY(), 110, 284, true);
  ASSERT_GE(octant, 0);
  // Four octants are half a turn, so the shooter starts out facing away from its target and the
  // turn is sure to show.
  npc->SetDirection(TFacingOctant(octant + 4).Direction().Byte());
  ClearRecordedCalls();
  clock_.Advance(10);
  NoInputFrame();  // no tick: the countdown stays
  EXPECT_EQ(Calls({"CNpc::StartShooting", "CWeaponManager::FireFromNpc"}),
            (std::vector<std::string>{"CNpc::StartShooting(0)"}));
  EXPECT_EQ(npc->Direction(), TFacingOctant(octant).Direction());
  EXPECT_EQ(npc->flags, 0);
  EXPECT_EQ(device->leftClick, 0);
  // The shot leaves on the ticked frame that ends the shooting animation.
  const int frames = npc->CurrentAnimationFrames() + 1;
  int ticked = 0;
  while (Calls({"CWeaponManager::FireFromNpc"}).empty() && ticked < 100) {
    // 51 ms is just over the limit of 50, so each pass of this loop is one ticked frame and the
    // counter counts ticks. The bound of 100 ends the loop if no shot ever comes.
    clock_.Advance(51);
    NoInputFrame();
    ++ticked;
  }
  EXPECT_EQ(ticked, frames);
  EXPECT_EQ(Calls({"CWeaponManager::FireFromNpc"}), std::vector<std::string>{"CWeaponManager::FireFromNpc(0,110,284,64)"});
  EXPECT_TRUE(InOrder({"CObjectManager::Update", "SendNetMessages", "ProcessNetMessages",
                       "CAlertBoard::Tick(1)", "CRetoucher::Tick", "CParticleSystem::Update", "CGaManager::Run(4)",
                       "UpdatePathObjects", "CSpriteEngine::DrawOverlay(1280)"}));
  // These belong to the normal game's tick and frame, and the frame without input leaves them out
  // even when it ticks.
  EXPECT_TRUE(Calls({"TAreaMemoryTable::TickAll", "CPlayerController::Tick", "CPlayerController::HandleInput"}).empty());
}

// Keys 8 and 2 change the last argument by -1 and 1, keys 4 and 6 the middle one. Each key must
// cause exactly one call and be used up by the frame.
TEST_F(Frames, TheFrameWithoutInputMovesAndSavesTheShootPosition) {
  gMode = kModeNoInput;
  struct Case {
    int key;
    const char* call;
  } cases[] = {
      {plat::kVkNumpad0 + 8, "CNpc::MoveShootPosition(0,0,-1)"}, {plat::kVkNumpad0 + 2, "CNpc::MoveShootPosition(0,0,1)"},
      {plat::kVkNumpad0 + 4, "CNpc::MoveShootPosition(0,-1,0)"}, {plat::kVkNumpad0 + 6, "CNpc::MoveShootPosition(0,1,0)"},
      {'S', "CNpcManager::SaveShootPositions(0)"},
  };
  CNpc* npc = gNpcManager->GetNpc(0);
  for (const Case& c : cases) {
    // Back to action 0 before each key, so that a pose left by an earlier move cannot pass for
    // this one's. The 'S' case comes after four moves and expects to find 0 still there.
    npc->SetAction(0);
    ClearRecordedCalls();
    gLastKey = c.key;
    NoInputFrame();
    EXPECT_EQ(gLastKey, 0);
    EXPECT_EQ(Calls({"CNpc::MoveShootPosition", "CNpcManager::SaveShootPositions"}), std::vector<std::string>{c.call});
    // A move shows the shooting pose it moves the position of.
    EXPECT_EQ(npc->action, c.key == 'S' ? 0 : 9) << c.key;
  }
}

TEST_F(Frames, TheAutomapFrameClosesOnItsClickAnswer) {
  gAutomap = new CAutoMap(0);
  CMouseCursor* device = gPlayer->GetInputDevice();
  device->x = 7;
  device->y = 9;
  // The first frame runs without a click and the second with one, so the expected order spans both
  // frames and has the map drawn twice.
  RunFrame();
  device->leftClick = 1;
  RunFrame();
  EXPECT_TRUE(InOrder({"CPlateBase::AgeSpeechBubbles(1)", "CAutoMap::Draw(640,480)", "CSpriteEngine::Update",
                       "CAutoMap::Tick", "CAutoMap::MouseMove(7,9)", "CAutoMap::Draw(640,480)", "CAutoMap::Click(7,9,0)"}));
  EXPECT_EQ(device->leftClick, 0);
  // Deleting a null pointer does nothing, so this cleanup also holds when the global is already
  // empty.
  delete gAutomap;
  gAutomap = nullptr;
}

TEST_F(Frames, TheEditorFrameDrawsTheEditorsView) {
  // The editor is entered as a player would do it, by a key message through the window procedure.
  // The queue is drained by hand because the main loop is not running here.
  plat::PostMessage(gMainWindow.load(), plat::kMsgKeyDown, plat::kVkF2, 1);
  plat::Message message;
  while (plat::PeekMessage(&message)) plat::DispatchMessage(message);
  ASSERT_EQ(gMode, kModeWorldEditor);
  // Drops the calls made by the switch to the editor, leaving only those of the one frame that
  // follows.
  ClearRecordedCalls();
  RunFrame();
  EXPECT_TRUE(InOrder({"CWorldEditor::HandleInput", "CSpriteSorter::SetViewPosition(3806,3758)",
                       "CWorldEditor::DrawStatus", "sortspr", "CSpriteEngine::Update", "CSpriteEngine::Draw(1280)",
                       "CWorldEditor::DrawMarking", "TGraphicItem::Flush", "CSpriteEngine::DrawOverlay(1280)",
                       "CWorldEditor::UpdateObjects"}));
}

}  // namespace
