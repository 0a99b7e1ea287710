// Starting outside programs: argument vectors, the child's folder, descriptors, exit codes and signals.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/types.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Slurp;

// Starts a real helper program, whose first argument picks what it does, and checks what the
// returned Process reports about its end, its folder, its arguments and its open files. Start
// wraps plat::StartProcess for this helper. The last test swaps in a ProcessStarter instead, so
// nothing is launched there.
const std::string kChild = std::string(RYN_TEST_HELPERS) + "/ryn_child";

// A caller that doesn't care about the error text may leave it out; a local string then takes it,
// so StartProcess gets a valid pointer either way.
std::unique_ptr<plat::Process> Start(std::vector<std::string> args, const std::string& folder = "",
                                     std::string* error = nullptr) {
  std::string ignored;
  return plat::StartProcess({kChild, std::move(args), folder}, error ? error : &ignored);
}

TEST(Process, ExitCodesAndSignalsAreToldApart) {
  // Whichever of code and signal doesn't apply is -1. Exit code 137 is the telling case: shells
  // report death by SIGKILL as 128 + 9 = 137, but here it must stay a plain exit.
  struct Case {
    std::vector<std::string> args;
    plat::ProcessState state;
    int code;
    int signal;
  } cases[] = {
      {{"exit", "0"}, plat::ProcessState::Exited, 0, -1},
      {{"exit", "137"}, plat::ProcessState::Exited, 137, -1},
      {{"exit", "3"}, plat::ProcessState::Exited, 3, -1},
      {{"signal", std::to_string(SIGTERM)}, plat::ProcessState::Signalled, -1, SIGTERM},
      {{"signal", std::to_string(SIGKILL)}, plat::ProcessState::Signalled, -1, SIGKILL},
  };
  for (const Case& c : cases) {
    auto child = Start(c.args);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Wait(plat::kInfinite), c.state) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(child->ExitCode(), c.code);
    EXPECT_EQ(child->TermSignal(), c.signal);
  }
}

TEST(Process, WaitTimesOutWhileTheChildRuns) {
  auto child = Start({"sleep", "2000"});
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->WaitIdle(3000));
  EXPECT_EQ(child->Wait(20), plat::ProcessState::Running);
  // There is no exit code while the child runs.
  EXPECT_EQ(child->ExitCode(), -1);
  child->Terminate();
  // A zero timeout already sees the end, so Terminate must not return before the child's death can
  // be collected.
  EXPECT_EQ(child->Wait(0), plat::ProcessState::Signalled);
}

TEST(Process, ChildRunsInItsFolderWithArgumentsAsGivenAndNoInheritedFiles) {
  testsupport::TempFolder folder;
  // Relative names resolve inside the temporary folder, as the path expected in the report shows.
  ASSERT_TRUE(plat::MakeFolder("static"));
  std::string before = plat::CurrentFolder();
  FILE* held = plat::OpenFile("held.txt", "wb");  // must not reach the child
  ASSERT_NE(held, nullptr);

  // A space, a wildcard and a dollar sign would be split or expanded by a shell; the child must
  // get them untouched. Its report name is relative too, so the file lands in static.
  auto child = Start({"report", "report.txt", "565 s0", "capture\\*.tga", "$HOME"}, "static");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Wait(plat::kInfinite), plat::ProcessState::Exited);
  EXPECT_EQ(child->ExitCode(), 0);
  std::fclose(held);

  // Only the child changes folder; the parent's must stay as it was.
  EXPECT_EQ(plat::CurrentFolder(), before);
  std::string report = Slurp("static/report.txt");
  EXPECT_NE(report.find("cwd " + folder.Path() + "/static\n"), std::string::npos) << report;
  EXPECT_NE(report.find("arg 565 s0\narg capture\\*.tga\narg $HOME\n"), std::string::npos) << report;
  // Descriptors 0 to 2 are the standard streams, so 3 and 4 are the first numbers an inherited
  // file would have.
  EXPECT_EQ(report.find("fd 3\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("fd 4\n"), std::string::npos) << report;
}

TEST(Process, StartFailuresGiveTheSystemText) {
  testsupport::TempFolder folder;
  struct Case {
    std::string program;
    std::string folder;
    std::string text;
  } cases[] = {
      {"missing-program", "", "No such file or directory"},
      {kChild, "no-such-folder", "No such file or directory"},
  };
  // Both failures must come back from StartProcess itself as null plus text, not as a child that
  // exits. The second case uses the real helper, so only the folder can be at fault.
  for (const Case& c : cases) {
    std::string error;
    auto child = plat::StartProcess({c.program, {"exit", "0"}, c.folder}, &error);
    EXPECT_EQ(child, nullptr) << c.program;
    EXPECT_EQ(error, c.text) << c.program;
  }
}

class RecordingStarter : public plat::ProcessStarter {
 public:
  std::unique_ptr<plat::Process> Start(const plat::ProcessSpec& spec, std::string* error) override {
    // Keeps a copy, so the test can look at the spec after the call has returned.
    started.push_back(spec);
    *error = "refused";
    return nullptr;
  }
  std::vector<plat::ProcessSpec> started;
};

TEST(Process, AStarterCanStandInForRealStarts) {
  RecordingStarter starter;
  plat::SetProcessStarter(&starter);
  std::string error;
  EXPECT_EQ(plat::StartProcess({"morvex.exe", {"565"}, "static"}, &error), nullptr);
  // The starter is a local, so it must be unset before the test ends; null brings real starts
  // back.
  plat::SetProcessStarter(nullptr);
  ASSERT_EQ(starter.started.size(), 1u);
  EXPECT_EQ(starter.started[0].program, "morvex.exe");
  EXPECT_EQ(starter.started[0].folder, "static");
  EXPECT_EQ(error, "refused");
}

}  // namespace
