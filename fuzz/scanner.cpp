// Fuzzes the scanner over a source file: every token is read to the end, texts stay in bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/scanner.h"
#include "fuzz/support/fuzz_files.h"

namespace {

struct Aborted {};

// Output and boxes go nowhere; the fatal end of the 26th error becomes an exception.
class CQuietScanner : public CScanner {
 protected:
  void PrintLine(const char*) override {}
  void ShowErrorNotice(const std::string&) override {}
  void ShowFatalError(const std::string&) override { throw Aborted{}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string name = fuzzsupport::ScratchPath("fuzz.src");
  fuzzsupport::PutFile(name, data, size);
  CQuietScanner scanner;
  try {
    scanner.InitScanner(name.c_str());
    for (size_t guard = 0; guard <= size + 1; ++guard) {
      if (scanner.GetToken() == kTokenEndOfFile) return 0;
      if (std::strlen(scanner.TokenText()) >= CScanner::kTextSize) std::abort();
      if (std::strlen(scanner.WordText()) >= CScanner::kTextSize) std::abort();
    }
  } catch (const Aborted&) {
    if (scanner.ErrorCount() != CScanner::kMaxErrors) std::abort();
    return 0;
  }
  std::abort();  // every token but the end of the file takes at least one character
}
