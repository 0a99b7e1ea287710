// The game launcher: two attempts at most, each a start of the game and a wait for its end.
#include "launcher/starter.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/process.h"

namespace {

// How one attempt ended.
enum class AttemptEnd { NotStarted, EndedOther, EndedQuit };

// Waits, one poll at a time, until the game has ended; tells a quit from any other end.
// A death by signal is "any other end": only a normal exit with the quit code stops the launcher.
AttemptEnd WatchGame(plat::Process& game) {
  game.WaitIdle(3000);  // the result does not matter
  for (;;) {
    plat::SleepMs(kStarterPollMs);
    switch (game.Wait(0)) {
      case plat::ProcessState::Running:
        continue;
      case plat::ProcessState::Exited:
        return game.ExitCode() == kStarterQuitCode ? AttemptEnd::EndedQuit : AttemptEnd::EndedOther;
      case plat::ProcessState::Signalled:
        return AttemptEnd::EndedOther;
    }
  }
}

AttemptEnd RunAttempt() {
  std::string error;
  auto game = plat::StartProcess({kStarterGame, {}, {}}, &error);
  if (!game) {
    if (error.empty()) error = "Unknown error";
    ShowStarterMessage("Can't start external process:%s", error.c_str());
    return AttemptEnd::NotStarted;
  }
  return WatchGame(*game);
}

}  // namespace

void ShowStarterMessage(const char* format, ...) {
  plat::Beep();
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  plat::ShowMessageBox(nullptr, text, "Message from RYN Starter", plat::BoxButtons::Ok);
}

int RunStarter() {
  plat::RaiseOwnPriority();  // a refusal changes nothing
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (RunAttempt() == AttemptEnd::EndedQuit) break;
  }
  return 0;
}
