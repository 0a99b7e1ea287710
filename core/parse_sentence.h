// TParseSentence: one line of a text data file split into words, and line templates matched against it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// A line cut into words: a double-quoted part is one word as it stands (blanks and commas
// kept, quotes removed); outside quotes, runs of blanks and commas separate the words.
// Line ends (CR, LF) separate like blanks, so lines of either system split alike.
// At most kMaxWords words are kept; further words of the line are dropped.
class TParseSentence {
 public:
  static constexpr int kMaxWords = 256;

  // Copies the line and splits it. The separators are kept with the sentence; they take no
  // part in the splitting of the line or of the templates given to Match.
  explicit TParseSentence(std::string_view line, const char* separators = nullptr);

  // Splits the sentence again from a new line (same rules as the constructor).
  void Parse(std::string_view line, const char* separators = nullptr);

  // 1 when the sentence matches the template, else 0. The template is split the same way;
  // the word counts must be equal, and word by word: "#" takes a word of decimal digits and
  // minus signs only, "$" takes any word, any other word must be equal ignoring letter case.
  int Match(std::string_view pattern) const;

  // The index of the first template in the table that matches, or -1 when none does.
  int FindTemplate(std::span<const char* const> patterns) const;

  int Count() const { return static_cast<int>(words_.size()); }
  // Word i, word 0 first; an empty word for i outside 0..Count()-1.
  const std::string& Word(int i) const;
  // Word i read as a decimal number the usual way (an optional minus sign, then digits up to
  // the first other character; 0 when none), held to the 32-bit range.
  int Number(int i) const;

  const std::string& Line() const { return line_; }
  const std::string& Separators() const { return separators_; }

 private:
  std::vector<std::string> words_;
  std::string line_;
  std::string separators_;
};
