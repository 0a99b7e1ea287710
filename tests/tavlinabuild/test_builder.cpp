// The console builder run as its user runs it, over copies of the artists' folder: the example's
// records, pixels, icons, cubes and frames; the dialogue; the fatal paths; malformed scripts and
// grabs and failed appends that leave every file as it was; composite, ping-pong and hot frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "core/targa.h"
#include "tests/support/art_sample.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tools/lists/list_formats.h"
#include "tools/tavlinabuild/builder.h"
#include "tools/tavlinabuild/list_appender.h"

namespace tavlinabuild {
namespace {

using testsupport::Put;
using testsupport::Slurp;

// A code of -1 is neither of the two exit codes the tests expect, so a run that never ended
// properly fails each comparison with 0 or 1.
struct TRun {
  int code = -1;
  std::string out, err;
};

// Runs the program in the current folder with the answers on its standard input.
TRun RunBuilder(const std::string& answers) {
  // mkdtemp writes the unique name over the six X's in place, so io holds the real path from here
  // on. The answers and both streams live in this folder and not in the current one, because the
  // tests compare snapshots taken around the run.
  std::string io = (std::filesystem::temp_directory_path() / "ryn-build-io-XXXXXX").string();
  EXPECT_NE(mkdtemp(io.data()), nullptr);
  Put(io + "/in", answers);
  // RYN_BINARY_DIR is a string literal that the compiler joins to its neighbours. The single
  // quotes keep a path with spaces in one shell word.
  std::string command = "'" RYN_BINARY_DIR "/tavlinabuild' < '" + io + "/in' > '" + io + "/out' 2> '" + io + "/err'";
  int status = std::system(command.c_str());
  TRun run;
  // Only a normal exit carries an exit code. A program ended by a signal gives -1, so a crash
  // can't pass for the orderly exit 1 of a fatal path.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(io + "/out");
  run.err = Slurp(io + "/err");
  std::filesystem::remove_all(io);
  return run;
}

// The same in this process, over memory streams (for the test hook).
TRun BuildHere(const std::string& answers) {
  // The size leaves out the terminating zero, so the builder meets the end of its input right
  // after the last answer. The stream is opened for reading only, which is why casting the const
  // away does no harm, and answers must outlive it.
  FILE* in = fmemopen(const_cast<char*>(answers.data()), answers.size(), "r");
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  TRun run;
  run.code = BuildFromScript({in, out, err});
  // Both temporary files still stand at the end of what the builder wrote; without the rewind the
  // loop below would read nothing.
  for (auto [file, text] : {std::pair{out, &run.out}, std::pair{err, &run.err}}) {
    std::rewind(file);
    // An int and not a char, so that a byte of 0xFF stays distinct from EOF.
    int c;
    while ((c = std::fgetc(file)) != EOF) *text += static_cast<char>(c);
    std::fclose(file);
  }
  std::fclose(in);
  return run;
}

// A grab's pixels as 565, rows as the file stores them (the sample's are top row first).
struct TPicture {
  // Both sizes stay 0 and the pixels empty unless a loader fills them in.
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
};
// LoadTarga delivers three bytes a pixel in the order blue, green, red, so the indices run
// backwards to hand Pack565 red first. The condition k + 2 < size drops an incomplete triple and
// copes with an empty buffer.
TPicture Grab565(const std::string& path) {
  TPicture p;
  std::vector<uint8_t> bgr;
  EXPECT_EQ(LoadTarga(bgr, p.width, p.height, path.c_str()), 0) << path;
  for (size_t k = 0; k + 2 < bgr.size(); k += 3) p.pixels.push_back(lists::Pack565(bgr[k + 2], bgr[k + 1], bgr[k]));
  return p;
}
// Copies a w x h rectangle out of a grab, row by row. Nothing is checked against the grab's size,
// so the caller has to keep the rectangle inside it. In a grab 640 wide, the corner 140, 80 is
// pixel 80 * 640 + 140 = 51340.
TPicture Cut(const TPicture& grab, int x, int y, int w, int h) {
  TPicture p{w, h, {}};
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) p.pixels.push_back(grab.pixels[static_cast<size_t>(y + r) * grab.width + x + c]);
  }
  return p;
}
// Puts the low byte first whatever the machine's own byte order, as the data files store pixels:
// 0x1234 becomes the bytes 34 12. The result can be compared directly with a piece of a file that
// Slurp returned.
std::string Bytes(const std::vector<uint16_t>& pixels) {
  std::string bytes;
  for (uint16_t p : pixels) bytes += {static_cast<char>(p & 0xFF), static_cast<char>(p >> 8)};
  return bytes;
}

