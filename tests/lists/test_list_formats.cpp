// The picture-list tools' formats: master-file words and groups, records, icons, dumps and the
// TGA header rules, each as a table of cases with exact results.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tools/lists/list_formats.h"
#include "tools/lists/master_file.h"
#include "tools/lists/targa_rules.h"

namespace lists {
namespace {

using testsupport::Put;

// Checks the list tools' formats against literal results: words in a master file, fixed-size
// binary records, icons, text dumps and TGA headers. The master-file tests write short texts and
// read them back through the picture and animation readers. The record tests decode bytes into
// structs and encode them again, while the dump and header tests fill structs by hand and compare
// the resulting text. The cases hold no shared state, so each test can be read and changed by
// itself.
std::string Words(int n) {
  std::string text;
  // Three words a line, so a group of five crosses line ends: "w0 w1 w2", then "w3 w4 w5".
  for (int k = 0; k < n; ++k) text += "w" + std::to_string(k) + (k % 3 == 2 ? "\n" : " ");
  return text;
}

// Five words make a picture list and three an animation list, and an incomplete last group is
// dropped: 11 words give 2 and 3 lists, 4 words give 0 and 1. The 200-character word follows eight
// words, which leaves 1 and 2 lists; the words after it are not read.
TEST(MasterFile, WordRules) {
  testsupport::TempFolder folder;
  struct Case {
    const char* what;
    std::string text;
    size_t pictureLists;
    size_t animationLists;
    // Line of the word that was too long, counted from 1; 0 when there was none.
    int longWordLine;
  } cases[] = {
      {"11 words", Words(11), 2, 3, 0},
      {"4 words", Words(4), 0, 1, 0},
      {"one word a line", "a\nb\nc\nd\ne\n", 1, 1, 0},
      {"CR-LF and tabs", "a\tb\r\nc\r\n d e\r\n", 1, 1, 0},
      {"a word of 199 characters", "a " + std::string(199, 'x') + " c d e", 1, 1, 0},
      {"a word of 200 ends the reading", "a b c d e\nf g h\n" + std::string(200, 'x') + " j k", 1, 2, 3},
      {"empty", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("m", c.text);
    TPictureMaster pictures = ReadPictureMaster("m");
    TAnimationMaster animations = ReadAnimationMaster("m");
    // Holds for the empty text as well: no lists is a different result from no file.
    EXPECT_TRUE(pictures.opened);
    EXPECT_EQ(pictures.lists.size(), c.pictureLists);
    EXPECT_EQ(animations.lists.size(), c.animationLists);
    EXPECT_EQ(pictures.longWordLine, c.longWordLine);
  }
  Put("m", "name  data.bin\nindex.idx icons.ico cubes.cub\n");
  TPictureMaster master = ReadPictureMaster("m");
  ASSERT_EQ(master.lists.size(), 1u);
  const TPictureListNames& l = master.lists[0];
  // The order of the words is name, data, index, icon, cube. The two spaces count as one gap, and
  // the line end in the middle does not split the group.
  EXPECT_EQ(l.name + "|" + l.data + "|" + l.index + "|" + l.icon + "|" + l.cube,
            "name|data.bin|index.idx|icons.ico|cubes.cub");
  EXPECT_FALSE(ReadPictureMaster("missing").opened);
}

TEST(MasterFile, NamesOutsideTheFolderMarkTheirList) {
  testsupport::TempFolder folder;
  // The bad names sit in different places: a climbing data name in b, a backslash path as the cube
  // of c, a rooted index in d. Each list is still read and only its own mark changes, so e stays
  // confined.
  Put("m", "a d i c k\nb ../d i c k\nc d i c \\etc\\k\nd d /i c k\ne d i c k\n");
  TPictureMaster master = ReadPictureMaster("m");
  ASSERT_EQ(master.lists.size(), 5u);
  std::vector<bool> confined;
  for (const auto& l : master.lists) confined.push_back(l.confined);
  EXPECT_EQ(confined, (std::vector<bool>{true, false, false, false, true}));
  Put("a", "n ../d i\nm d i\n");
  TAnimationMaster animations = ReadAnimationMaster("a");
  ASSERT_EQ(animations.lists.size(), 2u);
  EXPECT_FALSE(animations.lists[0].confined);
  EXPECT_TRUE(animations.lists[1].confined);
  // The name itself is no file: anything goes.
  Put("m", "../name d i c k\n");
  EXPECT_TRUE(ReadPictureMaster("m").lists[0].confined);
}

TEST(ListRecords, FieldsAtTheirBytes) {
  uint8_t bytes[kIndexRecordBytes];
  // Each byte holds its own position, so a little-endian field shows where it was read: 0x03020100
  // comes from bytes 0 to 3, 0x13121110 from bytes 16 to 19.
  for (int k = 0; k < kIndexRecordBytes; ++k) bytes[k] = static_cast<uint8_t>(k);
  TPictureIndex picture;
  DecodePictureIndex(bytes, picture);
  EXPECT_EQ(picture.offset, 0x03020100);
  EXPECT_EQ(picture.isTransparent, 0x13121110);
  EXPECT_EQ(picture.parameter[5], 0x2B2A2928);
  // The point shares parameter[0], bytes 20 to 23: X is the low half, Y the high half.
  EXPECT_EQ(picture.PointX(), 0x1514);
  EXPECT_EQ(picture.PointY(), 0x1716);
  uint8_t again[kIndexRecordBytes];
  EncodePictureIndex(picture, again);
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
  TAnimationIndex animation;
  DecodeAnimationIndex(bytes, animation);
  // An animation keeps its offset at byte 8, not at byte 0 as a picture does, so the two record
  // kinds cannot share a decoder.
  EXPECT_EQ(animation.offset, 0x0B0A0908);
  EXPECT_EQ(animation.parameter[0], 0x13121110);
  EncodeAnimationIndex(animation, again);
  EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
  TCube cube;
  DecodeCube(bytes, cube);
  EXPECT_EQ(cube.depth, 0x13121110);
  TFrame frame;
  DecodeFrame(bytes, frame);
  EXPECT_EQ(frame.fdy, 0x1B1A1918);

  TPictureIndex negative;
  // The halves are signed: 0xFFF0 reads as -16 and 0xFFFE as -2.
  negative.parameter[0] = static_cast<int32_t>(0xFFFEFFF0u);
  EXPECT_EQ(negative.PointX(), -16);
  EXPECT_EQ(negative.PointY(), -2);
  EXPECT_EQ(DefaultCube(32, 16), (TCube{32, 16, 0, 16, 50}));
  EXPECT_EQ(Pack565(255, 255, 255), 0xFFFF);
  // The smallest value that survives in each channel: 8 >> 3, 4 >> 2 and 8 >> 3 are all 1, giving
  // 0x0800 + 0x0020 + 0x0001.
  EXPECT_EQ(Pack565(8, 4, 8), 0x0821);
}

TEST(ListRecords, PictureSizesAndFrameCounts) {
  struct Case {
    int32_t x, y, kind;
    // Two bytes a pixel for the normal kind, four for the other two known kinds; -1 for an unknown
    // kind or a side outside 1 to 4096. The -5 x -5 case needs each side checked, because the
    // product alone is a positive 25.
    int64_t bytes;
  } cases[] = {
      {3, 2, kKindNormal, 12},  {3, 2, kKindComposite, 24}, {3, 2, kKind32, 24}, {3, 2, 3, -1},
      {0, 2, kKindNormal, -1},  {4096, 4096, kKind32, int64_t{4096} * 4096 * 4},
      {4097, 1, kKindNormal, -1}, {-5, -5, kKindNormal, -1},
  };
  for (const Case& c : cases) {
    TPictureIndex record;
    record.xSize = c.x;
    record.ySize = c.y;
    record.isComposite = c.kind;
    EXPECT_EQ(record.DataBytes(), c.bytes) << c.x << " x " << c.y << " kind " << c.kind;
  }
  std::vector<TFrame> frames(70);
  frames[69].index = 7;
  std::vector<uint8_t> data = EncodeFrames(frames);
  std::vector<TFrame> read;
  EXPECT_TRUE(DecodeFrames(data, 70, read));
  EXPECT_EQ(read, frames);
  // A count beyond the data fails and also empties the vector, which still held 70 frames from the
  // call before.
  EXPECT_FALSE(DecodeFrames(data, 71, read));
  EXPECT_TRUE(read.empty());
  EXPECT_FALSE(DecodeFrames(data, -1, read));
  data.pop_back();
  EXPECT_FALSE(DecodeFrames(data, 70, read));
  // One byte short spoils only the last frame. Data longer than the count asks for is accepted.
  EXPECT_TRUE(DecodeFrames(data, 69, read));
}

// A 32 x 16 picture: every column twice, every row four times.
TEST(ListRecords, IconSampling) {
  std::vector<uint16_t> pixels(32 * 16);
  for (int r = 0; r < 16; ++r) {
    // Columns stay below 100, so each value names its own row and column: 1531 is row 15, column
    // 31.
    for (int c = 0; c < 32; ++c) pixels[r * 32 + c] = static_cast<uint16_t>(r * 100 + c);
  }
  auto icon = SampleIcon(pixels.data(), 32, 16);
  for (int r = 0; r < 64; ++r) {
    for (int c = 0; c < 64; ++c) ASSERT_EQ(icon[r * 64 + c], (r / 4) * 100 + c / 2) << r << ", " << c;
  }
  // A picture larger than the icon takes every n-th pixel.
  std::vector<uint16_t> wide(640 * 1);
  for (int c = 0; c < 640; ++c) wide[c] = static_cast<uint16_t>(c);
  icon = SampleIcon(wide.data(), 640, 1);
  // The step is 640 / 64 = 10, so the last column takes pixel 630. The single row fills all 64
  // icon rows, as the next check on row 63 shows.
  EXPECT_EQ(icon[63], 630);
  EXPECT_EQ(icon[63 * 64 + 1], 10);
  std::vector<uint8_t> bytes = IconBytes(icon);
  ASSERT_EQ(bytes.size(), 8192u);
  // Pixel 1 holds 10 and starts at byte 2, low byte first.
  EXPECT_EQ(bytes[2], 10);
}

TEST(ListDumps, ExactText) {
  TPictureIndex record;
  record.offset = 800;
  record.xSize = 20;
  record.ySize = 10;
  record.isComposite = 2;
  record.isTransparent = 9;
  // Values and labels are kept apart on purpose of the check: parameter[k] holds k + 1 but is
  // printed as "Parameter k + 2".
  for (int k = 0; k < 6; ++k) record.parameter[k] = k + 1;
  EXPECT_EQ(IndexDumpName(1, 12), "1-12.dump");
  EXPECT_EQ(IndexDumpText("V", 1, "knight", 12, record),
            "Index dump from Tavlina (\"V\")\n"
            "List nr. 1, knight\n"
            "Entry nr. 12\n"
            "Offset :\t800\n"
            "XSize  :\t20\n"
            "YSize  :\t10\n"
            "IsComposite :\t2\t(32bpp sprite)\n"
            "IsTransparent :\t9\t(UNKNOWN)\n"
            "Parameter 2 :\t1\n"
            "Parameter 3 :\t2\n"
            "Parameter 4 :\t3\n"
            "Parameter 5 :\t4\n"
            "Parameter 6 :\t5\n"
            "Parameter 7 :\t6\n");
  TAnimationIndex animation;
  animation.list = 0;
  animation.frameCount = 2;
  animation.offset = 56;
  animation.hotFrame = 1;
  // Animation labels start at 1, not 2, so parameter[0] is printed as "Parameter 1".
  for (int k = 0; k < 7; ++k) animation.parameter[k] = 10 + k;
  std::vector<TFrame> frames = {{3, 1, 2, 30, 40, 5, -6}, {4, 0, 0, 8, 8, 0, 0}};
  // The leading "a" keeps an animation's dump from overwriting the picture dump with the same list
  // and entry numbers.
  EXPECT_EQ(AnimationDumpName(0, 3), "a0-3.dump");
  EXPECT_EQ(AnimationDumpText("V", 0, "walks", 3, animation, frames),
            "Animation dump from Tavlina (\"V\")\n"
            "List nr. 0, walks\n"
            "Entry nr. 3\n"
            "Frames are in list nr. 0\n"
            "Number of frames : \t2\n"
            "Offset : \t56\n"
            "Hotframe : \t1\n"
            "Parameter 1 :\t10\n"
            "Parameter 2 :\t11\n"
            "Parameter 3 :\t12\n"
            "Parameter 4 :\t13\n"
            "Parameter 5 :\t14\n"
            "Parameter 6 :\t15\n"
            "Parameter 7 :\t16\n"
            "\nFrames : \n"
            "Frame 0:\tIndex 3 Dx 1 Dy 2 XSz 30 YSz 40 FDx 5 FDy : -6\n"
            "Frame 1:\tIndex 4 Dx 0 Dy 0 XSz 8 YSz 8 FDx 0 FDy : 0\n");
}

// The image type is judged before the depth: type 1 with 8 bpp is refused as colour-mapped, not
// for its depth. Type 9 is both colour-mapped and compressed, and the first of these is reported.
TEST(TargaRules, Refusals) {
  struct Case {
    uint8_t type, bpp;
    uint16_t w, h;
    // Whether the caller can take 32 bpp; it changes the answer for that depth only, as 16 bpp is
    // refused even when it is true.
    bool reads32;
    TTargaRefusal refusal;
    const char* text;
  } cases[] = {
      {2, 24, 640, 480, false, TTargaRefusal::None, ""},
      {2, 32, 640, 480, true, TTargaRefusal::None, ""},
      {2, 32, 640, 480, false, TTargaRefusal::Depth, "Cannot handle 32 bpp tgas"},
      {2, 16, 8, 8, true, TTargaRefusal::Depth, "Cannot handle 16 bpp tgas"},
      {1, 8, 8, 8, true, TTargaRefusal::ColourMapped, "Cannot handle colour-mapped tgas"},
      {9, 8, 8, 8, true, TTargaRefusal::ColourMapped, "Cannot handle colour-mapped tgas"},
      {10, 24, 8, 8, true, TTargaRefusal::Compressed, "Cannot handle compressed tgas"},
      {3, 8, 8, 8, true, TTargaRefusal::ImageType, "Cannot handle tgas of image type 3"},
      {2, 24, 4096, 4096, true, TTargaRefusal::None, ""},
      {2, 24, 4097, 1, true, TTargaRefusal::TooBig, "Cannot handle tgas of 4097 x 1 (1 to 4096 a side)"},
      {2, 24, 0, 1, true, TTargaRefusal::TooBig, "Cannot handle tgas of 0 x 1 (1 to 4096 a side)"},
  };
  for (const Case& c : cases) {
    TTargaHeader header;
    header.imageType = c.type;
    header.bitsPerPixel = c.bpp;
    header.width = c.w;
    header.height = c.h;
    TTargaRefusal refusal = CheckTargaHeader(header, c.reads32);
    EXPECT_EQ(refusal, c.refusal) << c.text;
    EXPECT_EQ(TargaRefusalText(refusal, header), c.text);
  }
}

}  // namespace
}  // namespace lists
