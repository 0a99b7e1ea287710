// Sprite sorter: draw orders and attached entries, the order of overlapping boxes, cycles, the
// lists after a pass, the lights handed over, the pick list, and the finished frame in which
// the nearer of two overlapping sprites is on top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug_log.h"
#include "render/light_manager.h"
#include "render/sprite_sorter.h"
#include "tests/render/scene_support.h"

namespace {

using scenetest::Box;
using scenetest::TCubes;
using scenetest::TEngineScene;

struct TSorterScene {
  TEngineScene scene{320, 240};
  TCubes cubes;
  CSpriteSorter sorter{scene.engine.get(), cubes.Get()};
  TSorterScene() {
    ResetLogsForTest();
    scene.engine->BeginFrame(0, 0);
  }
  // The object ids in the order the cache received them, with their draw orders.
  std::vector<std::pair<int, int>> Submitted() const {
    std::vector<std::pair<int, int>> out;
    const CSpriteCache* cache = scene.engine->GetSpriteCache();
    for (int i = 0; i < cache->GetRequestCount(); ++i)
      out.push_back({cache->GetRequestKey(i).id, cache->GetRequest(i).drawOrder});
    return out;
  }
};

TEST(SpriteSorter, SeparateSpritesGoInIndexOrderAndAttachedOnesJustAfterTheirParent) {
  TSorterScene s;
  TRleSpritePtr a = Box(20, 20, 0xFFFF);
  s.sorter.AddSprite(a.get(), 10, 10, -1, 0, nullptr, 1, 0);
  TSortSprite* second = s.sorter.AddSprite(a.get(), 100, 10, -1, 0, nullptr, 2, 0);
  s.sorter.AddSprite(a.get(), 100, 10, -1, 0, second, 3, 0);
  EXPECT_EQ(s.sorter.GetMainCount(), 2);
  EXPECT_EQ(s.sorter.GetAttachedCount(), 1);
  sortspr(&s.sorter);
  // The back-most entry has the largest order; the attached entry is two below its parent.
  EXPECT_EQ(s.Submitted(), (std::vector<std::pair<int, int>>{{1, 22}, {2, 14}, {3, 12}}));
  // The lists are empty afterwards and keep their room.
  EXPECT_EQ(s.sorter.GetMainCount(), 0);
  EXPECT_EQ(s.sorter.GetAttachedCount(), 0);
  EXPECT_EQ(s.sorter.GetCapacity(), CSpriteSorter::kGrowth);
  // A lone entry is submitted as it is.
  s.scene.engine->BeginFrame(0, 0);
  s.sorter.AddSprite(a.get(), 10, 10, -1, 0, nullptr, 4, 0);
  sortspr(&s.sorter);
  EXPECT_EQ(s.Submitted(), (std::vector<std::pair<int, int>>{{4, 14}}));
}

TEST(SpriteSorter, OverlappingBoxesGoBackToFrontByTheirCubes) {
  struct TCase {
    const char* name;
    std::vector<std::vector<int>> cubes;  // z, height, x, y per entry, in insertion order
    std::vector<int> want;                // ids (1-based insertion index) back to front
  };
  const TCase cases[] = {
      {"stacked: the higher one is in front", {{40, 10, 0, 50}, {0, 10, 0, 50}}, {2, 1}},
      {"the lower one on the map comes after", {{0, 10, 100, 100}, {0, 10, 50, 50}}, {2, 1}},
      {"three in a row", {{60, 10, 0, 9}, {0, 10, 0, 9}, {30, 10, 0, 9}}, {2, 3, 1}},
      {"a mutual pair keeps index order", {{0, 10, 0, 0}, {0, 10, 0, 0}}, {1, 2}},
  };
  for (const TCase& c : cases) {
    TSorterScene s;
    TRleSpritePtr a = Box(30, 30, 0xFFFF);
    for (size_t i = 0; i < c.cubes.size(); ++i) {
      const auto& q = c.cubes[i];
      s.sorter.AddSprite(a.get(), 10 + static_cast<int>(i) * 5, 10,
                         s.cubes.Add(q[0], q[1], q[2], q[3]), 0, nullptr, static_cast<int>(i) + 1,
                         0);
    }
    sortspr(&s.sorter);
    std::vector<int> got;
    for (auto [id, order] : s.Submitted()) got.push_back(id);
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_TRUE(DebugLogLines().empty()) << c.name;
  }
}

TEST(SpriteSorter, ACycleOfThreeIsLoggedOnceAndAllOfItIsDrawn) {
  TSorterScene s;
  TRleSpritePtr a = Box(30, 30, 0xFFFF);
  // Each lies behind the next by the cubes' order test: a, b, c, a.
  const int ca = s.cubes.Add(30, 50, -48, 64, 8, 64);
  const int cb = s.cubes.Add(30, 10, 48, 32, 0, 64);
  const int cc = s.cubes.Add(60, 10, -76, 64, 64, 20);
  ASSERT_EQ(s.cubes.Get()->CompareDepth(ca, cb), 0);
  ASSERT_EQ(s.cubes.Get()->CompareDepth(cb, cc), 0);
  ASSERT_EQ(s.cubes.Get()->CompareDepth(cc, ca), 0);
  TSortSprite* first = s.sorter.AddSprite(a.get(), 10, 10, ca, 0, nullptr, 1, 0);
  s.sorter.AddSprite(a.get(), 12, 12, cb, 0, nullptr, 2, 0);
  s.sorter.AddSprite(a.get(), 14, 14, cc, 0, nullptr, 3, 0);
  s.sorter.AddSprite(a.get(), 200, 100, -1, 0, nullptr, 4, 0);  // apart from the cycle
  s.sorter.AddSprite(a.get(), 10, 10, -1, 0, first, 5, 0);
  sortspr(&s.sorter);
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{"Loop overflow in sortspr"});
  EXPECT_EQ(s.Submitted(),
            (std::vector<std::pair<int, int>>{{4, 38}, {1, 30}, {5, 28}, {2, 22}, {3, 14}}));
}