// Decodes record i, counted from 0, straight out of the file's bytes. The length isn't checked
// here, so tests assert the index size before they call this.
lists::TPictureIndex PictureRecord(const std::string& index, int i) {
  lists::TPictureIndex record;
  lists::DecodePictureIndex(reinterpret_cast<const uint8_t*>(index.data()) + i * lists::kIndexRecordBytes, record);
  return record;
}
// Like PictureRecord, this trusts that the file holds at least i + 1 records.
lists::TCube Cube(const std::string& cubes, int i) {
  lists::TCube cube;
  lists::DecodeCube(reinterpret_cast<const uint8_t*>(cubes.data()) + i * lists::kCubeBytes, cube);
  return cube;
}
// Animation record i of a pair and its frames.
std::vector<lists::TFrame> Animation(const std::string& index, const std::string& data, int i,
                                     lists::TAnimationIndex& record) {
  // The record has to be decoded first, since it says how many frames there are and where they
  // begin. Its offset is a byte position in the data file, not a frame number, so frame k lies at
  // offset + k * kFrameBytes.
  lists::DecodeAnimationIndex(reinterpret_cast<const uint8_t*>(index.data()) + i * lists::kIndexRecordBytes, record);
  std::vector<lists::TFrame> frames(static_cast<size_t>(record.frameCount));
  for (int k = 0; k < record.frameCount; ++k) {
    lists::DecodeFrame(reinterpret_cast<const uint8_t*>(data.data()) + record.offset + k * lists::kFrameBytes,
                       frames[static_cast<size_t>(k)]);
  }
  return frames;
}

// folder_ is constructed before SetUp is called, so it is in place when the sample is written, and
// it goes only after the test body has ended.
class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::WriteArtSample(); }
  testsupport::TempFolder folder_;
};

