// Debug drawing. Until the text font, the overlay and the line routines exist, printing and
// flushing draw nothing; the draw target, the view centre and renderer space are kept.
#include "render/debug_draw.h"

#include "core/call_log.h"

TDrawTarget gDrawTarget;
int gViewCentreX = 320;
int gViewCentreY = 240;
TGraphicItem gGraphicItems;

void DebugPrintAt(int, int, const char*, ...) {}

void SetDrawTarget(int width, int height, CVideoMem* videoMem) {
  gDrawTarget = {videoMem, width, height};
}

void MapToSpace(int& x, int& y, int& height) {
  int mapX = x, mapY = y;
  x = mapX + mapY - 65536;
  y = height;
  height = 131072 - 2 * mapY;
}

void SpaceToMap(int& x, int& y, int& height) {
  int spaceX = x, spaceY = y, spaceZ = height;
  x = spaceX + spaceZ / 2;
  y = 65536 - spaceZ / 2;
  height = spaceY;
}

void TGraphicItem::Add(int, const TGraphicEntry&) { ++count_; }

void TGraphicItem::Flush(CSpriteEngine*) {
  RecordCall("TGraphicItem::Flush");
  count_ = 0;
}
