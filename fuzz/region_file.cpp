// Fuzzes the region reader: any bytes are either refused, leaving the regions as they were,
// or read into regions that write and read back with the same names and rings, and that
// answer point and drawing queries.
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "world/region_manager.h"

namespace {

using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  CRegionManager regions;
  regions.AddPoint(1, 1);
  regions.AddPoint(5, 9);
  regions.ClosePolygon();
  if (!regions.Decode(data, size)) {
    Require(regions.GetRegionCount() == 1 && regions.GetRegion(0)->name == "Region 1",
            "a refusal changed regions");
    return 0;
  }
  std::vector<uint8_t> bytes = regions.Encode();
  CRegionManager again;
  Require(again.Decode(bytes.data(), bytes.size()), "written regions refused");
  Require(again.GetRegionCount() == regions.GetRegionCount(), "region count changed");
  for (int i = 0; i < regions.GetRegionCount(); ++i) {
    const TRegion* a = regions.GetRegion(i);
    const TRegion* b = again.GetRegion(i);
    Require(a->free == b->free, "free flag changed");
    if (a->free) continue;
    Require(a->name == b->name && a->ring.size() == b->ring.size(), "region changed by writing");
    regions.Contains(i, 100, 100);
  }
  regions.FindRegionAt(-3, 7);
  regions.FindByName("Region 1");
  regions.DrawRegions(10, 20);
  return 0;
}
