// The game launcher against a stand-in game: restarts, the quit code, signals, failed starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/starter.h"
#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/process.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kStandin = std::string(RYN_TEST_HELPERS) + "/ryn_standin";
const char* kCaption = "Message from RYN Starter";

// Counts the launcher's sleeps and lets a little real time pass in each, so a real child can
// end while the launcher polls without the test waiting whole seconds.
class PollClock : public plat::ClockSource {
 public:
  uint32_t TimeMs() override { return static_cast<uint32_t>(ms_); }
  uint64_t PerfCounter() override { return ms_ * 1000; }
  uint64_t PerfFrequency() override { return 1000000; }
  void Sleep(uint32_t ms) override {
    sleeps.push_back(ms);
    ms_ += ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::vector<uint32_t> sleeps;

 private:
  uint64_t ms_ = 0;
};

// One line of the stand-in's record: "start RUN ..." or "end RUN".
struct RunRecord {
  std::string kind;
  int run = -1;
  int nice = 0;
  std::string cwd, mark;
  int argc = 0;
};

class Starter : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearShownBoxes();
    beeps_ = plat::BeepCount();
    plat::SetClockSource(&clock_);
  }
  void TearDown() override {
    plat::SetClockSource(nullptr);
    plat::SetProcessStarter(nullptr);
  }

  static void InstallGame() { fs::create_symlink(kStandin, "ryn"); }
  static void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(name) << text;
  }
  static void WriteCodes(const std::vector<std::string>& codes) {
    std::string text;
    for (const std::string& c : codes) text += c + "\n";
    WriteFile("standin-codes.txt", text);
  }
  static std::vector<RunRecord> Records() {
    std::vector<RunRecord> records;
    std::ifstream in("standin-runs.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      RunRecord r;
      std::string label;
      words >> r.kind >> r.run;
      if (r.kind == "start") words >> label >> r.nice >> label >> r.cwd >> label >> r.mark >> label >> r.argc;
      records.push_back(r);
    }
    return records;
  }
  static std::string Outline() {
    std::string text;
    for (const RunRecord& r : Records()) text += r.kind + std::to_string(r.run) + " ";
    return text;
  }
  int BeepsSinceStart() const { return plat::BeepCount() - beeps_; }

  testsupport::TempFolder folder_;
  PollClock clock_;
  int beeps_ = 0;
};

TEST_F(Starter, RestartsOnceUnlessTheGameEndsWithTheQuitCode) {
  struct Case {
    std::vector<std::string> codes;
    std::string outline;
  } cases[] = {
      {{"exit 137"}, "start0 end0 "},
      {{"exit 0"}, "start0 end0 start1 end1 "},
      {{"exit 3"}, "start0 end0 start1 end1 "},
      {{"exit 255", "exit 137"}, "start0 end0 start1 end1 "},
      {{"exit 0", "exit 5"}, "start0 end0 start1 end1 "},
      // A death by signal is any other end, SIGKILL included (a shell would report it as 137).
      {{"signal 9"}, "start0 end0 start1 end1 "},
      {{"signal 15", "exit 137"}, "start0 end0 start1 end1 "},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder folder;
    InstallGame();
    WriteCodes(c.codes);
    EXPECT_EQ(RunStarter(), 0);
    EXPECT_EQ(Outline(), c.outline) << c.codes[0];
  }
  EXPECT_TRUE(plat::ShownBoxes().empty());
  EXPECT_EQ(BeepsSinceStart(), 0);
}

TEST_F(Starter, LooksForTheEndOnlyOnceASecondWhileTheGameRuns) {
  InstallGame();
  WriteCodes({"sleep 300 exit 137"});
  EXPECT_EQ(RunStarter(), 0);
  EXPECT_EQ(Outline(), "start0 end0 ");
  // 300 ms of real time in polls of about 1 ms each: many polls, every one a second long.
  EXPECT_GT(clock_.sleeps.size(), 10u);
  for (uint32_t ms : clock_.sleeps) EXPECT_EQ(ms, 1000u);
}

