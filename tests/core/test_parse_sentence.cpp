// Tests of line splitting into words and of line templates with "#" and "$".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/parse_sentence.h"

namespace {

std::vector<std::string> WordsOf(const TParseSentence& s) {
  std::vector<std::string> words;
  for (int i = 0; i < s.Count(); ++i) words.push_back(s.Word(i));
  return words;
}

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

TEST(ParseSentence, SplitsAtQuotesBlanksAndCommas) {
  const SplitCase cases[] = {
      {"set left foot stone", {"set", "left", "foot", "stone"}},
      {"Max size 320,200", {"Max", "size", "320", "200"}},
      {"walk,12,-3", {"walk", "12", "-3"}},
      {"  a ,, b  ", {"a", "b"}},
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"\"x y\" z", {"x y", "z"}},
      {"Partner 1 says \"Hello, you\"", {"Partner", "1", "says", "Hello, you"}},
      {"ab\"cd\"ef", {"ab", "cd", "ef"}},
      {"say \"\"", {"say", ""}},
      {"open \"to the end", {"open", "to the end"}},
      {"Max size 320,200\r\n", {"Max", "size", "320", "200"}},
      {"", {}},
      {" , ", {}},
  };
  for (const auto& c : cases) {
    TParseSentence s(c.line);
    EXPECT_EQ(WordsOf(s), c.words) << "line [" << c.line << "]";
    EXPECT_EQ(s.Line(), c.line);
  }
}

struct MatchCase {
  const char* line;
  const char* pattern;
  int expected;
};

TEST(ParseSentence, MatchesTemplates) {
  const MatchCase cases[] = {
      {"set left foot stone", "set left foot $", 1},
      {"set left foot stone", "set left $", 0},
      {"set left foot stone", "$ $ $", 0},
      {"Max size 320,200", "Max size #,#", 1},
      {"MAX SIZE 1,2", "Max size #,#", 1},
      {"max Size 1 2", "Max size # #", 1},
      {"Max size 320,x", "Max size #,#", 0},
      {"walk,12,-3", "$,#,#", 1},
      {"walk,12,x", "$,#,#", 0},
      {"n -12", "n #", 1},
      {"n 3-4", "n #", 1},
      {"n -", "n #", 1},
      {"n +1", "n #", 0},
      {"n 1.5", "n #", 0},
      {"n 12a", "n #", 0},
      {"Partner 2 says \"Good day to you\"", "Partner # says $", 1},
      {"Partner 2 speaks \"Good day\"", "Partner # says $", 0},
      {"Partner x leaves conversation", "Partner # leaves conversation", 0},
      {"Max size 320,200\r", "Max size #,#", 1},
      {"", "", 1},
      {"", "$", 0},
      {"word", "", 0},
      {"set left", "set left foot", 0},
      {"set lefts", "set left", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TParseSentence(c.line).Match(c.pattern), c.expected)
        << "line [" << c.line << "] pattern [" << c.pattern << "]";
  }
}

TEST(ParseSentence, FirstMatchingTemplateDecides) {
  const char* const table[] = {"Max size #,#", "$,#,#", "$ $ $", "$,$,$"};
  EXPECT_EQ(TParseSentence("walk,1,2").FindTemplate(table), 1);
  EXPECT_EQ(TParseSentence("walk,x,2").FindTemplate(table), 2);
  EXPECT_EQ(TParseSentence("Max size 3,4").FindTemplate(table), 0);
  EXPECT_EQ(TParseSentence("one two").FindTemplate(table), -1);
}

TEST(ParseSentence, KeepsAtMost256Words) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += "w" + std::to_string(i) + " ";
  TParseSentence s(line);
  ASSERT_EQ(s.Count(), TParseSentence::kMaxWords);
  EXPECT_EQ(s.Word(255), "w255");
  EXPECT_EQ(s.Word(256), "");
  EXPECT_EQ(s.Word(-1), "");

  // Quoted words count towards the limit too.
  std::string quoted;
  for (int i = 0; i < 300; ++i) quoted += "\"q\" ";
  EXPECT_EQ(TParseSentence(quoted).Count(), TParseSentence::kMaxWords);
}

TEST(ParseSentence, NumbersReadFromNumberWords) {
  TParseSentence s("n 320 -12 3-4 - 99999999999999999999 -99999999999999999999 x");
  EXPECT_EQ(s.Number(1), 320);
  EXPECT_EQ(s.Number(2), -12);
  EXPECT_EQ(s.Number(3), 3);
  EXPECT_EQ(s.Number(4), 0);
  EXPECT_EQ(s.Number(5), 2147483647);
  EXPECT_EQ(s.Number(6), -2147483647 - 1);
  EXPECT_EQ(s.Number(7), 0);
  EXPECT_EQ(s.Number(40), 0);
}

TEST(ParseSentence, ParseResplitsAndKeepsSeparators) {
  TParseSentence s("first line", ";");
  EXPECT_EQ(s.Separators(), ";");
  s.Parse("a,\"b c\",d", ";");
  EXPECT_EQ(WordsOf(s), (std::vector<std::string>{"a", "b c", "d"}));
  EXPECT_EQ(s.Match("$,$,$"), 1);
}

}  // namespace
