// Path mapping, confinement, text lines and the safe replace of whole files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Slurp;

// The stream is a temporary, so it is flushed and closed when the statement ends and the next call
// sees the whole content. Binary mode keeps "\r\n" as given, and an existing file is cut to the
// new content.
void Touch(const std::string& path, const std::string& content = "x") {
  std::ofstream(path, std::ios::binary) << content;
}

// Names in these tests are relative, so the TempFolder must be the current folder for as long as
// it lives; it is declared first and so is destroyed last.
TEST(PathMapping, MapsBackslashesAndLetterCase) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(plat::MakeFolder("Static/Sub"));
  Touch("Static/Packedb.3");
  Touch("Static/Sub/Tobrek.tga");
  Touch("exact.dat");

  struct Case {
    const char* name;
    const char* mapped;
  } cases[] = {
      {"static\\Packedb.3", "Static/Packedb.3"},
      {"STATIC\\PACKEDB.3", "Static/Packedb.3"},
      {"static\\sub\\tobrek.tga", "Static/Sub/Tobrek.tga"},
      {"exact.dat", "exact.dat"},
      // Missing names keep their own spelling beyond the last folder that matched.
      {"static\\new\\file.bin", "Static/new/file.bin"},
      {"capture\\00000000.tga", "capture/00000000.tga"},
      {"static\\", "Static/"},
  };
  // Each part is matched in turn: for static\new\file.bin the first part finds Static, new finds
  // nothing, and from there only the separators change.
  for (const Case& c : cases) EXPECT_EQ(plat::MapPath(c.name), c.mapped) << c.name;

  FILE* file = plat::OpenFile("STATIC\\packedB.3", "rb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
}

// This needs a file system that tells letter case apart; otherwise the second Touch would
// overwrite the first file. 'D' (0x44) sorts before 'd' (0x64), hence Data.bin for the last name.
TEST(PathMapping, ExactNameWinsOverCaseMatch) {
  testsupport::TempFolder folder;
  Touch("Data.bin", "upper");
  Touch("data.bin", "lower");
  EXPECT_EQ(plat::MapPath("data.bin"), "data.bin");
  EXPECT_EQ(plat::MapPath("Data.bin"), "Data.bin");
  // Neither spelling exists: the first match in byte order is taken, every time.
  EXPECT_EQ(plat::MapPath("DATA.BIN"), "Data.bin");
}

TEST(PathMapping, ConfinesNamesFromOutside) {
  struct Case {
    const char* name;
    bool confined;
  } cases[] = {
      {"dialog\\guard.cnv", true}, {"multi/sound10.wav", true}, {"a/./b", true},
      {"", false},                 {"/etc/passwd", false},      {"\\etc\\passwd", false},
      {"..\\secret", false},       {"dialog/../../x", false},   {"d:\\ryn\\x", false},
      {"ok..name", true},
  };
  // A ".." counts only as a whole part of the name, so ok..name passes, while dialog/../../x goes
  // down one folder and up two, ending outside.
  for (const Case& c : cases) EXPECT_EQ(plat::IsConfinedName(c.name), c.confined) << c.name;
  // The explicit length keeps the NUL inside the view; a plain literal would end after "a" and
  // test an ordinary name.
  EXPECT_FALSE(plat::IsConfinedName(std::string_view("a\0b", 3)));

  testsupport::TempFolder folder;
  EXPECT_EQ(plat::OpenConfined("../escape.txt", "wb"), nullptr);
  // Mode "wb" creates a file as it opens it, so a null result alone would not show that nothing
  // was written outside.
  EXPECT_FALSE(plat::FileExists("../escape.txt"));
  FILE* inside = plat::OpenConfined("inside.txt", "wb");
  ASSERT_NE(inside, nullptr);
  std::fclose(inside);
}

TEST(TextLines, ReadsCrLfAndLfAlike) {
  testsupport::TempFolder folder;
  // Five lines are expected: the doubled "\r\n" gives an empty one, and "last" counts although no
  // line end follows it.
  Touch("lines.txt", "first\r\nsecond\nthird\r\n\r\nlast");
  FILE* file = plat::OpenFile("lines.txt", "rb");
  ASSERT_NE(file, nullptr);
  std::vector<std::string> lines;
  std::string line;
  while (plat::ReadLine(file, line)) lines.push_back(line);
  std::fclose(file);
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third", "", "last"}));
}

TEST(TextLines, FgetsFormKeepsOneLineEnd) {
  testsupport::TempFolder folder;
  // The second line's "\r\n" falls across the buffer boundary (7 characters fit).
  Touch("lines.txt", "320 16\r\nabcdefg\r\nend");
  FILE* file = plat::OpenFile("lines.txt", "rb");
  ASSERT_NE(file, nullptr);
  // Nine bytes hold eight characters and the terminator. A plain fgets would return "abcdefg\r"
  // and leave "\n" to come back as a line of its own.
  char buffer[9];
  std::vector<std::string> got;
  while (plat::ReadTextLine(buffer, sizeof buffer, file)) got.emplace_back(buffer);
  std::fclose(file);
  EXPECT_EQ(got, (std::vector<std::string>{"320 16\n", "abcdefg\n", "end"}));
}

TEST(SafeReplace, CommitReplacesTheWholeFile) {
  testsupport::TempFolder folder;
  Touch("record.dat", "old contents");
  // The new content is shorter than the old on purpose: overwriting in place without truncating
  // would leave "new contents".
  ASSERT_TRUE(plat::WriteWholeFile("record.dat", "new", 3));
  EXPECT_EQ(Slurp("record.dat"), "new");
  // No temporary file is left beside it.
  EXPECT_EQ(plat::ListFolder("."), (std::vector<std::string>{"record.dat"}));
}

