// The sample world's regions "region.000": one polygon around the island, written with the
// game's own region writer.
#include "sample/sample_world.h"
#include "world/region_manager.h"

namespace sample {

void AddRegions(CSampleOutput& output) {
  CRegionManager regions;
  // The island's cells 8-27 in both directions, with a cut corner so the ring is no plain box.
  const TRegionPoint island[] = {{512, 512}, {1792, 512}, {1792, 1536}, {1536, 1792}, {512, 1792}};
  for (const TRegionPoint& point : island) regions.AddPoint(point.x, point.y);
  int index = regions.ClosePolygon();
  regions.RenameRegion(index, kSampleIslandRegion);
  output.Add("region.000", regions.Encode());
}

}  // namespace sample
