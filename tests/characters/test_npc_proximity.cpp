// The proximity grid against a brute-force reference on seeded worlds, its rules, and a
// crowd larger than 16-bit links could hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tests/characters/character_fixture.h"
#include "tests/support/npc_classes.h"

namespace {

using testsupport::CharacterTest;

// Builds small worlds of characters, lets the grid run a whole pass over them and compares what it
// wrote into each record with results worked out pair by pair. The fixture's helpers form a chain:
// classes are made on demand for the characters placed, a pass is stepped to its end, and the
// reference is then computed from the same positions. Nothing may move between the pass and the
// comparison, since the reference reads the records as they stand.
class Proximity : public CharacterTest {
 protected:
  // A class without animations (the foot point is the position) of an alignment.
  int ClassOf(int alignment, int sight, int hearing) {
    const std::string name = "a" + std::to_string(alignment) + "s" + std::to_string(sight) + "h" + std::to_string(hearing);
    // The name spells out the three values, so a second request for the same combination finds the
    // class already loaded instead of adding it again.
    if (const int found = npcs_->FindClass(name.c_str()); found >= 0) return found;
    EXPECT_TRUE(testsupport::Put("class.txt", "set allignment " + std::to_string(alignment) + "\nset sight " +
                                                  std::to_string(sight) + "\nset hearing " + std::to_string(hearing) +
                                                  "\nend class\n"));
    FILE* file = plat::OpenFile("class.txt", "rt");
    const int index = npcs_->AddClass(file, name.c_str());
    std::fclose(file);
    return index;
  }
  CNpc* Place(int alignment, int x, int y, bool moving, int sight = 10, int hearing = 6) {
    CNpc* npc = npcs_->GetNpc(npcs_->AddNpc(nullptr, ClassOf(alignment, sight, hearing), 0, 0, nullptr));
    npc->SetTarget(x, y);
    // An odd or even y picks one of the two still actions, so both occur in the seeded worlds and
    // both must count as silent.
    npc->action = moving ? kActionWalk : (y % 2 ? kActionStill : kActionSecondStill);
    return npc;
  }
  // Steps the grid until a pass is published. -> the calls taken.
  int RunPass(int quota) {
    CNpcProximityGrid& grid = npcs_->GetProximityGrid();
    grid.SetQuota(quota);
    int calls = 0;
    // The position is 0 before a pass as well as after its publication, so the step has to come
    // before the test. The call limit ends the loop if no pass completes.
    do {
      grid.Step();
      ++calls;
    } while (grid.GetPassPosition() != 0 && calls < 100000);
    return calls;
  }

