// The weapon manager stand-in.
#include "characters/weapon_manager.h"

#include "characters/npc.h"
#include "core/call_log.h"

CWeaponManager* gWeaponManager = nullptr;

CWeaponManager::CWeaponManager(CNpcManager*, CAnimationManager*, CCellManager*, TPathObjectList*, CObjectManager*,
                               CCubeManager*) {
  RecordCall("CWeaponManager");
}
void CWeaponManager::SetMapOrigin(int x, int y) { RecordCall("CWeaponManager::SetMapOrigin(%d,%d)", x, y); }
void CWeaponManager::Update() { RecordCall("CWeaponManager::Update"); }
void CWeaponManager::FireFromNpc(CNpc* npc, int x, int y, int height) {
  RecordCall("CWeaponManager::FireFromNpc(%d,%d,%d,%d)", npc ? npc->GetNumber() : -1, x, y, height);
}