TEST_F(Starter, SleepsBeforeLookingEvenWhenTheGameEndsAtOnce) {
  InstallGame();
  WriteCodes({"exit 137"});
  RunStarter();
  ASSERT_GE(clock_.sleeps.size(), 1u);
  EXPECT_EQ(clock_.sleeps[0], 1000u);
}

TEST_F(Starter, AFailedStartShowsTheSystemsTextAndCountsAsAnAttempt) {
  struct Case {
    const char* what;
    const char* contents;  // null: no file
    fs::perms perms;
    std::string reason;
  } cases[] = {
      {"missing", nullptr, fs::perms::none, "No such file or directory"},
      {"not executable", "\x7f" "ELF", fs::perms::owner_read | fs::perms::owner_write, "Permission denied"},
      {"not a program", "\x01\x02\x03 nothing to run\n", fs::perms::owner_all, "Exec format error"},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder folder;
    plat::ClearShownBoxes();
    int beeps = plat::BeepCount();
    if (c.contents) {
      WriteFile("ryn", c.contents);
      fs::permissions("ryn", c.perms);
    }
    EXPECT_EQ(RunStarter(), 0) << c.what;
    auto boxes = plat::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u) << c.what;
    for (const plat::BoxRecord& box : boxes) {
      EXPECT_EQ(box.caption, kCaption);
      EXPECT_EQ(box.text, "Can't start external process:" + c.reason) << c.what;
      EXPECT_EQ(box.buttons, plat::BoxButtons::Ok);
    }
    EXPECT_EQ(plat::BeepCount() - beeps, 2) << c.what;
  }
}

// Starts games for real, but makes the game appear only for the second start.
class GameArrivesLate : public plat::ProcessStarter {
 public:
  std::unique_ptr<plat::Process> Start(const plat::ProcessSpec& spec, std::string* error) override {
    specs.push_back(spec);
    if (specs.size() == 2) fs::create_symlink(kStandin, "ryn");
    plat::SetProcessStarter(nullptr);
    auto process = plat::StartProcess(spec, error);
    plat::SetProcessStarter(this);
    return process;
  }
  std::vector<plat::ProcessSpec> specs;
};

TEST_F(Starter, AFirstStartThatFailsIsFollowedByOneRunOfTheGame) {
  GameArrivesLate starter;
  plat::SetProcessStarter(&starter);
  WriteCodes({"sleep 50 exit 0"});
  EXPECT_EQ(RunStarter(), 0);

  ASSERT_EQ(plat::ShownBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownBoxes()[0].text, "Can't start external process:No such file or directory");
  EXPECT_EQ(BeepsSinceStart(), 1);
  EXPECT_EQ(Outline(), "start0 end0 ");
  ASSERT_EQ(starter.specs.size(), 2u);
  for (const plat::ProcessSpec& spec : starter.specs) {
    EXPECT_EQ(spec.program, "./ryn");
    EXPECT_TRUE(spec.args.empty());
    EXPECT_TRUE(spec.folder.empty());  // the launcher's own folder
  }
}

TEST_F(Starter, TheGameGetsTheLaunchersFolderAndEnvironmentAtNormalPriority) {
  InstallGame();
  WriteCodes({"exit 0", "exit 137"});
  setenv("RYN_STANDIN_MARK", "from-the-launcher", 1);
  // A run started before the launcher raises its priority shows the normal one.
  std::string error;
  auto before = plat::StartProcess({"./ryn", {}, {}}, &error);
  ASSERT_NE(before, nullptr) << error;
  before->Wait(plat::kInfinite);

  EXPECT_EQ(RunStarter(), 0);
  unsetenv("RYN_STANDIN_MARK");
  std::vector<RunRecord> starts;
  for (const RunRecord& r : Records())
    if (r.kind == "start") starts.push_back(r);
  ASSERT_EQ(starts.size(), 2u);
  const RunRecord& game = starts[1];
  EXPECT_EQ(game.cwd, folder_.Path());
  EXPECT_EQ(game.mark, "from-the-launcher");
  EXPECT_EQ(game.argc, 1);
  EXPECT_EQ(game.nice, starts[0].nice);
}

}  // namespace