TEST(SpriteSorter, LightsOfTheEntriesAreHandedOverUpToThirtyTwo) {
  TSorterScene s;
  TRleSpritePtr a = Box(4, 4, 0xFFFF);
  for (int i = 0; i < 40; ++i) {
    TSortSprite* e = s.sorter.AddSprite(a.get(), 5 * i, 0, -1, 0, nullptr, i + 1, 0);
    e->hasLight = 1;
    e->light.outerRadius = 100;
  }
  sortspr(&s.sorter);
  CLightManager* lights = s.scene.engine->GetLightManager();
  int used = 0;
  for (int i = 0; i < lights->GetSlotCount(); ++i) used += lights->IsSlotUsed(i) ? 1 : 0;
  EXPECT_EQ(used, CSpriteSorter::kMaxLights);
}

TEST(SpriteSorter, ThePickListHoldsWhatIsUnderThePointerFrontFirst) {
  TSorterScene s;
  TRleSpritePtr solid = Box(40, 40, 0xFFFF), ring = Box(40, 40, 0xFFFF, true);
  const int back = s.cubes.Add(0, 10, 0, 50), front = s.cubes.Add(40, 10, 0, 50);
  s.sorter.SetPickRect(30, 30);
  TSortSprite* e = s.sorter.AddSprite(solid.get(), 20, 20, front, 0, nullptr, 11, 0);
  e->pickKind = kPickCharacter;
  e = s.sorter.AddSprite(solid.get(), 10, 10, back, 0, nullptr, 12, 0);
  e->pickKind = kPickObject;
  // A ring whose hole is under the pointer, and a sprite that lists nothing.
  e = s.sorter.AddSprite(ring.get(), 10, 10, -1, 0, nullptr, 13, 0);
  e->pickKind = kPickObject;
  s.sorter.AddSprite(solid.get(), 10, 10, -1, 0, nullptr, 14, 0);
  sortspr(&s.sorter);
  ASSERT_EQ(s.sorter.GetPickCount(), 2);
  EXPECT_EQ(s.sorter.GetPick(0).id, 11);
  EXPECT_EQ(s.sorter.GetPick(0).kind, kPickCharacter);
  EXPECT_EQ(s.sorter.GetPick(1).id, 12);
  // At most 32 hits, the front-most.
  s.scene.engine->BeginFrame(0, 0);
  for (int i = 0; i < 40; ++i) {
    e = s.sorter.AddSprite(solid.get(), 20, 20, s.cubes.Add(i * 20, 10, 0, 50), 0, nullptr, 100 + i,
                           0);
    e->pickKind = kPickObject;
  }
  sortspr(&s.sorter);
  ASSERT_EQ(s.sorter.GetPickCount(), CSpriteSorter::kMaxPicks);
  EXPECT_EQ(s.sorter.GetPick(0).id, 139);
  EXPECT_EQ(s.sorter.GetPick(31).id, 108);
  // Without a pick rectangle nothing is listed.
  s.sorter.ClearPickRect();
  s.sorter.AddSprite(solid.get(), 20, 20, -1, 0, nullptr, 1, 0)->pickKind = kPickObject;
  sortspr(&s.sorter);
  EXPECT_EQ(s.sorter.GetPickCount(), 0);
}

TEST(SpriteSorter, InTheFinishedFrameTheNearerOfTwoOverlappingSpritesIsOnTop) {
  for (bool nearerFirst : {true, false}) {
    TSorterScene s;
    s.scene.engine->GetLightManager()->SetAmbientMode(kAmbientFull);
    TRleSpritePtr red = Box(40, 40, 0x7C00), blue = Box(40, 40, 0x001F);
    // The red one stands further down the map, nearer the viewer.
    const int nearCube = s.cubes.Add(0, 10, 100, 100), farCube = s.cubes.Add(0, 10, 50, 50);
    if (nearerFirst) {
      s.sorter.AddSprite(red.get(), 30, 30, nearCube, 0, nullptr, 1, 0);
      s.sorter.AddSprite(blue.get(), 10, 10, farCube, 0, nullptr, 2, 0);
    } else {
      s.sorter.AddSprite(blue.get(), 10, 10, farCube, 0, nullptr, 2, 0);
      s.sorter.AddSprite(red.get(), 30, 30, nearCube, 0, nullptr, 1, 0);
    }
    sortspr(&s.sorter);
    s.scene.engine->Update();
    std::vector<uint16_t> frame(320 * 240);
    uint8_t* pixels = reinterpret_cast<uint8_t*>(frame.data());
    s.scene.engine->Draw(&pixels, 640);
    const uint16_t overlap = frame[40 * 320 + 40];
    EXPECT_NE(overlap & 0x7C00, 0) << nearerFirst;
    EXPECT_EQ(overlap & 0x001F, 0) << nearerFirst;
    EXPECT_NE(frame[15 * 320 + 15] & 0x001F, 0);  // the far one shows where it is alone
  }
}

}  // namespace
