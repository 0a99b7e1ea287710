// The plate stand-in: takes no keys or presses; keeps the plates, the menu plates and the
// speech bubbles, writes the bubbles above their characters and draws the local party's head
// markers.
#include "interface/plate_base.h"

#include "characters/head_markers.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/player_controller.h"
#include "core/call_log.h"
#include "interface/menu_plate.h"
#include "interface/plate.h"
#include "interface/speech_bubble.h"
#include "render/debug_draw.h"

namespace {
// The root is a static object of this file, so gPlates points at it from the start and must not be
// deleted.
CPlateBase gRoot;
}

CPlateBase* gPlates = &gRoot;

int CPlateBase::KeyDown(int key) {
  RecordCall("CPlateBase::KeyDown(%d)", key);
  return 0;
}
// Takes ownership of the bubble. A newer bubble destroys the same character's older one and takes
// its place in the list; otherwise it goes to the end.
void CPlateBase::AddSpeechBubble(CSpeechBubble* bubble) {
  if (!bubble) return;
  for (auto& older : bubbles_)
    if (older->Character() == bubble->Character()) {
      older.reset(bubble);
      return;
    }
  bubbles_.emplace_back(bubble);
}

// A life of 3 aged by 2 ticks ends at 1 and the bubble stays; one more tick brings 0 and it goes.
// A negative life is not lowered, so such a bubble stays until a newer one replaces it.
void CPlateBase::AgeSpeechBubbles(int ticks) {
  RecordCall("CPlateBase::AgeSpeechBubbles(%d)", ticks);
  for (int t = 0; t < ticks; ++t)
    std::erase_if(bubbles_, [](const std::unique_ptr<CSpeechBubble>& bubble) { return bubble->Age() != 0; });
}

void CPlateBase::Draw(CSpriteEngine*, int depth, CPlayerController* controller) {
  if (!controller) return;
  if (CParty* party = controller->GetParty())
    if (CHeadMarkers* markers = party->GetHeadMarkers()) markers->Draw(depth);
  // The head markers are drawn by now; just the bubbles need the manager, to find their
  // characters.
  if (!gNpcManager) return;
  // The text one line above the top of the character's picture.
  constexpr int kLineAbove = 12;
  // World position less the view gives the screen position: drawY 400, z 10 and viewY 250 put the
  // text at 400 - 10 - 250 - 12 = 128. A bubble whose character is not found is skipped.
  for (const auto& bubble : bubbles_)
    if (const CNpc* npc = gNpcManager->GetNpc(bubble->Character()))
      DebugPrintAt(npc->drawX - controller->viewX, npc->drawY - npc->z - controller->viewY - kLineAbove, "%s",
                   bubble->Text().c_str());
}
void CPlateBase::SetSize(int width, int height) {
  RecordCall("CPlateBase::SetSize(%d,%d)", width, height);
}
void CPlateBase::LoadFramePictures() { RecordCall("CPlateBase::LoadFramePictures"); }
void CPlateBase::ShowOverlay(int show) { RecordCall("CPlateBase::ShowOverlay(%d)", show); }
// Takes the plate over either way: without a root to keep it, the plate is deleted.
void CPlateBase::AddPlate(CPlateBase* root, CPlateBase* plate) {
  RecordCall("CPlateBase::AddPlate");
  if (root && plate)
    root->plates_.emplace_back(plate);
  else
    delete plate;
}

int CPlateBase::MouseDown(CMouseCursor*, CSpriteSorter*, int, int) { return 0; }
int CPlateBase::MouseMove(int, int) { return 0; }
int CPlateBase::RightClick(CMouseCursor*, int, int) { return 0; }
void CPlateBase::EndFrame() {}

// Reuses the first empty slot before growing the list: with slots 0 to 2 made and 1 deleted, the
// next plate gets 1.
int CPlateBase::AddMenuPlate(CMenuPlate* plate) {
  RecordCall("CPlateBase::AddMenuPlate");
  if (!plate) return -1;
  for (size_t i = 0; i < menus_.size(); ++i)
    if (!menus_[i]) {
      menus_[i].reset(plate);
      return static_cast<int>(i);
    }
  menus_.emplace_back(plate);
  return static_cast<int>(menus_.size()) - 1;
}

// The cast holds because menus_ is filled by AddMenuPlate alone. An emptied slot gives null, as
// one out of range does.
CMenuPlate* CPlateBase::GetMenuPlate(int slot) const {
  return slot >= 0 && slot < static_cast<int>(menus_.size()) ? static_cast<CMenuPlate*>(menus_[static_cast<size_t>(slot)].get())
                                                              : nullptr;
}

void CPlateBase::ShowMenuPlate(int slot) {
  RecordCall("CPlateBase::ShowMenuPlate(%d)", slot);
  if (CMenuPlate* plate = GetMenuPlate(slot)) {
    plate->visible = 1;
    plate->Layout();
  }
}

void CPlateBase::HideMenuPlate(int slot) {
  RecordCall("CPlateBase::HideMenuPlate(%d)", slot);
  if (CMenuPlate* plate = GetMenuPlate(slot)) plate->visible = 0;
}

void CPlateBase::DeleteMenuPlate(int slot) {
  // The slot is emptied, not erased: erasing would shift the later plates and change slot numbers
  // already given out.
  if (GetMenuPlate(slot)) menus_[static_cast<size_t>(slot)].reset();
}

CPlate* CPlateBase::FindInventoryPlate(int inventoryId, int store) const {
  for (const auto& plate : plates_)
    if (plate->PlateKind() == kPlateInventory) {
      // The kind must be checked before the cast, as plates_ can hold other classes. A stats plate
      // is a CPlate too, but reports kPlateStats and is passed over.
      auto* shown = static_cast<CPlate*>(plate.get());
      if (shown->GetInventoryId() == inventoryId && shown->GetStore() == store) return shown;
    }
  return nullptr;
}

void CPlateBase::RemovePlate(CPlateBase* plate) {
  std::erase_if(plates_, [plate](const std::unique_ptr<CPlateBase>& p) { return p.get() == plate; });
}

void CPlateBase::RemoveAll() {
  // The speech bubbles and the overlay pointer stay as they are.
  plates_.clear();
  menus_.clear();
}
