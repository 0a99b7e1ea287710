// The walk grid against one built afresh from the map's world file and extra objects: every
// flag bit of every cell (the counts included) and the light list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "world/cell_manager.h"
#include "world/map.h"

namespace testsupport {

// Rebuilds the map's grid (so it is the rebuilt one afterwards) and names the first cells that
// differ from what the grid held.
inline ::testing::AssertionResult GridMatchesRebuild(CMap& map, CCellManager& grid) {
  auto flags = [&grid] {
    std::vector<uint16_t> all(static_cast<size_t>(kGridCells));
    for (int r = 0; r < kGridRows; ++r)
      for (int c = 0; c < kGridColumns; ++c)
        all[size_t(r) * kGridColumns + size_t(c)] = grid.GridCell(c, r)->flags;
    return all;
  };
  auto lights = [&grid] {
    std::vector<std::tuple<int, int>> all;
    for (const TLightPosition& light : grid.Lights()) all.emplace_back(light.x, light.y);
    std::sort(all.begin(), all.end());
    return all;
  };
  const std::vector<uint16_t> kept = flags();
  const auto keptLights = lights();
  map.BuildCellGrid();
  const std::vector<uint16_t> rebuilt = flags();
  std::string differences;
  int count = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] == rebuilt[i]) continue;
    if (++count > 8) continue;
    char line[96];
    std::snprintf(line, sizeof line, "\n  grid (row %zu, column %zu): kept 0x%04x, rebuilt 0x%04x",
                  i / kGridColumns, i % kGridColumns, kept[i], rebuilt[i]);
    differences += line;
  }
  if (keptLights != lights())
    differences += "\n  the light lists differ: " + std::to_string(keptLights.size()) +
                   " kept, " + std::to_string(lights().size()) + " rebuilt";
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:" << differences;
}

}  // namespace testsupport
