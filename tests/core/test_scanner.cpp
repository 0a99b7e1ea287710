// Tests of the scanner (tokens, numbers, comments, listing, caret error reports) and the symbol tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_box.h"
#include "core/scanner.h"
#include "platform/dialogs/msgbox.h"
#include "tests/support/fatal_end.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"

namespace {

using testsupport::Ended;

struct Token {
  int code;
  std::string text;
  int kind = -1;
  float value = 0;
  bool operator==(const Token&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Token& t) {
  return out << "{" << t.code << " [" << t.text << "] kind " << t.kind << " value " << t.value
             << "}";
}

// Literal kind and value only for numbers and strings, so the tables stay short.
Token Num(const char* text, float value, int kind = kLiteralInteger) {
  return {kTokenNumber, text, kind, value};
}
Token Str(const char* text) { return {kTokenString, text, kLiteralString, 0}; }
Token Tok(int code, const char* text) { return {code, text}; }

class ScannerTest : public ::testing::Test {
 protected:
  void WriteSource(const std::string& text) { ASSERT_TRUE(testsupport::Put("source.txt", text)); }

  // Every token of the text up to the end of the file (which is not listed).
  std::vector<Token> Scan(const std::string& text, CScanner& scanner) {
    WriteSource(text);
    scanner.InitScanner("source.txt");
    std::vector<Token> tokens;
    for (int guard = 0; guard < 1000 && scanner.GetToken() != kTokenEndOfFile; ++guard) {
      Token t{scanner.Token(), scanner.TokenText()};
      if (t.code == kTokenNumber) {
        t.kind = scanner.LiteralKind();
        t.value = t.kind == kLiteralInteger ? static_cast<float>(scanner.IntValue())
                                            : scanner.RealValue();
      } else if (t.code == kTokenString) {
        t.kind = scanner.LiteralKind();
        EXPECT_STREQ(scanner.StringValue(), scanner.TokenText());
      }
      tokens.push_back(t);
    }
    return tokens;
  }

  // Scans with the standard output captured; returns what was written there.
  std::string ScanCaptured(const std::string& text, CScanner& scanner,
                           std::vector<Token>* tokens = nullptr) {
    ::testing::internal::CaptureStdout();
    std::vector<Token> got;
    try {
      got = Scan(text, scanner);
    } catch (...) {
      std::string out = ::testing::internal::GetCapturedStdout();
      if (tokens) *tokens = got;
      throw;
    }
    if (tokens) *tokens = got;
    return ::testing::internal::GetCapturedStdout();
  }

