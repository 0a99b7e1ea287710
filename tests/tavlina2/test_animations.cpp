// Animations on the sample folder: the animation under edit (70 frames, its cells, its edits),
// the animation lists' strip (slots, scrolling, ticks, edits), animations that cannot be
// loaded, and the pictures an animation's frames give up.
#include <gtest/gtest.h>

#include "tests/support/file_text.h"
#include "tests/tavlina2/art_folder.h"
#include "tools/tavlina2/animation_list.h"
#include "tools/tavlina2/one_animation_edit.h"

namespace tavlina2 {
namespace {

using testsupport::Put;
using testsupport::Slurp;

class AnimationTest : public test::ArtFolder {
 protected:
  void SetUp() override {
    test::ArtFolder::SetUp();
    pictures_ = std::make_unique<CIconListSet>();
    animations_ = std::make_unique<CAnimationListSet>(*pictures_);
    ASSERT_EQ(animations_->Count(), 2);
  }
  std::unique_ptr<CIconListSet> pictures_;
  std::unique_ptr<CAnimationListSet> animations_;
};

lists::TFrame Frame(int32_t index) { return lists::TFrame{index, 1, 2, 48, 64, 3, 4}; }

TEST_F(AnimationTest, TheAnimationUnderEdit) {
  CIconList* knight = pictures_->GetList(0);
  COneAnimationEdit animation(lists::TAnimationIndex{}, {}, knight, 0x00FF00);
  for (int k = 0; k < 70; ++k) ASSERT_TRUE(animation.AddFrame(Frame(k % 24)));
  EXPECT_FALSE(animation.AddFrame(Frame(0)));
  EXPECT_FALSE(animation.InsertFrame(0, Frame(0)));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Sorry: Animation is maxed out", "Sorry: Animation is maxed out"}));
  EXPECT_TRUE(animation.Unsaved());
  // Cells: frame 10 starts the second row; p = count is the place after the last.
  EXPECT_EQ(animation.FrameAt(0, 64), 10);
  EXPECT_EQ(animation.FrameAt(639, 479), -1);
  EXPECT_EQ(animation.FrameAt(639, 447), 69);
  EXPECT_EQ(animation.FrameAt(640, 0), -1);
  COneAnimationEdit five(lists::TAnimationIndex{}, {Frame(0), Frame(1), Frame(2), Frame(3), Frame(4)}, knight, 0);
  EXPECT_FALSE(five.Unsaved());
  EXPECT_EQ(five.FrameAt(5 * 64, 0), 5);
  EXPECT_EQ(five.FrameAt(6 * 64, 0), -1);
  TIcon icon3;
  knight->ReadIcon(3, icon3);
  ASSERT_TRUE(five.DeleteFrame(2));
  ASSERT_EQ(five.FrameCount(), 4);
  EXPECT_EQ(five.Frames()[2].index, 3);
  EXPECT_EQ(five.Icon(2), icon3);
  ASSERT_TRUE(five.InsertFrame(4, Frame(9)));  // insert after the last appends
  EXPECT_EQ(five.Frames()[4].index, 9);
  ASSERT_TRUE(five.SetFrame(0, lists::TFrame{23, 7, 7, 7, 7, 7, 7}));
  EXPECT_EQ(five.Frames()[0], (lists::TFrame{0, 7, 7, 7, 7, 7, 7}));
  EXPECT_EQ(five.GetFrame(5), nullptr);
  // The grid: frame 1's icon in the second cell.
  std::vector<uint16_t> layout = five.Layout();
  TIcon icon1;
  knight->ReadIcon(1, icon1);
  EXPECT_EQ(layout[10 * 640 + 64 + 20], icon1[10 * 64 + 20]);
  EXPECT_FALSE(five.RedrawDue());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: COneAnimEdit::GetFrame out of bound"});
  // A frame naming a picture the list does not hold.
  COneAnimationEdit outside(lists::TAnimationIndex{}, {Frame(24)}, knight, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Aborting: COneAnimEd:Tried to load outside iconlist"});
}

TEST_F(AnimationTest, TheStripOfPlayingAnimations) {
  CAnimationList& walks = *animations_->GetList(0);
  ASSERT_EQ(walks.Count(), 3);
  EXPECT_EQ(walks.SlotCount(), 3);
  walks.Scroll(5);
  EXPECT_EQ(walks.FirstShown(), 0);
  EXPECT_EQ(walks.Slot(1).FrameCount(), 8);
  EXPECT_EQ(walks.Slot(1).Frames()[0].index, 8);
  // Ticks come every 80 ms of the clock, whatever the number of draws.
  walks.Advance(1000);
  walks.Advance(1079);
  EXPECT_EQ(walks.Tick(), 0u);
  walks.Advance(1080);
  walks.Advance(1400);
  EXPECT_EQ(walks.Tick(), 5u);
  TIcon frame5;
  pictures_->GetList(0)->ReadIcon(5, frame5);
  EXPECT_EQ(walks.Slot(0).IconAt(walks.Tick()), frame5);
  // Slots of 64 every 68 pixels; the gap counts with the slot before.
  struct Case {
    int x, y, slot;
  } cases[] = {{0, 0, 0}, {66, 5, 0}, {68, 5, 1}, {675, 63, 9}, {676, 0, -1}, {5, 64, -1}};
  for (const Case& c : cases) EXPECT_EQ(walks.SlotAt(c.x, c.y), c.slot) << c.x;

  // Insert after the last appends; replace at the count appends; delete.
  CAnimation standing = walks.Slot(2);
  ASSERT_TRUE(walks.Insert(3, standing));
  ASSERT_TRUE(walks.Replace(4, walks.Slot(0)));
  ASSERT_EQ(walks.Count(), 5);
  EXPECT_EQ(walks.Slot(3).Frames()[0].index, 16);
  EXPECT_EQ(walks.Slot(4).Frames()[0].index, 0);
  EXPECT_EQ(Slurp("walks.bin").size(), 5u * 8u * 28u);
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(walks.Insert(0, standing));
  ASSERT_EQ(walks.Count(), 15);
  walks.Scroll(100);
  EXPECT_EQ(walks.FirstShown(), 5);
  walks.Scroll(-100);
  EXPECT_EQ(walks.FirstShown(), 0);
  walks.Scroll(7);
  ASSERT_TRUE(walks.Delete(14));
  EXPECT_EQ(walks.FirstShown(), 4);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AnimationTest, AnimationsThatCannotBeLoadedAreBlack) {
  CAnimationList& walks = *animations_->GetList(0);
  // Animation 1 names a list that is not there, animation 2 claims 71 frames.
  std::string index = Slurp("walks.idx");
  index[44] = 9;
  index[88 + 4] = 71;
  Put("walks.idx", index);
  CAnimationListSet reread(*pictures_);
  CAnimationList& damaged = *reread.GetList(0);
  EXPECT_FALSE(damaged.Slot(0).Black());
  EXPECT_TRUE(damaged.Slot(1).Black());
  EXPECT_TRUE(damaged.Slot(2).Black());
  EXPECT_EQ(damaged.Slot(2).FrameCount(), 0);
  EXPECT_EQ(damaged.Slot(1).IconAt(3), TIcon{});
  // A frame past a list of pictures clips to its last, with the box.
  CAnimation clipped;
  clipped.Begin(0, pictures_->GetList(0));
  clipped.AddFrame(Frame(30));
  clipped.SetHotFrame(-2);
  EXPECT_EQ(clipped.Frames()[0].index, 23);
  EXPECT_EQ(clipped.Record().hotFrame, 0);
  // On the empty list nothing clips: the animation is black.
  CAnimation empty;
  empty.Begin(2, pictures_->GetList(2));
  empty.AddFrame(Frame(3));
  EXPECT_TRUE(empty.Black());
  EXPECT_EQ(empty.Frames()[0].index, 3);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Clipping: Added frame outside list (30)",
                                               "Warning: Tried to set hotframe outside list, clipping"}));
  (void)walks;
}

TEST(AnimationFrames, PicturesToDelete) {
  std::vector<lists::TFrame> frames;
  for (int32_t index : {5, 3, 8, 5}) frames.push_back(lists::TFrame{index, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(FramePicturesToDelete(frames), (std::vector<int>{3, 4, 6}));
  EXPECT_TRUE(FramePicturesToDelete({}).empty());
}

}  // namespace
}  // namespace tavlina2
