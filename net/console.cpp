// The console stand-in.
#include "net/console.h"

#include <cstdarg>
#include <cstdio>

#include "core/call_log.h"

CConsole* gConsole = nullptr;

CConsole::CConsole() { RecordCall("CConsole"); }
void CConsole::ShowDialog() { RecordCall("CConsole::ShowDialog"); }

void CConsole::Print(const char* format, ...) {
  if (!CallRecording()) return;
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  RecordCall("CConsole::Print(%s)", text);
}