  struct TExpected {
    int visibleDistance = CNpc::kNoDistance;
    int heardDistance = CNpc::kNoDistance;
    std::set<int> visible;
    std::set<int> heardAtNearest;
    std::set<int> visibleAtNearest;
  };
  TExpected Reference(int a) {
    const CNpc* self = npcs_->GetNpc(a);
    TExpected e;
    for (int b = 0; b < npcs_->GetCount(); ++b) {
      const CNpc* other = npcs_->GetNpc(b);
      if (b == a || !other || (other->flags & kNpcDead) || !other->IsPlaced()) continue;
      if (other->stats.alignment == self->stats.alignment) continue;
      const double dx = self->FootX() - other->FootX(), dy = self->FootY() - other->FootY();
      // Distances are whole cells of 64 pixels, rounded down: 200 pixels give 3, 350 give 5.
      const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy)) / 64;
      // The limit is exclusive: with sight 10 an enemy at 9 cells can be seen, one at 10 cannot.
      if (d < self->stats.sight.current && cells_->CanSee(self->FootX(), self->FootY(), other->FootX(), other->FootY())) {
        e.visible.insert(b);
        if (d < e.visibleDistance) {
          e.visibleDistance = d;
          e.visibleAtNearest.clear();
        }
        // Ties are collected because the grid may name any one of several enemies at the same
        // rounded distance. Distances 5, 3, 3 leave the two at 3.
        if (d == e.visibleDistance) e.visibleAtNearest.insert(b);
      }
      const bool moving = other->action != kActionStill && other->action != kActionSecondStill;
      // Hearing asks for no clear line, so a wall hides a walking enemy from sight but not from
      // the ear.
      if (moving && d < self->stats.hearing.current) {
        if (d < e.heardDistance) {
          e.heardDistance = d;
          e.heardAtNearest.clear();
        }
        if (d == e.heardDistance) e.heardAtNearest.insert(b);
      }
    }
    return e;
  }
  // Every character's published results against the reference.
  void ExpectReference() {
    for (int a = 0; a < npcs_->GetCount(); ++a) {
      const CNpc* npc = npcs_->GetNpc(a);
      if (!npc->IsPlaced() || (npc->flags & kNpcDead)) continue;
      const TExpected e = Reference(a);
      EXPECT_EQ(npc->nearestVisibleDistance, e.visibleDistance) << a;
      EXPECT_EQ(npc->nearestHeardDistance, e.heardDistance) << a;
      if (e.visible.empty())
        EXPECT_EQ(npc->nearestVisible, -1) << a;
      else
        EXPECT_TRUE(e.visibleAtNearest.count(npc->nearestVisible)) << a;
      if (e.heardAtNearest.empty())
        EXPECT_EQ(npc->nearestHeard, -1) << a;
      else
        EXPECT_TRUE(e.heardAtNearest.count(npc->nearestHeard)) << a;
      const std::set<int> found(npc->neighbours, npc->neighbours + npc->neighbourCount);
      // The set drops duplicates, so a size below the record's count means an enemy was listed
      // twice.
      ASSERT_EQ(static_cast<int>(found.size()), npc->neighbourCount) << "no neighbour twice";
      // Up to kNeighbours visible enemies must all be listed. Beyond that the list has to be full
      // and hold visible enemies, but which ones were kept is left open.
      if (e.visible.size() <= CNpc::kNeighbours) {
        EXPECT_EQ(found, e.visible) << a;
      } else {
        EXPECT_EQ(npc->neighbourCount, CNpc::kNeighbours) << a;
        EXPECT_TRUE(std::includes(e.visible.begin(), e.visible.end(), found.begin(), found.end())) << a;
      }
    }
  }
};

TEST_F(Proximity, EqualsTheBruteForceReferenceOnSeededWorlds) {
  for (uint32_t seed : {3u, 17u, 99u}) {
    MakeManager();
    cells_->Clear();
    plat::SeedRandom(seed);
    auto random = [](int n) { return plat::Random() % n; };
    // Walls that block sight here and there.
    for (int i = 0; i < 300; ++i) Block(200 + random(200), 40 + random(100), kCellNoLook);
    for (int i = 0; i < 400; ++i) {
      const int sight = 3 + random(8);
      // Hearing runs from 0 to the character's sight; at 0 nothing is heard, since no distance is
      // below 0. C++ leaves the evaluation order of these arguments open, so one seed may give
      // different worlds under different compilers, which the comparison tolerates.
      Place(1 + random(3), 9000 + random(3000), 2600 + random(6000), random(2) == 0, sight, random(sight + 1));
    }
    // Some that take no part: dead, and not yet placed.
    Place(2, 10000, 5000, true)->flags |= kNpcDead;
    npcs_->GetNpc(npcs_->AddNpc(nullptr, ClassOf(1, 10, 6), 0, 0, nullptr));
    RunPass(std::max(1, npcs_->GetCount() / 8));
    ExpectReference();
    EXPECT_EQ(npcs_->GetProximityGrid().GetTouchedCount(), 0) << "the touched buckets are emptied";
  }
}

