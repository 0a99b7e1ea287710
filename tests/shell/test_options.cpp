// The options record, the OPTIONS dialog, the converter start and the display set-up.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/message_box.h"
#include "core/options_record.h"
#include "net/console.h"
#include "platform/headless/headless.h"
#include "platform/window.h"
#include "render/debug_draw.h"
#include "render/direct_draw_display.h"
#include "render/screen_size.h"
#include "shell/options.h"
#include "tests/shell/game_fixture.h"

namespace {

using testsupport::GameTest;
using Action = plat::DialogAction;

// Runs the game's start through SetupOptionsAndDisplay and checks what it leaves behind: the
// record in options.000, the dialogs and boxes shown, the converter started and the display
// opened. A test that needs the dialog writes a record with PutOptions and queues the answers
// built by these helpers; both must come first, because the dialog runs inside the start call.
// Press(1) is OK and box 103 is the pixel format. The fixture's starter_ takes the place of the
// real process starter and records what it was asked to run.
Action Check(int id, int value) { return {Action::Kind::SetCheck, id, value, ""}; }
Action Press(int id) { return {Action::Kind::Press, id, 0, ""}; }
Action CloseBox() { return {Action::Kind::Close, 0, 0, ""}; }

class Options : public GameTest {};

TEST_F(Options, FirstStartWritesTheDefaultRecordWithoutADialog) {
  SetupOptionsAndDisplay(nullptr);
  // Both percentages are stored as 100 even here, so the record of a first start is not all zeros.
  EXPECT_EQ(OptionsFields(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 100, 100, 0}));
  EXPECT_TRUE(plat::ShownDialogs().empty());
  EXPECT_TRUE(starter_.started.empty());
  EXPECT_EQ(gDisplay->GetFormat(), plat::PixelFormat::Rgb555);
  EXPECT_TRUE(plat::headless::IsFullScreen(gMainWindow.load()));
  EXPECT_EQ(gScreenHeight, 480);
}

TEST_F(Options, OkStoresEveryBoxAsOneOrZero) {
  PutOptions({7, 1, -1, 0, 0, 3, 9, 5, 6, 0});
  // Box 105 ends up in field 4 and box 106 in field 5, so a box's id does not give its field by a
  // fixed offset.
  plat::QueueDialogScript("OPTIONS", {Check(106, 0), Check(105, 1),
                                      Press(1)});
  SetupOptionsAndDisplay(nullptr);
  EXPECT_EQ(plat::ShownDialogs(), std::vector<std::string>{"OPTIONS"});
  // Fields 0-5 from the boxes (7 and -1 were shown checked), 6 kept, 28 and 32 are 100.
  EXPECT_EQ(OptionsFields(), (std::vector<int32_t>{1, 1, 1, 0, 1, 0, 9, 100, 100, 0}));
}

TEST_F(Options, TheCloseBoxChangesNothing) {
  PutOptions({7, 1, -1, 0, 0, 3, 9, 5, 6, 0});
  plat::QueueDialogScript("OPTIONS", {Check(101, 0), CloseBox()});
  SetupOptionsAndDisplay(nullptr);
  // The unchecked box 101 is dropped and raw values such as 7 and -1 survive, as closing does not
  // turn them into 1. Only the percentages differ from the file, since the start itself sets them.
  EXPECT_EQ(OptionsFields(), (std::vector<int32_t>{7, 1, -1, 0, 0, 3, 9, 100, 100, 0}));
}

TEST_F(Options, ShortFilesReadOverZeros) {
  // The second argument of PutOptions cuts the file to that many bytes. Twelve bytes hold three
  // whole fields, so 4, 5 and 6 arrive and the rest keep the zeros of the record. An empty file
  // still counts as read; only a missing one gives false.
  struct Case {
    size_t bytes;
    std::vector<int32_t> expected;
  } cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {12, {4, 5, 6, 0, 0, 0, 0, 0, 0, 0}},
      {38, {4, 5, 6, 7, 8, 9, 10, 11, 12, 80}},  // the panel height's high half is zero anyway
      {40, {4, 5, 6, 7, 8, 9, 10, 11, 12, 80}},
  };
  for (const Case& c : cases) {
    PutOptions({4, 5, 6, 7, 8, 9, 10, 11, 12, 80}, c.bytes);
    OptionsRecord record{};
    EXPECT_TRUE(ReadOptionsFile("options.000", &record));
    uint8_t bytes[kOptionsBytes];
    EncodeOptions(record, bytes);
    std::vector<int32_t> fields(10);
    // The vector has room for ten 32-bit fields, 40 bytes, so it has to grow along with
    // kOptionsBytes.
    std::memcpy(fields.data(), bytes, sizeof bytes);
    EXPECT_EQ(fields, c.expected) << c.bytes << " bytes";
  }
  plat::RemoveFile("options.000");
  OptionsRecord missing{};
  EXPECT_FALSE(ReadOptionsFile("options.000", &missing));
}

