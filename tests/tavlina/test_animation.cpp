// The first editor's animations: cells of the animation mode, the animation pair's column layout
// and its operations, the strips, the animation window's steps on a virtual clock, and the runner.
#include "platform/clock.h"
#include "tests/tavlina/editor_fixture.h"
#include "tools/tavlina/popups.h"

namespace tavlina {
namespace {

using testsupport::Put;
using testsupport::Slurp;

// Drives the editor through window messages and script runs, then compares the frames in memory,
// the records and columns read back from disk, and the boxes shown. Index files that a test alters
// are written before Start, because the editor loads them there. A new animation is built in
// animation mode; storing, viewing and deleting go through the animation list mode, where a click
// on a strip slot acts on a stored animation instead of a picture. Tests that need time install a
// virtual clock before Start and remove it at the end, since that clock lives on the test's own
// stack.
std::vector<int32_t> Indices(const TAnimation& a) {
  std::vector<int32_t> out;
  for (const lists::TFrame& f : a.frames) out.push_back(f.index);
  return out;
}

// Reads the file afresh at each call, so the result shows what has reached the disk and not what
// the editor holds in memory. The count is the file size divided by the record size: an empty file
// gives an empty vector, and a partial record at the end would be dropped.
std::vector<lists::TAnimationIndex> AnimIdx() {
  std::string bytes = Slurp("anim.idx");
  std::vector<lists::TAnimationIndex> records(bytes.size() / lists::kIndexRecordBytes);
  for (size_t k = 0; k < records.size(); ++k) {
    lists::DecodeAnimationIndex(reinterpret_cast<const uint8_t*>(bytes.data()) + k * lists::kIndexRecordBytes, records[k]);
  }
  return records;
}

// Build needs Start to have run, since it sends its commands to the editor's window and asks the
// editor which picture its strip shows first.
class AnimationTest : public EditorTest {
 protected:
  // Frames of the given pictures of the current list, built in animation mode.
  void Build(const std::vector<int>& pictures) {
    Command(kCmdEditAnimation);
    SetOperation(kOpInsertBefore);
    for (size_t k = 0; k < pictures.size(); ++k) {
      // Home puts the strip back at picture 0, then each Page Down moves it on by 10. The strip
      // stops at its last full page, so the slot is counted from FirstPicture and not taken as the
      // picture modulo 10: with 24 pictures, number 23 takes two Page Downs, the strip stands at
      // 14, and the slot is 9.
      Key(plat::kVkHome);
      for (int skip = pictures[k] / 10; skip > 0; --skip) Key(plat::kVkNext);
      ClickSlot(pictures[k] - editor_->FirstPicture());
      // Cells are 65 pixels apart, ten to a row, and the 5 moves the click inside the cell: k = 12
      // gives x 135, y 70. Cell k is the one just past the last frame, where inserting before
      // appends, so the frames keep the order of the argument.
      DoubleClick(65 * static_cast<int>(k % 10) + 5, 65 * static_cast<int>(k / 10) + 5);
    }
  }
};

TEST_F(AnimationTest, CellOperationsAtTheirDrawnSpacing) {
  Start();
  Build({3, 5});
  EXPECT_EQ(Indices(editor_->CurrentAnimation()), (std::vector<int32_t>{3, 5}));
  // A new frame takes its size from the picture, 48 by 64, and starts with its plain and flipped
  // offsets at 0.
  EXPECT_EQ(editor_->CurrentAnimation().frames[0], (lists::TFrame{3, 0, 0, 48, 64, 0, 0}));
  struct TStep {
    int operation, picture, x, y;
    std::vector<int32_t> frames;
  };
  // Each row starts from the frames the row before it left, so rows cannot be moved or removed
  // alone. Columns come from x / 65, which makes 196 column 3. Likewise y 455 is 7 x 65, the first
  // pixel under seven rows of ten cells, the room for 70 frames.
  const TStep steps[] = {
      {kOpInsertAfter, 7, 64, 5, {3, 7, 5}},        // x 64 is cell 0
      {kOpInsertBefore, 9, 65, 64, {3, 9, 7, 5}},   // x 65 is cell 1
      {kOpReplace, 1, 3 * 65 + 1, 1, {3, 9, 7, 1}},
      {kOpDelete, 1, 65 + 30, 30, {3, 7, 1}},
      {kOpInsertBefore, 2, 3 * 65 + 2, 2, {3, 7, 1, 2}},  // the cell past the last appends
      {kOpInsertBefore, 2, 9 * 65 + 2, 2, {3, 7, 1, 2}},  // beyond it: nothing
      {kOpInsertAfter, 2, 10, 455, {3, 7, 1, 2}},         // below the cells
      {kOpDelete, 2, 4 * 65 + 2, 2, {3, 7, 1, 2}},        // no such frame
  };
  for (const TStep& s : steps) {
    SetOperation(s.operation);
    // Build leaves the strip at picture 0 for these small numbers, so slot and picture number are
    // the same here; that holds only for pictures 0 to 9.
    ClickSlot(s.picture);
    DoubleClick(s.x, s.y);
    EXPECT_EQ(Indices(editor_->CurrentAnimation()), s.frames) << s.operation << " at " << s.x << ", " << s.y;
  }
}

TEST_F(AnimationTest, FramesNeedAPictureAndRoom) {
  Start();
  Command(kCmdEditAnimation);
  SetOperation(kOpInsertBefore);
  // No picture has been picked since Start, so the click has nothing to insert and must give the
  // box instead of a frame.
  DoubleClick(5, 5);
  EXPECT_EQ(LastBox(), "Please select an icon to work with first / Error");
  ClickSlot(0);
  // The same cell serves for the whole fill: the first click appends to the empty animation, and
  // each later one inserts before frame 0 and pushes the others along.
  for (int k = 0; k < kMaxFrames; ++k) DoubleClick(5, 5);
  ASSERT_EQ(editor_->CurrentAnimation().Count(), kMaxFrames);
  // Drops the earlier error, so that LastBox can only report the click that goes over the limit.
  plat::ClearShownBoxes();
  DoubleClick(5, 5);
  EXPECT_EQ(LastBox(), "Animation is maxed out / Sorry");
  EXPECT_EQ(editor_->CurrentAnimation().Count(), kMaxFrames);
  // The right button lets go of the picked picture; -1 stands for none.
  Send(plat::kMsgRButtonDown, 5, 5);
  EXPECT_EQ(editor_->SelectedPicture(), -1);
}

// "anim.bin" holds each animation by field: n indices, n XSz, n YSz, n Dx, n Dy, n FDx, n FDy.
TEST_F(AnimationTest, StoringKeepsTheColumnLayout) {
  Start();
  // Kept to show that storing a further animation leaves the bytes of the earlier ones as they
  // were.
  const std::string data0 = Slurp("anim.bin");
  Build({3, 7});
  Command(kCmdEditAnimationList);
  SetOperation(kOpInsertAfter);
  // Slot 1 holds the last of the two stored animations, so inserting after it makes the new one
  // record 2 and puts its data at the end of the file.
  ClickSlot(1);
  std::vector<lists::TAnimationIndex> records = AnimIdx();
  ASSERT_EQ(records.size(), 3u);
  // The two earlier animations have 8 frames each at 28 bytes a frame, so the new data begins at 2
  // x 8 x 28 = 448.
  EXPECT_EQ(records[2], (lists::TAnimationIndex{0, 2, 2 * 8 * 28, 0, {}}));
  std::string tail;
  // Seven fields for two frames make 14 values of 4 bytes, 56 in all. Each field's values stand
  // together: both picture numbers, both widths, both heights, then the offsets.
  for (int32_t v : {3, 7, 48, 48, 64, 64, 0, 0, 0, 0, 0, 0, 0, 0}) {
    uint8_t w[4];
    StoreLe32(w, static_cast<uint32_t>(v));
    tail.append(reinterpret_cast<char*>(w), 4);
  }
  EXPECT_TRUE(Slurp("anim.bin") == data0 + tail);
  EXPECT_EQ(DecodeColumns(std::vector<uint8_t>(tail.begin(), tail.end()), 2),
            (std::vector<lists::TFrame>{{3, 0, 0, 48, 64, 0, 0}, {7, 0, 0, 48, 64, 0, 0}}));
  EXPECT_EQ(editor_->AnimationStrip(2).frames, 2);
  // Two frames of 64 rows each lie in one bitmap, hence 128.
  EXPECT_EQ(editor_->AnimationStrip(2).bitmap.Height(), 128);

  // Replacing the first (8 frames) by these 2 moves the later offsets by 28 x (2 - 8).
  SetOperation(kOpReplace);
  // The animation in work is still frames 3 and 7, so the same 56 bytes that were appended before
  // must now open the file.
  ClickSlot(0);
  records = AnimIdx();
  EXPECT_EQ(records[0], (lists::TAnimationIndex{0, 2, 0, 0, {}}));
  // The second animation moves from 224 to 56 and the third from 448 to 280, because 168 bytes
  // fewer lie in front of them.
  EXPECT_EQ(records[1].offset, 8 * 28 - 6 * 28);
  EXPECT_EQ(records[2].offset, 2 * 8 * 28 - 6 * 28);
  EXPECT_EQ(Slurp("anim.bin").size(), data0.size() + 2 * 28 - 6 * 28);
  EXPECT_TRUE(Slurp("anim.bin").substr(0, tail.size()) == tail);
}

TEST_F(AnimationTest, DeletingTheOnlyAnimationEmptiesBothFiles) {
  // Only the index is cut to one record. The data file keeps its full length, so the test also
  // shows that deleting the last animation empties it completely.
  Put("anim.idx", Slurp("anim.idx").substr(0, lists::kIndexRecordBytes));
  Start();
  Command(kCmdEditAnimationList);
  SetOperation(kOpDelete);
  // No answer is queued for the question, and the deletion goes ahead without one.
  ClickSlot(0);
  EXPECT_EQ(LastBox(), "About to delete animation nr.     0, are you sure ? / Attention");
  EXPECT_EQ(Slurp("anim.idx"), "");
  EXPECT_EQ(Slurp("anim.bin"), "");
  // A new editor then has to start from the two empty files and find no animations.
  editor_.reset();
  Start();
  EXPECT_TRUE(editor_->Animations().records.empty());
}

TEST_F(AnimationTest, LoadingAsksOnlyWhatItMust) {
  // The second animation names list 1; the first is of the current list.
  std::string index = Slurp("anim.idx");
  // This is the low byte of the second record's list number, the first field of a record, so the
  // animation now belongs to list 1.
  index[lists::kIndexRecordBytes] = 1;
  Put("anim.idx", index);
  Start();
  Command(kCmdEditAnimationList);
  SetOperation(kOpView);
  plat::ClearShownBoxes();
  ClickSlot(0);
  // Nothing is asked here, since there is no animation in work to lose and the stored one already
  // fits the current list.
  EXPECT_TRUE(plat::ShownBoxes().empty());
  EXPECT_EQ(Indices(editor_->CurrentAnimation()), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  // Now eight frames are in work and the stored animation needs another list, so both questions
  // come, the one about the loss first.
  ClickSlot(1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "Delete current animation and load new one ? / Warning",
                            "The animation is built from another tavlina, proceed by changing lists ? / Warning"}));
  EXPECT_EQ(editor_->List().number, 1);
  EXPECT_EQ(editor_->CurrentAnimation().list, 1);
  EXPECT_EQ(editor_->CurrentAnimation().frames[0].index, 16);
}

TEST_F(AnimationTest, AStoredAnimationOfMoreThan70FramesIsNotLoaded) {
  // One frame over the limit. The data file below holds all 71 frames, so the count alone can be
  // the reason for the refusal.
  lists::TAnimationIndex record{0, 71, 0, 0, {}};
  uint8_t head[lists::kIndexRecordBytes];
  lists::EncodeAnimationIndex(record, head);
  Put("anim.idx", std::string(reinterpret_cast<char*>(head), sizeof head));
  Put("anim.bin", std::string(71 * lists::kFrameBytes, '\0'));
  Start();
  Command(kCmdEditAnimationList);
  // The limit has to hold on two paths: the strip made on entering the list mode, and the loading
  // when the slot is clicked.
  EXPECT_EQ(editor_->AnimationStrip(0).frames, 0) << "drawn";
  SetOperation(kOpView);
  ClickSlot(0);
  EXPECT_EQ(LastBox(), "Animation 0 has 71 frames, more than 70: it is not loaded / Error");
  EXPECT_EQ(editor_->CurrentAnimation().Count(), 0);
}

TEST_F(AnimationTest, StripsStepEvery80Ms) {
  plat::VirtualClock clock(5000);
  plat::SetClockSource(&clock);
  Start();
  Command(kCmdEditAnimationList);
  const int before = editor_->AnimationStrip(0).frame;
  // Exactly 80 ms do not bring a step; more than 80 must have passed, so the single millisecond
  // added next does it.
  clock.Advance(80);
  Run(1);
  EXPECT_EQ(editor_->AnimationStrip(0).frame, before);
  clock.Advance(1);
  Run(1);
  // The animation has 8 frames, so the step after frame 7 leads back to 0.
  EXPECT_EQ(editor_->AnimationStrip(0).frame, (before + 1) % 8);
  plat::SetClockSource(nullptr);
}

TEST_F(AnimationTest, TheAnimationWindowStepsOnItsDelays) {
  plat::VirtualClock clock(1000);
  plat::SetClockSource(&clock);
  Start();
  {
    // The editor has no frames yet, and a window with nothing to play must refuse to open.
    CAnimationWindow empty(*editor_);
    EXPECT_FALSE(empty.Open());
  }
  Build({0, 1, 2});
  CAnimationWindow window(*editor_);
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.Speed(), 2);
  // Positioning without playing: frame 0 twice, the edited frame twice, and so on.
  window.Command(kCmdPositionStill);
  // Each plus moves the edited frame on by one, from 0 to 2. A value other than 0 is needed to
  // tell it from the reference frame in the sequence below.
  window.Key(plat::kVkAdd, false);
  window.Key(plat::kVkAdd, false);
  ASSERT_EQ(window.PositioningFrame(), 2);
  std::vector<int> shown;
  // The sequence repeats after four steps, so six turns show one whole round and the start of the
  // next. The 51 ms in each turn bring one step at the speed the window opened with.
  for (int k = 0; k < 6; ++k) {
    clock.Advance(51);
    window.Pass(false);
    shown.push_back(window.ShownFrame());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 2, 2, 0, 0}));
  EXPECT_EQ(window.StatusTexts()[0], "Positioning frame 2, dx = 0, dy = 0, dxFlip = 0, dyFlip = 0");
  // Playing at "&Fast": a step after more than 10 ms.
  window.Command(kCmdStepFast);
  window.Command(kCmdGo);
  clock.Advance(11);
  window.Pass(false);
  EXPECT_EQ(window.ShownFrame(), 0);
  // Ten milliseconds are not more than 10, so no step is due yet. PlayingFrame is already 1, the
  // frame that is shown only after the next 11 ms.
  clock.Advance(10);
  window.Pass(false);
  EXPECT_EQ(window.PlayingFrame(), 1);
  clock.Advance(11);
  window.Pass(false);
  EXPECT_EQ(window.ShownFrame(), 1);
  EXPECT_EQ(window.StatusTexts()[0], "Playing (esc to stop)");
  // Positioning moves the frame's offsets, Shift the flipped ones; the mouse sets them.
  window.Command(kCmdPositionPlaying);
  // The second argument of Key stands for Shift: without it Left changes dx, and with it Down
  // changes fdy. Both act on frame 2, chosen while positioning earlier.
  window.Key(plat::kVkLeft, false);
  window.Key(plat::kVkDown, true);
  EXPECT_EQ(editor_->CurrentAnimation().frames[2].dx, -1);
  EXPECT_EQ(editor_->CurrentAnimation().frames[2].fdy, 1);
  // The left button replaces the offsets by the distance from the origin, here (100, 100): 150 -
  // 100 = 50 and 130 - 100 = 30. The -1 from the key press is gone.
  window.Mouse(plat::kMsgLButtonDown, 150, 130, false);
  EXPECT_EQ(editor_->CurrentAnimation().frames[2].dx, 50);
  EXPECT_EQ(editor_->CurrentAnimation().frames[2].dy, 30);
  // The right button moves the origin itself, so later left clicks would be measured from the new
  // place.
  window.Mouse(plat::kMsgRButtonDown, 200, 210, false);
  EXPECT_EQ(window.Origin().x, 200);
  window.Key(plat::kVkEscape, false);
  EXPECT_FALSE(window.Playing() || window.Positioning());
  plat::SendMessage(window.Window(), plat::kMsgCommand, kCmdDone, 0);
  EXPECT_FALSE(window.IsOpen());
  plat::SetClockSource(nullptr);
}