TEST(SafeReplace, FailureOrAbandonLeavesTheOldFile) {
  testsupport::TempFolder folder;
  for (int step : {0, 1, 2}) {
    Touch("record.dat", "old contents");
    {
      // The inner block ends the writer's life before the checks below, so they also cover what
      // its destructor cleans up.
      plat::SafeFileWriter writer("record.dat");
      ASSERT_NE(writer.File(), nullptr);
      ASSERT_TRUE(writer.Write("half", 4));
      EXPECT_EQ(Slurp("record.dat"), "old contents") << "visible before commit";
      if (step != 0) {
        plat::SetReplaceFaultForTest(step);
        EXPECT_FALSE(writer.Commit());
      }
      // step 0: the writer is dropped without a commit, as by a crash of the caller.
    }
    EXPECT_EQ(Slurp("record.dat"), "old contents") << "step " << step;
    EXPECT_EQ(plat::ListFolder("."), (std::vector<std::string>{"record.dat"})) << "step " << step;
  }
}

// A write that a crash ended leaves its temporary file, which a later start removes, in the
// folder and in the folders directly in it; one that a live writer, of this process or
// another, still holds stays, and so do other files.
TEST(SafeReplace, TemporaryFilesOfWritesThatNeverEndedAreRemoved) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(plat::MakeFolder("static") && plat::MakeFolder("static/deeper"));
  Touch("world.000", "old");
  // Starts a child that begins a write to the name and then sleeps, and returns once the child's
  // ".begun" file appears. Ending a child sooner could leave no temporary file to find. The checks
  // are EXPECT because ASSERT returns without a value, which a lambda returning the child cannot
  // do.
  auto writing = [](const std::string& name) {
    std::string error;
    auto child = plat::StartProcess({std::string(RYN_TEST_HELPERS) + "/ryn_child",
                                     {"write-and-sleep", name},
                                     plat::CurrentFolder()},
                                    &error);
    EXPECT_NE(child, nullptr) << error;
    for (int i = 0; i < 2000 && !plat::FileExists(name + ".begun"); ++i) plat::SleepMs(1);
    EXPECT_TRUE(plat::FileExists(name + ".begun"));
    return child;
  };
  auto crashed = writing("world.000");
  auto alive = writing("static/objects.000");
  auto deep = writing("static/deeper/x.000");
  crashed->Terminate();
  deep->Terminate();
  // Removal must not run until both children have really ended, as a live writer's file is kept.
  // Signalled also shows that they were cut off and did not finish normally.
  ASSERT_EQ(crashed->Wait(5000), plat::ProcessState::Signalled);
  ASSERT_EQ(deep->Wait(5000), plat::ProcessState::Signalled);
  // Stays open and uncommitted to the end of the test, standing for a live writer in this process.
  plat::SafeFileWriter ours("static/inventb.000");
  // Has the leading dot and the ".part-" of a temporary name, yet must survive the removal.
  Touch(".notes.part-ab", "not a writer's");
  auto hidden = [](const std::string& at) {
    std::vector<std::string> names;
    for (const std::string& name : plat::ListFolder(at))
      if (name[0] == '.') names.push_back(name);
    return names;
  };
  // The crashed child's temporary file and .notes.part-ab; the ".begun" files have no leading dot
  // and are not counted.
  ASSERT_EQ(hidden(".").size(), 2u);
  // One file from the living child and one from the writer in this process.
  ASSERT_EQ(hidden("static").size(), 2u);

  std::vector<std::string> removed = plat::RemoveAbandonedWrites(".");
  ASSERT_EQ(removed.size(), 1u);
  // rfind with position 0 tests for a prefix; what follows "part-" is left open.
  EXPECT_EQ(removed[0].rfind("./.world.000.part-", 0), 0u);
  EXPECT_EQ(hidden("."), std::vector<std::string>{".notes.part-ab"});
  EXPECT_EQ(hidden("static").size(), 2u) << "the live writers' files stay";
  EXPECT_EQ(hidden("static/deeper").size(), 1u) << "two folders down: not looked at";
  EXPECT_EQ(Slurp("world.000"), "old");
  alive->Terminate();
  alive->Wait(5000);
}

TEST(SafeReplace, CreatesAMissingFileInACaseMatchedFolder) {
  testsupport::TempFolder folder;
  ASSERT_TRUE(plat::MakeFolder("Static"));
  // The folder part maps to Static, while options.000 matches nothing and keeps its spelling.
  ASSERT_TRUE(plat::WriteWholeFile("static\\options.000", "abc", 3));
  EXPECT_EQ(Slurp("Static/options.000"), "abc");
}

TEST(Folders, OpenFileLimitIsRaisedWhenAsked) {
  // The limit may already be higher than asked for, so the result is only bounded from below.
  EXPECT_GE(plat::EnsureOpenFiles(96), 96);
}

TEST(Folders, FileSizeKeepsThePosition) {
  testsupport::TempFolder folder;
  Touch("ten.bin", "0123456789");
  FILE* file = plat::OpenFile("ten.bin", "rb");
  ASSERT_NE(file, nullptr);
  // Position 4 is neither the start nor the end, so a size found by seeking without going back
  // would show as 0 or 10.
  std::fseek(file, 4, SEEK_SET);
  EXPECT_EQ(plat::FileSize(file), 10);
  EXPECT_EQ(std::ftell(file), 4);
  std::fclose(file);
}

}  // namespace
