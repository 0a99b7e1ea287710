// The sample world's scripted people in the real game, headless: everyone on its place at the
// start, the guards' rounds, the villagers' greeting at the well in order and 51 ticks apart,
// the lamplighter putting its lamps out one by one, sleeping and lighting them again, a lamp
// already out passed over, and the loaf it eats put back by the retoucher.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "characters/npc_manager.h"
#include "characters/player_controller.h"
#include "core/debug_log.h"
#include "interface/plate_base.h"
#include "platform/clock.h"
#include "sample/sample_characters.h"
#include "sample/sample_map.h"
#include "sample/sample_objects.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"
#include "world/cell_manager.h"
#include "world/location_list.h"
#include "world/map.h"
#include "world/object_semantics.h"
#include "characters/npc_script.h"
#include "world/retoucher.h"

namespace {

constexpr int kGuard1 = 8, kGuard2 = 9, kVillager1 = 10, kVillager2 = 11;

// A world address of a map object.
struct TAddress {
  int x, y, slot;
};

class GameScripts : public testsupport::SampleGameTest {
 protected:
  // Logic ticks without drawing, `each` after every one (it may stop them: false).
  int Ticks(int n, const std::function<bool(int)>& each = nullptr) {
    for (int t = 1; t <= n; ++t) {
      clock_.Advance(60);
      LogicTick();
      if (each && !each(t)) return t;
    }
    return n;
  }
  static CNpc* Npc(int n) { return gNpcManager->GetNpc(n); }
  // The foot point a location puts a character on.
  static std::pair<int, int> FootOf(const char* place) {
    const int at = gLocations->FindByName(place);
    EXPECT_GE(at, 0) << place;
    int x = 0, y = 0;
    gLocations->GetCellPosition(x, y, 0, 0, at);
    return {x, y};
  }
  // Walk-grid cells between two foot points, the larger of the two axes.
  static int CellsApart(int x1, int y1, int x2, int y2) {
    const int dk = (x1 + y1) / 64 - (x2 + y2) / 64, dr = y1 / 64 - y2 / 64;
    return std::max(std::abs(dk), std::abs(dr));
  }
  static int CellsFrom(const CNpc* npc, std::pair<int, int> foot) {
    return CellsApart(npc->FootX(), npc->FootY(), foot.first, foot.second);
  }
  // The objects of the type on the island within the reach of a point.
  static std::vector<TAddress> ObjectsNear(int type, int x, int y, int reach) {
    std::vector<TAddress> found;
    for (int row = 0; row < sample::kIslandCells; ++row)
      for (int column = 0; column < sample::kIslandCells; ++column) {
        TMapCell cell;
        const int c = sample::kIslandColumn + column, r = sample::kIslandRow + row;
        gMap->ReadCell(c, r, &cell);
        for (int i = 0; i < cell.count; ++i) {
          const TAddress at{c * 64 + cell.objects[i].X(), r * 64 + cell.objects[i].Y(), i};
          if (cell.objects[i].Type() == type && std::hypot(at.x - x, at.y - y) <= reach) found.push_back(at);
        }
      }
    return found;
  }
  static bool Lit(const TAddress& lamp) { return gMap->GetObjectMaskAt(lamp.x, lamp.y, lamp.slot) & (1u << kAttrLight); }
  // The torches the lamplighter tends: those within 1280 pixels of its bed.
  static std::vector<TAddress> Lamps() {
    const sample::TSampleNamedPoint* bed = sample::FindSampleNamedPoint("bed");
    std::vector<TAddress> lamps = ObjectsNear(sample::kTypeTorch, bed->X(), bed->Y(), 1280);
    EXPECT_EQ(lamps.size(), 4u);
    return lamps;
  }
  static int LitCount(const std::vector<TAddress>& lamps) {
    int lit = 0;
    for (const TAddress& lamp : lamps) lit += Lit(lamp);
    return lit;
  }
};

TEST_F(GameScripts, EveryoneTakesItsPlace) {
  SetCallRecording(false);
  const char* const places[] = {"start", "hero1", "hero2", "hero3", "hero4", "hero5", "hero6", "hero7"};
  for (int i = 0; i < sample::kSampleHeroes; ++i) EXPECT_EQ(CellsFrom(Npc(i), FootOf(places[i])), 0) << places[i];
  EXPECT_EQ(CellsFrom(Npc(sample::kSampleKeeper), FootOf("stall")), 0);
  // Those that walk off at once are a step from their places at most.
  const struct {
    int npc;
    const char* place;
  } walkers[] = {{kGuard1, "gate"}, {kGuard2, "yard"}, {kVillager1, "Landing"}, {kVillager2, "lane"},
                 {sample::kSampleLamplighter, "bed"}};
  for (const auto& w : walkers) EXPECT_LE(CellsFrom(Npc(w.npc), FootOf(w.place)), 1) << w.place;
  // Nobody stands where it was made, and each marks its own cell.
  for (int i = 1; i < sample::kSampleListCharacters; ++i) {
    EXPECT_TRUE(Npc(i)->IsPlaced()) << i;
    EXPECT_TRUE(gCellManager->FlagsAt((Npc(i)->FootX() + Npc(i)->FootY()) / 64, Npc(i)->FootY() / 64) & kCellBusy) << i;
  }
  // The heroes wait where they stand: a hundred ticks on they are still there.
  Ticks(100);
  for (int i = 1; i < sample::kSampleHeroes; ++i) EXPECT_EQ(CellsFrom(Npc(i), FootOf(places[i])), 0) << places[i];
}

TEST_F(GameScripts, TheGuardsKeepTheirRoundsInTheYard) {
  SetCallRecording(false);
  const auto gate = FootOf("gate");
  const sample::TSampleNamedPoint corner{"", 22, 16};
  int atCorner = 0, atGate = 0, last = 0;  // arrivals, each a change from the other end
  bool guard2Inside = true, guard2Home = false;
  const auto yard = FootOf("yard");
  Ticks(1500, [&](int) {
    const CNpc* g1 = Npc(kGuard1);
    if (CellsApart(g1->FootX(), g1->FootY(), corner.X(), corner.Y()) <= 1 && last != 1) ++atCorner, last = 1;
    if (CellsFrom(g1, gate) <= 1 && last != 2) ++atGate, last = 2;
    const CNpc* g2 = Npc(kGuard2);
    const int column = g2->FootX() / 64 - sample::kIslandColumn, row = g2->FootY() / 64 - sample::kIslandRow;
    guard2Inside &= sample::InSampleYard(column, row) || CellsFrom(g2, gate) == 0;
    guard2Home |= CellsFrom(g2, yard) == 0 && g2->programCounter > 7;
    return true;
  });
  EXPECT_GE(atCorner, 2) << "guard1 crossed the yard";
  EXPECT_GE(atGate, 2) << "and came back to the gate";
  EXPECT_TRUE(guard2Inside) << "guard2 wanders inside the wall";
  EXPECT_TRUE(guard2Home) << "and goes back to its place to look out";
}

TEST_F(GameScripts, TheVillagersMeetAtTheWellAndGreetInTurn) {
  const auto well = FootOf("well");
  struct TSaid {
    int tick, npc;
    std::string text;
  };
  std::vector<TSaid> said;
  Ticks(2500, [&](int tick) {
    for (const std::string& call : RecordedCalls()) {
      int npc = -1, ticks = 0;
      char text[128] = {};
      if (std::sscanf(call.c_str(), "CNpc::Say(%d,%d,%127[^)])", &npc, &ticks, text) == 3) said.push_back({tick, npc, text});
    }
    ClearRecordedCalls();
    return said.size() < 4;
  });
  ASSERT_EQ(said.size(), 4u);
  const std::string lines[4] = {"Good day to you.", "And to you. Fine weather.", "The well is full again.",
                                "Good. Farewell, then."};
  // The first to arrive started it and speaks first; then they take turns, 51 ticks apart.
  EXPECT_TRUE(said[0].npc == kVillager1 || said[0].npc == kVillager2);
  const int other = said[0].npc == kVillager1 ? kVillager2 : kVillager1;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(said[i].npc, i % 2 ? other : said[0].npc) << i;
    EXPECT_EQ(said[i].text, lines[i]);
    if (i > 0) EXPECT_EQ(said[i].tick - said[i - 1].tick, 51) << i;
    EXPECT_LE(CellsFrom(Npc(said[i].npc), well), 2) << "said at the well";
  }
  // The last line's bubble above its speaker, one a speaker.
  int bubbles = 0;
  for (const auto& bubble : gPlates->GetSpeechBubbles())
    if (bubble->Character() == other) {
      ++bubbles;
      EXPECT_EQ(bubble->Text(), lines[3]);
    }
  EXPECT_EQ(bubbles, 1);
  // Leaving the conversation, they went on with their scripts: back home after the wait.
  Ticks(1200);
  EXPECT_GT(CellsFrom(Npc(kVillager1), well), 5);
}