  testsupport::CatchEnd end_;  // the program's end throws Ended
  testsupport::TempFolder folder_;
};

struct TokenCase {
  std::string text;
  std::vector<Token> tokens;
};

TEST_F(ScannerTest, Tokens) {
  const TokenCase cases[] = {
      {"1..5", {Num("1", 1), Tok(kTokenRange, ".."), Num("5", 5)}},
      {"1.5", {Num("1.5", 1.5f, kLiteralReal)}},
      {"0.25 25e-1 1E+2 1e37",
       {Num("0.25", 0.25f, kLiteralReal), Num("25e-1", 2.5f, kLiteralReal),
        Num("1E+2", 100.0f, kLiteralReal), Num("1e37", 1e37f, kLiteralReal)}},
      {"32767 00000000000000000001", {Num("32767", 32767), Num("00000000000000000001", 1)}},
      {"BEGIN Begin begin", {Tok(35, "BEGIN"), Tok(35, "Begin"), Tok(35, "begin")}},
      {"end list name clue image index title quest animation description",
       {Tok(34, "end"), Tok(32, "list"), Tok(36, "name"), Tok(28, "clue"), Tok(31, "image"),
        Tok(33, "index"), Tok(37, "title"), Tok(29, "quest"), Tok(30, "animation"),
        Tok(38, "description")}},
      {"to at endx descriptions x9",
       {Tok(1, "to"), Tok(1, "at"), Tok(1, "endx"), Tok(1, "descriptions"), Tok(1, "x9")}},
      {"a_b", {Tok(1, "a"), Tok(kTokenError, "_"), Tok(1, "b")}},
      {"\"it\"\"s\" \"\"", {Str("it\"s"), Str("")}},
      {"\"a{comment}b\"", {Str("a b")}},
      {"\"two\nlines\"", {Str("two lines")}},
      {"\"no end", {Str("no end")}},
      {":= <= >= != .. ! : < > . ^ * ( ) - + = [ ] ; , / @",
       {Tok(20, ":="), Tok(21, "<="), Tok(22, ">="), Tok(23, "!="), Tok(24, ".."),
        Tok(26, "!"), Tok(13, ":"), Tok(15, "<"), Tok(16, ">"), Tok(18, "."), Tok(4, "^"),
        Tok(5, "*"), Tok(6, "("), Tok(7, ")"), Tok(8, "-"), Tok(9, "+"), Tok(10, "="),
        Tok(11, "["), Tok(12, "]"), Tok(14, ";"), Tok(17, ","), Tok(19, "/"),
        Tok(27, "@")}},
      {"x<y:=3", {Tok(1, "x"), Tok(15, "<"), Tok(1, "y"), Tok(20, ":="), Num("3", 3)}},
      {"x{ a { b } c } d", {Tok(1, "x"), Tok(1, "c"), Tok(27, "}"), Tok(1, "d")}},
      {"x{ over\nlines }y\r\nz", {Tok(1, "x"), Tok(1, "y"), Tok(1, "z")}},
      {"a\tb\x80", {Tok(1, "a"), Tok(1, "b"), Tok(27, "\x80")}},
      {"a \x7f b c", {Tok(1, "a")}},
      {"", {}},
      {"{ open comment", {}},
  };
  for (const auto& c : cases) {
    CScanner scanner;
    scanner.SetListing(false);
    EXPECT_EQ(Scan(c.text, scanner), c.tokens) << "source [" << c.text << "]";
    EXPECT_EQ(scanner.ErrorCount(), 0) << "source [" << c.text << "]";
  }
}

TEST_F(ScannerTest, EndOfFileRepeats) {
  CScanner scanner;
  scanner.SetListing(false);
  WriteSource("a \x7f b");
  scanner.InitScanner("source.txt");
  EXPECT_EQ(scanner.GetToken(), kTokenIdentifier);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scanner.GetToken(), kTokenEndOfFile);
}

struct ErrorCase {
  std::string text;
  const char* error;
};

TEST_F(ScannerTest, NumberErrors) {
  const ErrorCase cases[] = {
      {"1. ", "Invalid fraction"},
      {"1.x", "Invalid fraction"},
      {"1E ", "Invalid exponent"},
      {"2e+", "Invalid exponent"},
      {"32768", "Integer literal out of range"},
      {"1e38", "Float literal out of range"},
      {"10e37", "Float literal out of range"},
      {"1e-39", "Float literal out of range"},
      {"1e9999999999", "Float literal out of range"},
      {"123456789012345678901", "Too many digits"},
      {"1.23456789012345678901", "Too many digits"},
  };
  for (const auto& c : cases) {
    plat::ClearShownBoxes();
    CScanner scanner;
    scanner.SetListing(false);
    std::vector<Token> tokens;
    std::string out = ScanCaptured(c.text, scanner, &tokens);
    std::string report = std::string(" *** ERROR : ") + c.error + ".\n";
    EXPECT_NE(out.find(report), std::string::npos) << c.text << " gave: " << out;
    EXPECT_EQ(scanner.ErrorCount(), 1) << c.text;
    ASSERT_FALSE(tokens.empty()) << c.text;
    EXPECT_EQ(tokens[0].code, kTokenError) << c.text;
    auto boxes = plat::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_EQ(boxes[0].caption, "Message from 'Ostravel'");
    EXPECT_EQ(boxes[0].text, report);
  }
}

TEST_F(ScannerTest, ListingAndCaretLine) {
  CScanner scanner;
  std::string out = ScanCaptured("ok\n       1. x\n", scanner);
  // The error stands at column 10 (the blank after the point): 8 blanks, then the caret.
  EXPECT_EQ(out,
            "   1 0 : ok\n"
            "   2 0 :        1. x\n"
            "        ^\n"
            " *** ERROR : Invalid fraction.\n");
  EXPECT_EQ(scanner.LineNumber(), 2);
}

TEST_F(ScannerTest, TabsPlaceTheCaret) {
  CScanner scanner;
  scanner.SetListing(false);
  // Tabs to columns 8 and 16; '1' 17, '.' 18, the blank 19: a caret after 17 blanks.
  std::string out = ScanCaptured("\t\t1. ", scanner);
  EXPECT_EQ(out, std::string(17, ' ') + "^\n *** ERROR : Invalid fraction.\n");

  CScanner early;
  early.SetListing(false);
  // An error at column 2 (field width 0): the caret after one blank.
  EXPECT_EQ(ScanCaptured("1.", early).substr(0, 3), " ^\n");
}

TEST_F(ScannerTest, TwentySixthErrorEndsThroughTheFatalBox) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "1. ";
  CScanner scanner;
  scanner.SetListing(false);
  std::string out;
  int code = 99;
  ::testing::internal::CaptureStdout();
  try {
    Scan(text, scanner);
  } catch (const Ended& ended) {
    code = ended.code;
  }
  out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, kFatalExitCode);
  EXPECT_EQ(scanner.ErrorCount(), 26);
  EXPECT_NE(out.find("Too many syntax errors, aborting\n"), std::string::npos);
  auto boxes = plat::ShownBoxes();
  ASSERT_EQ(boxes.size(), 27u);  // 26 notices, then the fatal box
  EXPECT_EQ(boxes[25].caption, "Message from 'Ostravel'");
  EXPECT_EQ(boxes[26].text, "Too many syntax errors, aborting\n");
}

