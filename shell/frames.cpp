// The main loop's frames and the logic tick.
#include "shell/frames.h"

#include "characters/alert_board.h"
#include "characters/area_memory.h"
#include "characters/conversation_manager.h"
#include "characters/ga_manager.h"
#include "characters/mouse_cursor.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/player_controller.h"
#include "characters/weapon_manager.h"
#include "core/animation_manager.h"
#include "core/heap_check.h"
#include "core/image_manager.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "core/time_manager.h"
#include "editor/world_editor.h"
#include "effects/effect_processor.h"
#include "effects/magic_system.h"
#include "effects/particle_system.h"
#include "effects/path_object_list.h"
#include "effects/projectile_manager.h"
#include "interface/automap.h"
#include "interface/cluebook.h"
#include "interface/plate_base.h"
#include "net/direct_play.h"
#include "net/file_transfer.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "render/debug_draw.h"
#include "render/direct_draw_display.h"
#include "render/screen_dissolve.h"
#include "render/screen_size.h"
#include "render/sprite_engine.h"
#include "render/sprite_sorter.h"
#include "render/video_mem.h"
#include "shell/game_globals.h"
#include "shell/profiling.h"
#include "shell/window_procs.h"
#include "sound/sound_manager.h"
#include "world/cell_manager.h"
#include "world/egg_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/retoucher.h"

// Runs one pass of the main loop: RunFrame asks ChooseFrame which frame applies and calls it. The
// game frame and the frame without input take much the same path: centre the view, place the sound
// listener, tick when TickDue allows it, compose and draw the scene, then present it. Drawing is
// not tied to the tick, so many passes may show the same world state, and a pass advances it by
// one tick at most. The automap and the cluebook share ShowFullScreen, while the editor has its
// own path without a timed tick. NextTickDue repeats the tick conditions for the loop, so the two
// must change together.
int gTickPeriod = 50;
int gFrameShown = 0;
int gDebugView = 0;
int gBoxView = 0;

