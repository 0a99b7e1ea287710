// The region manager stand-in.
#include "world/region_manager.h"

#include "core/call_log.h"

CRegionManager* gRegions = nullptr;

CRegionManager::CRegionManager() { RecordCall("CRegionManager"); }
void CRegionManager::Load(const char* fileName) { RecordCall("CRegionManager::Load(%s)", fileName); }
