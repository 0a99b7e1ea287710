// The player controller: the view and its edge scroll, the input step (plates first, then the
// map: steering, taking and dropping, clicks on characters and objects, keys), the draw pass
// and the logic tick's character and network part.
#include "characters/player_controller.h"

#include <algorithm>

#include "characters/mouse_cursor.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "editor/location_dialog.h"
#include "interface/cluebook.h"
#include "interface/conversation_window.h"
#include "interface/plate_base.h"
#include "interface/trade_window.h"
#include "net/game_messages.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "net/world_changes.h"
#include "platform/input.h"
#include "render/debug_draw.h"
#include "render/ryn_font.h"
#include "render/screen_size.h"
#include "render/sprite_engine.h"
#include "render/sprite_sorter.h"
#include "world/egg_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/world_file.h"

// Turns one player's pointer and keys into orders and keeps the view, the map window and the
// characters in step. HandleInput works in a fixed order: keys, plates, what lies under the
// pointer, edge scroll, steering, taking and dropping, then clicks, and an early return keeps a
// press from reaching the later stages. Most orders leave as messages through outQueue_, while
// steering moves the leader directly. SetViewPosition is the way scrolling and following move the
// view, and it moves the map's window when needed. Draw reads that state, and Tick advances the
// world and then the message queues.
CPlayerController* gPlayer = nullptr;

