// The map's drawing on the sample world: the daylight of the hours, the light grid pushed for
// every visible cell (empty ones too), the live objects handed to the sorter, the highlight
// applied once a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/call_log.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "core/time_manager.h"
#include "effects/effect_processor.h"
#include "render/debug_draw.h"
#include "render/light_grid.h"
#include "render/light_manager.h"
#include "render/sprite_engine.h"
#include "render/sprite_sorter.h"
#include "sample/sample_map.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"
#include "tests/world/sample_managers.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace {

TEST(Daylight, FollowsTheHours) {
  const int tph = 1800;
  struct Case {
    int hour;
    int ticksLeft;
    float daylight;
  } cases[] = {
      {8, 1, 0.0f},         {9, tph, 0.0f},
      {9, tph / 2, 0.35f},  {9, 1, 0.7f * (1.0f - 1.0f / tph)},
      {10, tph, 0.7f},      {14, 3, 0.7f},
      {18, 1, 0.7f},        {19, tph, 0.7f},
      {19, tph / 2, 0.35f}, {19, 1, 0.7f / tph},
      {20, tph, 0.0f},      {23, 5, 0.0f},
      {0, tph, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DaylightAt(c.hour, c.ticksLeft, tph), c.daylight, 1e-6)
        << c.hour << " " << c.ticksLeft;
  // Rates a peer sent may be nonsense.
  EXPECT_EQ(DaylightAt(9, 5, 0), 0.7f);
}

class MapDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::PutSampleWorld());
    testsupport::MakeSampleWorldManagers(images_, cubes_, animations_, objects_, grid_);
    engine_ = std::make_unique<CSpriteEngine>(640, 480, 1, nullptr);
    sorter_ = std::make_unique<CSpriteSorter>(engine_.get(), cubes_.get());
    map_ = std::make_unique<CMap>("world.000", 64, 64, images_.get(), engine_.get(), objects_.get(),
                                  cubes_.get(), sorter_.get(), nullptr, grid_.get());
    objects_->SetMap(map_.get());
    clock_ = std::make_unique<CTimeManager>(0);
    clock_->SetRates(1800, 10, 10);
    gTimeManager = clock_.get();
  }
  void TearDown() override {
    gTimeManager = nullptr;
    SetCallRecording(false);
  }
  // The view's top-left at world (x, y), the window around it.
  void ViewAt(int x, int y) {
    map_->SetView(x - 1728, y - 1808);
    viewX_ = x - map_->GetWindowX();
    viewY_ = y - map_->GetWindowY();
  }
  void SetHour(int hour, int ticksLeft) {
    clock_->SetHour(hour);
    while (clock_->GetTicksLeft() > ticksLeft) clock_->Tick();
  }
  // The grid value the map should have pushed for the screen cell (column, row).
  float Expected(int column, int row, float daylight) {
    const TWindowCell* cell = map_->GetCachedCellAt(viewX_ + column * 64, viewY_ + row * 64);
    return cell && (cell->cell.flags & kCellDaylight) ? daylight : 0.0f;
  }

  // The type's picture a live object is drawn with (the map has no animations here).
  const TRleSprite* ObjectPictureOf(const TObject& object) {
    const TPictureDescriptor* picture = images_->GetPicture(0, object.pictureSlot);
    return picture ? picture->image : nullptr;
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<CImageManager> images_;
  std::unique_ptr<CCubeManager> cubes_;
  std::unique_ptr<CAnimationManager> animations_;
  std::unique_ptr<CObjectManager> objects_;
  std::unique_ptr<CCellManager> grid_;
  std::unique_ptr<CSpriteEngine> engine_;
  std::unique_ptr<CSpriteSorter> sorter_;
  std::unique_ptr<CMap> map_;
  std::unique_ptr<CTimeManager> clock_;
  int viewX_ = 0, viewY_ = 0;
};

TEST_F(MapDraw, TheLightGridGetsTheDaylightOfItsCellsAndOneCellMore) {
  // The island's shore: water (daylight cells) and land in view, at noon and at night.
  ViewAt((sample::kIslandColumn - 4) * 64, (sample::kIslandRow - 2) * 64);
  for (int hour : {12, 2}) {
    SetHour(hour, 900);
    map_->DrawTiles(viewX_, viewY_);
    const float d = hour == 12 ? 0.7f : 0.0f;
    EXPECT_EQ(map_->GetDaylight(), d);
    const CLightGrid* grid = engine_->GetLightGrid();
    int lit = 0;
    // With the view on whole cells the grid's last column and row are not pushed.
    for (int r = 0; r < grid->GetRows() - grid->GetExtraRowFlag(); ++r)
      for (int c = 0; c < grid->GetColumns() - grid->GetExtraColumnFlag(); ++c) {
        ASSERT_EQ(grid->GetCell(c, r), Expected(c, r, d)) << hour << ": " << c << "," << r;
        lit += grid->GetCell(c, r) > 0;
      }
    if (hour == 12) {
      EXPECT_GT(lit, 0);
    }
  }
}

