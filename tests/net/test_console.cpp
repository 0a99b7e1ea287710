// The console: its commands and their replies on a loopback session, its log, its command
// files, its dialog, and the session set-up before loading that RYN_NET chooses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dialogs/dialog.h"
#include "tests/net/net_fixture.h"
#include "tests/support/file_text.h"

namespace {

using nettest::Machine;

// Gives a CConsole one line, a file of lines or a scripted dialog, and compares the lines that it
// adds. The commands act on whichever machine is in the globals, so a test calls Use on a machine
// before its console runs session commands, and calls it again to change sides. Sessions made by
// one command stay on the shared hub for later ones, which is how a second machine finds them.
// TearDown clears the setting and the console pointer before the base fixture drops the machines.
class Console : public nettest::NetTest {
 protected:
  void TearDown() override {
    // The environment belongs to the whole process, so a value left here would choose the set-up
    // of a later test.
    unsetenv("RYN_NET");
    gConsole = nullptr;
    NetTest::TearDown();
  }
  // The lines a command adds.
  std::vector<std::string> Run(CConsole& console, const char* line, int* result = nullptr) {
    // This relies on lines being added at the end: those past this count are the command's own.
    size_t before = console.Lines().size();
    int r = console.RunCommand(line);
    if (result) *result = r;
    auto lines = console.Lines();
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before),
                                    lines.end());
  }
};

TEST_F(Console, CommandsSetASessionUpAndAnswerAsTheyShould) {
  Machine& server = NewMachine();
  Machine& client = NewMachine();
  CConsole serverConsole, clientConsole;
  using Lines = std::vector<std::string>;
  // The rows build on each other and must keep their order: creating fails until connect 0 has
  // run, and the client finds session 0 only after it has listed the sessions the server's rows
  // made. The CREATE row shows that letter case, doubled blanks and quotes don't matter and that
  // 12 players become 8.
  struct Case {
    Machine* machine;
    CConsole* console;
    const char* line;
    Lines replies;  // "*" at the end of a reply: any text may follow
  } cases[] = {
      {&server, &serverConsole, "list connections", {"1 service providers", "Sp 0:Loopback"}},
      {&server, &serverConsole, "mem", {"Memory allocated:*"}},
      {&server, &serverConsole, "connect 3", {"There is no service provider 3"}},
      {&server,
       &serverConsole,
       "create session 2,Early",
       {"Creating session Early with 2 players", "Failed creating session"}},
      {&server, &serverConsole, "connect 0", {"Connecting to Loopback", "Connection succesful !"}},
      {&server,
       &serverConsole,
       "create session 0,Nobody",
       {"Creating session Nobody with 0 players", "Failed creating session"}},
      {&server,
       &serverConsole,
       "CREATE  SESSION 12,\"Friday night\"",
       {"Creating session Friday night with 8 players", "Session created !"}},
      {&server, &serverConsole, "list sessions", {"Cannot compute. Machine is server"}},
      {&server, &serverConsole, "join session 0", {"Cannot compute. Machine is server"}},
      {&client, &clientConsole, "join session 0", {"There is no session 0"}},
      {&client, &clientConsole, "connect 0", {"Connecting to Loopback", "Connection succesful !"}},
      {&client,
       &clientConsole,
       "list sessions",
       {"Searching for sessions...", "Session 0:Friday night"}},
      {&client, &clientConsole, "join session 1", {"There is no session 1"}},
      {&client,
       &clientConsole,
       "join session 0",
       {"Joining session Friday night", "Joined succesfully !"}},
      {&client, &clientConsole, "join  session", {"Syntax error"}},
      {&client, &clientConsole, "", {"Syntax error"}},
      {&client, &clientConsole, "run", {}},
  };
  for (const Case& c : cases) {
    c.machine->Use();
    Lines got = Run(*c.console, c.line);
    ASSERT_EQ(got.size(), c.replies.size()) << c.line;
    for (size_t i = 0; i < got.size(); ++i) {
      const std::string& want = c.replies[i];
      // For a starred reply the text before the star must stand at the start: rfind from position
      // 0 can match nowhere else. The empty check comes first because back() on an empty string is
      // undefined.
      if (!want.empty() && want.back() == '*')
        EXPECT_EQ(got[i].rfind(want.substr(0, want.size() - 1), 0), 0u) << c.line;
      else
        EXPECT_EQ(got[i], want) << c.line;
    }
  }
  EXPECT_EQ(server.session->host, 1);
  EXPECT_EQ(client.session->multiplayer, 1);
  EXPECT_EQ(clientConsole.close, 1) << "run closes the dialog";
  EXPECT_EQ(serverConsole.close, 0);
}

TEST_F(Console, WithoutANetworkThereAreNoProviders) {
  plat::headless::UseNoNetwork(true);
  Machine& m = NewMachine();
  m.Use();
  CConsole console;
  EXPECT_EQ(Run(console, "list connections"), std::vector<std::string>{"0 service providers"});
  EXPECT_EQ(Run(console, "connect 0"), std::vector<std::string>{"There is no service provider 0"});
  EXPECT_EQ(m.session->GetObject(), nullptr);
  // The switch lies outside the fixture's members, so the test turns it back itself. The EXPECTs
  // above don't leave the test on a failure, so this line is reached.
  plat::headless::UseNoNetwork(false);
}

