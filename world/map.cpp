// The map stand-in.
#include "world/map.h"

#include "core/call_log.h"

CMap* gMap = nullptr;

CMap::CMap(const char* fileName, int windowWidth, int windowHeight, CImageManager*, CSpriteEngine*, CObjectManager*,
           CCubeManager*, CSpriteSorter*, CAnimationManager*, CCellManager*) {
  RecordCall("CMap(%s,%d,%d)", fileName, windowWidth, windowHeight);
}
void CMap::DrawObjectBoxes(int viewX, int viewY, CSpriteEngine*) {
  RecordCall("CMap::DrawObjectBoxes(%d,%d)", viewX, viewY);
}
void CMap::ApplyDelta(const char* baseWorld, const char* baseObjects, const uint8_t*, int size) {
  RecordCall("CMap::ApplyDelta(%s,%s,%d)", baseWorld, baseObjects, size);
}
void CMap::Reopen(const char* fileName) { RecordCall("CMap::Reopen(%s)", fileName); }
