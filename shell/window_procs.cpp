// The window procedures and the key table.
#include "shell/window_procs.h"

#include <string>

#include "characters/alert_board.h"
#include "characters/mouse_cursor.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "characters/universal_inventory.h"
#include "core/debug_dialog.h"
#include "core/debug_log.h"
#include "core/heap_check.h"
#include "core/image_manager.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "core/time_manager.h"
#include "editor/builder.h"
#include "editor/select_npc_dialog.h"
#include "editor/world_editor.h"
#include "effects/acid_magic.h"
#include "effects/bliksem_magic.h"
#include "effects/effect_processor.h"
#include "effects/fireball_magic.h"
#include "effects/magic_system.h"
#include "effects/shield_magic.h"
#include "interface/automap.h"
#include "interface/persistent_storage.h"
#include "interface/plate_base.h"
#include "net/console.h"
#include "net/direct_play.h"
#include "net/game_messages.h"
#include "net/net_queue.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/direct_draw_display.h"
#include "render/fog_map.h"
#include "render/screen_dissolve.h"
#include "render/screen_size.h"
#include "render/sprite_engine.h"
#include "render/sprite_sorter.h"
#include "render/video_mem.h"
#include "render/weather.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/profiling.h"
#include "sound/cd_audio.h"
#include "sound/sound_manager.h"
#include "world/cube_manager.h"
#include "world/egg_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_manager.h"

// Turns window messages into game actions. MainWndProc receives them and hands everything to
// GameWndProc while the builder is the current mode; the two differ in their keys, their mouse
// target and their shut-down order. A key goes first to the plates and the automap, and only if
// neither takes it to the key table or the builder's own keys. The modes share one view position,
// which is copied between the player and an editor on each switch. Both procedures end in the same
// run-once ShutDown.
int gLastKey = 0;
// 1 while no key is down. It keeps auto-repeat from setting gLastKey again until a key-up arrives.
int gKeyReleased = 1;

namespace {

// Counts F7 presses over the whole run and is not reset, so each test spell can be cast once.
int gSpellTests = 0;
int gWeatherOn = 0;
bool gShutDown = false;
constexpr int kViewStep = 64;
constexpr int kProfiledSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kSlotMainLoop};

bool ModifierHeld() { return plat::ControlHeld() || plat::ShiftHeld(); }

bool IsMouseMessage(uint32_t message) {
  return message == plat::kMsgMouseMove || message == plat::kMsgLButtonDown || message == plat::kMsgLButtonUp ||
         message == plat::kMsgRButtonDown || message == plat::kMsgRButtonUp;
}

void StopCd() {
  SendCdCommand("stop cdaudio");
  SendCdCommand("close cdaudio");
}

// The CD track that ended starts again.
void RestartCdTrack() {
  // The CD device is stopped and closed before the sound manager plays on it again.
  StopCd();
  if (gSoundManager) {
    int track = gSoundManager->GetCurrentCdTrack();
    gSoundManager->PlayCdTrack(gMainWindow.load(), track, track + 1);
  }
}

// The pointer is cleared after the delete, so a repeated call does nothing.
void DestroyDirectPlay() {
  delete gDirectPlay;
  gDirectPlay = nullptr;
}

// The shut-down sequence of window destruction, run once.
void ShutDown(bool directPlayFirst) {
  if (gShutDown) return;
  // Set before any teardown, so a second destroy message, even one arriving during the teardown,
  // returns at once.
  gShutDown = true;
  StopCd();
  if (gSoundManager) gSoundManager->RestoreCdVolume();
  if (TPersistentStorage* storage = GetPersistentStorage()) delete storage;
  // A reference to the array element, so that clearing it clears the global entry and not a copy.
  for (TUniversalInventory*& store : gInventories) {
    delete store;
    store = nullptr;
  }
  // The caller picks the order: the builder's procedure drops DirectPlay before the quit is
  // posted, the main one only after gQuit is set.
  if (directPlayFirst) DestroyDirectPlay();
  plat::PostQuitMessage(0);
  gQuit = 1;
  if (!directPlayFirst) DestroyDirectPlay();
}