namespace {

// True until the first game frame has stamped gLastTick. Without that stamp the time since the
// clock's zero would count as waiting and the first frame would tick at once.
bool gFirstFrame = true;
uint32_t gLastTick = 0;
// Cleared at the start of a game frame and set by LogicTick. The frame without input keeps its own
// local flag, so it leaves this one alone.
bool gTicked = false;
uint32_t gNoInputLastTick = 0;
uint32_t gAutomapLastTick = 0;
// The frame without input's shot: its countdown in ticked frames and its target.
int gShotCountdown = 0;
int gShotX = 0;
int gShotY = 0;

// The unsigned subtraction stays right when the millisecond clock wraps past zero. With a period
// of 50 and a last tick at 1000, 1050 is still too early and 1051 is due. A running dissolve holds
// the tick back however late it is.
bool TickDue(uint32_t lastTick) {
  return plat::TimeMs() - lastTick > static_cast<uint32_t>(gTickPeriod) && !gDissolve;
}

// The player controller's character to centre on once.
void CentreOnce() {
  // The value -1 means no request. The request is dropped after one try, even when CentreViewOn
  // finds no such character.
  if (gPlayer->viewJump == -1) return;
  CentreViewOn(gPlayer->viewJump);
  gPlayer->viewJump = -1;
}

int InterlaceValue() { return gOptions.interlacedScroll ? gPlayer->fastScroll : 0; }

// The view centre in renderer space.
struct TCentre {
  int x, y, z;
};
// Takes the map point half a screen right of and below the view's corner, at height 0, and lets
// MapToSpace convert the three values in place.
TCentre ViewCentre() {
  TCentre c{gPlayer->viewX + gScreenWidth / 2, gPlayer->viewY + gScreenHeight / 2, 0};
  MapToSpace(c.x, c.y, c.z);
  return c;
}

void SetListener(const TCentre& c) {
  if (gSoundManager) gSoundManager->SetListener(c.x, c.y, c.z);
}

// Both ticks call this before they update the weapons and the projectiles, so these work with the
// map window's present origin.
void CopyMapOrigin() {
  gWeaponManager->SetMapOrigin(gMap->GetWindowX(), gMap->GetWindowY());
  gProjectileManager->SetMapOrigin(gMap->GetWindowX(), gMap->GetWindowY());
}

// Steps 7 to 9 of the logic tick (the sound, the clock, conversations, speech bubbles, the
// spells, projectiles and particles, the heap check).
void TickWorldServices() {
  if (gSoundManager) gSoundManager->Update();
  gTimeManager->Tick();
  gConversationManager->Tick();
  gPlates->AgeSpeechBubbles(1);
  gMagicSystem->Update();
  gProjectileManager->Tick();
  gProjectileManager->Update();
  gParticleSystem->Update();
  HeapCheck(0);
}

// Steps 9 to 11 of the game frame: the scene of the controller's view.
void ComposeView() {
  gPlayer->UpdateObjectHighlight();
  SetDrawTarget(gScreenWidth, gScreenHeight, gVideoMem);
  // Following the tracked character comes before the view position is read, so the sorter, the
  // player's drawing and the path objects all use the same view. Sorting comes last, after the
  // path objects have been handed to the sorter.
  gPlayer->FollowTrackedNpc();
  gSpriteSorter->SetViewPosition(gPlayer->viewX, gPlayer->viewY);
  gPlayer->Draw(gSpriteEngine);
  TCentre c = ViewCentre();
  DrawPathObjects(gSpranim, gSpriteEngine, gSpriteSorter, 0, c.x, c.y, c.z);
  sortspr(gSpriteSorter);
}

void DebugTexts() {
  gCellManager->DrawDebugGrid(gPlayer->viewX, gPlayer->viewY, 1, gSpriteEngine);
  gLocations->DrawNames(gPlayer->viewX, gPlayer->viewY);
  gEggManager->DrawNames(gPlayer->viewX, gPlayer->viewY);
  DebugPrintAt(25, 400, "Hour=%d Day=%d Remaining=%d", gTimeManager->GetHour(), gTimeManager->GetDay(),
               gTimeManager->GetTicksLeft());
}

void DissolveStep() {
  if (!gDissolve || !gVideoMem->Lock()) return;
  gDissolve->Step(gVideoMem->GetBuffer());
  gVideoMem->Unlock();
}

// Steps 14 to 21 of the game frame; the frame without input runs them without profiling.
void DrawFrame(bool profiled) {
  // Runs the work either way; only the start and end of the profiling slot depend on the flag.
  auto measured = [profiled](int slot, auto work) {
    if (profiled) ProfileStart(slot);
    work();
    if (profiled) ProfileEnd(slot);
  };
  gPlayer->GetParty()->DrawPortrait();
  // Spells and particles are prepared before the sprite engine updates and draws, and drawn after
  // it, so they land over the sprites. The selection box and the queued graphic items follow, and
  // the dissolve step comes last so that it works on the finished picture.
  measured(kSlotMagicPrepare, [] { gMagicSystem->PrepareDraw(gVideoMem, Is565()); });
  measured(kSlotParticlePrepare, [] { gParticleSystem->PrepareDraw(gSpriteEngine, gVideoMem, Is565()); });
  HeapCheck(0);
  measured(kSlotEngineUpdate, [] { gSpriteEngine->Update(); });
  measured(kSlotEngineDraw, [] {
    if (!gVideoMem->Lock()) return;
    uint8_t* pixels = gVideoMem->GetBuffer();
    gSpriteEngine->Draw(&pixels, gVideoMem->GetPitch());
    gVideoMem->Unlock();
  });
  HeapCheck(0);
  measured(kSlotParticleDraw, [] { gParticleSystem->Draw(gSpriteEngine, gVideoMem, Is565()); });
  measured(kSlotMagicDraw, [] { gMagicSystem->Draw(gVideoMem, Is565()); });
  gPlayer->DrawSelectionBox(gSpriteEngine);
  gGraphicItems.Flush(gSpriteEngine);
  DissolveStep();
}

// Step 23: the effects' after-tick updates and the in-memory lists reopened.
void AfterTick(bool profiled) {
  if (profiled) ProfileStart(kSlotAfterTick);
  UpdatePathObjects(gSpranim);
  gEffectProcessor->UpdateEffects(Is565());
  if (profiled) ProfileEnd(kSlotAfterTick);
  // Lists 2 and 7 are among those the loading sequence names as kept in memory: 2 and 3 for
  // animations, 7 and 8 for images.
  gAnimationManager->ReopenList(2);
  gImageManager->ReopenList(7);
}

void ClearClicks(CMouseCursor* device) {
  if (!device) return;
  device->leftClick = 0;
  device->rightClick = 0;
}

// The frame without input's shooter: the first party member flagged 2, else character 0
// (null when there is none).
CNpc* Shooter() {
  CParty* party = gPlayer->GetParty();
  for (int i = 0; i < party->GetCount(); ++i)
    if (party->GetMember(i).flags & 2) return gNpcManager->GetNpc(party->GetMember(i).npc);
  return gNpcManager->GetNpc(0);
}

// Does the work of LogicTick without the player controller's tick: objects, characters and network
// messages are driven directly from here.
void NoInputTick() {
  CopyMapOrigin();
  gObjectManager->Update();
  gNpcManager->Update(gMap->GetWindowX(), gMap->GetWindowY());
  SendNetMessages(gOutQueue, gInQueue);
  ProcessNetMessages(gInQueue, gOutQueue);
  gMessageBoard->Tick();
  gRumorBoard->Tick();
  gRetoucher->Tick();
  gWeaponManager->Update();
  gNoInputLastTick = plat::TimeMs();
  TickWorldServices();
}

// Works on the last key, which the frame clears at its end, so a key press moves the shoot
// position by one step in one frame only. Keypad 8 gives (0, -1), keypad 6 gives (1, 0).
void ShootingKeys(CNpc* npc) {
  struct TMove {
    int key, dx, dy;
  };
  constexpr TMove kMoves[] = {{plat::kVkNumpad0 + 8, 0, -1},
                              {plat::kVkNumpad0 + 2, 0, 1},
                              {plat::kVkNumpad0 + 4, -1, 0},
                              {plat::kVkNumpad0 + 6, 1, 0}};
  for (const TMove& move : kMoves) {
    if (gLastKey != move.key) continue;
    npc->SetAction(9);
    npc->MoveShootPosition(move.dx, move.dy);
  }
  if (gLastKey == 'S') gNpcManager->SaveShootPositions(npc->GetNumber());
}

// The automap's and the cluebook's frames: their screen drawn into the locked back buffer,
// the sprite engine over it, the frame shown and the last key cleared.
template <typename F>
void ShowFullScreen(F drawScreen) {
  SetDrawTarget(gScreenWidth, gScreenHeight, gVideoMem);
  gPlates->AgeSpeechBubbles(1);
  // When the lock fails only the drawing is skipped; the frame is still presented and the key
  // still cleared.
  if (gVideoMem->Lock()) {
    uint8_t* pixels = gVideoMem->GetBuffer();
    drawScreen(pixels);
    gSpriteEngine->Update();
    gSpriteEngine->Draw(&pixels, gVideoMem->GetPitch());
    gVideoMem->Unlock();
  }
  gDisplay->Present(0, gVideoMem, gSpriteEngine, 0, 0, gMainWindow.load());
  gLastKey = 0;
}

}  // namespace

