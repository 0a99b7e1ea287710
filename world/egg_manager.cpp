// The egg manager stand-in.
#include "world/egg_manager.h"

#include "core/call_log.h"

CEggManager* gEggManager = nullptr;

CEggManager::CEggManager(const char* fileName, CCellManager*, CNpcManager*, CAnimationManager*) {
  RecordCall("CEggManager(%s)", fileName);
}
void CEggManager::DrawNames(int viewX, int viewY) { RecordCall("CEggManager::DrawNames(%d,%d)", viewX, viewY); }
void CEggManager::HatchAll() { RecordCall("CEggManager::HatchAll"); }
