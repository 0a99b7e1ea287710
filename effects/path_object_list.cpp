// The path-object list stand-in.
#include "effects/path_object_list.h"

#include "core/call_log.h"

TPathObjectList* gSpranim = nullptr;

TPathObjectList::TPathObjectList() { RecordCall("TPathObjectList"); }
void DrawPathObjects(TPathObjectList*, CSpriteEngine*, CSpriteSorter*, int flag, int x, int y, int z) {
  RecordCall("DrawPathObjects(%d,%d,%d,%d)", flag, x, y, z);
}
void UpdatePathObjects(TPathObjectList*) { RecordCall("UpdatePathObjects"); }
