// The fatal error box, the notice box and the plain beep.
#include "core/message_box.h"

#include <cstdarg>
#include <cstdio>

#include "platform/dialogs/msgbox.h"
#include "platform/system.h"

std::atomic<plat::Window> gMainWindow{nullptr};

namespace {

// Beeps and shows the formatted text (cut to the box's room) under the caption.
int ShowFormattedBox(const char* caption, const char* format, va_list args) {
  PlayBeep();
  char text[kBoxTextSize];
  if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
  return plat::ShowMessageBox(gMainWindow.load(), text, caption);
}

}  // namespace

void ErrorBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ShowFormattedBox(kErrorBoxCaption, format, args);
  va_end(args);
  plat::EndProcess(kFatalExitCode);
}

int NoticeBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = ShowFormattedBox(kNoticeBoxCaption, format, args);
  va_end(args);
  return result;
}

void PlayBeep() { plat::Beep(); }