TEST_F(GameScripts, TheLamplighterPutsOutItsLampsOneByOneSleepsAndLightsThemAgain) {
  SetCallRecording(false);
  const std::vector<TAddress> lamps = Lamps();
  CNpc* lamplighter = Npc(sample::kSampleLamplighter);
  ASSERT_EQ(LitCount(lamps), 4);
  // Out one by one, each while the lamplighter stands by it.
  std::vector<int> outAt, litAt;
  int lit = 4, sleptAt = -1, wokeAt = -1;
  bool byEach = true;
  Ticks(12000, [&](int tick) {
    const int now = LitCount(lamps);
    if (now < lit) {
      EXPECT_EQ(now, lit - 1) << "one lamp at a time";
      outAt.push_back(tick);
      bool near = false;
      for (const TAddress& lamp : lamps)
        if (!Lit(lamp)) near |= CellsApart(lamplighter->FootX(), lamplighter->FootY(), lamp.x, lamp.y) <= 2;
      byEach &= near;
    }
    if (now > lit) litAt.push_back(tick);
    lit = now;
    if ((lamplighter->flags & kNpcSleeping) && sleptAt < 0) sleptAt = tick;
    if (sleptAt >= 0 && wokeAt < 0 && !(lamplighter->flags & kNpcSleeping)) wokeAt = tick;
    return litAt.size() < 4;
  });
  ASSERT_EQ(outAt.size(), 4u);
  EXPECT_TRUE(byEach) << "it walked to each lamp it put out";
  EXPECT_LT(outAt[0], outAt[1]);
  ASSERT_GE(sleptAt, 0);
  EXPECT_GT(sleptAt, outAt[3]) << "to bed once the last is out";
  EXPECT_GE(wokeAt - sleptAt, 600);
  ASSERT_EQ(litAt.size(), 4u) << "all lit again";
  EXPECT_GT(litAt[0], wokeAt);
  EXPECT_LT(litAt[0], litAt[3]) << "one after the other";
}