// The example of the build script appended to "knight" and "walks".
TEST_F(BuilderTest, TheExampleGivesTheFormulasResults) {
  // The old contents are kept because the builder appends: after the run each of these must still
  // be the unchanged beginning of its file.
  const std::string data0 = Slurp("knight.bin"), icons0 = Slurp("knight.ico"), cubes0 = Slurp("knight.cub");
  const std::string walks0 = Slurp("walks.bin");
  // The answers in order: picture list 1, animation list 1, the folder, not transparent, not
  // composite.
  TRun run = RunBuilder("1\n1\ngrabs\nn\nn\n");
  ASSERT_EQ(run.code, 0) << run.err;
  // The whole stream is compared, so any change of wording, order or line break shows here. The
  // box's corners are both inclusive, which gives the width 227 - 100 + 1 = 128.
  EXPECT_EQ(run.out,
            "Select a list : \n1) knight  (knight.bin)\n2) glass  (glass.bin)\n3) blank  (blank.bin)\n"
            "Select an animation list to write to : \n1) walks (walks.bin)\n2) spare (spare.bin)\n"
            "Opening tavlina : knight\tknight.bin\tknight.idx\n\t\t\tknight.ico\tknight.cub\n"
            "Opening animation list : walks\twalks.bin\twalks.idx\n"
            "Enter the directory where the .tga's and script are : "
            "Should the images be transparent ? (y/n) Are the images composite images ? (y/n) "
            "Transparency = 0\tComposite = 0\nOpening grabs\\targabox.asc\n"
            "Bounding box from 100, 80 to 227, 207 (width 128)\n"
            "Marking frame 1\nMarking frame 1\nAnimation has pingpong\n");
  EXPECT_EQ(run.err,
            "Found 24 entries in knight.idx\n"
            "Processing file 0 = grabs\\walk1.tga\nProcessing file 1 = grabs\\walk2.tga\n"
            "Processing file 2 = grabs\\walk3.tga\nProcessing file 3 = grabs\\stand1.tga\n"
            "Processing file 4 = grabs\\stand2.tga\n"
            "Building animation from 0 to 2\nBuilding animation from 3 to 4\n");

  // The rectangles are relative to the corner of the script's bounding box, not to the grab; the
  // loop below adds 100 and 80 to reach grab pixels.
  struct TEntry {
    const char* grab;
    int x, y, w, h;
  };
  const TEntry entries[] = {{"walk1", 0, 0, 48, 96},  {"walk2", 40, 0, 48, 96}, {"walk3", 80, 0, 48, 96},
                            {"stand1", 0, 0, 50, 98}, {"stand2", 2, 2, 50, 98}};
  const std::string index = Slurp("knight.idx"), data = Slurp("knight.bin");
  const std::string icons = Slurp("knight.ico"), cubes = Slurp("knight.cub");
  // The 24 old records and the 5 new ones make 29, and the three files must agree, because one
  // number selects the picture's record, icon and cube alike.
  ASSERT_EQ(index.size(), 29u * lists::kIndexRecordBytes);
  ASSERT_EQ(icons.size(), 29u * lists::kIconBytes);
  ASSERT_EQ(cubes.size(), 29u * lists::kCubeBytes);
  EXPECT_EQ(data.compare(0, data0.size(), data0), 0);
  EXPECT_EQ(icons.compare(0, icons0.size(), icons0), 0);
  EXPECT_EQ(cubes.compare(0, cubes0.size(), cubes0), 0);
  // Pictures are stored back to back, so each one starts where the one before it ended. The first
  // begins at the old file size, the second 48 * 96 * 2 = 9216 bytes later.
  size_t offset = data0.size();
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(entries[k].grab);
    const TEntry& e = entries[k];
    TPicture cut = Cut(Grab565(std::string("grabs/") + e.grab + ".tga"), 100 + e.x, 80 + e.y, e.w, e.h);
    lists::TPictureIndex record = PictureRecord(index, 24 + k);
    EXPECT_EQ(record.offset, static_cast<int32_t>(offset));
    EXPECT_EQ(record.xSize, e.w);
    EXPECT_EQ(record.ySize, e.h);
    EXPECT_EQ(record.isComposite, 0);
    EXPECT_EQ(record.isTransparent, 0);
    EXPECT_EQ(record.parameter, (std::array<int32_t, 6>{}));
    EXPECT_EQ(data.substr(offset, cut.pixels.size() * 2), Bytes(cut.pixels));
    offset += cut.pixels.size() * 2;
    std::vector<uint8_t> icon = lists::IconBytes(lists::SampleIcon(cut.pixels.data(), e.w, e.h));
    EXPECT_EQ(icons.substr((24 + k) * lists::kIconBytes, lists::kIconBytes), std::string(icon.begin(), icon.end()));
    // The third and fourth values move with the entry: its left edge is taken from 24 and its top
    // edge from 90. walk2 at 40, 0 gives -16 and 90, stand2 at 2, 2 gives 22 and 88. Negative
    // results are valid and must survive encoding.
    EXPECT_EQ(Cube(cubes, 24 + k), (lists::TCube{32, 40, 24 - e.x, 90 - e.y, 32}));
  }
  // Nothing may follow the fifth picture, no padding and no trailer.
  EXPECT_EQ(data.size(), offset);

  const std::string animIndex = Slurp("walks.idx"), animData = Slurp("walks.bin");
  // Three old animations and two new ones, so the new records are numbers 3 and 4.
  ASSERT_EQ(animIndex.size(), 5u * lists::kIndexRecordBytes);
  EXPECT_EQ(animData.compare(0, walks0.size(), walks0), 0);
  lists::TAnimationIndex a, b;
  std::vector<lists::TFrame> walking = Animation(animIndex, animData, 3, a);
  std::vector<lists::TFrame> standing = Animation(animIndex, animData, 4, b);
  // The leading 0 is the picture list counted from 0, so the dialogue's choice 1 is stored as 0.
  // The second animation starts 3 * 28 = 84 bytes after the first, right behind its three frames.
  EXPECT_EQ(a, (lists::TAnimationIndex{0, 3, static_cast<int32_t>(walks0.size()), 1, {}}));
  EXPECT_EQ(b, (lists::TAnimationIndex{0, 3, static_cast<int32_t>(walks0.size()) + 3 * 28, 1, {}}));
  // The last two numbers of a frame are what remains of the 128-wide box to the right of the entry
  // and below it. walk2 gives 128 - 40 - 48 = 40 and 128 - 0 - 96 = 32.
  EXPECT_EQ(walking, (std::vector<lists::TFrame>{
                         {24, 0, 0, 48, 96, 80, 32}, {25, 40, 0, 48, 96, 40, 32}, {26, 80, 0, 48, 96, 0, 32}}));
  // The ping-pong run shows its first picture again at the end by repeating the number 27. Two
  // entries give three frames, while only two pictures are stored.
  EXPECT_EQ(standing, (std::vector<lists::TFrame>{
                          {27, 0, 0, 50, 98, 78, 30}, {28, 2, 2, 50, 98, 76, 28}, {27, 0, 0, 50, 98, 78, 30}}));
  EXPECT_EQ(animData.size(), walks0.size() + 6u * lists::kFrameBytes);
}

