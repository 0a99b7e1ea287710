// The trap manager stand-in.
#include "characters/trap_manager.h"

#include "core/call_log.h"

CTrapManager* gTraps = nullptr;

CTrapManager::CTrapManager(CMap*, CWeaponManager*, CLocationList*, CPlayerController*) { RecordCall("CTrapManager"); }
void CTrap::Tick(int x, int y, int z, int objectIndex) {
  RecordCall("CTrap::Tick(%d,%d,%d,%d)", x, y, z, objectIndex);
}