TEST_F(Options, PercentagesReadOneHundredAfterEveryStart) {
  // The file ends after three fields, so the 5 and 6 never reach it. The start must fill in both
  // percentages and write all ten fields back.
  PutOptions({0, 1, 0, 0, 0, 0, 0, 5, 6, 0}, 12);
  plat::QueueDialogScript("OPTIONS", {Press(1)});
  SetupOptionsAndDisplay(nullptr);
  EXPECT_EQ(gOptions.firstPercentage, 100);
  EXPECT_EQ(gOptions.secondPercentage, 100);
  EXPECT_EQ(OptionsFields(), (std::vector<int32_t>{0, 1, 0, 0, 0, 0, 0, 100, 100, 0}));
}

TEST_F(Options, PanelHeightSetsThePlayArea) {
  // Reading limits the panel height to 0 through 479, which leaves at least one row of play area:
  // -5 is read as 0 and gives 480 - 0 = 480, while 600 is read as 479 and gives 480 - 479 = 1.
  struct Case {
    int32_t panel;
    int playHeight;
  } cases[] = {{80, 400}, {0, 480}, {-5, 480}, {479, 1}, {600, 1}};
  for (const Case& c : cases) {
    PutOptions({0, 1, 0, 1, 0, 0, 0, 0, 0, c.panel});
    OptionsRecord record{};
    ReadOptionsFile("options.000", &record);
    EXPECT_EQ(480 - record.panelHeight, c.playHeight) << c.panel;
  }
  PutOptions({0, 1, 0, 1, 0, 0, 0, 0, 0, 80});
  plat::QueueDialogScript("OPTIONS", {Press(1)});
  SetupOptionsAndDisplay(nullptr);
  EXPECT_EQ(gScreenHeight, 400);
  // The centre is that of the play area, not of the display: 640 / 2 = 320 and 400 / 2 = 200. The
  // window's client area shrinks with the panel too, while the display keeps its 480 rows.
  EXPECT_EQ(gViewCentreX, 320);
  EXPECT_EQ(gViewCentreY, 200);
  plat::Size client = plat::ClientSize(gMainWindow.load());
  EXPECT_EQ(client.width, 640);
  EXPECT_EQ(client.height, 400);
  EXPECT_FALSE(plat::headless::IsFullScreen(gMainWindow.load()));
  EXPECT_EQ(gDisplay->GetWidth(), 640);
  EXPECT_EQ(gDisplay->GetHeight(), 480);
  EXPECT_EQ(gDisplay->GetFormat(), plat::PixelFormat::Rgb565);
}

// Changing the pixel format starts the converter once, as "static\morvex.exe" in "static"; the
// record keeps the new format only when the converter ended with 0: otherwise the data were not
// converted and the old field still describes them.
TEST_F(Options, ChangedPixelFormatRunsTheConverter) {
  // The argument names the format being changed to, whatever the outcome. From 0 with exit code 3
  // the converter is told "565", yet field 3 stays 0 and the display opens in the old format.
  struct Case {
    int32_t from;
    int exitCode;
    int32_t kept;
    const char* arguments;
  } cases[] = {
      {0, 0, 1, "565"},
      {1, 0, 0, "555"},
      {0, 3, 0, "565"},
      {1, 1, 1, "555"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << ", exit code " << c.exitCode);
    // The starter and the shown boxes keep their entries between rounds, so both are emptied;
    // otherwise the checks for exactly one start and one box would fail from the second round on.
    starter_ = {};
    starter_.refuse = false;
    starter_.exitCode = c.exitCode;
    plat::ClearShownBoxes();
    PutOptions({0, 1, 0, c.from, 0, 0, 0, 0, 0, 0});
    // The box is set to the opposite of the stored field, so every round is a change.
    plat::QueueDialogScript("OPTIONS", {Check(103, !c.from), Press(1)});
    SetupOptionsAndDisplay(nullptr);
    ASSERT_EQ(starter_.started.size(), 1u);
    EXPECT_EQ(starter_.started[0].program, "static\\morvex.exe");
    EXPECT_EQ(starter_.started[0].folder, "static");
    EXPECT_EQ(starter_.started[0].args,
              (std::vector<std::string>{c.arguments, "s0", "s1", "t2", "s3", "s4", "s5"}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The graphic data does not match your pixelformat. "
                                                   "Please wait while the data is updated"});
    EXPECT_EQ(gOptions.rgb565, c.kept);
    EXPECT_EQ(OptionsFields()[3], c.kept);
    EXPECT_EQ(gDisplay->GetFormat(), PixelFormatOf565(c.kept));
    // The next round sets everything up again, so this round's display and console are deleted
    // here and their pointers cleared.
    delete gDisplay;
    gDisplay = nullptr;
    delete gConsole;
    gConsole = nullptr;
  }
}

