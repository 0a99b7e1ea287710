// The projectile manager stand-in.
#include "effects/projectile_manager.h"

#include "core/call_log.h"

// Each member only writes its call to the call log, SetMapOrigin with its two coordinates. The
// constructor keeps none of the five pointers it is given, and no projectile is stored or moved.
CProjectileManager* gProjectileManager = nullptr;

CProjectileManager::CProjectileManager(TPathObjectList*, CObjectManager*, CCubeManager*, CCellManager*,
                                       CNpcManager*) {
  RecordCall("CProjectileManager");
}
void CProjectileManager::SetMapOrigin(int x, int y) { RecordCall("CProjectileManager::SetMapOrigin(%d,%d)", x, y); }
void CProjectileManager::Tick() { RecordCall("CProjectileManager::Tick"); }
void CProjectileManager::Update() { RecordCall("CProjectileManager::Update"); }
