// Fuzzes the console's command file (the RYN_NET file): any text runs line by line until its
// end or the first line that is no command, without a network; "exit" ends "the program"
// (which throws here). Every line the console prints fits its line, and no more commands run
// than the file has lines.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "net/console.h"

namespace {

using fuzzsupport::Require;

constexpr size_t kLineSize = 256;

}  // namespace

// The console's log "console.lst" is written in the scratch folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesInScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  fuzzsupport::PutFile(fuzzsupport::ScratchPath("commands.txt"), data, size);
  CConsole console;
  fuzzsupport::Survives([&] { console.RunCommandFile("commands.txt"); });
  size_t lines = 1;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
  const std::vector<std::string> printed = console.Lines();
  for (const std::string& line : printed)
    Require(line.size() < kLineSize, "a printed line past its size");
  // A command prints at most a few lines of its own ("list connections" one per provider).
  Require(printed.size() <= 4 * lines, "more printed than the commands run");
  return 0;
}