// On a 640 by 480 screen a character at (1000, 800) puts the view's corner at (680, 560). Nothing
// moves when the player, the character manager or the character is missing.
void CentreViewOn(int npc) {
  CNpc* character = gPlayer && gNpcManager ? gNpcManager->GetNpc(npc) : nullptr;
  if (character) gPlayer->SetViewPosition(character->x - gScreenWidth / 2, character->y - gScreenHeight / 2);
}

// The order of the tests is the priority. The mode without input wins over an open cluebook or
// automap, the cluebook wins over the automap, and both win over the editor. Any other mode,
// kModeBuilder included, gets the game frame.
FrameKind ChooseFrame() {
  if (gMode == kModeNoInput) return FrameKind::NoInput;
  if (gCluebook) return FrameKind::Cluebook;
  if (gAutomap) return FrameKind::Automap;
  if (gMode == kModeWorldEditor) return FrameKind::Editor;
  return FrameKind::Game;
}

void RunFrame() {
  switch (ChooseFrame()) {
    case FrameKind::NoInput: NoInputFrame(); break;
    case FrameKind::Cluebook: CluebookFrame(); break;
    case FrameKind::Automap: AutomapFrame(); break;
    case FrameKind::Editor: EditorFrame(); break;
    case FrameKind::Game: GameFrame(); break;
  }
}

bool TickedLastFrame() { return gTicked; }

