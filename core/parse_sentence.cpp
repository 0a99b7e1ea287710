// TParseSentence: splitting a line into words at quotes, blanks and commas, and template matching.
#include "core/parse_sentence.h"

#include <cstdint>
#include <limits>

namespace {

// Cuts a line into words and compares them one by one with templates cut by the same splitter.
// Parse stores the words that the other methods read, so one sentence can be tried against a whole
// table and its numbers taken by position without splitting the line again. Quotes matter only
// while cutting: afterwards a quoted word is compared like the rest, and a quoted # or $ in a
// template is still a wildcard.
bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\r' || c == '\n'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// An empty word passes, and so does 4-2, which Number then reads as 4.
bool IsNumberWord(const std::string& word) {
  for (char c : word) {
    if (!(c >= '0' && c <= '9') && c != '-') return false;
  }
  return true;
}

// Adds the words of an unquoted stretch of the line.
void SplitUnquoted(std::string_view text, std::vector<std::string>& words) {
  size_t i = 0;
  while (i < text.size() && words.size() < TParseSentence::kMaxWords) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    // Trailing separators leave start at the end of the text, so no empty word is added here; only
    // a quoted part can give one.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
}

// Cuts the line at every double quote: the parts alternate between outside and inside
// quotes, starting outside; a part inside quotes is one word whatever it holds.
std::vector<std::string> SplitLine(std::string_view line) {
  std::vector<std::string> words;
  bool quoted = false;
  size_t start = 0;
  // The <= admits one more pass at the very end, so a line ending in an opening quote still gets
  // its empty last word. An unclosed quote runs to the end of the line.
  while (start <= line.size() && words.size() < TParseSentence::kMaxWords) {
    size_t quote = line.find('"', start);
    size_t end = quote == std::string_view::npos ? line.size() : quote;
    std::string_view part = line.substr(start, end - start);
    if (quoted) {
      words.emplace_back(part);
    } else {
      SplitUnquoted(part, words);
    }
    if (quote == std::string_view::npos) break;
    quoted = !quoted;
    start = quote + 1;
  }
  return words;
}

}  // namespace

TParseSentence::TParseSentence(std::string_view line, const char* separators) {
  Parse(line, separators);
}

void TParseSentence::Parse(std::string_view line, const char* separators) {
  line_.assign(line);
  separators_ = separators ? separators : "";
  words_ = SplitLine(line_);
}

int TParseSentence::Match(std::string_view pattern) const {
  std::vector<std::string> templ = SplitLine(pattern);
  // Equal counts also keep templ[i] in range below.
  if (static_cast<int>(templ.size()) != Count()) return 0;
  for (int i = 0; i < Count(); ++i) {
    const std::string& p = templ[i];
    const std::string& w = words_[i];
    if (p == "#") {
      if (!IsNumberWord(w)) return 0;
    } else if (p != "$" && !EqualIgnoringCase(p, w)) {
      return 0;
    }
  }
  return 1;
}

int TParseSentence::FindTemplate(std::span<const char* const> patterns) const {
  for (size_t i = 0; i < patterns.size(); ++i) {
    // A null entry is skipped but still counts in the index returned.
    if (patterns[i] && Match(patterns[i])) return static_cast<int>(i);
  }
  return -1;
}

const std::string& TParseSentence::Word(int i) const {
  static const std::string kEmpty;
  return i >= 0 && i < Count() ? words_[i] : kEmpty;
}

int TParseSentence::Number(int i) const {
  const std::string& word = Word(i);
  size_t at = 0;
  bool negative = at < word.size() && word[at] == '-';
  if (negative) ++at;
  int64_t value = 0;
  // One past the largest int, so that -2147483648 can be reached; a positive value is cut to
  // 2147483647 at the end.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; at < word.size() && word[at] >= '0' && word[at] <= '9'; ++at) {
    value = value * 10 + (word[at] - '0');
    // Clamping after every digit keeps the next multiplication by 10 within 64 bits, however long
    // the word is.
    if (value > kLimit) value = kLimit;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<int>(value);
}
