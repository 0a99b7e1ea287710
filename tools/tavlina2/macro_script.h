// Macro scripts: the text the recorder writes and the reader that turns a script back into events.
#pragma once

#include <string>

#include "core/scanner.h"
#include "tools/tavlina2/macro_buffer.h"

namespace tavlina2 {

// The script text of the events: two comment lines, the version line, one entry an event.
std::string MacroScriptText(const MacroBuffer& buffer);
// Writes the script as the whole file; false when it cannot be written (the old file stays).
bool WriteMacroScript(const MacroBuffer& buffer, const std::string& fileName);

// Reads a script into the buffer (cleared first): 1 when the whole file was read, 0 at its
// first error of any kind, which is reported in a notice (grammar) or through the scanner's
// report (lexical). A file that does not open gives 0 with no report. Each reading has a
// scanner and an error count of its own, so a script never ends the program. Integers may
// carry a "-" (recorded cubes go below 0).
int ExecuteMacroCommand(MacroBuffer& buffer, const std::string& fileName);

// The macro language's keywords: token codes from 28 up, words of 2 to 11 letters.
extern const TKeywordTable gMacroKeywords;

// The scanner of the macro reader: its reports go to the debug output (the error stream) and
// a box captioned "ERROR"; no listing.
class CMacroScanner : public CScanner {
 public:
  CMacroScanner();

 protected:
  void PrintLine(const char* text) override;
  void ShowErrorNotice(const std::string& text) override;
  void ShowFatalError(const std::string& text) override;
};

}  // namespace tavlina2
