// The editor's message boxes.
#include "tools/tavlina2/boxes.h"

#include <cstdarg>
#include <cstdio>

#include "platform/dialogs/msgbox.h"

namespace tavlina2 {
namespace {

// Formats printf-style texts and shows them in message boxes over one shared owner window. Format,
// Box and Ask each collect their arguments and leave the formatting to FormatList. The owner is
// null until SetBoxOwner is called, so boxes shown before that belong to no window.
plat::Window gOwner = nullptr;

std::string FormatList(const char* format, va_list args) {
  char text[1024];
  // Longer texts are cut to 1023 characters plus the terminating zero.
  std::vsnprintf(text, sizeof text, format, args);
  return text;
}

}  // namespace

void SetBoxOwner(plat::Window window) { gOwner = window; }

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatList(format, args);
  va_end(args);
  return text;
}

void Box(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatList(format, args);
  va_end(args);
  plat::ShowMessageBox(gOwner, text, caption);
}

bool Ask(const char* caption, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatList(format, args);
  va_end(args);
  // Any answer other than Yes counts as No.
  return plat::ShowMessageBox(gOwner, text, caption, plat::BoxButtons::YesNo) == plat::kBoxYes;
}

}  // namespace tavlina2