TEST_F(BuilderTest, DialogueChoosesClampsAndReadsAnswers) {
  struct TCase {
    const char* what;
    std::string answers;
    std::vector<std::string> shown;  // texts the standard output holds
    int code = 0;
  };
  // Out-of-range numbers are clamped and not refused: 4 among three picture lists becomes 3, and 9
  // among two animation lists becomes 2. The answers are read word by word, so spaces separate
  // them as well as line breaks. In the last case the input ends before a folder is named, so the
  // builder looks in the current one, where it finds no script, and exits with 1.
  const TCase cases[] = {
      {"a choice of 0 or below takes list 1", "0\n-4\ngrabs\nn\nn\n",
       {"Opening tavlina : knight\t", "Opening animation list : walks\t"}},
      {"one above the count takes the last", "4\n9\ngrabs\nn\nn\n",
       {"Opening tavlina : blank\t", "Opening animation list : spare\t"}},
      {"a folder gets its \\", "3\n2\ngrabs\nn\nn\n", {"Opening grabs\\targabox.asc\n"}},
      {"a folder with its \\ keeps it", "3\n2\ngrabs\\\nn\nn\n", {"Opening grabs\\targabox.asc\n"}},
      {"y and Y mean yes", "3\n2\ngrabs-composite\ny\nY\n", {"Transparency = 1\tComposite = 1\n"}},
      {"n, N and anything else mean no", "3\n2\ngrabs\nN\nx\n", {"Transparency = 0\tComposite = 0\n"}},
      {"the answers may stand on one line", "3 2 grabs y n", {"Transparency = 1\tComposite = 0\n"}},
      {"a master file's last line break gives no empty list", "3\n2\ngrabs\nn\nn\n", {"3) blank  (blank.bin)\n"}},
      {"no folder read: .\\", "1\n1\n", {"Opening .\\targabox.asc\n"}, 1},
  };
  // Most cases build for real and append to the lists, so without this copy a later case would run
  // on the results of an earlier one.
  const auto before = testsupport::Snapshot();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TRun run = RunBuilder(c.answers);
    EXPECT_EQ(run.code, c.code) << run.err;
    // The master file names three lists, so a fourth menu number could only come from an empty
    // line read as a list.
    EXPECT_EQ(run.out.find("4) "), std::string::npos);
    for (const std::string& text : c.shown) EXPECT_NE(run.out.find(text), std::string::npos) << run.out;
    testsupport::Restore(before);  // the next case starts from the folder
  }
}

TEST_F(BuilderTest, OneListEachAsksNoListQuestion) {
  // One master file ends with a line break and the other without; both must count as exactly one
  // list.
  Put("tavlina.ini", "knight knight.bin knight.idx knight.ico knight.cub\n");
  Put("tavlina.ani", "walks walks.bin walks.idx");
  TRun run = RunBuilder("grabs\nn\nn\n");
  ASSERT_EQ(run.code, 0) << run.err;
  // rfind with position 0 can match only at the very start, so this also proves that no menu was
  // printed before the automatic choices.
  EXPECT_EQ(run.out.rfind("Auto selecting list 1\nAuto selection animation list 1\nOpening tavlina : knight\t", 0), 0u)
      << run.out;
}

// A fatal path: the exact error stream, exit 1, and nothing changed.
struct TFatalCase {
  const char* what;
  std::function<void()> setUp;
  std::string answers;
  std::string err;
};

void ExpectFatal(const TFatalCase& c) {
  SCOPED_TRACE(c.what);
  // This has to come before the snapshot. The case's own damage then belongs to the starting
  // state, and only what the builder changes counts as a difference.
  c.setUp();
  const auto before = testsupport::Snapshot();
  TRun run = RunBuilder(c.answers);
  EXPECT_EQ(run.code, 1);
  // An exact match also shows that no progress line such as "Found 24 entries" came first: these
  // failures are met before any picture is processed.
  EXPECT_EQ(run.err, c.err);
  EXPECT_TRUE(testsupport::Snapshot() == before) << "a file changed";
}

