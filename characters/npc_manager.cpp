// The character manager stand-in: hands out one record per character number asked for.
#include "characters/npc_manager.h"

#include "characters/npc.h"
#include "core/call_log.h"

CNpcManager* gNpcManager = nullptr;

CNpcManager::CNpcManager(CImageManager*, CCubeManager*, CAnimationManager*, CCellManager*, CLocationList*,
                         TUniversalInventory**) {
  RecordCall("CNpcManager");
}

CNpcManager::~CNpcManager() = default;

void CNpcManager::Update(int mapX, int mapY) { RecordCall("CNpcManager::Update(%d,%d)", mapX, mapY); }
void CNpcManager::LoadNpcData() { RecordCall("CNpcManager::LoadNpcData"); }
void CNpcManager::DrawOutlines(CSpriteEngine*) { RecordCall("CNpcManager::DrawOutlines"); }
void CNpcManager::SaveShootPositions(CNpc* npc) {
  RecordCall("CNpcManager::SaveShootPositions(%d)", npc ? npc->GetNumber() : -1);
}
void CNpcManager::OpenPredictFile(const char* name) { RecordCall("CNpcManager::OpenPredictFile(%s)", name); }

CNpc* CNpcManager::GetNpc(int number) {
  if (number < 0) return nullptr;
  auto& npc = npcs_[number];
  if (!npc) npc = std::make_unique<CNpc>(number);
  return npc.get();
}