TEST_F(Proximity, Rules) {
  // A still enemy is seen, never heard; one behind a no-look cell is heard, not seen.
  CNpc* watcher = Place(1, 10000, 10000, false);
  CNpc* friendNear = Place(1, 10064, 10000, true);
  CNpc* still = Place(2, 10000, 10200, false);
  CNpc* hidden = Place(2, 10350, 10000, true);
  // Cell columns are skewed, k = (x + y) / 64, so this blocks columns 315 and 316 of row 156,
  // between the watcher in 312 and the hidden enemy in 317.
  for (int x = 10200; x < 10280; x += 8) Block((x + 10000) / 64, 10000 / 64, kCellNoLook);
  CNpc* far = Place(2, 10000 + 64 * 11, 9000, true);
  // One cell from the watcher and walking: if the dead counted, it would replace both nearest
  // results below.
  CNpc* dead = Place(2, 10050, 10050, true);
  dead->flags |= kNpcDead;
  CNpc* unplaced = npcs_->GetNpc(npcs_->AddNpc(nullptr, ClassOf(2, 10, 6), 0, 0, nullptr));
  unplaced->action = kActionWalk;
  RunPass(1);
  EXPECT_EQ(watcher->nearestVisible, still->GetNumber());
  EXPECT_EQ(watcher->nearestVisibleDistance, 3);
  EXPECT_EQ(watcher->nearestHeard, hidden->GetNumber());
  EXPECT_EQ(watcher->nearestHeardDistance, 5);
  // The neighbour list holds seen enemies; the hidden one is heard but stays out of it.
  EXPECT_EQ(std::set<int>(watcher->neighbours, watcher->neighbours + watcher->neighbourCount),
            (std::set<int>{still->GetNumber()}));
  EXPECT_EQ(friendNear->nearestVisible, still->GetNumber()) << "friends never meet";
  EXPECT_EQ(hidden->nearestHeard, friendNear->GetNumber()) << "the still watcher is not heard";
  EXPECT_EQ(far->nearestVisible, -1);
  EXPECT_EQ(dead->nearestVisible, -1) << "the dead get nothing";
  EXPECT_EQ(unplaced->nearestVisible, -1);
}

TEST_F(Proximity, ResultsAppearOnlyWhenAPassIsPublished) {
  for (int i = 0; i < 10; ++i) Place(1 + i % 2, 10000 + 70 * i, 10000, true);
  CNpcProximityGrid& grid = npcs_->GetProximityGrid();
  grid.SetQuota(3);
  for (int tick = 1; tick <= 4; ++tick) {
    grid.Step();
    // ceil(10 / 3) = 4 calls to the first publication.
    EXPECT_EQ(npcs_->GetNpc(0)->nearestVisible == -1, tick < 4) << tick;
  }
  // The old results stay while the next pass runs.
  npcs_->GetNpc(1)->x += 5000;
  grid.Step();
  EXPECT_EQ(npcs_->GetNpc(0)->nearestVisible, 1);
  // One of the four calls of this pass was already made above, so three remain.
  EXPECT_EQ(RunPass(3), 3);
  // Character 1 has moved away and 2 is a friend, so the nearest enemy is now 3, at 210 / 64 = 3
  // cells.
  EXPECT_EQ(npcs_->GetNpc(0)->nearestVisible, 3);
  // The manager's update gives the grid count / 8 a tick, at least one.
  npcs_->enabled = 1;
  npcs_->Update(0, 0);
  EXPECT_EQ(grid.GetPassPosition(), 1);
}

TEST_F(Proximity, FiveThousandCharactersOverflowNothing) {
  plat::SeedRandom(5);
  for (int i = 0; i < 5000; ++i)
    Place(1 + plat::Random() % 2, 8000 + plat::Random() % 4000, 8000 + plat::Random() % 4000, plat::Random() % 2 == 0, 10, 6);
  RunPass(625);
  // Guards the test itself: if the crowd needed no more nodes than a signed 16-bit link can
  // number, the comparison below would prove nothing about overflow.
  EXPECT_GT(npcs_->GetProximityGrid().GetPeakNodes(), 32767);
  ExpectReference();
}

}  // namespace
