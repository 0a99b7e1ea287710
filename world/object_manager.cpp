// The object manager stand-in.
#include "world/object_manager.h"

#include "core/call_log.h"

CObjectManager* gObjectManager = nullptr;

CObjectManager::CObjectManager(const char* typeFile, CImageManager*, CCubeManager*, CAnimationManager*) {
  RecordCall("CObjectManager(%s)", typeFile);
}
void CObjectManager::CheckExternalInfo() { RecordCall("CObjectManager::CheckExternalInfo"); }
void CObjectManager::ReopenSemantics(const char* semanticsFile, const char* freeListFile) {
  RecordCall("CObjectManager::ReopenSemantics(%s,%s)", semanticsFile, freeListFile);
}
void CObjectManager::Update() { RecordCall("CObjectManager::Update"); }
