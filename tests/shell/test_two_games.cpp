// Two real games of this machine, headless, each in its own copy of the sample world: one
// hosts, one joins over TCP; the client takes the master bundle and the world delta and both
// start; the client killed, the host goes on and says once that the player left; the host
// killed, the client is told once that the session is lost and goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <thread>

#include "net/net_players.h"
#include "platform/process.h"
#include "tests/support/file_text.h"
#include "tests/support/sample_world.h"
#include "tests/support/temp_folder.h"

namespace {

// The count of lines of the file that hold the text, waiting up to the time for one.
int LinesWith(const std::string& file, const std::string& text, int waitMs = 0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const std::string all = testsupport::Slurp(file);
    int count = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++count;
    if (count > 0 || std::chrono::steady_clock::now() >= deadline) return count;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The first view position player 1 told the host (the console's line), or {-1, -1}.
std::pair<int, int> FirstViewOfPlayer1(const std::string& console) {
  const std::string all = testsupport::Slurp(console);
  const std::string line = "Player 1's view is now at ";
  const size_t at = all.find(line);
  int x = -1, y = -1;
  if (at == std::string::npos || std::sscanf(all.c_str() + at + line.size(), "%d,%d", &x, &y) != 2) return {-1, -1};
  return {x, y};
}

class TwoGames : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string cache = testsupport::SampleWorldCache(plat::PixelFormat::Rgb565);
    ASSERT_FALSE(cache.empty());
    for (const char* copy : {"host", "join"})
      std::filesystem::copy(cache, copy, std::filesystem::copy_options::recursive);
    host_ = Start("host", "nethost.txt");
    ASSERT_NE(host_, nullptr);
    // The client's search finds the session once it exists.
    ASSERT_EQ(LinesWith("host/console.lst", "Session created !", 30000), 1);
    join_ = Start("join", "netjoin.txt");
    ASSERT_NE(join_, nullptr);
    // Both start: the client has the bundle and the delta, the host its ready player.
    ASSERT_EQ(LinesWith("host/console.lst", "Player 1's resolution is now 640,480.", 60000), 1)
        << testsupport::Slurp("host/console.lst") << testsupport::Slurp("join/console.lst");
    ASSERT_EQ(LinesWith("join/debug.lst", "Start game signal received", 10000), 1);
  }
  void TearDown() override {
    for (auto* game : {&host_, &join_})
      if (*game) (*game)->Terminate();
    unsetenv("RYN_NET");
  }
  static std::unique_ptr<plat::Process> Start(const char* folder, const char* setup) {
    setenv("RYN_NET", setup, 1);
    std::string error;
    auto game = plat::StartProcess({std::string(RYN_BINARY_DIR) + "/ryn", {}, folder}, &error);
    EXPECT_NE(game, nullptr) << error;
    return game;
  }
  testsupport::TempFolder folder_;
  std::unique_ptr<plat::Process> host_, join_;
};

// One test, so that no second pair of games offers its session meanwhile: the client killed,
// then a second pair whose host is killed.
TEST_F(TwoGames, TheClientTakesTheWorldAndEitherMayGo) {
  EXPECT_EQ(testsupport::Slurp("join/npclist.dat"), testsupport::Slurp("host/npclist.dat"));
  EXPECT_EQ(testsupport::Slurp("join/delta.000"), testsupport::Slurp("host/delta.000"));
  EXPECT_EQ(LinesWith("join/console.lst", "Server acknowledged me. I am player 1"), 1);
  EXPECT_EQ(LinesWith("host/console.lst", "Player 1 is ready for playing."), 1);
  // The client's view is centred on its hero (NPC 1) where the host had it when the client
  // joined (the states of the bundle, kept in the client's "predict.tmp"), not left where the
  // world's start put it.
  const std::string states = testsupport::Slurp("join/predict.tmp");
  ASSERT_GE(states.size(), 2u * NpcSnapshot::kBytes);
  const NpcSnapshot hero = NpcSnapshot::Decode(reinterpret_cast<const uint8_t*>(states.data()) + NpcSnapshot::kBytes);
  ASSERT_EQ(hero.npc, 1);
  ASSERT_GE(LinesWith("host/console.lst", "Player 1's view is now at", 10000), 1);
  EXPECT_EQ(FirstViewOfPlayer1("host/console.lst"), std::make_pair(hero.x - 320, hero.y - 240));
  join_->Terminate();
  EXPECT_EQ(LinesWith("host/console.lst", "Player 1 (id=2) has left the session", 20000), 1);
  EXPECT_EQ(host_->Wait(500), plat::ProcessState::Running) << "the host goes on";
  host_->Terminate();

  std::filesystem::remove_all("host");
  std::filesystem::remove_all("join");
  ASSERT_NO_FATAL_FAILURE(SetUp());
  host_->Terminate();
  // The receive thread's lines go to "mdebug.lst".
  EXPECT_EQ(LinesWith("join/mdebug.lst", "Session lost", 20000), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(LinesWith("join/mdebug.lst", "Session lost"), 1) << "once";
  EXPECT_EQ(join_->Wait(200), plat::ProcessState::Running) << "the client goes on";
}

}  // namespace
