// Fuzzes the macro reader: any bytes as a script. A script read whole writes back a text that
// reads into the same events (strings without quotes and braces, which the text cannot hold).
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "tools/tavlina2/macro_script.h"

namespace {

bool Writable(const tavlina2::MacroBuffer& buffer) {
  for (const auto& event : buffer.Events()) {
    if (event.type == tavlina2::kEventOpenTarga || event.type == tavlina2::kEventChangeList) {
      if (event.Text().find_first_of("\"{}") != std::string::npos) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string name = fuzzsupport::ScratchPath("fz.macro");
  static const std::string again = fuzzsupport::ScratchPath("again.macro");
  fuzzsupport::PutFile(name, bytes, size);
  tavlina2::MacroBuffer buffer;
  int whole = 0;
  fuzzsupport::Require(fuzzsupport::Survives([&] { whole = tavlina2::ExecuteMacroCommand(buffer, name); }),
                       "a script ended the program");
  if (whole == 1 && buffer.Count() > 0 && Writable(buffer)) {
    fuzzsupport::Require(tavlina2::WriteMacroScript(buffer, again));
    tavlina2::MacroBuffer read;
    fuzzsupport::Require(tavlina2::ExecuteMacroCommand(read, again) == 1, "written script does not read");
    fuzzsupport::Require(read.Events() == buffer.Events(), "written script reads other events");
  }
  return 0;
}