// The runner appends the older script's entries in order with their cubes and stores one
// animation per run after the last; each frame's Dx and Dy come from its own entry.
TEST_F(AnimationTest, TheRunnerGrabsTheOlderScript) {
  Start();
  // The answers are queued first, because the script run opens the dialog and takes them before it
  // returns.
  plat::QueueDialogScript("DIALOG_GETSCRIPTDIR", {{plat::DialogAction::Kind::Type, kIdListName, 0, "oldgrabs\\"},
                                                  {plat::DialogAction::Kind::Press, kIdOk, 0, ""}});
  editor_->RunTargaBoxScript();
  EXPECT_EQ(editor_->ScriptFolder(), ".\\oldgrabs\\");
  // The list held 24 pictures and the script's five entries are appended, so they are pictures 24
  // to 28.
  ASSERT_EQ(editor_->List().count, 29);
  const int xs[5] = {0, 40, 80, 0, 2}, ys[5] = {0, 0, 0, 0, 2}, ws[5] = {48, 48, 48, 50, 50}, hs[5] = {96, 96, 96, 98, 98};
  for (int k = 0; k < 5; ++k) {
    // The third and fourth numbers fall by the entry's own corner, so cubes of one run share a
    // common place: entry 2 at x 80 gets 24 - 80 = -56, and entry 4 at (2, 2) gets 22 and 88.
    EXPECT_EQ(editor_->List().cubes[24 + k], (lists::TCube{32, 40, 24 - xs[k], 90 - ys[k], 32})) << k;
    EXPECT_EQ(editor_->List().records[24 + k].xSize, ws[k]);
    EXPECT_EQ(editor_->List().records[24 + k].ySize, hs[k]);
  }
  // The grab's rows as the file stores them.
  std::vector<uint8_t> bgr;
  int w = 0, h = 0;
  ASSERT_EQ(LoadTarga(bgr, w, h, "oldgrabs/walk2.tga"), 0);
  const std::string data = Slurp("knight.bin");
  const size_t at = static_cast<size_t>(editor_->List().records[25].offset);
  // Samples the picture instead of comparing each pixel. Steps of 19 end exactly on row 95, the
  // last one, so a grab that stops short is noticed.
  for (int r = 0; r < 96; r += 19) {
    for (int c = 0; c < 48; c += 7) {
      // Picture 25 was cut from walk2.tga at column 140, row 80, with 3 bytes a pixel. In the list
      // its rows are 48 pixels of 2 bytes, so row 19, column 7 lies 2 x (19 x 48 + 7) = 1838 bytes
      // after the picture's offset.
      const uint8_t* p = bgr.data() + 3 * ((80 + r) * w + 140 + c);
      // The TGA pixel is stored blue, green, red, so its bytes are handed over in reverse.
      EXPECT_EQ(LoadLe16(reinterpret_cast<const uint8_t*>(data.data()) + at + 2 * (r * 48 + c)),
                lists::Pack565(p[2], p[1], p[0]));
    }
  }
  std::vector<lists::TAnimationIndex> records = AnimIdx();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].frameCount, 3);
  EXPECT_EQ(records[3].frameCount, 2);
  std::string bin = Slurp("anim.bin");
  auto frames = [&](const lists::TAnimationIndex& r) {
    // Cuts the data by the record's own offset and count, so an error in the index shows up as
    // wrong frames.
    std::vector<uint8_t> bytes(bin.begin() + r.offset, bin.begin() + r.offset + r.frameCount * 28);
    return DecodeColumns(bytes, r.frameCount);
  };
  EXPECT_EQ(frames(records[2]), (std::vector<lists::TFrame>{
                                    {24, 0, 0, 48, 96, 0, 0}, {25, 40, 0, 48, 96, 0, 0}, {26, 80, 0, 48, 96, 0, 0}}));
  EXPECT_EQ(frames(records[3]), (std::vector<lists::TFrame>{{27, 0, 0, 50, 98, 0, 0}, {28, 2, 2, 50, 98, 0, 0}}));
  EXPECT_EQ(editor_->Warnings(), kWarnAll);
  EXPECT_EQ(editor_->Mode(), kModePictures);
}

