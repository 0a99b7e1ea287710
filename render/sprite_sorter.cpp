// The sprite sorter stand-in.
#include "render/sprite_sorter.h"

#include "core/call_log.h"

CSpriteSorter* gSpriteSorter = nullptr;

CSpriteSorter::CSpriteSorter(CSpriteEngine*, CCubeManager*) { RecordCall("CSpriteSorter"); }
void CSpriteSorter::SetViewPosition(int x, int y) { RecordCall("CSpriteSorter::SetViewPosition(%d,%d)", x, y); }
void sortspr(CSpriteSorter*) { RecordCall("sortspr"); }
