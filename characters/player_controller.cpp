// The player controller stand-in: keeps the view position, its input device and its party.
#include "characters/player_controller.h"

#include "characters/mouse_cursor.h"
#include "characters/party.h"
#include "core/call_log.h"

CPlayerController* gPlayer = nullptr;

CPlayerController::CPlayerController(int withInput, CMap*, CSpriteEngine*, CImageManager*, CCubeManager*,
                                     CSpriteSorter*, CObjectManager*, CNetQueue*, CNetQueue*, CNpcManager*,
                                     CAnimationManager*, int option, CEffectProcessor*)
    : input_(new CMouseCursor), party_(new CParty) {
  RecordCall("CPlayerController(%d,%d)", withInput, option);
}

CPlayerController::~CPlayerController() = default;

void CPlayerController::Tick() { RecordCall("CPlayerController::Tick"); }
void CPlayerController::UpdateObjectHighlight() { RecordCall("CPlayerController::UpdateObjectHighlight"); }
void CPlayerController::FollowTrackedNpc() { RecordCall("CPlayerController::FollowTrackedNpc"); }
void CPlayerController::Draw(CSpriteEngine*) { RecordCall("CPlayerController::Draw"); }
void CPlayerController::DrawSelectionBox(CSpriteEngine*) { RecordCall("CPlayerController::DrawSelectionBox"); }
void CPlayerController::HandleInput(int is565) { RecordCall("CPlayerController::HandleInput(%d)", is565); }

void CPlayerController::SetViewPosition(int x, int y) {
  RecordCall("CPlayerController::SetViewPosition(%d,%d)", x, y);
  viewX = x;
  viewY = y;
}
