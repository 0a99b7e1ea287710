// The sample world's regions "region.000": one polygon around the island, written with the
// game's own region writer.
#include "sample/sample_map.h"
#include "world/region_manager.h"

namespace sample {

void AddRegions(CSampleOutput& output) {
  CRegionManager regions;
  // An octagon a cell outside the island's square, its corners cut clear of the round shore.
  constexpr int kLeft = (kIslandColumn - 1) * kCellPixels;
  constexpr int kTop = (kIslandRow - 1) * kCellPixels;
  constexpr int kRight = (kIslandColumn + kIslandCells + 1) * kCellPixels;
  constexpr int kBottom = (kIslandRow + kIslandCells + 1) * kCellPixels;
  constexpr int kCut = 6 * kCellPixels;
  const TRegionPoint island[] = {{kLeft + kCut, kTop},     {kRight - kCut, kTop},
                                 {kRight, kTop + kCut},    {kRight, kBottom - kCut},
                                 {kRight - kCut, kBottom}, {kLeft + kCut, kBottom},
                                 {kLeft, kBottom - kCut},  {kLeft, kTop + kCut}};
  for (const TRegionPoint& point : island) regions.AddPoint(point.x, point.y);
  int index = regions.ClosePolygon();
  regions.RenameRegion(index, kSampleIslandRegion);
  output.Add("region.000", regions.Encode());
}

}  // namespace sample
