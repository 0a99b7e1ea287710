// Light tours: the lamps a character puts out before bed and lights again in the morning,
// gathered near its bed or in its house region, ordered by the genetic tour search, and walked
// lamp by lamp through routines inserted into its program.
#include <algorithm>
#include <vector>

#include "characters/ga_manager.h"
#include "characters/npc.h"
#include "characters/npc_program.h"
#include "characters/npc_script.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "world/cell_manager.h"
#include "world/map.h"
#include "world/object_semantics.h"
#include "world/retoucher.h"

namespace {

constexpr int kMaxTourLights = 40;
constexpr int kRadiusPerSight = 128;
constexpr int kGaTourLights = 3;  // from this many lights on, the search orders them
constexpr int kMinPopulation = 30;
constexpr int kPermutation = 1;

uint16_t Word(int value) { return static_cast<uint16_t>(value); }

}  // namespace

void CNpc::StartLightTourSearch() {
  // At most 40 lights: near the bed, or inside the house region.
  CCellManager* cells = links_.cells;
  std::vector<TTourLight> found;
  int cursor = 0;
  while (cells && static_cast<int>(found.size()) < kMaxTourLights) {
    const TLightPosition* light = houseRegion == -1
                                      ? cells->FindLightInRadius(sleepX, sleepY, kRadiusPerSight * stats.sight.current, &cursor, -1)
                                      : cells->FindLightInRegion(&cursor, houseRegion);
    if (!light) break;
    found.push_back(TTourLight{light->x, light->y});
  }
  // 1. The old tour goes, and a search still under way with it.
  if (!lightTour.empty()) {
    if (lightTourTarget != -1) {
      NoticeBox("Light tour search started, but old one was busy. Killing old search");
      if (gGeneticAlgorithms) gGeneticAlgorithms->FreeRun(lightTourTarget);
      lightTourTarget = -1;
    }
    // Waking, the character finds its own lamps still out (put out, they are lights no more):
    // finding none, it keeps the old tour, to walk again from its start the next night.
    if (found.empty()) {
      lightTourCurrent = 0;
      return;
    }
    lightTour.clear();
  }
  if (!cells) return;
  // 3. One or two lights are the tour as found.
  lightTour = std::move(found);
  lightTourCurrent = 0;
  const int n = static_cast<int>(lightTour.size());
  if (n < kGaTourLights) return;
  // 4. More are ordered by a search.
  DebugLog("Use Ga to search tour in %d lights", n);
  std::vector<TGaPoint> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    points[size_t(i)] = TGaPoint{0, lightTour[size_t(i)].x, lightTour[size_t(i)].y, 0, 0};
    DebugLog("(%d,%d)", lightTour[size_t(i)].x, lightTour[size_t(i)].y);
  }
  if (!gGeneticAlgorithms) return;
  const int run = gGeneticAlgorithms->AddRun(std::max(3 * n, kMinPopulation), points.data(), n, kPermutation);
  if (run < 0) return;
  gGeneticAlgorithms->SetTourParameters(run);
  lightTourTarget = run;
}

void CNpc::CollectLightTour(int force) {
  if (lightTourTarget == -1 || !gGeneticAlgorithms) return;
  if (!force && !gGeneticAlgorithms->IsDone(lightTourTarget)) return;
  const TGaIndividual* best = gGeneticAlgorithms->Best(lightTourTarget);
  const int n = static_cast<int>(lightTour.size());
  if (best) {
    // The best individual's genes are the visiting order of the points as found.
    std::vector<TTourLight> tour;
    for (int i = 0; i < n; ++i)
      if (best->genes[i] >= 0 && best->genes[i] < n) tour.push_back(lightTour[size_t(best->genes[i])]);
    if (static_cast<int>(tour.size()) == n) lightTour = std::move(tour);
  }
  DebugLog("Light tour of %d lights", n);
  for (const TTourLight& light : lightTour) DebugLog("(%d,%d)", light.x, light.y);
  gGeneticAlgorithms->FreeRun(lightTourTarget);
  lightTourTarget = -1;
  lightTourCurrent = 0;
}

void CNpc::RotateLightTour(int px, int py) {
  if (lightTour.empty()) return;
  size_t nearest = 0;
  int64_t best = -1;
  for (size_t i = 0; i < lightTour.size(); ++i) {
    const int64_t dx = lightTour[i].x - px, dy = lightTour[i].y - py, d = dx * dx + dy * dy;
    if (best < 0 || d < best) {
      best = d;
      nearest = i;
    }
  }
  std::rotate(lightTour.begin(), lightTour.begin() + long(nearest), lightTour.end());
}

int CNpc::KillLightsStep() {
  // 1. A tour starts with the light nearest to the character.
  if (lightTourCurrent == 0) {
    CollectLightTour(1);
    if (lightTour.empty()) return 0;
    RotateLightTour(FootX(), FootY());
  }
  CCellManager* cells = links_.cells;
  // 2 and 3. The next lamp still lit gets its routine; those already out are passed over.
  while (lightTourCurrent < static_cast<int>(lightTour.size())) {
    const int index = lightTourCurrent++;
    int lx = lightTour[size_t(index)].x, ly = lightTour[size_t(index)].y;
    int ox = 0, oy = 0, slot = 0;
    if (cells && gMap && cells->FindNearestFlaggedCell(&lx, &ly, kCellLight, lx, ly, stats.sight.current) &&
        gMap->FindNearestObjectWith(lx, ly, &ox, &oy, &slot, 1u << kAttrLight)) {
      const TRoutineLine lines[] = {
          WalkLine(ox, oy),
          TRoutineLine::Of({kCodeKillLightAt, Word(ox), Word(oy), Word(slot >> 16), Word(slot & 0xFFFF),
                            kRetouchUseUnlessLit}),
          TRoutineLine::Of({kCodeKillAllLights}),
      };
      if (InsertRoutine(this, lines, 3)) return 1;
    }
    DebugLog("%s skipped light %d", name.c_str(), index);
  }
  // 4. Past the last light.
  return 0;
}