TEST_F(GameScripts, EveryNightTheLampsAreOutBeforeTheLamplighterSleeps) {
  SetCallRecording(false);
  const std::vector<TAddress> lamps = Lamps();
  CNpc* lamplighter = Npc(sample::kSampleLamplighter);
  // It wakes with its lamps out (lights no more), so its tour is the old one, walked again.
  std::vector<int> litAtBedtime;
  bool asleep = false;
  Ticks(8000, [&](int) {
    const bool now = lamplighter->flags & kNpcSleeping;
    if (now && !asleep) litAtBedtime.push_back(LitCount(lamps));
    asleep = now;
    return litAtBedtime.size() < 3;
  });
  ASSERT_EQ(litAtBedtime.size(), 3u);
  for (size_t night = 0; night < litAtBedtime.size(); ++night) EXPECT_EQ(litAtBedtime[night], 0) << "night " << night;
}

TEST_F(GameScripts, ALampAlreadyOutIsPassedOverInTheSameTick) {
  SetCallRecording(false);
  const std::vector<TAddress> lamps = Lamps();
  // Its tour was found at the start; put out the lamp in the yard's east before it comes.
  const sample::TSampleNamedPoint* bed = sample::FindSampleNamedPoint("bed");
  const TAddress* far = &lamps[0];
  for (const TAddress& lamp : lamps)
    if (std::hypot(lamp.x - bed->X(), lamp.y - bed->Y()) > std::hypot(far->x - bed->X(), far->y - bed->Y())) far = &lamp;
  const TAddress out = *far;
  gMap->UseObjectAt(nullptr, out.x, out.y, out.slot);
  ASSERT_FALSE(Lit(out));
  ClearDebugLogLines();
  CNpc* lamplighter = Npc(sample::kSampleLamplighter);
  int skipped = -1, codeThen = -1;
  Ticks(6000, [&](int) {
    for (const std::string& line : DebugLogLines())
      if (skipped < 0 && std::sscanf(line.c_str(), "lamplighter skipped light %d", &skipped) == 1)
        codeThen = lamplighter->program[lamplighter->programCounter];
    return LitCount(lamps) > 0 || skipped < 0;
  });
  ASSERT_GE(skipped, 0);
  // In the tick it passed the lamp over it took the next: a walk to it stands at its program
  // position, unless the lamp was the tour's last.
  if (skipped + 1 < static_cast<int>(lamplighter->lightTour.size())) EXPECT_EQ(codeThen, 10);
  EXPECT_EQ(LitCount(lamps), 0);
  // Only the three it put out come back: the other was none of its doing.
  int back = 0;
  Ticks(6000, [&](int) {
    back = LitCount(lamps);
    return back < 3;
  });
  EXPECT_EQ(back, 3);
  // Nor does it later: the lamp stays out through the next night and morning.
  Ticks(3000, [&](int) {
    EXPECT_FALSE(Lit(out));
    return !Lit(out);
  });
}

