// The map stand-in.
#include "world/map.h"

#include "core/call_log.h"

CMap* gMap = nullptr;

CMap::CMap(const char* fileName, int windowWidth, int windowHeight, CImageManager*, CSpriteEngine*, CObjectManager*,
           CCubeManager*, CSpriteSorter*, CAnimationManager*, CCellManager*)
    : windowWidth_(windowWidth), windowHeight_(windowHeight) {
  RecordCall("CMap(%s,%d,%d)", fileName, windowWidth, windowHeight);
}
CMap::~CMap() = default;
void CMap::WriteObject(int mode, int windowX, int windowY, TObject*) {
  RecordCall("CMap::WriteObject(%d,%d,%d)", mode, windowX, windowY);
}
int CMap::GetObjectWords(int, int, int, uint32_t* position, uint32_t* shape) {
  if (position) *position = 0;
  if (shape) *shape = 0;
  return 0;
}
void CMap::WriteEntry(int mode, int x, int y, uint32_t, uint32_t, int slot) {
  RecordCall("CMap::WriteEntry(%d,%d,%d,%d)", mode, x, y, slot);
}
void CMap::DrawObjectBoxes(int viewX, int viewY, CSpriteEngine*) {
  RecordCall("CMap::DrawObjectBoxes(%d,%d)", viewX, viewY);
}
void CMap::ApplyDelta(const char* baseWorld, const char* baseObjects, const uint8_t*, int size) {
  RecordCall("CMap::ApplyDelta(%s,%s,%d)", baseWorld, baseObjects, size);
}
void CMap::Reopen(const char* fileName) { RecordCall("CMap::Reopen(%s)", fileName); }