// A real converter: the one in "static" runs there, not one of the same name in the game's
// folder.
TEST_F(Options, TheConverterInStaticRunsThere) {
  // Each script writes its mark, its working folder and its arguments to ran.txt in the folder it
  // runs in, so the place and content of that file tell which one ran and where. The execute
  // permission is needed to start it. A failed ASSERT_TRUE leaves only this lambda, not the test.
  auto putScript = [](const std::string& name, const std::string& mark) {
    ASSERT_TRUE(testsupport::Put(name, "#!/bin/sh\n{ echo " + mark + "; pwd; echo \"$@\"; } > ran.txt\n"));
    std::filesystem::permissions(name, std::filesystem::perms::owner_all);
  };
  ASSERT_TRUE(plat::MakeFolder("static"));
  putScript("morvex.exe", "game-folder");
  putScript("static/morvex.exe", "static");
  plat::SetProcessStarter(nullptr);
  EXPECT_TRUE(StartExternalProcess("565 s0 s1 t2 s3 s4 s5"));
  EXPECT_EQ(testsupport::Slurp("static/ran.txt"),
            "static\n" + folder_->Path() + "/static\n565 s0 s1 t2 s3 s4 s5\n");
  EXPECT_FALSE(plat::FileExists("ran.txt"));
}

TEST_F(Options, TheRecordKeepsTheOldFormatWhenTheConverterCannotStart) {
  PutOptions({0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  // The fixture's starter refuses unless a test says otherwise. The notice about the conversion
  // comes before the attempt, so two boxes are expected, in this order.
  plat::QueueDialogScript("OPTIONS", {Check(103, 1), Press(1)});
  SetupOptionsAndDisplay(nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "The graphic data does not match your pixelformat. Please wait while the data is updated",
                            "Can't start external process:No such file or directory"}));
  EXPECT_EQ(gOptions.rgb565, 0);
  EXPECT_EQ(OptionsFields()[3], 0);
  EXPECT_EQ(gDisplay->GetFormat(), plat::PixelFormat::Rgb555);
}

TEST_F(Options, AnUnchangedPixelFormatRunsNothing) {
  PutOptions({0, 1, 0, 1, 0, 0, 0, 0, 0, 0});
  // Another box is set and OK pressed, which shows that storing the dialog alone does not start
  // the converter; field 3 has to change.
  plat::QueueDialogScript("OPTIONS", {Check(101, 1), Press(1)});
  SetupOptionsAndDisplay(nullptr);
  EXPECT_TRUE(starter_.started.empty());
  EXPECT_TRUE(BoxTexts().empty());
}

// A display that cannot be set up ends the game with its code.
TEST_F(Options, DisplaySetUpFailureIsFatal) {
  plat::headless::FailDisplayStep(plat::DisplayStep::Primary);
  // FatalCode hands back the code the start ended with, so the test goes on and can read the box
  // shown on the way out.
  EXPECT_EQ(FatalCode([] { SetupOptionsAndDisplay(nullptr); }), kFatalExitCode);
  ASSERT_FALSE(plat::ShownBoxes().empty());
  EXPECT_EQ(plat::ShownBoxes().back().text, "Error setting up DirectDraw (4)");
  EXPECT_EQ(plat::ShownBoxes().back().caption, "Error");
}

}  // namespace
