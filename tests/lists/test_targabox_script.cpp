// The build script's reader: the example, the line discipline's edge cases, every malformed kind,
// the older form, and the runs that make animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample/sample_art.h"
#include "tools/lists/targabox_script.h"

namespace lists {
namespace {

// Feeds script text to ReadTargaBoxScript with a form and a folder length, then looks at the
// filled TargaBoxScript or at the line, text and boxRead of the TScriptError. The scripts give
// their data in one order: the box's four numbers, the entry count, that many entries, the
// reference point, then the cube's height, width and depth. Some scripts that read go on to
// AnimationRuns, which splits the entries at those marked as animation starts. Every read gets a
// fresh script and error object, so no result leans on an earlier one.
const char* const kExample = sample::kBuildScriptExample;

TEST(TargaBoxScript, ReadsTheExample) {
  TargaBoxScript s;
  TScriptError e;
  ASSERT_TRUE(ReadTargaBoxScript(kExample, TScriptForm::Current, 0, s, e)) << e.line << ": " << e.text;
  EXPECT_EQ(s.x1, 100);
  EXPECT_EQ(s.y2, 207);
  EXPECT_EQ(s.BoxWidth(), 128);
  EXPECT_EQ(s.BoxHeight(), 128);
  ASSERT_EQ(s.entries.size(), 5u);
  EXPECT_EQ(s.entries[1].x, 40);
  EXPECT_EQ(s.entries[1].name, "walk2.tga");
  // One row for each entry, its columns in the order start, hot, ping-pong. The starts at entries
  // 0 and 3 are what makes the two runs below: 3 - 0 = 3 entries and 5 - 3 = 2.
  const bool flags[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1}, {0, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s.entries[i].animationStart, flags[i][0]) << i;
    EXPECT_EQ(s.entries[i].hotFrame, flags[i][1]) << i;
    EXPECT_EQ(s.entries[i].pingPong, flags[i][2]) << i;
  }
  EXPECT_EQ(s.rx, 24);
  EXPECT_EQ(s.ry, 90);
  EXPECT_EQ(s.cubeHeight, 40);
  EXPECT_EQ(s.cubeWidth, 32);
  EXPECT_EQ(s.cubeDepth, 32);
  std::vector<TScriptRun> runs = AnimationRuns(s);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].first, 0);
  EXPECT_EQ(runs[0].count, 3);
  EXPECT_EQ(runs[1].first, 3);
  EXPECT_EQ(runs[1].count, 2);
}

// A script that reads, with what it gives; or one that is refused, with the line and text.
struct TScriptCase {
  TScriptCase(const char* w, std::string t, TScriptForm f, size_t d, int n, int line = 0, std::string message = "",
              bool box = false)
      : what(w), text(std::move(t)), form(f), folder(d), entries(n), errorLine(line), errorText(std::move(message)),
        boxRead(box) {}
  const char* what;
  std::string text;
  TScriptForm form;
  // Counts toward the name limit: 400 with a name of 74 makes 474 and reads, with 75 it makes 475
  // and is refused.
  size_t folder;    // the folder's length
  int entries;      // -1: refused
  // Counted from 1. When the text runs out it is the line after the last: three lines that each
  // end in a break give 4.
  int errorLine;
  std::string errorText;
  // True when the refusal came after the four box numbers were read, so a bad count or entry
  // leaves it true and a bad box number false.
  bool boxRead;
};