TEST_F(BuilderTest, FatalPathsEndWithTheirTextAndChangeNothing) {
  // Suits master files with several lists. Cases that cut one master file down to a single list
  // leave out that list's answer, because the builder then asks only about the other.
  const std::string normal = "1\n1\ngrabs\nn\nn\n";
  // The text is captured by value in the inner function, since that runs long after master has
  // returned.
  auto master = [](std::string ini) { return [ini] { Put("tavlina.ini", ini); }; };
  const TFatalCase cases[] = {
      {"no picture master file", [] { plat::RemoveFile("tavlina.ini"); }, normal,
       "Cannot open master file tavlina.ini\n"},
      {"an empty picture master file", master(" \n\n"), normal, "Master file is empty (need at least 1 list)\n"},
      {"no animation master file", [] { plat::RemoveFile("tavlina.ani"); }, normal,
       "Cannot open master file tavlina.ani\n"},
      {"an empty animation master file", [] { Put("tavlina.ani", "\n"); }, normal,
       "tavlina.ani is empty (need at least 1 animlist)\n"},
      {"a master file word of 100 characters", master("knight " + std::string(100, 'w') + " a b c\n"), normal,
       "Master file word too long: " + std::string(100, 'w') + "\n"},
      {"a list answer that is not a number", [] {}, "first\n", "No list chosen\n"},
      {"no list answer at all", [] {}, "", "No list chosen\n"},
      {"a list file outside the folder", master("k ../k.bin k.idx k.ico k.cub\n"), "1\ngrabs\nn\nn\n",
       "List file ../k.bin is outside the folder\n"},
      {"an animation list file outside the folder", [] { Put("tavlina.ani", "w /tmp/w.bin w.idx\n"); }, "1\ngrabs\nn\nn\n",
       "List file /tmp/w.bin is outside the folder\n"},
      {"no script", [] {}, "1\n1\nnothere\nn\nn\n", "Script not found"},
      {"an icon file that does not open", [&] { master("k knight.bin knight.idx icons knight.cub\n")();
         // A directory under the file's name makes the open fail for every user, whereas missing
         // write permission wouldn't stop root.
         std::filesystem::create_directory("icons"); }, "1\ngrabs\nn\nn\n",
       "Cannot open icon file for appending, \nicons\n"},
      {"a cube file that does not open", [&] { master("k knight.bin knight.idx knight.ico cubes\n")();
         std::filesystem::create_directory("cubes"); }, "1\ngrabs\nn\nn\n", "Cannot open cube file for appending\ncubes\n"},
      {"a picture pair that does not open", [&] { master("k data knight.idx knight.ico knight.cub\n")();
         std::filesystem::create_directory("data"); }, "1\ngrabs\nn\nn\n", "Cannot open data or knight.idx for appending\n"},
      {"an animation index of a broken size", [] { Put("spare.idx", "0123"); }, "1\n2\ngrabs\nn\nn\n",
       "Cannot open spare.bin or spare.idx for appending\n"},
  };
  // Taken once from the untouched sample and put back after each case, so that the cases don't
  // depend on their order.
  const auto pristine = testsupport::Snapshot();
  for (const TFatalCase& c : cases) {
    ExpectFatal(c);
    testsupport::Restore(pristine);
  }
}

