// Fuzzes line splitting and template matching: a line (before the first NUL) against a template.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/parse_sentence.h"
#include "fuzz/support/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\0');
  std::string_view line = input.substr(0, cut);
  std::string_view pattern = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  TParseSentence sentence(line);
  if (sentence.Count() < 0 || sentence.Count() > TParseSentence::kMaxWords) std::abort();
  sentence.Match(pattern);
  for (int i = -1; i <= sentence.Count(); ++i) sentence.Number(i);

  // A line matches itself unless one of its words is the number mark.
  bool hasMark = false;
  for (int i = 0; i < sentence.Count(); ++i) hasMark = hasMark || sentence.Word(i) == "#";
  if (!hasMark && sentence.Match(line) != 1) std::abort();
  return 0;
}