TEST_F(MapDraw, EmptyCellsDrawNothingButStillPushTheirLight) {
  // Far from the island every cell is empty.
  ViewAt(20000, 40000);
  SetHour(12, 900);
  // A grid filled before, so that the pushes show.
  CLightGrid* grid = engine_->GetLightGrid();
  grid->Scroll(0, 0);
  for (int i = 0; i < grid->GetRows() * grid->GetColumns(); ++i) grid->PushCell(1.0f);
  map_->DrawTiles(viewX_, viewY_);
  EXPECT_EQ(map_->GetDaylight(), 0.7f);
  for (int r = 0; r < grid->GetRows() - grid->GetExtraRowFlag(); ++r)
    for (int c = 0; c < grid->GetColumns() - grid->GetExtraColumnFlag(); ++c)
      ASSERT_EQ(grid->GetCell(c, r), 0.0f);
}

TEST_F(MapDraw, SmallDaylightChangesInTheTwilightHoursAreHeld) {
  ViewAt(sample::kSampleStart.x - 320, sample::kSampleStart.y - 240);
  SetHour(9, 900);
  map_->DrawTiles(viewX_, viewY_);
  const float first = map_->GetDaylight();
  EXPECT_NEAR(first, 0.35f, 1e-6);
  clock_->Tick();  // 0.7 / 1800 more: below the step, held
  map_->DrawTiles(viewX_, viewY_);
  EXPECT_EQ(map_->GetDaylight(), first);
  clock_->Tick();  // twice that: taken
  map_->DrawTiles(viewX_, viewY_);
  EXPECT_NEAR(map_->GetDaylight(), DaylightAt(9, clock_->GetTicksLeft(), 1800), 1e-6);
  // A change of exactly the step is held too: at hour 19 with 1000 ticks an hour, 6 ticks left
  // give 0.0042 and 5 give 0.0035.
  clock_->SetRates(1000, 10, 10);
  SetHour(19, 6);
  map_->DrawTiles(viewX_, viewY_);
  const float six = map_->GetDaylight();
  EXPECT_EQ(six, DaylightAt(19, 6, 1000));
  ASSERT_EQ(six - DaylightAt(19, 5, 1000), 0.0007f);
  clock_->Tick();
  ASSERT_EQ(clock_->GetTicksLeft(), 5);
  map_->DrawTiles(viewX_, viewY_);
  EXPECT_EQ(map_->GetDaylight(), six);
}

TEST_F(MapDraw, TheLiveObjectsInViewGoToTheSorter) {
  ViewAt(sample::kSampleStart.x - 320, sample::kSampleStart.y - 240);
  ASSERT_GT(objects_->GetObjectCount(), 0);
  map_->DrawTiles(viewX_, viewY_);
  map_->DrawObjects(viewX_, viewY_, nullptr);
  const int near = sorter_->GetMainCount();
  EXPECT_GT(near, 0);
  EXPECT_LT(near, objects_->GetObjectCount() + 1);
  // An effect processor with nothing filed answers null: the plain pictures are drawn.
  sortspr(sorter_.get());
  CEffectProcessor effects;
  map_->DrawObjects(viewX_, viewY_, &effects);
  EXPECT_EQ(sorter_->GetMainCount(), near);
  // Far away nothing of the island is in view.
  sortspr(sorter_.get());
  ViewAt(20000, 40000);
  map_->DrawTiles(viewX_, viewY_);
  map_->DrawObjects(viewX_, viewY_, nullptr);
  EXPECT_EQ(sorter_->GetMainCount(), 0);
}

