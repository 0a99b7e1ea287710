// The character manager stand-in: hands out one record per character number asked for.
#include "characters/npc_manager.h"

#include <strings.h>

#include "characters/npc.h"
#include "core/call_log.h"
#include "sample/sample_map.h"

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
  if (!npc) {
    npc = std::make_unique<CNpc>(number);
    // Until the character list carries it, the party's leader stands at the sample world's
    // start point.
    if (number == 0) {
      npc->x = sample::kSampleStart.x;
      npc->y = sample::kSampleStart.y;
    }
  }
  return npc.get();
}

int CNpcManager::AddClass(const char* name) {
  classes_.emplace_back(name ? name : "");
  return static_cast<int>(classes_.size()) - 1;
}

int CNpcManager::FindClass(const char* name) const {
  for (size_t i = 0; name && i < classes_.size(); ++i) {
    if (strcasecmp(classes_[i].c_str(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

int CNpcManager::AddNpc(const char* name, int classIndex, int loading, int spawned, void*) {
  // After every character made so far.
  const int number = npcs_.empty() ? 0 : npcs_.rbegin()->first + 1;
  RecordCall("CNpcManager::AddNpc(%s,%d,%d,%d)=%d", name ? name : "-", classIndex, loading, spawned, number);
  GetNpc(number);
  return number;
}

int CNpcManager::NewAreaMemory() {
  RecordCall("CNpcManager::NewAreaMemory=%d", areaMemories_);
  return areaMemories_++;
}
