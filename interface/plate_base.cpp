// The plate stand-in: takes no keys.
#include "interface/plate_base.h"

#include "core/call_log.h"

namespace {
CPlateBase gRoot;
}

CPlateBase* gPlates = &gRoot;

int CPlateBase::KeyDown(int key) {
  RecordCall("CPlateBase::KeyDown(%d)", key);
  return 0;
}
void CPlateBase::AgeSpeechBubbles(int ticks) {
  RecordCall("CPlateBase::AgeSpeechBubbles(%d)", ticks);
}
void CPlateBase::SetSize(int width, int height) {
  RecordCall("CPlateBase::SetSize(%d,%d)", width, height);
}
void CPlateBase::LoadFramePictures() { RecordCall("CPlateBase::LoadFramePictures"); }
void CPlateBase::ShowOverlay(int show) { RecordCall("CPlateBase::ShowOverlay(%d)", show); }
void CPlateBase::AddPlate(CPlateBase* root, CPlateBase* plate) {
  RecordCall("CPlateBase::AddPlate");
  if (root && plate)
    root->plates_.emplace_back(plate);
  else
    delete plate;
}