void Repaint(plat::Window window, bool show) {
  if (show && gFrameShown && gDisplay) gDisplay->Repaint(gVideoMem, gSpriteEngine, 0, gMainWindow.load());
  plat::PaintInfo paint;
  // The pair runs even when nothing is drawn: under Win32 it marks the window as painted, and
  // without it paint messages would keep coming.
  plat::BeginPaint(window, &paint);
  plat::EndPaint(window, paint);
}

// Plates first, then the open automap; true when one of them took the key.
bool KeyTaken(int key) {
  // A key the plates take never reaches the automap.
  if (gPlates && gPlates->KeyDown(key)) return true;
  return gAutomap && gAutomap->KeyDown(key);
}

void ToggleDissolve() {
  if (gDissolve) {
    delete gDissolve;
    gDissolve = nullptr;
    return;
  }
  if (!gVideoMem || !gVideoMem->Lock()) return;
  // The last argument is the gap between rows in 16-bit pixels: a pitch of 1344 bytes at width 640
  // gives 672 - 640 = 32.
  gDissolve = new CScreenDissolve(gVideoMem->GetBuffer(), gScreenWidth, gScreenHeight,
                                  gVideoMem->GetPitch() / 2 - gScreenWidth);
  gVideoMem->Unlock();
}

// Escape: the profile to the log, the frame-rate box, then the window closes.
void EndGame() {
  for (int slot : kProfiledSlots) DebugLog("%s", FormatProfileSlot(slot).c_str());
  HeapCheck(0);
  ShowFrameRateBox();
  // Posted, not sent, so the key handler returns before the window starts to close.
  plat::PostMessage(gMainWindow.load(), plat::kMsgClose, 0, 0);
}

void MoveView(int dx, int dy) {
  if (gPlayer) gPlayer->SetViewPosition(gPlayer->viewX + dx, gPlayer->viewY + dy);
}

void ToggleNpcFlagWord(int npc) {
  // Any nonzero flag word becomes 0, and 0 becomes 1. An NPC that is not found is ignored.
  if (CNpc* character = gNpcManager ? gNpcManager->GetNpc(npc) : nullptr)
    character->flagWord = character->flagWord ? 0 : 1;
}

void EnterBuilder() {
  if (!gPlayer) return;
  // Built on first use and then kept; later entries only scroll it to the player's view. F1 in
  // BuilderKeyDown copies the view back.
  if (!gBuilder)
    gBuilder = new CBuilder(gMap, gSpriteEngine, gImageManager, gCubeManager, gSpriteSorter, gObjectManager,
                            gLocations, gNpcManager, gEggManager, gEffectProcessor);
  gBuilder->ScrollTo(gPlayer->viewX, gPlayer->viewY);
  gMode = kModeBuilder;
}

void SwitchEditor() {
  if (!gPlayer) return;
  // Only game mode leads into the editor; every other mode that gets here returns to the game. The
  // editor object is kept after leaving, which also changes how MainKeyDown records keys.
  if (gMode == kModeGame) {
    if (!gWorldEditor)
      gWorldEditor = new CWorldEditor(gMap, gSpriteEngine, gImageManager, gCubeManager, gSpriteSorter, gObjectManager,
                                      gLocations, gNpcManager, gEggManager, gEffectProcessor);
    gWorldEditor->ScrollTo(gPlayer->viewX, gPlayer->viewY);
    gMode = kModeWorldEditor;
    return;
  }
  // The player takes over the editor's position, so the game resumes at the place last looked at.
  if (gWorldEditor) gPlayer->SetViewPosition(gWorldEditor->viewX, gWorldEditor->viewY);
  gMode = kModeGame;
}

void ToggleAutomap() {
  if (gAutomap) {
    delete gAutomap;
    gAutomap = nullptr;
  } else {
    gAutomap = new CAutoMap(Is565());
  }
}

