// The artists' sample folder read back with the list tools' readers: master files, lists whose
// counts agree, picture sizes by kind, animations within their list, the grabs' headers.
#include <gtest/gtest.h>

#include "core/targa.h"
#include "platform/files.h"
#include "sample/sample_art.h"
#include "tests/support/temp_folder.h"
#include "tools/lists/picture_list_files.h"
#include "tools/lists/targa_rules.h"
#include "tools/tavlina2/macro_script.h"

namespace lists {
namespace {

// Generates the sample art into the current folder and reads it back through the tools' own
// readers, so generator and readers have to agree on every format. The path runs from the master
// files to the lists they name, then to single pictures, animation frames, TGA grabs and a macro.
// A second generation at the end must find nothing to write. The files have to be on disk before
// any reader runs, which is why the first write is asserted.
TEST(SampleArt, ReadsBackWithTheListReaders) {
  testsupport::TempFolder folder;
  sample::CSampleOutput output;
  sample::GenerateSampleArt(output);
  int written = 0;
  ASSERT_TRUE(output.WriteChanged(".", &written));
  EXPECT_GT(written, 20);

  TPictureMaster master = ReadPictureMaster();
  // Asserted because the loop below indexes the master's lists and both expectation arrays up to
  // 2.
  ASSERT_EQ(master.lists.size(), 3u);
  // The third list is empty: it must still open as usable, but its expected kind is never
  // compared.
  const int counts[] = {sample::kKnightPoses, 4, 0};
  const int32_t kinds[] = {kKindNormal, kKind32, kKindNormal};
  for (int l = 0; l < 3; ++l) {
    SCOPED_TRACE(master.lists[l].name);
    TPictureListFiles list(master.lists[l]);
    ASSERT_EQ(list.Open(), TListState::Usable);
    ASSERT_EQ(list.Count(), counts[l]);
    for (int i = 0; i < list.Count(); ++i) {
      TPictureIndex record;
      std::vector<uint8_t> data;
      int64_t wanted = 0;
      // The result is the number of bytes read, so equality means that the pixel data is as long
      // as size and kind demand.
      EXPECT_EQ(list.ReadPicture(i, record, data, wanted), wanted);
      EXPECT_EQ(record.isComposite, kinds[l]);
    }
  }

  TAnimationMaster animations = ReadAnimationMaster();
  ASSERT_EQ(animations.lists.size(), 2u);
  // Walks are opened as a plain indexed file, and the offset field must be the animation one
  // because it lies elsewhere in the record than a picture's.
  TIndexedFile walks(animations.lists[0].data.c_str(), animations.lists[0].index.c_str(), kIndexRecordBytes,
                     kAnimationOffsetField, 1);
  ASSERT_EQ(walks.Open("rb"), 0);
  ASSERT_EQ(walks.GetCount(), 3);
  for (int a = 0; a < 3; ++a) {
    uint8_t head[kIndexRecordBytes];
    std::vector<uint8_t> data;
    ASSERT_EQ(walks.ReadRecord(a, head, data), 8 * kFrameBytes);
    TAnimationIndex record;
    DecodeAnimationIndex(head, record);
    std::vector<TFrame> frames;
    // The frame count comes from the record and the bytes from the data file; a count larger than
    // the eight frames read would fail here.
    ASSERT_TRUE(DecodeFrames(data, record.frameCount, frames));
    for (const TFrame& f : frames) {
      // A frame's index selects a picture in the knight list, whose count was checked above, so
      // the bound keeps each frame on an existing pose.
      EXPECT_LT(f.index, sample::kKnightPoses);
      // Lead, picture width and trailing step add up to 64 in every frame: with dx 1 and width 30,
      // fdx has to be 33.
      EXPECT_EQ(f.dx + f.xSz + f.fdx, 64);
    }
  }

  struct Grab {
    const char* name;
    int bpp;
    bool topFirst;
    TTargaRefusal refusal;
  } grabs[] = {{"sprites.tga", 24, true, TTargaRefusal::None},
               {"sprites-bottomup.tga", 24, false, TTargaRefusal::None},
               {"glass.tga", 32, true, TTargaRefusal::None},
               {"old16.tga", 16, true, TTargaRefusal::Depth}};
  for (const Grab& g : grabs) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(g.name, bytes));
    uint8_t head[kTargaHeaderSize];
    std::copy(bytes.begin(), bytes.begin() + kTargaHeaderSize, head);
    TTargaHeader header = DecodeTargaHeader(head);
    EXPECT_EQ(header.bitsPerPixel, g.bpp) << g.name;
    EXPECT_EQ(header.TopFirst(), g.topFirst) << g.name;
    // Passing true allows 32 bpp, so glass.tga is accepted while the 16 bpp grab is still refused.
    EXPECT_EQ(CheckTargaHeader(header, true), g.refusal) << g.name;
    // Header and pixels account for the whole file, with nothing after them: 10 x 10 at 24 bpp
    // adds 300 bytes. The width is widened first so the product is computed in size_t.
    EXPECT_EQ(bytes.size(), kTargaHeaderSize + size_t{header.width} * header.height * g.bpp / 8) << g.name;
  }
  EXPECT_TRUE(plat::FileExists("knop.bin"));
  tavlina2::MacroBuffer macro;
  EXPECT_EQ(tavlina2::ExecuteMacroCommand(macro, "debug1.macro"), 1);
  EXPECT_EQ(macro.Count(), 7u);

  // Written again, nothing changes.
  sample::CSampleOutput again;
  sample::GenerateSampleArt(again);
  ASSERT_TRUE(again.WriteChanged(".", &written));
  // WriteChanged sets the count afresh, since it held more than 20 before. Zero requires the
  // generator to give the same bytes on each run.
  EXPECT_EQ(written, 0);
}

}  // namespace
}  // namespace lists
