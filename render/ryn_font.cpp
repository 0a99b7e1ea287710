// The font stand-in: makes empty fonts for the globals.
#include "render/ryn_font.h"

#include "core/call_log.h"

CRynFont* gTextFont = nullptr;
CRynFont* gTextFont2 = nullptr;
CRynFont* gTextFont3 = nullptr;
CRynFont* gNumberFont = nullptr;

void CreateTextFont(CSpriteEngine*, int convert) {
  RecordCall("CreateTextFont(%d)", convert);
  gTextFont = gTextFont2 = gTextFont3 = new CRynFont;
}

void CreateNumberFont(CSpriteEngine*, CImageManager*) {
  RecordCall("CreateNumberFont");
  gNumberFont = new CRynFont;
}