// F7: one test spell per press, then nothing.
void CastTestSpell() {
  // Counted before the check below, so a press without a magic system still uses up its spell.
  int press = gSpellTests++;
  if (!gMagicSystem) return;
  CMagic* spell = nullptr;
  int level = 4;
  switch (press) {
    case 0: spell = new CAcidMagic; level = 2; break;
    case 1: spell = new CBliksemMagic; break;
    case 2: spell = new CFireballMagic; break;
    case 3: spell = new CShieldMagic; break;
    default: return;
  }
  gMagicSystem->CastMagic(spell, level, 1, 0, Is565(), 0);
}

void ToggleWeather() {
  // The flag still holds the old state here: off sets intensity 40, on sets 0.
  SetWeatherIntensity(gWeatherOn ? 0 : 40);
  gWeatherOn = !gWeatherOn;
}

// The key table of the game window.
void KeyTable(int key) {
  // Reached only when neither the plates nor the automap took the key. Cases that depend on the
  // mode test it themselves, so the others also work in the world editor.
  switch (key) {
    case plat::kVkPause: ToggleDissolve(); break;
    case plat::kVkEscape: if (gMode == kModeGame) EndGame(); break;
    case plat::kVkLeft: if (gMode == kModeGame) MoveView(-kViewStep, 0); break;
    case plat::kVkUp: if (gMode == kModeGame) MoveView(0, -kViewStep); break;
    case plat::kVkRight: if (gMode == kModeGame) MoveView(kViewStep, 0); break;
    case plat::kVkDown: if (gMode == kModeGame) MoveView(0, kViewStep); break;
    case 'A': ShowDebugDialog(); break;
    case 'C': if (gMode == kModeGame && gConsole) gConsole->ShowDialog(); break;
    case 'D': if (CNpc* first = gNpcManager ? gNpcManager->GetNpc(0) : nullptr) first->Say(10, "Hello"); break;
    case 'F': if (gSpriteEngine) gSpriteEngine->GetFogMap()->RevealAll(); break;
    case 'H': if (gEggManager) gEggManager->HatchAll(); break;
    // -1 from the dialog means no NPC to act on, so nothing changes.
    case 'J': if (gMode == kModeGame) { int npc = ShowSelectNpcDialog(); if (npc != -1) ToggleNpcFlagWord(npc); } break;
    case 'N': if (gMode == kModeGame) { int npc = ShowSelectNpcDialog(); if (npc != -1) CentreViewOn(npc); } break;
    case 'O': if (gMode == kModeGame && gPlates) gPlates->ShowOverlay(1); break;
    case 'Q': if (gOutQueue) SendNpcAction(gOutQueue, 0, 1, 0, 0, 0, 0); break;
    case 'R': ToggleWeather(); break;
    case 'W': if (gMessageBoard) gMessageBoard->Dump(); break;
    // There is no way back here, because builder mode sends its keys to BuilderKeyDown.
    case plat::kVkF1: if (gMode != kModeWorldEditor) EnterBuilder(); break;
    case plat::kVkF2: if (!ModifierHeld()) SwitchEditor(); break;
    case plat::kVkF3: if (!ModifierHeld()) gDebugView = !gDebugView; break;
    case plat::kVkF4: if (!ModifierHeld()) gBoxView = !gBoxView; break;
    case plat::kVkF5: ToggleAutomap(); break;
    case plat::kVkF7: CastTestSpell(); break;
    // The tick period is set to 50 in both directions, so leaving the no-input mode does not
    // restore an earlier value.
    case plat::kVkF8: gMode = gMode == kModeNoInput ? kModeGame : kModeNoInput; gTickPeriod = 50; break;
    case plat::kVkF9: if (gTimeManager) gTimeManager->SkipHour(); break;
    // Only raises the request; CaptureFrame does the work and clears it.
    case plat::kVkF12: gCaptureRequested = 1; PlayBeep(); break;
    default: break;  // Space, F6 and every other key do nothing
  }
}