TEST_F(Console, TheLogStartsWithItsBannerAtTheFirstLineAndKeepsEveryLineAsItComes) {
  CConsole console;
  // Making a console writes no file; the first line printed does.
  EXPECT_EQ(testsupport::Slurp("console.lst"), "<missing>");
  console_print(&console, "Player %d (id=%d)logged in", 1, 2);
  // Longer than a line can be: 255 of the 400 characters are kept, in the list and in the log.
  console.Print("%s", std::string(400, 'x').c_str());
  console_print(nullptr, "nowhere");
  std::string log = testsupport::Slurp("console.lst");
  EXPECT_EQ(log, "Console log of the game's network sessions\nPlayer 1 (id=2)logged in\n" +
                     std::string(255, 'x') + "\n");
  EXPECT_EQ(console.Lines().back().size(), 255u);
  // Remote text is printed as it is.
  console_print(&console, "Session %d:%s", 0, "%s%n%d");
  // The text comes in as an argument. Used as a format, its %n would have the print function write
  // through an argument that nobody passed.
  EXPECT_EQ(console.Lines().back(), "Session 0:%s%n%d");
}

TEST_F(Console, ACommandFileRunsUntilItsFirstLineThatIsNoCommand) {
  Machine& m = NewMachine();
  m.Use();
  CConsole console;
  // Both kinds of line end are in the file, and mem stands after the bad line to show that nothing
  // beyond it runs.
  ASSERT_TRUE(
      testsupport::Put("setup.txt", "connect 0\r\ncreate session 3,Night\nnonsense here\nmem\n"));
  console.RunCommandFile("setup.txt");
  EXPECT_EQ(console.Lines(),
            (std::vector<std::string>{"Connecting to Loopback", "Connection succesful !",
                                      "Creating session Night with 3 players", "Session created !",
                                      "Syntax error"}));
  EXPECT_EQ(m.session->host, 1);
  console.RunCommandFile("missing.txt");
  EXPECT_EQ(console.Lines().back(), "Couldn't open missing.txt");
}

TEST_F(Console, ExitEndsTheProgramAtOnce) {
  CConsole console;
  ASSERT_TRUE(testsupport::Put("bye.txt", "exit\nmem\n"));
  // While this lives, the end of the program arrives as an Ended exception with its code; the -1
  // below would remain if none came.
  testsupport::CatchEnd catcher;
  int code = -1;
  try {
    console.RunCommandFile("bye.txt");
  } catch (const testsupport::Ended& ended) {
    code = ended.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(console.Lines().empty()) << "nothing after exit ran";
}

TEST_F(Console, TheDialogPrintsAndRunsEachLineUntilRun) {
  Machine& m = NewMachine();
  m.Use();
  CConsole console;
  console.Print("Before the dialog");
  using plat::DialogAction;
  using Kind = DialogAction::Kind;
  // The second press comes without typing and runs an empty line, so the typed text is gone after
  // each press. The run line closes the dialog, and the mem queued after it leaves no trace.
  plat::QueueDialogScript("CONSOLE", {{Kind::Type, 104, 0, "list connections"},
                                      {Kind::Press, 1, 0, ""},
                                      {Kind::Press, 1, 0, ""},
                                      {Kind::Type, 104, 0, "run"},
                                      {Kind::Press, 1, 0, ""},
                                      {Kind::Type, 104, 0, "mem"},
                                      {Kind::Press, 1, 0, ""}});
  console.ShowDialog();
  EXPECT_EQ(plat::ShownDialogs(), std::vector<std::string>{"CONSOLE"});
  EXPECT_EQ(console.Lines(), (std::vector<std::string>{"Before the dialog", "list connections",
                                                       "1 service providers", "Sp 0:Loopback", "",
                                                       "Syntax error", "run"}));
}

TEST_F(Console, RynNetSetsTheSessionUpFromAFileOrTheDialog) {
  Machine& m = NewMachine();
  m.Use();
  CConsole console;
  SetUpSessionFromSetting(&console);
  EXPECT_TRUE(console.Lines().empty()) << "unset: single player";
  EXPECT_TRUE(plat::ShownDialogs().empty());

  ASSERT_TRUE(testsupport::Put("net.txt", "connect 0\ncreate session 2,Host\nrun\n"));
  // Here the value names a command file, which is run with no dialog.
  setenv("RYN_NET", "net.txt", 1);
  SetUpSessionFromSetting(&console);
  EXPECT_EQ(m.session->multiplayer, 1);
  EXPECT_EQ(m.session->host, 1);
  EXPECT_TRUE(plat::ShownDialogs().empty());

  // The first machine still hosts its session on the hub, so this one can find it and join.
  Machine& client = NewMachine();
  client.Use();
  setenv("RYN_NET", "console", 1);
  using Kind = plat::DialogAction::Kind;
  plat::QueueDialogScript("CONSOLE", {{Kind::Type, 104, 0, "connect 0"},
                                      {Kind::Press, 1, 0, ""},
                                      {Kind::Type, 104, 0, "list sessions"},
                                      {Kind::Press, 1, 0, ""},
                                      {Kind::Type, 104, 0, "join session 0"},
                                      {Kind::Press, 1, 0, ""},
                                      {Kind::Type, 104, 0, "run"},
                                      {Kind::Press, 1, 0, ""}});
  SetUpSessionFromSetting(&console);
  EXPECT_EQ(plat::ShownDialogs(), std::vector<std::string>{"CONSOLE"});
  EXPECT_EQ(client.session->multiplayer, 1);
  EXPECT_EQ(client.session->host, 0);
}

}  // namespace