std::optional<uint32_t> NextTickDue() {
  uint32_t last;
  switch (ChooseFrame()) {
    case FrameKind::Game:
      // Before the first game frame gLastTick holds no real time, and during a dissolve no tick
      // can come, so there is no moment to wait for.
      if (gFirstFrame || gDissolve) return std::nullopt;
      last = gLastTick;
      break;
    case FrameKind::NoInput:
      if (gDissolve) return std::nullopt;
      last = gNoInputLastTick;
      break;
    case FrameKind::Automap:
      last = gAutomapLastTick;
      break;
    default:
      return std::nullopt;
  }
  // The extra 1 matches the strict comparison in the tick tests: a last tick at 1000 with a period
  // of 50 gives 1051.
  return last + static_cast<uint32_t>(gTickPeriod) + 1;
}

void LogicTick() {
  ProfileStart(kSlotLogicTick);
  if (gPlayers) gPlayers->CheckEggs();
  CopyMapOrigin();
  gPlayer->Tick();
  gMessageBoard->Tick();
  gRumorBoard->Tick();
  gAreaMemories->TickAll();
  gRetoucher->Tick();
  gWeaponManager->Update();
  // The period runs from here, in the middle of the tick. Time spent on the steps above is not
  // counted towards the next tick, while time spent in TickWorldServices is. If the steps above
  // end at 1010, the next tick is due at 1061.
  gLastTick = plat::TimeMs();
  gTicked = true;
  TickWorldServices();
  ProfileEnd(kSlotLogicTick);
}

void GameFrame() {
  ProfileStart(kSlotGameFrame);
  gTicked = false;
  if (gDirectPlay && gDirectPlay->multiplayer && gTransferList) gTransferList->Pump();
  CentreOnce();
  int interlace = InterlaceValue();
  FrameRateSample();
  if (gFirstFrame) {
    gFirstFrame = false;
    gLastTick = plat::TimeMs();
  }
  SetListener(ViewCentre());
  // One tick at most, however long the last frame took: after a pause of 200 ms the missed ticks
  // are not made up.
  if (TickDue(gLastTick)) LogicTick();
  ComposeView();
  FrameRateTick();
  DebugPrintAt(10, 10, "%s", FrameRateText());
  DebugPrintAt(100, 160, "%d mem in entities", gSpriteEngine->GetMemoryUsed());
  if (gDebugView) DebugTexts();
  DrawFrame(true);
  if (gDebugView) {
    gCellManager->DrawDebugGrid(gPlayer->viewX, gPlayer->viewY, 0, gSpriteEngine);
    gNpcManager->DrawOutlines(gSpriteEngine);
    gMap->DrawObjectBoxes(gPlayer->viewX - gMap->GetWindowX(), gPlayer->viewY - gMap->GetWindowY(), gSpriteEngine);
  }
  if (gTicked) AfterTick(true);
  if (gCaptureRequested) CaptureFrame();
  // Worked out afresh, since the tick and the following of a tracked character have run since the
  // listener was placed.
  TCentre c = ViewCentre();
  gVideoMem->Lock();
  gDisplay->Present(interlace, gVideoMem, gSpriteEngine, c.x, c.z, gMainWindow.load());
  CMouseCursor* device = gPlayer->GetInputDevice();
  device->UpdateHold();
  gPlayer->lastKey = gLastKey;
  // Input is handled after the picture is presented, so its effects show from the next frame on.
  // The hold state is updated and the key handed over first, and key and clicks are cleared only
  // afterwards, so each acts once.
  gPlayer->HandleInput(Is565());
  gLastKey = 0;
  ClearClicks(device);
  gFrameShown = 1;
  ProfileEnd(kSlotGameFrame);
}