TEST_F(BuilderTest, MalformedScriptsAndBadGrabsLeaveTheFolder) {
  const std::string normal = "1\n1\ngrabs\nn\nn\n";
  auto script = [](std::string text) { return [text] { Put("grabs/targabox.asc", text); }; };
  std::string grab = Slurp("grabs/walk1.tga");
  // Cuts the grab to keep bytes first and then overwrites from position at, which must lie within
  // what was kept. Empty bytes mean a cut only. A Targa header has 18 bytes: byte 2 is the image
  // type, 10 for run-length coded and 1 for colour-mapped; bytes 12 to 15 are the size, so 14
  // bytes lack the height and 17 lack the descriptor.
  auto broken = [grab](size_t at, std::string bytes, size_t keep = std::string::npos) {
    return [=] {
      std::string b = grab.substr(0, keep);
      b.replace(at, bytes.size(), bytes);
      Put("grabs/walk1.tga", b);
    };
  };
  // A ping-pong run of n entries shows 2 * n - 1 frames, because the last picture isn't repeated
  // at the turn. 51 entries give 101, the first count above the limit of 100; 50 would give 99 and
  // fit.
  std::string run51 = "0 0 639 479\n51\n";
  for (int i = 0; i < 51; ++i) run51 += i == 0 ? "0 0 8 8 * - * walk1.tga\n" : "0 0 8 8 - - - walk1.tga\n";
  run51 += "0 0\n1 1 1\n";
  // Rectangle messages name grab coordinates, that is the box's corner plus the entry's own
  // position. With the box at 600, 80 and a width of 48, the right edge would be 648 in a grab of
  // 640. The composite case fails because this folder has no .tgb beside walk1.tga.
  const TFatalCase cases[] = {
      {"an item that is not a number", script("1 2 3 4\n1\n0 0 8 8 - - - walk1.tga\nx 0\n1 1 1\n"), normal,
       "Script error at line 4: number expected, found \"x\"\n"},
      {"fewer entry lines than N", script("1 2 3 4\n2\n0 0 8 8 - - - walk1.tga\n"), normal,
       "Script error at line 4: the script ends after 1 of 2 entries\n"},
      {"a name out of the folder", script("1 2 3 4\n1\n0 0 8 8 - - - ../knight.bin\n0 0\n1 1 1\n"), normal,
       "Script error at line 3: file name leaves the folder: ../knight.bin\n"},
      {"a grab that is missing", script("1 2 3 4\n1\n0 0 8 8 - - - none.tga\n0 0\n1 1 1\n"), normal,
       "Error opening grabs\\none.tga\n"},
      {"a grab of 16 bits", [] { Put("grabs/walk1.tga", Slurp("old16.tga")); }, normal,
       "Cannot handle 16 bpp tgas: grabs\\walk1.tga\n"},
      {"a compressed grab", broken(2, "\x0a"), normal, "Cannot handle compressed tgas: grabs\\walk1.tga\n"},
      {"a colour-mapped grab", broken(2, "\x01"), normal, "Cannot handle colour-mapped tgas: grabs\\walk1.tga\n"},
      {"a grab of 11 bytes", broken(0, "", 11), normal, "Error reading header grabs\\walk1.tga\n"},
      {"a grab without its size", broken(0, "", 14), normal, "File does not contain a valid header"},
      {"a grab without depth and descriptor", broken(0, "", 17), normal, "File does not contain a valid header"},
      {"a grab with a short row", broken(0, "", grab.size() - 1), normal, "TGA file is corrupt (or else I am)"},
      {"a rectangle right of the grab", script("600 80 700 100\n1\n0 0 48 10 - - - walk1.tga\n0 0\n1 1 1\n"), normal,
       "Rectangle of entry 0 (600, 80, 48 x 10) lies outside grabs\\walk1.tga (640 x 480)\n"},
      {"a rectangle above the grab", script("0 0 9 9\n1\n4 -1 4 4 - - - walk1.tga\n0 0\n1 1 1\n"), normal,
       "Rectangle of entry 0 (4, -1, 4 x 4) lies outside grabs\\walk1.tga (640 x 480)\n"},
      {"an empty rectangle", script("0 0 9 9\n1\n4 4 0 4 - - - walk1.tga\n0 0\n1 1 1\n"), normal,
       "Rectangle of entry 0 (4, 4, 0 x 4) lies outside grabs\\walk1.tga (640 x 480)\n"},
      {"a ping-pong run of 51 entries", script(run51), normal, "Animation from 0 to 50 has 101 frames (at most 100)\n"},
      {"a composite grab without its alpha half", [] {}, "1\n1\ngrabs\nn\ny\n", "Error opening grabs\\walk1.tgb\n"},
  };
  const auto pristine = testsupport::Snapshot();
  for (const TFatalCase& c : cases) {
    ExpectFatal(c);
    testsupport::Restore(pristine);
  }
}