plat::LResult MainKeyDown(int key) {
  if (KeyTaken(key)) return 0;
  // Once a world editor exists, every key-down is recorded, repeats included. Otherwise only the
  // first one after a key-up is.
  if (gWorldEditor) {
    gLastKey = key;
  } else if (gKeyReleased) {
    gLastKey = key;
    gKeyReleased = 0;
  }
  // Runs for repeats too, so holding an arrow key keeps moving the view by 64 a message.
  KeyTable(key);
  return 0;
}

plat::LResult MainKeyUp(plat::Window window, plat::WParam wParam, plat::LParam lParam) {
  gKeyReleased = 1;
  if (!gAutomap) return 0;
  // Zero from the automap ends the message here; any other result passes it on to the default
  // procedure.
  if (gAutomap->KeyUp(static_cast<int>(wParam)) == 0) return 0;
  return plat::DefaultWindowProc(window, plat::kMsgKeyUp, wParam, lParam);
}

CMouseCursor* MainInputDevice() {
  // The world editor has its own cursor; in the other modes that get here the player's is used.
  // Either may be null.
  if (gMode == kModeWorldEditor) return gWorldEditor ? gWorldEditor->GetInputDevice() : nullptr;
  return gPlayer ? gPlayer->GetInputDevice() : nullptr;
}

plat::LResult BuilderKeyDown(int key) {
  if (KeyTaken(key)) return 0;
  gLastKey = key;
  switch (key) {
    case plat::kVkF1:
      // Must come before the mode change takes effect in the game, which draws from the player's
      // view position.
      if (gPlayer && gBuilder) gPlayer->SetViewPosition(gBuilder->viewX, gBuilder->viewY);
      gMode = kModeGame;
      break;
    case plat::kVkF3: if (!ModifierHeld()) gDebugView = !gDebugView; break;
    case plat::kVkF4: if (!ModifierHeld()) gBoxView = !gBoxView; break;
    case 'D': ShowDebugDialog(); break;
    default: break;
  }
  return 0;
}

}  // namespace

plat::LResult MainWndProc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  // Tested before anything else, so even destroy and paint follow the builder's rules in builder
  // mode.
  if (gMode == kModeBuilder) return GameWndProc(window, message, wParam, lParam);
  switch (message) {
    case plat::kMsgDestroy:
      ShutDown(false);
      return 0;
    case plat::kMsgPaint:
      Repaint(window, true);
      return 0;
    case plat::kMsgKeyDown:
      return MainKeyDown(static_cast<int>(wParam));
    case plat::kMsgKeyUp:
      return MainKeyUp(window, wParam, lParam);
    case plat::kMsgCdNotify:
      RestartCdTrack();
      return 0;
    default:
      break;
  }
  if (IsMouseMessage(message)) {
    if (CMouseCursor* device = MainInputDevice()) device->OnMouseMessage(message, wParam, lParam);
    // Mouse messages count as handled even when there is no device to take them.
    return 0;
  }
  DebugLog("%d,%d,%d", static_cast<int>(message), static_cast<int>(wParam), static_cast<int>(lParam));
  return plat::DefaultWindowProc(window, message, wParam, lParam);
}

plat::LResult GameWndProc(plat::Window window, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kMsgDestroy:
      ShutDown(true);
      return 0;
    case plat::kMsgPaint:
      Repaint(window, false);
      return 0;
    case plat::kMsgKeyDown:
      return BuilderKeyDown(static_cast<int>(wParam));
    case plat::kMsgKeyUp:
      // The builder keeps its own released flag; gKeyReleased is not touched in this mode.
      if (gBuilder) gBuilder->keyReleased = 1;
      // Unlike in MainKeyUp, the automap's answer is ignored and the message ends here.
      if (gAutomap) gAutomap->KeyUp(static_cast<int>(wParam));
      return 0;
    case plat::kMsgCdNotify:
      RestartCdTrack();
      return 1;
    default:
      break;
  }
  if (IsMouseMessage(message)) {
    if (gBuilder) gBuilder->GetInputDevice()->OnMouseMessage(message, wParam, lParam);
    return 0;
  }
  return plat::DefaultWindowProc(window, message, wParam, lParam);
}