void NoInputFrame() {
  gVideoMem->Lock();
  CentreOnce();
  int interlace = InterlaceValue();
  TCentre c = ViewCentre();
  SetListener(c);
  // Kept in a local because NoInputTick stamps a new time, after which TickDue would answer
  // differently. The shot's countdown and AfterTick below both depend on it.
  bool ticked = TickDue(gNoInputLastTick);
  if (ticked) NoInputTick();
  CNpc* npc = Shooter();
  if (npc && (npc->flags & 0x20000000)) {
    npc->GoIdle();
    npc->SetAction(8);
    npc->AdvanceAnimation();
  }
  ComposeView();
  CMouseCursor* device = gPlayer->GetInputDevice();
  if (npc && device->leftClick) {
    // The target is the click in map coordinates with 64 added to y, and the same 64 is passed on
    // when the shot is fired. A view at (1000, 500) and a click at (320, 200) give (1320, 764).
    gShotX = gPlayer->viewX + device->x;
    gShotY = gPlayer->viewY + device->y + 64;
    npc->StartShooting();
    npc->flags &= ~0x1000;
    npc->FacePoint(gShotX, gShotY);
    // Counted in ticked frames, starting with this one if it ticked. An animation of 5 frames sets
    // 6, so the shot leaves on the sixth ticked frame. Another click before then starts the count
    // again with the new target.
    gShotCountdown = npc->CurrentAnimationFrames() + 1;
  }
  if (npc && ticked && gShotCountdown > 0 && --gShotCountdown == 0) gWeaponManager->FireFromNpc(npc, gShotX, gShotY, 64);
  if (npc) ShootingKeys(npc);
  gGeneticAlgorithms->Run(4);
  DrawFrame(false);
  if (ticked) AfterTick(false);
  gDisplay->Present(interlace, gVideoMem, gSpriteEngine, c.x, c.z, gMainWindow.load());
  gLastKey = 0;
  ClearClicks(device);
}

void EditorFrame() {
  gVideoMem->Lock();
  CWorldEditor* editor = gWorldEditor;
  if (editor->overviewMap) {
    editor->ShowOverviewMap();
    gLastKey = 0;
    // The overview map draws through the display; the frame's lock is not kept.
    gVideoMem->Unlock();
    return;
  }
  SetDrawTarget(gScreenWidth, gScreenHeight, gVideoMem);
  // Unlike in the game frame, input comes before the view position is read, so a change it makes
  // to the view shows in this same frame.
  editor->HandleInput();
  gSpriteSorter->SetViewPosition(editor->viewX, editor->viewY);
  editor->DrawStatus(gSpriteEngine);
  sortspr(gSpriteSorter);
  if (gDebugView) gCellManager->DrawDebugGrid(editor->viewX, editor->viewY, 1, gSpriteEngine);
  gSpriteEngine->Update();
  uint8_t* pixels = gVideoMem->GetBuffer();
  if (pixels) gSpriteEngine->Draw(&pixels, gVideoMem->GetPitch());
  if (gDebugView) gCellManager->DrawDebugGrid(editor->viewX, editor->viewY, 0, gSpriteEngine);
  if (gBoxView) {
    gMap->DrawObjectBoxes(editor->viewX - gMap->GetWindowX(), editor->viewY - gMap->GetWindowY(), gSpriteEngine);
    editor->GetInputDevice()->DrawCarriedOutline();
  }
  editor->DrawMarking();
  gGraphicItems.Flush(gSpriteEngine);
  gDisplay->Present(0, gVideoMem, gSpriteEngine, 0, 0, gMainWindow.load());
  editor->UpdateObjects();
  gLastKey = 0;
  ClearClicks(editor->GetInputDevice());
}

void AutomapFrame() {
  CMouseCursor* device = gPlayer->GetInputDevice();
  ShowFullScreen([device](uint8_t* pixels) {
    gAutomap->Draw(pixels, gVideoMem->GetPitch() / 2, gScreenHeight, device);
  });
  // Tested here and not through TickDue, so a dissolve does not stop the automap's tick. It must
  // stay ahead of the click below, which may delete the automap.
  if (plat::TimeMs() - gAutomapLastTick > static_cast<uint32_t>(gTickPeriod)) {
    gAutomap->Tick();
    gAutomapLastTick = plat::TimeMs();
  }
  if (device->leftClick || device->rightClick) {
    // A result of 2 closes the automap. Clearing the pointer is what lets ChooseFrame pick another
    // frame on the next pass.
    if (gAutomap->Click(device->x, device->y, device->rightClick) == 2) {
      delete gAutomap;
      gAutomap = nullptr;
    }
  } else {
    gAutomap->MouseMove(device->x, device->y);
  }
  ClearClicks(device);
}

void CluebookFrame() {
  CMouseCursor* device = gPlayer->GetInputDevice();
  ShowFullScreen([](uint8_t* pixels) {
    gCluebook->Draw(pixels, gScreenWidth, gScreenHeight, gVideoMem->GetPitch() / 2);
  });
  // The right button is tested first, so when both clicks are set only MouseUp is called.
  if (device->rightClick)
    gCluebook->MouseUp(device->x, device->y);
  else if (device->leftClick)
    gCluebook->MouseDown(device->x, device->y);
  ClearClicks(device);
}
