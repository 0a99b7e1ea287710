// The builder stand-in: keeps its view position.
#include "editor/builder.h"

#include "characters/mouse_cursor.h"
#include "core/call_log.h"

// Owns a mouse cursor as its input device and stores the scroll position; the constructor ignores
// the managers it is given.
CBuilder* gBuilder = nullptr;

CBuilder::CBuilder(CMap*, CSpriteEngine*, CImageManager*, CCubeManager*, CSpriteSorter*, CObjectManager*,
                   CLocationList*, CNpcManager*, CEggManager*, CEffectProcessor*)
    : input_(new CMouseCursor) {
  RecordCall("CBuilder");
}
// Defined here because deleting input_ needs the complete CMouseCursor, which the header only
// declares.
CBuilder::~CBuilder() = default;

void CBuilder::ScrollTo(int x, int y) {
  RecordCall("CBuilder::ScrollTo(%d,%d)", x, y);
  viewX = x;
  viewY = y;
}
