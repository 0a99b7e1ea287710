// The cell manager stand-in.
#include "world/cell_manager.h"

#include "core/call_log.h"

CCellManager* gCellManager = nullptr;

CCellManager::CCellManager(CCubeManager*, CObjectManager*) { RecordCall("CCellManager"); }
void CCellManager::DrawDebugGrid(int viewX, int viewY, int detail, CSpriteEngine*) {
  RecordCall("CCellManager::DrawDebugGrid(%d,%d,%d)", viewX, viewY, detail);
}
void CCellManager::StampObject(int x, int y, int z, int type, uint32_t mask) {
  RecordCall("CCellManager::StampObject(%d,%d,%d,%d,%08x)", x, y, z, type, mask);
}
void CCellManager::UnstampObject(int x, int y, int z, int type, uint32_t mask) {
  RecordCall("CCellManager::UnstampObject(%d,%d,%d,%d,%08x)", x, y, z, type, mask);
}
