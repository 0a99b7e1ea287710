// The debug console: its lines and log, its dialog and its commands.
#include "net/console.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <optional>

#include "core/call_log.h"
#include "core/heap_check.h"
#include "core/message_box.h"
#include "core/parse_sentence.h"
#include "net/direct_play.h"
#include "platform/dialogs/dialog.h"
#include "platform/files.h"
#include "platform/system.h"
#include "resources/dialog_templates.h"

CConsole* gConsole = nullptr;

namespace {

// Size of a console line with its ending zero: Print and console_print cut longer text to 255
// characters.
constexpr int kLineSize = 256;
constexpr size_t kFileLineSize = 1024;
constexpr int kListBox = 103;
constexpr int kEdit = 104;
constexpr int kMaxSessionPlayers = 8;

// The position of a template here is the case number in RunCommand, so a new command goes at the
// end or the cases must be renumbered with it.
const char* const kCommands[] = {"run",           "exit",          "list connections",
                                 "mem",           "connect #",     "create session #,$",
                                 "list sessions", "join session #"};

// The dialog procedure is a plain function and is handed no console, so ShowDialog leaves the
// console here while its dialog is open.
CConsole* gDialogConsole = nullptr;

plat::LResult ConsoleDialogProc(plat::Window dialog, uint32_t message, plat::WParam wParam,
                                plat::LParam) {
  CConsole* console = gDialogConsole;
  switch (message) {
    case plat::kMsgInitDialog:
      plat::SetItemLimit(dialog, kEdit, kLineSize);
      console->FillListBox(dialog, kListBox);
      return 1;
    case plat::kMsgCommand: {
      // The low 16 bits name the control; a command from any control but 1 is left unhandled.
      if ((wParam & 0xFFFF) != 1) return 0;
      std::string text = plat::ItemText(dialog, kEdit, kLineSize);
      // The typed line is echoed before it runs, so it stands above its own output in the list. It
      // goes through "%s" so that a percent sign in it is not read as a format.
      console->Print("%s", text.c_str());
      plat::SetItemText(dialog, kEdit, "");
      console->RunCommand(text.c_str());
      // RunCommand clears close at its start, so the value seen here belongs to the line just run.
      // The list is refilled only when the dialog stays open.
      if (console->close)
        plat::EndDialog(dialog, 1);
      else
        console->FillListBox(dialog, kListBox);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

CConsole::CConsole() { RecordCall("CConsole"); }

CConsole::~CConsole() { CloseLog(); }

void CConsole::ShowDialog() {
  RecordCall("CConsole::ShowDialog");
  const plat::DialogTemplate* t = FindDialogTemplate("CONSOLE");
  if (!t) return;
  close = 0;
  // The earlier pointer is put back afterwards, so a dialog opened while another is up does not
  // take the outer one's console away.
  CConsole* previous = gDialogConsole;
  gDialogConsole = this;
  plat::DialogBox(*t, gMainWindow.load(), ConsoleDialogProc);
  gDialogConsole = previous;
}

void CConsole::Print(const char* format, ...) {
  char text[kLineSize];
  va_list args;
  va_start(args, format);
  if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  va_end(args);
  RecordCall("CConsole::Print(%s)", text);
  AddLine(text);
}

void CConsole::AddLine(const char* text) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The log is opened by the first line, not by the constructor, and mode "w" replaces what an
  // earlier run left in it.
  if (!log_) {
    log_ = plat::OpenFile("console.lst", "w");
    if (!log_) ErrorBox("Console log can't open");
    std::fprintf(log_, "Console log of the game's network sessions\n");
  }
  lines_.emplace_back(text);
  std::fprintf(log_, "%s\n", text);
  // Flushed after each line, so the log is complete up to the last line even if the program ends
  // abruptly.
  std::fflush(log_);
}

// The result tells whether the line was understood, not whether it worked: a failed connect still
// returns 1, and only a line that matches no template returns 0.
int CConsole::RunCommand(const char* line) {
  close = 0;
  TParseSentence sentence(line);
  CDirectPlay* dp = gDirectPlay;
  switch (sentence.FindTemplate(kCommands)) {
    case 0:
      close = 1;
      return 1;
    case 1:
      close = 1;
      plat::EndProcess(0);
    case 2: {
      int count = dp ? dp->GetProviderCount() : 0;
      Print("%d service providers", count);
      for (int i = 0; i < count; ++i) Print("Sp %d:%s", i, dp->GetProviderName(i));
      return 1;
    }
    case 3:
      Print("Memory allocated:%d", static_cast<int>(HeapCheck(0)));
      return 1;
    case 4: {
      // Words count from 0, so in "connect 2" the number is word 1; in "create session 4,Home" the
      // number is word 2 and the name word 3.
      int index = sentence.Number(1);
      if (!dp || index < 0 || index >= dp->GetProviderCount()) {
        Print("There is no service provider %d", index);
        return 1;
      }
      Print("Connecting to %s", dp->GetProviderName(index));
      Print(dp->InitializeConnection(index) == plat::NetResult::Ok ? "Connection succesful !"
                                                                   : "Failed trying to connect");
      return 1;
    }
    case 5: {
      // Only the upper end is clamped: 20 players become 8, while 0 stays 0 and is refused below
      // by the test for at least one player.
      int players = std::min(sentence.Number(2), kMaxSessionPlayers);
      const std::string& name = sentence.Word(3);
      Print("Creating session %s with %d players", name.c_str(), players);
      bool created =
          dp && players >= 1 && dp->CreateSession(players, name.c_str()) == plat::NetResult::Ok;
      Print(created ? "Session created !" : "Failed creating session");
      return 1;
    }
    case 6:
      // A host is already serving its own session, so it neither searches for others nor joins
      // one.
      if (dp && dp->host) {
        Print("Cannot compute. Machine is server");
        return 1;
      }
      Print("Searching for sessions...");
      if (!dp || dp->ListSessions() != plat::NetResult::Ok) Print("Failure in ListSessions()");
      // Runs even after a failed search and prints whatever the list then holds. The numbers shown
      // are the ones "join session #" takes.
      for (int i = 0; dp && i < dp->GetSessionCount(); ++i)
        Print("Session %d:%s", i, dp->GetSessionName(i));
      return 1;
    case 7: {
      if (dp && dp->host) {
        Print("Cannot compute. Machine is server");
        return 1;
      }
      int index = sentence.Number(2);
      // The index refers to the latest search, so without a "list sessions" before it there is no
      // session to join.
      if (!dp || index < 0 || index >= dp->GetSessionCount()) {
        Print("There is no session %d", index);
        return 1;
      }
      Print("Joining session %s", dp->GetSessionName(index));
      Print(dp->JoinSession(index) == plat::NetResult::Ok ? "Joined succesfully !"
                                                          : "Failed joining session");
      return 1;
    }
    default:
      Print("Syntax error");
      return 0;
  }
}

void CConsole::RunCommandFile(const char* path) {
  FILE* file = plat::OpenFile(path, "r");
  if (!file) {
    Print("Couldn't open %s", path);
    return;
  }
  // The lines are read first: a command may end the program.
  std::vector<std::string> lines;
  std::string line;
  while (plat::ReadLine(file, line)) {
    // A line of 1024 characters or more is cut to 1023.
    if (line.size() >= kFileLineSize) line.resize(kFileLineSize - 1);
    lines.push_back(line);
  }
  std::fclose(file);
  // A command that was understood but failed does not stop the file, and neither does "run", since
  // both return 1.
  for (const std::string& command : lines)
    if (!RunCommand(command.c_str())) break;
}

void CConsole::FillListBox(plat::Window dialog, int list) {
  // Works on a copy, so the lock is not held while the list box is filled and other threads can go
  // on printing.
  std::vector<std::string> lines = Lines();
  plat::ListReset(dialog, list);
  for (const std::string& line : lines) plat::ListAdd(dialog, list, line);
  // Selects the newest line, the last index: 5 lines select 4. An empty list has nothing to
  // select.
  if (!lines.empty()) plat::ListSetSelection(dialog, list, static_cast<int>(lines.size()) - 1);
}

void CConsole::Clear(plat::Window dialog, int list) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  lines_.clear();
  plat::ListReset(dialog, list);
}

void CConsole::CloseLog() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (log_) std::fclose(log_);
  // Nulled so that a second call, such as the destructor's, does not close the file twice.
  log_ = nullptr;
}

std::vector<std::string> CConsole::Lines() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return lines_;
}

void console_print(CConsole* console, const char* format, ...) {
  if (!console) return;
  char text[kLineSize];
  va_list args;
  va_start(args, format);
  if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  va_end(args);
  // The text is already formatted, so it is passed as an argument; used as the format, its percent
  // signs would be read again.
  console->Print("%s", text);
}

void SetUpSessionFromSetting(CConsole* console) {
  std::optional<std::string> setting = plat::GetSetting("RYN_NET");
  if (!setting || !console) return;
  if (*setting == "console")
    console->ShowDialog();
  else
    console->RunCommandFile(setting->c_str());
}