TEST_F(GameScripts, TheLoafTheLamplighterEatsIsPutBack) {
  SetCallRecording(false);
  const sample::TSampleNamedPoint* bed = sample::FindSampleNamedPoint("bed");
  const std::vector<TAddress> loaves = ObjectsNear(sample::kTypeFood, bed->X(), bed->Y(), 10 * 64);
  ASSERT_EQ(loaves.size(), 1u);
  const TAddress loaf = loaves[0];
  // The food nearest to the loaf's place, if it lies there.
  auto there = [&] {
    int x = 0, y = 0, slot = 0;
    return gMap->FindNearestObjectWith(loaf.x, loaf.y, &x, &y, &slot, 1u << kAttrFood) && std::abs(x - loaf.x) < 64 &&
           std::abs(y - loaf.y) < 64;
  };
  ASSERT_TRUE(there());
  int eatenAt = -1, backAt = -1;
  Ticks(12 * 1800, [&](int tick) {
    if (eatenAt < 0 && !there()) eatenAt = tick;
    if (eatenAt >= 0 && there()) backAt = tick;
    return backAt < 0;
  });
  ASSERT_GE(eatenAt, 0) << "the lamplighter ate it";
  ASSERT_GE(backAt, 0) << "and its retouch made it again";
  // Two to five hours of 1800 ticks later, and the walk there.
  EXPECT_GE(backAt - eatenAt, 2 * 1800);
  EXPECT_LE(backAt - eatenAt, 6 * 1800);
}

TEST_F(GameScripts, FoodThatStaysWhenUsedIsEatenWhereItLiesAndNotPutBack) {
  SetCallRecording(false);
  // The hut's loaf on the table beside the jug stays when used; the one by the bed is eaten up.
  const std::vector<TAddress> jugs = ObjectsNear(sample::kTypeJug, 0, 0, 1 << 20);
  ASSERT_EQ(jugs.size(), 1u);
  const std::vector<TAddress> loaves = ObjectsNear(sample::kTypeFood, jugs[0].x, jugs[0].y, 48);
  ASSERT_EQ(loaves.size(), 1u);
  const TAddress loaf = loaves[0];
  ASSERT_FALSE(gMap->GetObjectMaskAt(loaf.x, loaf.y, loaf.slot) & (1u << kAttrDisappears));
  CNpc* lamplighter = Npc(sample::kSampleLamplighter);
  uint16_t line[8] = {};
  const std::string text = "eat food at " + std::to_string(loaf.x) + "," + std::to_string(loaf.y) + "," +
                           std::to_string(loaf.slot) + " and mark for retouch id 0";
  const int words = CompileNpcLine(lamplighter, text.c_str(), line);
  ASSERT_GT(words, 0);
  const uint16_t wait[] = {4, 30000, 0};
  std::vector<uint16_t> program(line, line + words);
  program.insert(program.end(), wait, wait + 3);
  lamplighter->SetProgram(program.data(), static_cast<int>(program.size()));
  auto filed = [] {
    int n = 0;
    for (int i = 0; i < gRetoucher->GetCount(); ++i) n += !gRetoucher->GetRetouch(i)->free;
    return n;
  };
  const int retouches = filed();
  lamplighter->stats.hitpoints = 1;
  Ticks(5);
  EXPECT_GT(lamplighter->stats.hitpoints, 1) << "it fed";
  EXPECT_TRUE(gMap->GetObjectMaskAt(loaf.x, loaf.y, loaf.slot) & (1u << kAttrFood)) << "and the loaf lies there";
  EXPECT_EQ(filed(), retouches) << "nothing to put back";
  EXPECT_EQ(ObjectsNear(sample::kTypeFood, loaf.x, loaf.y, 48).size(), 1u);
}

}  // namespace
