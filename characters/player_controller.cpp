// The player controller stand-in: keeps the view position (moving the map's loaded window with
// it), draws the map and the characters for the view, runs the world objects, the characters
// and the message passes each tick, and holds its input device and its party.
#include "characters/player_controller.h"

#include <algorithm>

#include "characters/mouse_cursor.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "core/call_log.h"
#include "net/net_queue.h"
#include "render/sprite_engine.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/world_file.h"

CPlayerController* gPlayer = nullptr;

CPlayerController::CPlayerController(int withInput, CMap* map, CSpriteEngine* engine,
                                     CImageManager*, CCubeManager*, CSpriteSorter* sorter,
                                     CObjectManager* objects, CNetQueue* inQueue, CNetQueue* outQueue,
                                     CNpcManager* npcs, CAnimationManager*, int option,
                                     CEffectProcessor* effects)
    : playerNumber(option),
      map_(map),
      engine_(engine),
      sorter_(sorter),
      objects_(objects),
      inQueue_(inQueue),
      outQueue_(outQueue),
      npcs_(npcs),
      effects_(effects),
      input_(new CMouseCursor),
      party_(new CParty) {
  RecordCall("CPlayerController(%d,%d)", withInput, option);
}

CPlayerController::~CPlayerController() = default;

void CPlayerController::Tick() {
  RecordCall("CPlayerController::Tick");
  if (objects_) objects_->Update();
  // The characters by the player number: all of them on the machine that owns the world,
  // those in view on a client; none before the number is given.
  if (playerNumber == kNoPlayerNumber) return;
  if (npcs_ && map_) {
    if (playerNumber == 0)
      npcs_->Update(map_->GetWindowX(), map_->GetWindowY());
    else
      npcs_->UpdateInView(map_->GetWindowX(), map_->GetWindowY(), viewX, viewY);
  }
  if (inQueue_ && outQueue_) {
    SendNetMessages(outQueue_, inQueue_);
    ProcessNetMessages(inQueue_, outQueue_);
  }
}

void CPlayerController::UpdateObjectHighlight() {
  RecordCall("CPlayerController::UpdateObjectHighlight");
}
void CPlayerController::FollowTrackedNpc() { RecordCall("CPlayerController::FollowTrackedNpc"); }

void CPlayerController::Draw(CSpriteEngine*) {
  RecordCall("CPlayerController::Draw");
  if (!map_) return;
  const int x = viewX - map_->GetWindowX(), y = viewY - map_->GetWindowY();
  map_->DrawTiles(x, y);
  map_->DrawObjects(x, y, effects_);
  if (npcs_) npcs_->Draw(sorter_, engine_, effects_);
}

void CPlayerController::DrawSelectionBox(CSpriteEngine*) {
  RecordCall("CPlayerController::DrawSelectionBox");
}
void CPlayerController::HandleInput(int is565) {
  RecordCall("CPlayerController::HandleInput(%d)", is565);
}

void CPlayerController::SetViewPosition(int x, int y) {
  RecordCall("CPlayerController::SetViewPosition(%d,%d)", x, y);
  if (!map_) {
    viewX = x;
    viewY = y;
    return;
  }
  const int windowWidth = map_->GetWindowWidth(), windowHeight = map_->GetWindowHeight();
  x = std::clamp(x, 0, kMapColumns * kCellPixels - windowWidth);
  y = std::clamp(y, 0, kMapRows * kCellPixels - windowHeight);
  if (x == lastViewX_ && y == lastViewY_) return;
  lastViewX_ = x;
  lastViewY_ = y;
  viewX = x;
  viewY = y;
  if (npcs_) {
    npcs_->viewX = x;
    npcs_->viewY = y;
  }
  const int width = engine_ ? engine_->GetWidth() : 0, height = engine_ ? engine_->GetHeight() : 0;
  const int spanX = windowWidth * kCellPixels - width, spanY = windowHeight * kCellPixels - height;
  const int dx = x - map_->GetWindowX(), dy = y - map_->GetWindowY();
  if (windowPlaced_ && dx >= 0 && dx < spanX && dy >= 0 && dy < spanY) return;
  map_->SetView(std::max(0, x - spanX / 2), std::max(0, y - spanY / 2));
  windowPlaced_ = true;
  // The characters' cubes lie against the window: they move with it.
  if (npcs_) npcs_->PlaceCubes(map_->GetWindowX(), map_->GetWindowY());
}
