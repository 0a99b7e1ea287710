// The cell manager stand-in.
#include "world/cell_manager.h"

#include "core/call_log.h"

CCellManager* gCellManager = nullptr;

CCellManager::CCellManager(CCubeManager*, CObjectManager*) { RecordCall("CCellManager"); }
void CCellManager::DrawDebugGrid(int viewX, int viewY, int detail, CSpriteEngine*) {
  RecordCall("CCellManager::DrawDebugGrid(%d,%d,%d)", viewX, viewY, detail);
}
