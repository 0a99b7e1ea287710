// The game's start-up order, its ways out (a quit with exit code 0, a fatal box with its own
// code), the development folder, and the real program started in an empty folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/message_box.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/window.h"
#include "shell/game_globals.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"

namespace {

class StartUp : public testsupport::GameTest {};

TEST_F(StartUp, StepsRunInOrder) {
  PutFirstStartWorld();
  StartGame();
  EXPECT_EQ(Calls({"HeapCheck", "NoticeBox", "InitProfiling", "SetupOptionsAndDisplay", "StartLoadingScreen",
                   "LoadGameData", "ShowWindow", "StartSinglePlayer", "StartMultiPlayer", "EndLoadingScreen"}),
            (std::vector<std::string>{"HeapCheck", std::string("NoticeBox(") + kVersionNotice + ")", "InitProfiling",
                                      "SetupOptionsAndDisplay", "StartLoadingScreen", "LoadGameData1",
                                      "LoadGameData2", "ShowWindow", "StartSinglePlayer", "HeapCheck",
                                      "EndLoadingScreen"}));
  ASSERT_FALSE(plat::ShownBoxes().empty());
  EXPECT_EQ(plat::ShownBoxes()[0].text, kVersionNotice);
  EXPECT_EQ(plat::ShownBoxes()[0].caption, "Message from 'Ostravel'");
  EXPECT_FALSE(LoadingScreenRunning());
  plat::Window window = gMainWindow.load();
  EXPECT_EQ(plat::WindowTitle(window), "Ostravel");
  EXPECT_EQ(plat::WindowClassName(window), "Ostravel");
  EXPECT_TRUE(plat::headless::IsShown(window));
  EXPECT_TRUE(plat::headless::IsFullScreen(window));
}

TEST_F(StartUp, EscapeEndsTheGameWithCodeZero) {
  PutSampleWorld();
  StartGame();
  plat::headless::PressKey(plat::kVkEscape, gMainWindow.load());
  EXPECT_EQ(MainLoop(), 0);
  EXPECT_EQ(plat::ShownBoxes().back().caption, "Message");
  std::string log = testsupport::Slurp("debug.lst");
  EXPECT_EQ(log.rfind("Debug Log.", 0), 0u);
  EXPECT_NE(log.find("\nCount for event 100 is "), std::string::npos);
}

TEST_F(StartUp, ClosingTheWindowEndsTheGameWithCodeZero) {
  PutSampleWorld();
  StartGame();
  plat::headless::Close(gMainWindow.load());
  EXPECT_EQ(MainLoop(), 0);
  EXPECT_EQ(gQuit, 1);
}

TEST_F(StartUp, AnEmptyFolderEndsAtTheImageManagersWithTheFatalCode) {
  EXPECT_EQ(FatalCode([] { StartGame(); }), kFatalExitCode);
  EXPECT_EQ(plat::ShownBoxes().back().text.rfind("Error opening file pair(static\\Packedb.0,static\\Packedi.0):", 0), 0u);
  EXPECT_EQ(testsupport::Slurp("options.000").size(), 40u);
}

// The temporary files of whole-file writes that a crash cut short go at the next start.
TEST_F(StartUp, TemporaryFilesThatACrashLeftAreRemoved) {
  ASSERT_TRUE(testsupport::Put(".world.000.part-Ab12Cd", "half"));
  ASSERT_TRUE(plat::MakeFolder("static"));
  ASSERT_TRUE(testsupport::Put("static/.objects.000.part-Xy34Zw", "half"));
  EXPECT_EQ(FatalCode([] { StartGame(); }), kFatalExitCode);  // an empty folder otherwise
  EXPECT_FALSE(plat::FileExists(".world.000.part-Ab12Cd"));
  EXPECT_FALSE(plat::FileExists("static/.objects.000.part-Xy34Zw"));
  EXPECT_NE(
      testsupport::Slurp("debug.lst")
          .find("Removed ./static/.objects.000.part-Xy34Zw, left by a write that never ended"),
      std::string::npos);
}

// Starts the game with RYN_DIR set to the folder; gives where "options.000" was written.
std::string OptionsFolderWith(const std::string& setting) {
  setenv("RYN_DIR", setting.c_str(), 1);
  int code = testsupport::GameTest::FatalCode([] { StartGame(); });  // no picture lists there
  unsetenv("RYN_DIR");
  EXPECT_EQ(code, kFatalExitCode);
  return plat::FileExists(setting + "/options.000") ? setting : plat::CurrentFolder();
}

TEST_F(StartUp, TheDevelopmentFolderIsMadeCurrentWhenItExists) {
  ASSERT_TRUE(plat::MakeFolder("dev"));
  std::string dev = plat::CurrentFolder() + "/dev";
  EXPECT_EQ(OptionsFolderWith(dev), dev);
  EXPECT_EQ(plat::CurrentFolder(), dev);
}

TEST_F(StartUp, AMissingDevelopmentFolderLeavesTheStartFolder) {
  std::string start = plat::CurrentFolder();
  EXPECT_EQ(OptionsFolderWith(start + "/missing"), start);
  EXPECT_TRUE(plat::FileExists(start + "/options.000"));
}

// The real program on the headless backend in an empty folder: the image manager's fatal box
// ends it with exit code 1 after it wrote its options record.
TEST(Program, StartedInAnEmptyFolderItEndsWithCodeOne) {
  testsupport::TempFolder folder;
  std::string error;
  auto game = plat::StartProcess({std::string(RYN_BINARY_DIR) + "/ryn", {}, folder.Path()}, &error);
  ASSERT_NE(game, nullptr) << error;
  ASSERT_EQ(game->Wait(30000), plat::ProcessState::Exited);
  EXPECT_EQ(game->ExitCode(), 1);
  EXPECT_EQ(testsupport::Slurp("options.000").size(), 40u);
}

}  // namespace