// Every append of the example in turn fails half-way: all six files are cut back.
TEST_F(BuilderTest, AFailedAppendCutsAllSixFilesBack) {
  const auto before = testsupport::Snapshot();
  // Three appends for each of the five entries and one for each of the two animations, 17 in all.
  // Were the number too high, the last runs would succeed and the check for exit code 1 would
  // fail.
  const int appends = 3 * 5 + 2;
  for (int nth = 1; nth <= appends; ++nth) {
    SCOPED_TRACE(nth);
    // The counter lives in this process, so the run has to use BuildHere; a child started by
    // RunBuilder wouldn't see it.
    FailAppendForTest(nth);
    TRun run = BuildHere("1\n1\ngrabs\nn\nn\n");
    // Switched off before anything is checked, so that no later run inherits the failure.
    FailAppendForTest(0);
    EXPECT_EQ(run.code, 1);
    // The message must begin the last line. The search for the previous line break starts at size
    // - 2 to skip the final one, and adding 1 gives the start of the last line. With a single line
    // the search yields npos, and npos + 1 wraps to 0, the start of the text.
    EXPECT_EQ(run.err.rfind("Cannot append to "), run.err.rfind('\n', run.err.size() - 2) + 1) << run.err;
    EXPECT_TRUE(testsupport::Snapshot() == before) << "a file changed";
  }
  // The control run: with the hook off, the same answers succeed and do change the folder, so the
  // equal snapshots above mean something.
  TRun run = BuildHere("1\n1\ngrabs\nn\nn\n");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_FALSE(testsupport::Snapshot() == before);
}

// A cube file on a full device: the pictures appended before it go again.
TEST_F(BuilderTest, AFullDeviceCutsTheOtherFilesBack) {
  // Opening /dev/full works and only writing to it fails, for lack of space. The run therefore
  // passes the stage of opening files and breaks during the appends, through a real system error
  // and not the test hook.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Put("tavlina.ini", "knight knight.bin knight.idx knight.ico full.cub\n");
  std::filesystem::create_symlink("/dev/full", "full.cub");
  const auto before = testsupport::Snapshot();
  TRun run = RunBuilder("1\ngrabs\nn\nn\n");
  EXPECT_EQ(run.code, 1);
  // Searched for and not compared whole, because progress lines come before it.
  EXPECT_NE(run.err.find("Cannot append to full.cub\n"), std::string::npos) << run.err;
  EXPECT_TRUE(testsupport::Snapshot() == before) << "a file changed";
}

TEST_F(BuilderTest, CompositeEntriesStoreColourThenAlpha) {
  const size_t data0 = Slurp("glass.bin").size();
  TRun run = RunBuilder("2\n2\ngrabs-composite\ny\ny\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Transparency = 1\tComposite = 1\n"), std::string::npos);
  const std::string data = Slurp("glass.bin"), index = Slurp("glass.idx");
  // Four records were there before, so the new entries start at record 4.
  ASSERT_EQ(index.size(), 9u * lists::kIndexRecordBytes);
  lists::TPictureIndex record = PictureRecord(index, 4);
  EXPECT_EQ(record.offset, static_cast<int32_t>(data0));
  EXPECT_EQ(record.isComposite, 1);
  EXPECT_EQ(record.isTransparent, 1);
  TPicture colour = Cut(Grab565("grabs-composite/walk1.tga"), 100, 80, 48, 96);
  TPicture alpha = Cut(Grab565("grabs-composite/walk1.tgb"), 100, 80, 48, 96);
  // If both halves were alike, the comparison below couldn't tell their order.
  EXPECT_NE(colour.pixels, alpha.pixels);
  // The two halves lie one after the other, 48 * 96 * 2 = 9216 bytes each, and one record covers
  // both. The next picture's offset therefore moves on by 18432 bytes.
  EXPECT_EQ(data.substr(data0, 48 * 96 * 4), Bytes(colour.pixels) + Bytes(alpha.pixels));
  EXPECT_EQ(PictureRecord(index, 5).offset, static_cast<int32_t>(data0 + 48 * 96 * 4));
  // The icon is sampled from the colour half alone.
  std::vector<uint8_t> icon = lists::IconBytes(lists::SampleIcon(colour.pixels.data(), 48, 96));
  EXPECT_EQ(Slurp("glass.ico").substr(4 * lists::kIconBytes, lists::kIconBytes), std::string(icon.begin(), icon.end()));
}