namespace {

constexpr int kPlateDepth = -1000;
// The number-pad keys of message 15's directions 0 to 7.
constexpr int kStepKeys[8] = {8, 7, 4, 1, 2, 3, 6, 9};
// Spells cast at the pointer: at the caster itself, at no one, at the point.
constexpr int kSelfSpells[] = {0, 11};
constexpr int kNobodySpell = 9;
constexpr int kPointSpells[] = {14, 15};

// Tells whether a value is in a fixed list; the array's size is deduced, so the spell lists can
// grow without a count to maintain.
template <size_t N>
bool In(const int (&list)[N], int value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

}  // namespace

CPlayerController::CPlayerController(int withInput, CMap* map, CSpriteEngine* engine, CImageManager* images,
                                     CCubeManager* cubes, CSpriteSorter* sorter, CObjectManager* objects,
                                     CNetQueue* inQueue, CNetQueue* outQueue, CNpcManager* npcs,
                                     CAnimationManager* animations, int number, CEffectProcessor* effects)
    : hasInput(withInput),
      playerNumber(number),
      map_(map),
      engine_(engine),
      images_(images),
      cubes_(cubes),
      sorter_(sorter),
      objects_(objects),
      inQueue_(inQueue),
      outQueue_(outQueue),
      npcs_(npcs),
      animations_(animations),
      effects_(effects) {
  RecordCall("CPlayerController(%d,%d)", withInput, number);
  // A controller without input has no cursor, which is why the methods that read the pointer test
  // cursor_ first.
  if (hasInput) cursor_ = std::make_unique<CMouseCursor>(nullptr, images, engine, cubes, sorter, objects, animations);
  party_ = std::make_unique<CParty>(images, cubes, animations, npcs, number);
}

// Defined here and not in the header because unique_ptr needs the complete CMouseCursor and CParty
// to destroy them, and the header only declares their names.
CPlayerController::~CPlayerController() = default;

CNpc* CPlayerController::Npc(int number) const { return npcs_ ? npcs_->GetNpc(number) : nullptr; }

// Gives -1 when several members are selected as well as when none is, so orders for a leader need
// exactly one selected member.
int CPlayerController::Leader() const { return party_ ? party_->Leader() : -1; }

// Blocks HandleInput until waiting is cleared. The count restarts so that each request gets the
// full kWaitingTicks, even if one before it was still running.
void CPlayerController::StartWaiting() {
  waiting = 1;
  waitingTicks_ = 0;
}

// --- View

void ClampViewPosition(const CMap* map, int* x, int* y) {
  // The limits are in cells, as designed: the view may reach beyond the world's last cells.
  const int windowWidth = map ? map->GetWindowWidth() : 0, windowHeight = map ? map->GetWindowHeight() : 0;
  *x = std::clamp(*x, 0, kMapColumns * kCellPixels - windowWidth);
  *y = std::clamp(*y, 0, kMapRows * kCellPixels - windowHeight);
}

// Clamps the view, then moves the map's window only if the view has left it, and finally reports
// the new position. Without a map the values are stored as given, with no clamp and no message.
void CPlayerController::SetViewPosition(int x, int y) {
  RecordCall("CPlayerController::SetViewPosition(%d,%d)", x, y);
  if (!map_) {
    viewX = x;
    viewY = y;
    return;
  }
  ClampViewPosition(map_, &x, &y);
  const int windowWidth = map_->GetWindowWidth(), windowHeight = map_->GetWindowHeight();
  // An unchanged view costs nothing and sends no message. The last position starts at -1, which a
  // clamped view does not reach, so the first call gets through and places the window.
  if (x == lastViewX && y == lastViewY) return;
  lastViewX = x;
  lastViewY = y;
  viewX = x;
  viewY = y;
  // The span is how far the view can move inside the window before the screen would pass its edge.
  // With a window 2000 pixels wide and a screen of 800 it is 1200: a view at 3000 asks for a
  // window at 2400, leaving 600 on either side.
  const int spanX = windowWidth * kCellPixels - gScreenWidth, spanY = windowHeight * kCellPixels - gScreenHeight;
  const int dx = x - map_->GetWindowX(), dy = y - map_->GetWindowY();
  if (!(windowPlaced && dx >= 0 && dx < spanX && dy >= 0 && dy < spanY)) {
    map_->SetView(std::max(0, x - spanX / 2), std::max(0, y - spanY / 2));
    windowPlaced = 1;
    // The characters' cubes lie against the window: they move with it.
    if (npcs_) npcs_->PlaceCubes(map_->GetWindowX(), map_->GetWindowY());
  }
  // The character manager keeps its own copy of the view, so it must be set whenever the view
  // changes, whether or not the window moved.
  if (npcs_) {
    npcs_->viewX = x;
    npcs_->viewY = y;
  }
  SendViewPosition(outQueue_, x, y);
}

// Each axis speeds up while the pointer stays in its margin. With the default growth of 8 and
// maximum of 32 the steps are 1, 8, then 64 cut to 32, and fastScroll is set once a step is cut.
int CPlayerController::EdgeScroll() {
  if (!cursor_) return 0;
  fastScroll = 0;
  auto axis = [this](int pointer, int extent, int margin, int& velocity) {
    int step = 0;
    if (pointer < margin) {
      // A step against the present direction starts again at one pixel; growth applies only when
      // the velocity already points this way.
      step = velocity < 0 ? velocity * scrollGrowth : -1;
      if (step < -maximumStep) {
        step = -maximumStep;
        fastScroll = 1;
      }
      velocity = step;
    } else if (pointer > extent - margin) {
      step = velocity > 0 ? velocity * scrollGrowth : 1;
      if (step > maximumStep) {
        step = maximumStep;
        fastScroll = 1;
      }
      velocity = step;
    }
    return step;
  };
  const int dx = axis(cursor_->x, gScreenWidth, edgeMarginX, scrollVelocityX);
  const int dy = axis(cursor_->y, gScreenHeight, edgeMarginY, scrollVelocityY);
  if (dx == 0 && dy == 0) {
    // The speeds are reset only when the pointer is clear of both margins, so leaving one edge
    // while still touching another keeps the first axis's speed.
    scrollVelocityX = scrollVelocityY = 0;
    return 0;
  }
  SetViewPosition(viewX + dx, viewY + dy);
  return 1;
}

void CPlayerController::FollowTrackedNpc() {
  RecordCall("CPlayerController::FollowTrackedNpc");
  const CNpc* tracked = Npc(trackedNpc);
  if (!tracked || !following || !followEnabled) return;
  // The view's corner is half a screen up and left of the character: at x 1000 on a screen 800
  // wide the view goes to 600. SetViewPosition clamps it near the world's edge.
  SetViewPosition(tracked->x - gScreenWidth / 2, tracked->y - gScreenHeight / 2);
}

// Brings the map's outline in line with requestedHighlight. HandleInput sets the request to -1
// early in its pass, so a pass that returns before the outline step leaves no object outlined.
void CPlayerController::UpdateObjectHighlight() {
  RecordCall("CPlayerController::UpdateObjectHighlight");
  if (!map_) return;
  if (requestedHighlight != -1) {
    map_->DrawHighlight(effects_, requestedHighlight, 0, 0);
    shownHighlight = requestedHighlight;
  } else if (shownHighlight != -1) {
    map_->RemoveHighlight(effects_);
    shownHighlight = -1;
  }
}

// Drops both the request and the outline at once, without waiting for the next
// UpdateObjectHighlight; used when the outlined object is about to be used, taken or left behind.
void CPlayerController::ClearObjectHighlight() {
  requestedHighlight = -1;
  if (map_ && shownHighlight != -1) map_->RemoveHighlight(effects_);
  shownHighlight = -1;
}

// --- Input

bool CPlayerController::ObjectAddress(int object, int* x, int* y, int* slot) const {
  // The outputs are written only on success, so a caller must test the result before using them.
  const TObject* live = objects_ ? objects_->GetObject(object) : nullptr;
  if (!live) return false;
  *x = objects_->WorldX(*live);
  *y = objects_->WorldY(*live);
  *slot = live->slot;
  return true;
}

// Names the object by position and slot, not by its index here. An object that is gone sends
// nothing and leaves the outline alone.
void CPlayerController::UseObject(int object, int leader) {
  int x = 0, y = 0, slot = 0;
  if (!ObjectAddress(object, &x, &y, &slot)) return;
  SendUseObject(outQueue_, leader, x, y, slot);
  ClearObjectHighlight();
}

// Walks the pick hits in order and settles on one character or one object. Both outputs must be -1
// on entry, since the choices made so far are read back from them.
void CPlayerController::FindUnderCursor(int* object, int* character) {
  if (!sorter_) return;
  bool dead = false;
  int fallback = -1;
  const int selected = party_->GetSelectedCount();
  const int leader = Leader();
  for (int i = 0; i < sorter_->GetPickCount(); ++i) {
    const TPickHit& hit = sorter_->GetPick(i);
    // While the leader has an object to choose, objectSelection is not -1 and characters are
    // passed over, so a person standing in front does not hide the object.
    if ((hit.kind & kPickCharacter) && objectSelection == -1) {
      const int number = hit.id - kNpcSpriteIdBase;
      const CNpc* npc = Npc(number);
      if (!npc) continue;
      // A body is only a weak choice: a living character or a usable object later in the list
      // replaces it. The dead flag tells that case from a living choice.
      if (!npc->IsAlive()) {
        if (*character == -1) {
          *character = number;
          *object = -1;
          dead = true;
        }
        continue;
      }
      const bool member = (npc->flags & kNpcPartyMember) != 0;
      if (selected == 0) {
        // Only the party's own members, a later one replacing an earlier.
        if (!member) continue;
        *character = number;
        *object = -1;
        dead = false;
        continue;
      }
      // The only selected member usually stands in the way of what the player aims at, so it is
      // kept as a fallback for when nothing else is hit. While carrying it is chosen at once,
      // because the object may be meant for it.
      if (number == leader && selected == 1) {
        if (cursor_ && cursor_->mode == kCursorCarrying) {
          *character = number;
          return;
        }
        fallback = number;
        continue;
      }
      // With a selection made, other living members are looked through; the first living character
      // outside the party ends the search.
      if (member) continue;
      *character = number;
      *object = -1;
      return;
    }
    if (hit.kind & kPickObject) {
      // A living character beats objects, and the first usable object beats later ones.
      const bool livingChosen = *character != -1 && !dead;
      if (livingChosen || *object != -1) continue;
      const int index = hit.id - 1;
      const TObject* live = objects_ ? objects_->GetObject(index) : nullptr;
      const TObjectType* kind = live ? objects_->GetType(live->type) : nullptr;
      if (!live || !kind) continue;
      // Scenery is skipped unless it can be moved, used, used on something or has a use animation.
      // Mobility is read from the object itself, use from its type.
      const bool usable = HasAttribute(live->semantics, kAttrMove) || HasAttribute(kind->semantics, kAttrUse) ||
                          HasAttribute(kind->semantics, kAttrUseOn) || kind->useAnimation > 0;
      if (!usable) continue;
      *object = index;
      if (dead) {
        *character = -1;
        dead = false;
      }
    }
  }
  if (*character == -1 && *object == -1) *character = fallback;
}

// The acting member is the selected one when exactly one is selected, else member 0. Its alignment
// decides first: a differing one means attack; otherwise a party member is selected, and others
// are spoken to or, with Shift, traded with.
void CPlayerController::ClickCharacter(int npc) {
  if (party_->GetCount() == 0) return;
  const int first = party_->GetSelectedCount() == 1 ? party_->FirstSelected() : 0;
  const CNpc* acting = Npc(party_->GetMember(std::max(first, 0)).npc);
  CNpc* target = Npc(npc);
  if (!acting || !target) return;
  if (acting->stats.alignment != target->stats.alignment) {
    SendPartyAttack(outQueue_, npc, attackKind);
    return;
  }
  if (target->flags & kNpcPartyMember) {
    // The 1 asks for an exclusive selection.
    SendSelectMember(outQueue_, npc, 1);
    return;
  }
  if (!plat::IsKeyDown(plat::kVkShift)) {
    target->OpenDialog(acting->GetNumber());
    return;
  }
  // One trade window exists at a time, so the former is deleted before the new one takes the
  // pointer.
  delete gTradeWindow;
  gTradeWindow = new CTradeWindow(acting->GetNumber(), npc, gTextFont, outQueue_);
}

// A chosen spell comes before opening a body: with one ready the click casts at the character,
// dead or alive, and the chest stays shut.
void CPlayerController::RightClickCharacter(int npc) {
  const int first = party_->FirstSelected();
  if (party_->GetSelectedCount() == 1 && first >= 0 && party_->GetMember(first).chosenSpell >= 0) {
    const int spell = party_->GetMember(first).chosenSpell;
    DebugLog("Casting %d", spell);
    SendNpcAction(outQueue_, party_->GetMember(first).npc, npc, spell, 0, 0, 0);
    return;
  }
  CNpc* target = Npc(npc);
  if (target && (target->flags & kNpcDead)) target->OpenAsChest(gTextFont);
}

// Casts the single selected member's spell when nothing lies under the pointer. Only the spells in
// the lists above need no character as target; with another one the click does nothing.
void CPlayerController::CastAtCursor() {
  if (party_->GetSelectedCount() != 1 || !cursor_) return;
  for (int i = 0; i < party_->GetCount(); ++i) {
    const CParty::TMember& m = party_->GetMember(i);
    if (!(m.flags & kMemberSelected) || m.chosenSpell < 0) continue;
    const int spell = m.chosenSpell;
    if (In(kSelfSpells, spell)) {
      SendNpcAction(outQueue_, m.npc, m.npc, spell, 0, 0, 0);
    } else if (spell == kNobodySpell) {
      SendNpcAction(outQueue_, m.npc, -1, spell, 0, 0, 0);
    } else if (In(kPointSpells, spell)) {
      // The pointer is in screen pixels, so the view is added to get a world point before it is
      // converted for the message.
      int x = viewX + cursor_->x, y = viewY + cursor_->y, z = 0;
      MapToSpace(x, y, z);
      SendNpcAction(outQueue_, m.npc, -1, spell, x, y, z);
    }
    return;
  }
}

// The number pad is read as held keys and sends a step on each call while down; the letters come
// through lastKey, one key a frame.
void CPlayerController::HandleKeys() {
  if (!party_) return;
  const int leader = Leader();
  CNpc* leading = Npc(leader);
  for (int d = 0; d < 8; ++d)
    if (plat::IsKeyDown(plat::kVkNumpad0 + kStepKeys[d])) SendPartyStep(outQueue_, d);
  const int worldX = viewX + (cursor_ ? cursor_->x : 0), worldY = viewY + (cursor_ ? cursor_->y : 0);
  switch (lastKey) {
    case '1':
      party_->DrinkPotion();
      break;
    case 'L':
      ShowLocationDialog(worldX, worldY, gLocations);
      if (gLocations) gLocations->Save();
      break;
    case plat::kVkSpace:
      if (party_->GetSelectedCount() == 1 && cursor_)
        party_->ToggleMemberMenuAt(cursor_->x, cursor_->y, party_->FirstSelected());
      break;
    case 'T':
      if (leading) leading->PlaceAtPoint(worldX, worldY);
      frameCounter = 0;
      break;
    case 'B': {
      int x = 0, y = 0, slot = 0;
      // This runs before the frame's own search under the pointer, so objectUnderPointer is still
      // the result of the last completed one.
      if (ObjectAddress(objectUnderPointer, &x, &y, &slot)) SendPartyGoToObject(outQueue_, x, y, slot);
      break;
    }
    case 'I':
      if (leading) leading->OpenInventoryPlate(gTextFont);
      break;
    case 'S':
      if (leading) leading->OpenStatsPlate(gTextFont);
      break;
    case 'E':
      ShowEggDialog(worldX, worldY, gEggManager);
      if (gEggManager) gEggManager->Save();
      break;
    default:
      break;
  }
}

// Works by the state of the button and not by clicks: a press takes a movable object onto a normal
// cursor, and letting go while carrying drops it.
void CPlayerController::TakeOrDrop(int held, int leader) {
  if (held && cursor_->mode == kCursorNormal && leader != -1) {
    const TObject* live = objects_ ? objects_->GetObject(objectUnderPointer) : nullptr;
    if (live && HasAttribute(live->semantics, kAttrMove)) {
      SendTakeObject(outQueue_, objects_->GetObject(objectUnderPointer), leader);
      ClearObjectHighlight();
    }
    return;
  }
  if (held || cursor_->mode != kCursorCarrying) return;
  // A drop is tried on every frame the pointer carries something without a press.
  const CNpc* under = Npc(characterUnderPointer);
  if (!under) {
    const int x = viewX + cursor_->x, y = viewY + cursor_->y;
    int z = 0;
    // FindPlacement wants a position inside the map's window, the message one in the world. With
    // the view at 1000, the pointer at 200 and the window at 800, the message gets 1200 and the
    // placement test 400.
    const int originX = map_ ? map_->GetWindowX() : 0, originY = map_ ? map_->GetWindowY() : 0;
    if (objects_ && objects_->FindPlacement(x - originX, y - originY, cursor_->carriedType, &z))
      SendDropHeldObject(outQueue_, x, y, z, cursor_->carriedType, cursor_->carriedSemantics.mask,
                         cursor_->carriedSemantics.values);
    else
      DebugLog("Can't drop it there");
    return;
  }
  // Over a character the object is handed over only if it is a member of this party; over another
  // one it stays on the pointer.
  const int member = party_->FindMember(characterUnderPointer);
  if (member >= 0)
    party_->GiveObjectToMember(member, cursor_->carriedType, cursor_->carriedSemantics.mask,
                               cursor_->carriedSemantics.values);
}

void CPlayerController::HandleInput(int is565) {
  RecordCall("CPlayerController::HandleInput(%d)", is565);
  // 1.
  if (!hasInput || !cursor_ || waiting) return;
  is565_ = is565;
  // 2.
  if (pendingViewX != -1) {
    // A view requested from elsewhere is applied once, before anything reads viewX; pendingViewX
    // alone marks it as present.
    SetViewPosition(pendingViewX, pendingViewY);
    pendingViewX = -1;
  }
  requestedHighlight = -1;
  HandleKeys();
  // 3. A held press acts where it began.
  int px = cursor_->x, py = cursor_->y;
  if (!cursor_->held) {
    // The press position is used only on the first frame of a press. From the second frame
    // dragStarted is set and the pointer's present position counts, so a drag can follow it.
    dragStarted = 0;
  } else if (!dragStarted) {
    px = cursor_->pressX;
    py = cursor_->pressY;
    dragStarted = 1;
  }
  // 4.
  if (sorter_) sorter_->SetPickRect(px, py);
  // 5. The plates first.
  const int left = cursor_->leftClick, right = cursor_->rightClick, held = cursor_->held;
  // Carrying counts like a press, because a drop comes with no button down and the plates must get
  // it before the map.
  if (left || right || held || cursor_->mode == kCursorCarrying) {
    if (gCluebook) {
      gCluebook->MouseDown(px, py);
    } else if (gPlates && gPlates->MouseDown(cursor_.get(), sorter_, px, py)) {
      DebugLog("%d,%d", px, py);
      // A plate took the press, so the map beneath must not act on it.
      return;
    }
    if (right && gPlates && gPlates->RightClick(cursor_.get(), px, py)) return;
  } else if (gCluebook) {
    gCluebook->MouseUp(px, py);
  }
  // 6.
  objectUnderPointer = characterUnderPointer = -1;
  // Both were just set to -1, as the search requires.
  FindUnderCursor(&objectUnderPointer, &characterUnderPointer);
  // 7. A click while a member's menu is open only closes it.
  if (memberMenuOpen && (left || right) && party_->GetSelectedCount() == 1) {
    party_->ToggleMemberMenuAt(0, 0, -1);
    memberMenuOpen = 0;
    return;
  }
  // 8.
  if ((gPlates && gPlates->MouseMove(px, py)) || gConversationWindow) return;
  // 9.
  if (bandStartX == -1 && !cursor_->leftDown && !cursor_->rightDown && EdgeScroll()) {
    // The edge scroll takes the view from the tracked character; steering sets following again.
    following = 0;
    return;
  }
  // 10.
  const int leader = Leader();
  CNpc* leading = Npc(leader);
  if (!leading) {
    objectSelection = -1;
  } else if (leading->HasPendingUse()) {
    // Set after the search of this frame, so passing over characters begins with the next one.
    objectSelection = 1;
    cursor_->mode = kCursorSelectObject;
  } else {
    // Only the object mode is undone here. A target selection or a carried object belongs to
    // another action and must survive.
    if (cursor_->mode == kCursorSelectObject) cursor_->mode = kCursorNormal;
    objectSelection = -1;
  }
  // 11. Steering with the right button.
  if (cursor_->rightDown && leading) {
    // The first two frames of a hold are swallowed and steering begins on the third. A shorter
    // press therefore never sets steering and can still count as a right click.
    if (rightHoldFrames < 2) {
      ++rightHoldFrames;
      return;
    }
    // A new direction is given only between steps; the view goes on following meanwhile.
    if (!leading->InStep()) {
      // Beyond three eighths of the screen's height from the centre the leader runs, for example
      // 288 pixels at a height of 768. The setting is sent only when it differs from the present
      // one, not on each frame.
      const int r = gScreenHeight * 3 / 8;
      const int dx = cursor_->x - gScreenWidth / 2, dy = cursor_->y - gScreenHeight / 2;
      const bool running = (leading->flags & kNpcRunning) != 0;
      if (dx * dx + dy * dy > r * r && !running) SendNpcSetting(outQueue_, leader, 1);
      if (dx * dx + dy * dy <= r * r && running) SendNpcSetting(outQueue_, leader, 0);
      leading->SteerToward(viewX + cursor_->x, viewY + cursor_->y);
    }
    steering = 1;
    trackedNpc = leader;
    following = 1;
    FollowTrackedNpc();
    return;
  }
  // 12. The release only stops.
  if (steering && leading) {
    // Path and walk target are both dropped so the leader stands still. The return keeps the
    // release from being handled as a right click too.
    leading->FreePath();
    leading->walkTargetX = -1;
    steering = 0;
    return;
  }
  steering = 0;
  rightHoldFrames = 0;
  // 13. The outline of what is under the pointer.
  if (characterUnderPointer == -1) {
    // Characters and objects share one outline at a time: with no character under the pointer the
    // old outline goes and the object is requested, else the request stays -1.
    if (CNpc* old = Npc(highlightedCharacter)) old->Unhighlight(effects_);
    highlightedCharacter = -1;
    requestedHighlight = objectUnderPointer;
  } else if (characterUnderPointer != highlightedCharacter) {
    if (CNpc* old = Npc(highlightedCharacter)) old->Unhighlight(effects_);
    if (CNpc* now = Npc(characterUnderPointer)) now->Highlight(effects_, is565);
    highlightedCharacter = characterUnderPointer;
  }
  // 14 and 15.
  TakeOrDrop(held, leader);
  // Input was free on entry, so a wait found here began during this pass; the click must not send
  // a second order on top of it.
  if (waiting) return;
  // 16. Left click.
  if (left) {
    const int mode = cursor_->mode;
    if (mode == kCursorSelectTarget) {
      // A click that hits no character keeps the mode, so the player can try again; a right click
      // cancels it.
      if (characterUnderPointer != -1) {
        SendNpcAction(outQueue_, targetCaster, characterUnderPointer, targetAction, 0, 0, 0);
        cursor_->mode = kCursorNormal;
      }
    } else if (mode == kCursorNormal) {
      if (characterUnderPointer != -1) {
        ClickCharacter(characterUnderPointer);
      } else if (const TObject* live = objects_ ? objects_->GetObject(objectUnderPointer) : nullptr) {
        const TObjectType* kind = objects_->GetType(live->type);
        // The search also accepts objects that can only be moved or used on something, so the use
        // attribute is tested again here.
        if (kind && HasAttribute(kind->semantics, kAttrUse)) UseObject(objectUnderPointer, leader);
      }
    } else if (mode == kCursorSelectObject && objectUnderPointer != -1) {
      UseObject(objectUnderPointer, leader);
    }
    return;
  }
  // 17. Right click.
  if (right) {
    if (cursor_->mode == kCursorSelectTarget) {
      cursor_->mode = kCursorNormal;
    } else if (characterUnderPointer != -1) {
      RightClickCharacter(characterUnderPointer);
    } else if (objectUnderPointer == -1) {
      CastAtCursor();
    } else {
      UseObject(objectUnderPointer, leader);
    }
  }
}

// Keeps who acts and what it does until a left click on a character supplies the target and
// HandleInput sends all three.
void CPlayerController::BeginTargetSelection(int caster, int action) {
  targetCaster = caster;
  targetAction = action;
  if (cursor_) cursor_->mode = kCursorSelectTarget;
}

// --- Drawing and the tick

void CPlayerController::Draw(CSpriteEngine* engine) {
  RecordCall("CPlayerController::Draw");
  if (!map_) return;
  // Tiles and objects are drawn relative to the map's window, not to the world.
  const int x = viewX - map_->GetWindowX(), y = viewY - map_->GetWindowY();
  map_->DrawTiles(x, y);
  map_->DrawObjects(x, y, effects_);
  if (gPlates) {
    // Runs even with the interface hidden; only the drawing depends on drawInterface.
    gPlates->EndFrame();
    if (drawInterface) gPlates->Draw(engine ? engine : engine_, kPlateDepth, this);
  }
  if (cursor_) cursor_->Draw();
  DebugPrintAt(300, 300, "%d", frameCounter++);
  if (npcs_) npcs_->Draw(sorter_, engine_, effects_);
}

void CPlayerController::DrawSelectionBox(CSpriteEngine*) {
  RecordCall("CPlayerController::DrawSelectionBox");
}

// Objects and party are updated first, whatever the player number; the characters and the queues
// wait until it is known.
void CPlayerController::Tick() {
  RecordCall("CPlayerController::Tick");
  if (objects_) objects_->Update();
  if (party_) party_->Update();
  // An answer that does not come lets the input go again.
  if (waiting && ++waitingTicks_ >= kWaitingTicks) {
    DebugLog("No answer to the object request after %d ticks", kWaitingTicks);
    waiting = 0;
  }
  // The characters by the player number: all of them on the machine that owns the world,
  // those in view on a client; none before the number is given.
  if (playerNumber == kNoPlayerNumber) return;
  if (npcs_ && map_) {
    if (playerNumber == 0) {
      npcs_->Update(map_->GetWindowX(), map_->GetWindowY());
      if (gPlayers) gPlayers->UpdatePredictions();
    } else {
      npcs_->UpdateInView(map_->GetWindowX(), map_->GetWindowY(), viewX, viewY);
    }
  }
  if (inQueue_ && outQueue_) {
    // This tick's orders are sent before the arrived messages are processed.
    SendNetMessages(outQueue_, inQueue_);
    ProcessNetMessages(inQueue_, outQueue_);
  }
}
