// The fatal error box, the notice box and the plain beep.
#include "core/message_box.h"

#include <cstdarg>
#include <cstdio>

#include "platform/msgbox.h"
#include "platform/system.h"

std::atomic<plat::Window> gMainWindow{nullptr};

namespace {

// Formats into a box-sized buffer; a longer text is cut, never overrun.
void FormatBoxText(char (&text)[kBoxTextSize], const char* format, va_list args) {
  if (std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
}

}  // namespace

void ErrorBox(const char* format, ...) {
  PlayBeep();
  char text[kBoxTextSize];
  va_list args;
  va_start(args, format);
  FormatBoxText(text, format, args);
  va_end(args);
  plat::ShowMessageBox(gMainWindow.load(), text, kErrorBoxCaption);
  plat::EndProcess(0);
}

int NoticeBox(const char* format, ...) {
  PlayBeep();
  char text[kBoxTextSize];
  va_list args;
  va_start(args, format);
  FormatBoxText(text, format, args);
  va_end(args);
  return plat::ShowMessageBox(gMainWindow.load(), text, kNoticeBoxCaption);
}

void PlayBeep() { plat::Beep(); }