TEST(TargaBoxScript, EdgeCasesAndMalformedScripts) {
  // A well-formed rest of a script, so that a refusal in the cases that use it can only come from
  // the lines put before it.
  const std::string body = "3\n1 2 3 4 * - - a.tga\n5 6 7 8 - - - b.tga\n9 10 11 12 - - - c.tga\n7 8\n1 2 3\n";
  const TScriptCase cases[] = {
      {"remarks after every data line, cube line included", "0 0 9 9 box\n3 entries\n1 2 3 4 * - - a.tga first\n"
       "5 6 7 8 - - - b.tga\n9 10 11 12 - - - c.tga\n7 8 point\n1 2 3 cube\n", TScriptForm::Current, 0, 3},
      {"last line without a line break", "0 0 9 9\n0\n7 8\n1 2 3", TScriptForm::Current, 0, 0},
      {"N = 0 gives nothing", "0 0 9 9\n0\n7 8\n1 2 3\n", TScriptForm::Current, 0, 0},
      {"comment runs at all five places", "#a\n#b\n0 0 9 9\n#c\n1\n#d\n#e\n1 2 3 4 * - - a.tga\n#f\n7 8\n#g\n1 2 3\n",
       TScriptForm::Current, 0, 1},
      {"items spread over lines; the skip ends the last item's line", "0 0\n9 9 x\n1\n1 2\n3 4 * - - a.tga\n7 8\n1 2 3\n",
       TScriptForm::Current, 0, 1},
      {"flags without blanks between them", "0 0 9 9\n1\n1 2 3 4 *** a.tga\n7 8\n1 2 3\n", TScriptForm::Current, 0, 1},
      {"CR LF line ends", "#a\r\n0 0 9 9\r\n0\r\n#b\r\n7 8\r\n1 2 3\r\n", TScriptForm::Current, 0, 0},
      {"a comment that begins with a blank is not a comment", " # no\n0 0 9 9\n" + body, TScriptForm::Current, 0, -1,
       1, "number expected, found \"#\""},
      {"a comment run after an empty line is not skipped", "\n# no\n0 0 9 9\n" + body, TScriptForm::Current, 0, -1,
       2, "number expected, found \"#\""},
      {"a # line between two entries is data",
       "0 0 9 9\n2\n1 2 3 4 * - - a.tga\n# between\n5 6 7 8 - - - b.tga\n7 8\n1 2 3\n", TScriptForm::Current, 0, -1,
       4, "number expected, found \"#\"", true},
      {"an item that is not a number", "0 0 nine 9\n" + body, TScriptForm::Current, 0, -1, 1,
       "number expected, found \"nine\""},
      {"a number past 32 bits", "0 0 9 99999999999\n" + body, TScriptForm::Current, 0, -1, 1,
       "number out of range: 99999999999"},
      {"N above 500", "0 0 9 9\n501\n", TScriptForm::Current, 0, -1, 2, "entry count 501 is outside 0 to 500", true},
      {"N below 0", "0 0 9 9\n-1\n", TScriptForm::Current, 0, -1, 2, "entry count -1 is outside 0 to 500", true},
      {"fewer entry lines than N", "0 0 9 9\n3\n1 2 3 4 * - - a.tga\n", TScriptForm::Current, 0, -1, 4,
       "the script ends after 1 of 3 entries", true},
      {"no reference point", "0 0 9 9\n0\n", TScriptForm::Current, 0, -1, 3, "unexpected end of the script", true},
      {"no cube line", "0 0 9 9\n0\n7 8\n", TScriptForm::Current, 0, -1, 4, "unexpected end of the script", true},
      {"a name with the folder past 474 characters",
       "0 0 9 9\n1\n1 2 3 4 * - - " + std::string(75, 'n') + "\n7 8\n1 2 3\n", TScriptForm::Current, 400, -1, 3,
       "file name longer than 474 characters with its folder: " + std::string(75, 'n'), true},
      {"a name of exactly 474 with its folder", "0 0 9 9\n1\n1 2 3 4 * - - " + std::string(74, 'n') + "\n7 8\n1 2 3\n",
       TScriptForm::Current, 400, 1},
      {"a name that climbs out of the folder", "0 0 9 9\n1\n1 2 3 4 * - - ..\\up.tga\n7 8\n1 2 3\n",
       TScriptForm::Current, 0, -1, 3, "file name leaves the folder: ..\\up.tga", true},
      {"an absolute name", "0 0 9 9\n1\n1 2 3 4 * - - /etc/x.tga\n7 8\n1 2 3\n", TScriptForm::Current, 0, -1, 3,
       "file name leaves the folder: /etc/x.tga", true},
      {"older form: names and no flags", "#old\n0 0 9 9\n2\n1 2 3 4 *a.tga\n5 6 7 8 b.tga\n7 8\n1 2 3\n",
       TScriptForm::Older, 0, 2},
      {"older form: a lone star is no name", "0 0 9 9\n1\n1 2 3 4 *\n7 8\n1 2 3\n", TScriptForm::Older, 0, -1, 3,
       "file name expected", true},
      {"older form: a name past 74 characters", "0 0 9 9\n1\n1 2 3 4 *" + std::string(75, 'n') + "\n7 8\n1 2 3\n",
       TScriptForm::Older, 0, -1, 3, "file name longer than 74 characters: " + std::string(75, 'n'), true},
  };
  for (const TScriptCase& c : cases) {
    SCOPED_TRACE(c.what);
    TargaBoxScript s;
    TScriptError e;
    bool read = ReadTargaBoxScript(c.text, c.form, c.folder, s, e);
    if (c.entries >= 0) {
      ASSERT_TRUE(read) << e.line << ": " << e.text;
      EXPECT_EQ(static_cast<int>(s.entries.size()), c.entries);
      // The scripts that read all end in 1 2 3, so a depth of 3 shows that the reader got as far
      // as the last number.
      EXPECT_EQ(s.cubeDepth, 3);
      continue;
    }
    ASSERT_FALSE(read);
    EXPECT_EQ(e.line, c.errorLine);
    EXPECT_EQ(e.text, c.errorText);
    EXPECT_EQ(e.boxRead, c.boxRead);
  }
}

TEST(TargaBoxScript, OlderFormMarksAnimationsAndKeepsTheCubeOrder) {
  TargaBoxScript s;
  TScriptError e;
  // The star stands against the name here and is taken off it: "*a.tga" gives the name a.tga and a
  // start.
  ASSERT_TRUE(ReadTargaBoxScript("0 0 9 9\n3\n0 0 4 4 *a.tga\n1 1 4 4 b.tga\n2 2 4 4 *c.tga\n7 8\n40 32 30\n",
                                 TScriptForm::Older, 0, s, e));
  EXPECT_EQ(s.entries[0].name, "a.tga");
  EXPECT_TRUE(s.entries[0].animationStart);
  EXPECT_FALSE(s.entries[1].animationStart);
  EXPECT_TRUE(s.entries[2].animationStart);
  EXPECT_EQ(s.cubeHeight, 40);
  EXPECT_EQ(s.cubeWidth, 32);
  EXPECT_EQ(s.cubeDepth, 30);
  std::vector<TScriptRun> runs = AnimationRuns(s);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].count, 2);
  EXPECT_EQ(runs[1].count, 1);
}

TEST(TargaBoxScript, UnflaggedEntriesMakeOneAnimation) {
  TargaBoxScript s;
  TScriptError e;
  ASSERT_TRUE(ReadTargaBoxScript("0 0 9 9\n3\n0 0 4 4 - - - a\n0 0 4 4 - - - b\n0 0 4 4 - - - c\n7 8\n1 2 3\n",
                                 TScriptForm::Current, 0, s, e));
  // With no start marked, the first entry opens a run all the same, and it takes in all three.
  std::vector<TScriptRun> runs = AnimationRuns(s);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].count, 3);
  // An empty list gives no run at all, not a run of count 0.
  s.entries.clear();
  EXPECT_TRUE(AnimationRuns(s).empty());
}

}  // namespace
}  // namespace lists
