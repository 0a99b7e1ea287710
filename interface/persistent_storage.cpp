// The persistent storage stand-in: no store exists unless one is set.
#include "interface/persistent_storage.h"

#include "core/call_log.h"

namespace {
TPersistentStorage* gStorage = nullptr;
}

TPersistentStorage::~TPersistentStorage() {
  SaveAndFree();
  if (gStorage == this) gStorage = nullptr;
}
void TPersistentStorage::SaveAndFree() { RecordCall("TPersistentStorage::SaveAndFree"); }

TPersistentStorage* GetPersistentStorage() { return gStorage; }
void SetPersistentStorage(TPersistentStorage* storage) { gStorage = storage; }
