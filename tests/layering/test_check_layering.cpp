// The build's boundary check run over a small tree: what it reports (file and line) and what it
// lets pass, folder by folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

// Writes a small source tree into a temporary folder, runs the CMake boundary script over it and
// compares the places it prints with those marked in the tree's own text. The table is the only
// list of expectations: the first test derives each "path:line" from the end-of-line marks while
// it writes the files, so a new case needs no edit elsewhere. Both tests build the tree on disk
// before RunCheck, which returns the exit code and the printed text. The second test feeds a tree
// without offences, so a script that fails on everything is caught too.
struct TSource {
  const char* path;
  const char* text;
};

// Each line that must be reported is marked "// !" at its end; no other line may be.
const TSource kTree[] = {
    {"render/calls.cpp",
     "// Each time (cold) the frame runs; exit(1) in a comment does not count.\n"
     "const char* s = \"exit(0) and std::chrono\";\n"
     "int f() { return std::rand(); }  // !\n"
     "void k() { obj.exit(1); p->time(2); plat::Abort(); TimeMs(); Clock(); }\n"
     "void m() { ::abort(); }  // !\n"
     "auto t = std::chrono::steady_clock::now();  // !\n"
     "char c = '\"'; int n = clock();  // !\n"
     "int q[2] = {1, 2}; int r = q[1\n"
     "]; void w() { std::this_thread::yield(); }  // !\n"
     "FILE* file = fopen(\"a\", \"rb\"); const char* v = getenv(\"X\");  // !\n"},
    {"render/includes.cpp",
     "#include \"render/includes.h\"\n"
     "#include \"shell/options.h\"  // !\n"
     "#include <thread>  // !\n"
     "#include \"platform/headless/headless.h\"  // !\n"
     "#include \"platform/dialogs/dialog_engine.h\"  // !\n"
     "#include \"platform/dialogs/dialog.h\"\n"
     "#include \"platform/files.h\"\n"
     "#include <SDL2/SDL.h>  // !\n"
     "#include <unistd.h>  // !\n"
     "#include \"effects/image_routines.h\"  // !\n"},
    {"core/uses_effects.h", "#include \"effects/particle_system.h\"  // !\n"},
    {"platform/uses_effects.cpp", "#include \"effects/magic.h\"  // !\n"},
    {"world/map_draw.cpp", "#include \"effects/effect_processor.h\"\n"},
    {"effects/magic.cpp", "#include \"effects/magic.h\"\n#include \"render/rle_blit.h\"\n"},
    {"sample/world.cpp",
     "#include \"shell/options.h\"  // !\n"
     "int r = rand();  // !\n"},
    {"shell/main.cpp", "#include \"shell/winmain.h\"\nint main() { return WinMain(); }\n"},
    {"tests/shell/test_a.cpp",
     "#include <thread>\n#include <unistd.h>\n#include \"platform/headless/headless.h\"\n"
     "#include \"shell/options.h\"\nstd::thread t; int v = std::rand(); const char* e = "
     "getenv(\"A\");\n"
     "#include <SDL.h>  // !\n"},
    {"fuzz/target.cpp",
     "#include <chrono>\nvoid f() { std::abort(); }\n"
     "#include \"platform/internal.h\"  // !\n"
     "#include \"shell/loading.h\"  // !\n"},
    {"bench/speed.cpp", "#include <filesystem>\nauto t = std::chrono::steady_clock::now();\n"},
    {"platform/threads.cpp",
     "#include <thread>\n#include \"platform/internal.h\"\nstd::thread t;\n"
     "#include <SDL.h>  // !\n"},
    {"platform/sdl/driver.cpp", "#include <SDL.h>\n"},
    {"build-asan/generated.cpp", "void x() { exit(1); }\n#include \"shell/options.h\"\n"},
};

// Runs the check over the folder; its exit code and what it printed.
int RunCheck(const std::string& root, std::string* output) {
  // Definitions must come before -P, or the script does not see ROOT. The single quotes keep a
  // path with spaces as one argument. The output goes beside the tree, not into it, so the check
  // never scans its own report; the path runs through root, so that folder must already exist.
  // Redirecting stderr last sends both streams to the same text.
  std::string command = std::string("'") + RYN_CMAKE_COMMAND + "' -DROOT='" + root + "' -P '" +
                        RYN_SOURCE_DIR + "/cmake/CheckLayering.cmake' > '" + root +
                        "/../check.txt' 2>&1";
  int status = std::system(command.c_str());
  *output = testsupport::Slurp(root + "/../check.txt");
  // system() gives a wait status, not an exit code. A command ended by a signal becomes -1, which
  // differs from both success and a script's own exit codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LayeringCheck, ReportsEachPlacePastTheLayersByFileAndLine) {
  testsupport::TempFolder folder;
  const std::string root = folder.Path() + "/tree";
  std::set<std::string> expected;
  for (const TSource& source : kTree) {
    std::string path = root + "/" + source.path;
    // Cutting at the last slash leaves the folder: "tests/shell/test_a.cpp" needs tests/shell.
    // Several sources share render/, so the call has to succeed for a folder that is already
    // there.
    ASSERT_TRUE(plat::MakeFolder(path.substr(0, path.rfind('/'))));
    ASSERT_TRUE(testsupport::Put(path, source.text));
    std::istringstream lines(source.text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      // Counted before the test, so the first line is 1, as in the report. Lines follow the
      // newlines in the text, not the literals in the table: the getenv line of test_a.cpp spans
      // two literals but counts once.
      ++number;
      // The size test comes first because size() - 4 would wrap on a shorter line and compare()
      // would throw.
      if (line.size() >= 4 && line.compare(line.size() - 4, 4, "// !") == 0)
        expected.insert(std::string(source.path) + ":" + std::to_string(number));
    }
  }
  std::string output;
  EXPECT_NE(RunCheck(root, &output), 0);
  std::set<std::string> reported;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // Anything that does not start with the tree's path, such as CMake's own messages, is not a
    // report.
    if (line.rfind(root + "/", 0) != 0) continue;
    std::string place = line.substr(root.size() + 1);
    // The colon before the line number has no space after it, so "render/includes.cpp:2: shell/
    // is..." is cut to "render/includes.cpp:2".
    place = place.substr(0, place.find(": "));
    reported.insert(place);
  }
  // Equality works both ways: a missed mark and a report on an unmarked line both fail. Two
  // reports on one line count as one.
  EXPECT_EQ(reported, expected) << output;
  EXPECT_NE(output.find(root + "/render/includes.cpp:2: shell/ is included only by shell/ and "
                               "tests/: #include \"shell/options.h\""),
            std::string::npos)
      << output;
}

TEST(LayeringCheck, ACleanTreePasses) {
  testsupport::TempFolder folder;
  const std::string root = folder.Path() + "/tree";
  ASSERT_TRUE(plat::MakeFolder(root + "/render"));
  ASSERT_TRUE(
      testsupport::Put(root + "/render/clean.cpp",
                       "#include \"platform/clock.h\"\nint Now() { return plat::TimeMs(); }\n"));
  std::string output;
  EXPECT_EQ(RunCheck(root, &output), 0) << output;
}

}  // namespace