TEST_F(ScannerTest, MissingSourceEndsWithMinusThree) {
  for (const char* name : {"missing.txt", static_cast<const char*>(nullptr)}) {
    CScanner scanner;
    int code = 99;
    ::testing::internal::CaptureStdout();
    try {
      scanner.InitScanner(name);
    } catch (const Ended& ended) {
      code = ended.code;
    }
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, -3);
    EXPECT_NE(out.find(" *** ERROR : Failed to open source file.\n"), std::string::npos);
  }
}

TEST_F(ScannerTest, LongTokensAreCutWithOneError) {
  const std::string word(300, 'w');
  const std::string inner(600, 's');
  const std::string digits(300, '7');
  struct {
    std::string text;
    int code;
    int errors;
  } cases[] = {
      {word + " next", kTokenIdentifier, 1},
      {"\"" + inner.substr(0, 200) + "\n" + inner.substr(200) + "\" next", kTokenString, 1},
      {digits + " next", kTokenError, 2},  // cut, then too many digits
  };
  for (const auto& c : cases) {
    CScanner scanner;
    scanner.SetListing(false);
    std::vector<Token> tokens;
    ScanCaptured(c.text, scanner, &tokens);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].code, c.code);
    EXPECT_EQ(tokens[0].text.size(), 255u);
    EXPECT_EQ(tokens[1], Tok(kTokenIdentifier, "next"));
    EXPECT_EQ(scanner.ErrorCount(), c.errors);
  }
}

TEST_F(ScannerTest, KeywordTableIsAParameter) {
  static constexpr TKeyword kWords[] = {{"to", 40}, {"at", 41}, {"version", 42},
                                        {"transparent", 43}};
  static constexpr TKeywordTable kTable{kWords, KeywordStarts(kWords)};
  CScanner scanner(kTable);
  scanner.SetListing(false);
  EXPECT_EQ(Scan("TO at version transparent tox begin", scanner),
            (std::vector<Token>{Tok(40, "TO"), Tok(41, "at"), Tok(42, "version"),
                                Tok(43, "transparent"), Tok(1, "tox"), Tok(1, "begin")}));
}

TEST_F(ScannerTest, OutputCanBeRouted) {
  struct Quiet : CScanner {
    std::string printed;
    int notices = 0;
    void PrintLine(const char* text) override { printed += text; }
    void ShowErrorNotice(const std::string&) override { ++notices; }
  } scanner;
  ::testing::internal::CaptureStdout();
  Scan("1E x\n", scanner);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(scanner.printed, "   1 0 : 1E x\n ^\n *** ERROR : Invalid exponent.\n");
  EXPECT_EQ(scanner.notices, 1);
  EXPECT_TRUE(plat::ShownBoxes().empty());
}

TEST_F(ScannerTest, GlobalScanner) {
  WriteSource("begin quest \"A\" end");
  gScanner.SetListing(false);
  InitScanner("source.txt");
  EXPECT_EQ(GetToken(), kTokenBegin);
  EXPECT_EQ(GetToken(), kTokenQuest);
  EXPECT_EQ(GetToken(), kTokenString);
  EXPECT_STREQ(gScanner.StringValue(), "A");
  EXPECT_EQ(GetToken(), kTokenEnd);
  EXPECT_EQ(GetToken(), kTokenEndOfFile);
  QuitScanner();
  EXPECT_EQ(GetToken(), kTokenEndOfFile);
}

TEST(SymbolTree, EntersAndSearches) {
  TSymbolNode* root = nullptr;
  EXPECT_EQ(SearchSymbolTree("m", root), nullptr);
  TSymbolNode* m = EnterSymbolTree("m", &root);
  TSymbolNode* c = EnterSymbolTree("c", &root);
  TSymbolNode* x = EnterSymbolTree("x", &root);
  TSymbolNode* again = EnterSymbolTree("c", &root);
  EXPECT_EQ(root, m);
  EXPECT_EQ(m->left, c);
  EXPECT_EQ(m->right, x);
  EXPECT_EQ(c->right, again);  // a duplicate goes to the right of its namesake
  EXPECT_EQ(again->value, -1);
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(SearchSymbolTree("c", root), c);  // the first entered
  EXPECT_EQ(SearchSymbolTree("x", root), x);
  EXPECT_EQ(SearchSymbolTree("C", root), nullptr);  // names compare byte by byte
  EXPECT_EQ(SearchSymbolTree("d", root), nullptr);
  FreeSymbolTree(&root);
  EXPECT_EQ(root, nullptr);
}

}  // namespace