// A pattern grab whose every pixel differs, with the identification field the reader skips.
std::string PatternGrab() {
  std::vector<uint8_t> bgr;
  // Steps of 8 in blue and 4 in green are the smallest that survive packing into 5 and 6 bits, so
  // neighbouring pixels stay distinct in 565 and a shift by one column or row shows.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      bgr.push_back(static_cast<uint8_t>(x * 8));
      bgr.push_back(static_cast<uint8_t>(y * 4));
      bgr.push_back(static_cast<uint8_t>((x / 32 + y / 8) * 8));
    }
  }
  std::vector<uint8_t> tga = EncodeTarga(bgr.data(), 640, 480);
  // Byte 0 of the header is the length of the identification field, and the field itself stands
  // right after the header. A reader that ignored it would take these five bytes for pixels and
  // shift the whole picture.
  tga[0] = 5;
  tga.insert(tga.begin() + kTargaHeaderSize, {'i', 'd', 'e', 'n', 't'});
  return std::string(tga.begin(), tga.end());
}

TEST_F(BuilderTest, PingPongRunsHotFramesAndIcons) {
  std::filesystem::create_directory("pp");
  Put("pp/p.tga", PatternGrab());
  // The first star on a line opens a new run, and the third mark makes that run ping-pong. The
  // nine entries thus form runs of three, five and one.
  Put("pp/targabox.asc",
      "0 0 639 479\n9\n"
      "0 0 32 16 * - * p.tga\n32 0 32 16 - - - p.tga\n64 0 32 16 - - - p.tga\n"
      "0 16 8 8 * - - p.tga\n8 16 8 8 - - - p.tga\n16 16 8 8 - - - p.tga\n24 16 8 8 - - - p.tga\n"
      "32 16 8 8 - - - p.tga\n0 32 8 8 * - - p.tga\n0 0\n1 1 1\n");
  TRun run = RunBuilder("3\n2\npp\nn\nn\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Marking frame 1\nAnimation has pingpong\nMarking frame 2\nMarking frame 0\n"),
            std::string::npos)
      << run.out;
  const std::string index = Slurp("spare.idx"), data = Slurp("spare.bin");
  ASSERT_EQ(index.size(), 3u * lists::kIndexRecordBytes);
  // Pictures are numbered from 0 here because the list called blank starts empty. The first run
  // turns at picture 2 without showing it twice.
  const std::vector<std::vector<int32_t>> pictures = {{0, 1, 2, 1, 0}, {3, 4, 5, 6, 7}, {8}};
  // Half the number of entries, rounded down: 3 gives 1, 5 gives 2 and 1 gives 0. The ping-pong
  // run counts its three entries, not its five frames.
  const int hot[] = {1, 2, 0};
  for (int a = 0; a < 3; ++a) {
    lists::TAnimationIndex record;
    std::vector<lists::TFrame> frames = Animation(index, data, a, record);
    EXPECT_EQ(record.list, 2);
    EXPECT_EQ(record.hotFrame, hot[a]);
    std::vector<int32_t> shown;
    for (const lists::TFrame& f : frames) shown.push_back(f.index);
    EXPECT_EQ(shown, pictures[static_cast<size_t>(a)]) << a;
  }

  // The 32 x 16 entry: every source column twice, every source row four times.
  TPicture grab{640, 480, {}};
  {
    std::string tga = PatternGrab();
    // The pixels start after the header and the five identification bytes. The casts to uint8_t
    // matter where char is signed, as bytes above 127 would be negative.
    for (size_t k = kTargaHeaderSize + 5; k + 2 < tga.size(); k += 3) {
      grab.pixels.push_back(lists::Pack565(static_cast<uint8_t>(tga[k + 2]), static_cast<uint8_t>(tga[k + 1]),
                                           static_cast<uint8_t>(tga[k])));
    }
  }
  TPicture cut = Cut(grab, 0, 0, 32, 16);
  EXPECT_EQ(Slurp("blank.bin").substr(0, 32 * 16 * 2), Bytes(cut.pixels));
  const std::string icon = Slurp("blank.ico").substr(0, lists::kIconBytes);
  // Width and height are stretched separately to 64, so proportions aren't kept. Icon row 5,
  // column 3 comes from source row 1, column 1, which is pixel 33 of the cut.
  for (int r = 0; r < 64; ++r) {
    for (int c = 0; c < 64; ++c) {
      uint16_t p = LoadLe16(reinterpret_cast<const uint8_t*>(icon.data()) + 2 * (r * 64 + c));
      ASSERT_EQ(p, cut.pixels[static_cast<size_t>(r / 4) * 32 + c / 2]) << r << ", " << c;
    }
  }
}

}  // namespace
}  // namespace tavlinabuild
