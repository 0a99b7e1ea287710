// The player controller stand-in: keeps the view position (moving the map's loaded window with
// it), draws the map for the view, updates the world objects each tick, and holds its input
// device and its party.
#include "characters/player_controller.h"

#include <algorithm>

#include "characters/mouse_cursor.h"
#include "characters/party.h"
#include "core/call_log.h"
#include "render/sprite_engine.h"
#include "world/map.h"
#include "world/object_manager.h"
#include "world/world_file.h"

CPlayerController* gPlayer = nullptr;

CPlayerController::CPlayerController(int withInput, CMap* map, CSpriteEngine* engine,
                                     CImageManager*, CCubeManager*, CSpriteSorter*,
                                     CObjectManager* objects, CNetQueue*, CNetQueue*, CNpcManager*,
                                     CAnimationManager*, int option, CEffectProcessor* effects)
    : map_(map),
      engine_(engine),
      objects_(objects),
      effects_(effects),
      input_(new CMouseCursor),
      party_(new CParty) {
  RecordCall("CPlayerController(%d,%d)", withInput, option);
}

CPlayerController::~CPlayerController() = default;

void CPlayerController::Tick() {
  RecordCall("CPlayerController::Tick");
  if (objects_) objects_->Update();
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
  const int width = engine_ ? engine_->GetWidth() : 0, height = engine_ ? engine_->GetHeight() : 0;
  const int spanX = windowWidth * kCellPixels - width, spanY = windowHeight * kCellPixels - height;
  const int dx = x - map_->GetWindowX(), dy = y - map_->GetWindowY();
  if (windowPlaced_ && dx >= 0 && dx < spanX && dy >= 0 && dy < spanY) return;
  map_->SetView(std::max(0, x - spanX / 2), std::max(0, y - spanY / 2));
  windowPlaced_ = true;
}
