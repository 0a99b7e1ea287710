// The plate stand-in: takes no keys; keeps the speech bubbles and writes them above their
// characters.
#include "interface/plate_base.h"

#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "core/call_log.h"
#include "interface/speech_bubble.h"
#include "render/debug_draw.h"

namespace {
CPlateBase gRoot;
}

CPlateBase* gPlates = &gRoot;

int CPlateBase::KeyDown(int key) {
  RecordCall("CPlateBase::KeyDown(%d)", key);
  return 0;
}
void CPlateBase::AddSpeechBubble(CSpeechBubble* bubble) {
  if (!bubble) return;
  for (auto& older : bubbles_)
    if (older->Character() == bubble->Character()) {
      older.reset(bubble);
      return;
    }
  bubbles_.emplace_back(bubble);
}

void CPlateBase::AgeSpeechBubbles(int ticks) {
  RecordCall("CPlateBase::AgeSpeechBubbles(%d)", ticks);
  for (int t = 0; t < ticks; ++t)
    std::erase_if(bubbles_, [](const std::unique_ptr<CSpeechBubble>& bubble) { return bubble->Age() != 0; });
}

void CPlateBase::Draw(CSpriteEngine*, int, CPlayerController* controller) {
  if (!controller || !gNpcManager) return;
  // The text one line above the top of the character's picture.
  constexpr int kLineAbove = 12;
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
void CPlateBase::AddPlate(CPlateBase* root, CPlateBase* plate) {
  RecordCall("CPlateBase::AddPlate");
  if (root && plate)
    root->plates_.emplace_back(plate);
  else
    delete plate;
}