TEST_F(AnimationTest, TheRunnersEdgeCases) {
  Start();
  // The folder is joined as typed: ".\pics" reads ".\picstargabox.asc"; three entries with
  // "*" on the first and the third make animations of 2 and 1 frames.
  WriteTga("picsa.tga", 16, 16, [](int x, int y) { return 0x203040u + x + y * 16; });
  Put("picstargabox.asc", "0 0 15 15\n3\n0 0 4 4 *a.tga\n4 0 4 4 a.tga\n8 0 4 4 *a.tga\n2 3\n10 20 30\n");
  plat::QueueDialogScript("DIALOG_GETSCRIPTDIR", {{plat::DialogAction::Kind::Type, kIdListName, 0, "pics"},
                                                  {plat::DialogAction::Kind::Press, kIdOk, 0, ""}});
  editor_->RunTargaBoxScript();
  ASSERT_EQ(editor_->List().count, 27);
  // The third entry lies at x 8, so 2 - 8 = -6 and 3 - 0 = 3. The script's 10 and 20 come out in
  // the other order at the front, and 30 ends the cube.
  EXPECT_EQ(editor_->List().cubes[26], (lists::TCube{20, 10, -6, 3, 30}));
  std::vector<lists::TAnimationIndex> records = AnimIdx();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].frameCount, 2);
  EXPECT_EQ(records[3].frameCount, 1);
  // Cancel, and a folder without a script.
  plat::QueueDialogScript("DIALOG_GETSCRIPTDIR", {{plat::DialogAction::Kind::Press, kIdCancel, 0, ""}});
  editor_->RunTargaBoxScript();
  plat::QueueDialogScript("DIALOG_GETSCRIPTDIR", {{plat::DialogAction::Kind::Type, kIdListName, 0, "x"},
                                                  {plat::DialogAction::Kind::Press, kIdOk, 0, ""}});
  plat::ClearShownBoxes();
  editor_->RunTargaBoxScript();
  EXPECT_EQ(LastBox(), "Script not found / Error");
  // Neither the cancelled run nor the one without a script added a picture.
  EXPECT_EQ(editor_->List().count, 27);
}

}  // namespace
}  // namespace tavlina