// A torch's light stands where the torch is drawn: the ground at its foot takes the torch's
// colour, the ground far from every torch does not.
TEST_F(MapDraw, TheTorchesLightTheGroundAtTheirFeet) {
  const OptionsRecord saved = gOptions;
  gOptions.objectsEmitLight = 1;
  ViewAt(sample::kSampleStart.x - 320, sample::kSampleStart.y - 240);
  CLightManager* lights = engine_->GetLightManager();
  lights->SetAmbientMode(kAmbientColour);
  lights->SetAmbient(0.1f, 0.1f, 0.1f);
  map_->DrawTiles(viewX_, viewY_);
  map_->DrawObjects(viewX_, viewY_, nullptr);
  lights->EnableAll();
  auto groundAt = [&](int sx, int sy) {
    TLightSample sample;
    const int h = gViewCentreY - sy;
    lights->ApplyLights({sx - gViewCentreX - h, 0, 2 * h}, 0, sample, 0);
    return sample;
  };
  const TLightSample dark = groundAt(0, 479);  // the path's end, far from the torches
  int torches = 0;
  for (int i = 0; i < objects_->GetObjectCount(); ++i) {
    const TObject* torch = objects_->GetObject(i);
    const int sx = torch->x - viewX_, sy = torch->y - viewY_;
    if (torch->type != sample::kTypeTorch || sx < 0 || sx >= 640 || sy < 0 || sy >= 480) continue;
    ++torches;
    const TLightSample lit = groundAt(sx, sy);
    EXPECT_GT(lit.red, dark.red + 8) << "torch at " << sx << ", " << sy;
    EXPECT_GT(lit.red, lit.blue);  // the torch fire's colour
  }
  EXPECT_GE(torches, 2);
  gOptions = saved;
}

TEST_F(MapDraw, EveryLiveObjectOnTheScreenGetsAKeyedSpriteNode) {
  ViewAt(sample::kSampleStart.x - 320, sample::kSampleStart.y - 240);
  CEffectProcessor effects;
  const auto nodes = map_->MakeObjectSpriteNodes(viewX_, viewY_, &effects);
  ASSERT_FALSE(nodes.empty());
  EXPECT_LE(nodes.size(), size_t(objects_->GetObjectCount()));
  for (const auto& node : nodes) {
    const TObject* object = objects_->GetObject(node.object);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(node.key.kind, 101);
    EXPECT_EQ(node.key.id, object->record + 1000);
    EXPECT_EQ(node.key.a, -1);
    EXPECT_EQ(node.key.b, -1);
    ASSERT_NE(node.picture, nullptr);  // the plain picture: nothing is filed under the key
    EXPECT_EQ(node.picture, ObjectPictureOf(*object));
    EXPECT_EQ(node.x, object->drawnX - viewX_);
    EXPECT_EQ(node.y, object->drawnY - viewY_);
    EXPECT_TRUE(node.x < 640 && node.x + node.picture->Width() > 0 && node.y < 480 &&
                node.y + node.picture->Height() > 0);
  }
  // Far away no object of the island is on the screen.
  ViewAt(20000, 40000);
  EXPECT_TRUE(map_->MakeObjectSpriteNodes(viewX_, viewY_, &effects).empty());
}

TEST_F(MapDraw, AHighlightIsAppliedOnceAFrame) {
  ViewAt(sample::kSampleStart.x - 320, sample::kSampleStart.y - 240);
  ASSERT_GE(objects_->GetObjectCount(), 2);
  CEffectProcessor effects;
  SetCallRecording(true);
  ClearRecordedCalls();
  map_->DrawObjects(viewX_, viewY_, &effects);
  map_->DrawHighlight(&effects, 0, 0, 0);
  map_->DrawHighlight(&effects, 1, 0, 0);  // the same frame: nothing
  auto count = [](const char* call) {
    int n = 0;
    for (const std::string& c : RecordedCalls()) n += c.rfind(call, 0) == 0;
    return n;
  };
  EXPECT_EQ(count("CEffectProcessor::AddRing"), 1);
  EXPECT_EQ(count("CEffectProcessor::RemoveEffects"), 0);
  // The next frame another object: the first one's ring goes first.
  map_->DrawObjects(viewX_, viewY_, &effects);
  map_->DrawHighlight(&effects, 1, 0, 0);
  EXPECT_EQ(count("CEffectProcessor::AddRing"), 2);
  EXPECT_EQ(count("CEffectProcessor::RemoveEffects"), 1);
  // The same object again, without the flag: it stays.
  map_->DrawObjects(viewX_, viewY_, &effects);
  map_->DrawHighlight(&effects, 1, 0, 0);
  EXPECT_EQ(count("CEffectProcessor::AddRing"), 2);
  EXPECT_EQ(count("CEffectProcessor::RemoveEffects"), 1);
}

}  // namespace
