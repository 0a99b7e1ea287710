// The scanner for keyword languages of text files (tokens, listing, caret error reports) and the symbol tree.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// Token codes.
enum : int {
  kTokenNone = 0,
  kTokenIdentifier = 1,
  kTokenNumber = 2,
  kTokenString = 3,
  kTokenCaret = 4,         // ^
  kTokenStar = 5,          // *
  kTokenOpen = 6,          // (
  kTokenClose = 7,         // )
  kTokenMinus = 8,         // -
  kTokenPlus = 9,          // +
  kTokenEqual = 10,        // =
  kTokenOpenSquare = 11,   // [
  kTokenCloseSquare = 12,  // ]
  kTokenColon = 13,        // :
  kTokenSemicolon = 14,    // ;
  kTokenLess = 15,         // <
  kTokenGreater = 16,      // >
  kTokenComma = 17,        // ,
  kTokenPoint = 18,        // .
  kTokenSlash = 19,        // /
  kTokenAssign = 20,       // :=
  kTokenLessEqual = 21,    // <=
  kTokenGreaterEqual = 22, // >=
  kTokenNotEqual = 23,     // !=
  kTokenRange = 24,        // ..
  kTokenEndOfFile = 25,
  kTokenBang = 26,         // !
  kTokenError = 27,
  // Keywords of the clue list.
  kTokenClue = 28,
  kTokenQuest = 29,
  kTokenAnimation = 30,
  kTokenImage = 31,
  kTokenList = 32,
  kTokenIndex = 33,
  kTokenEnd = 34,
  kTokenBegin = 35,
  kTokenName = 36,
  kTokenTitle = 37,
  kTokenDescription = 38,
};

// Error codes; the texts are ScanErrorText's. The scanner raises 1, 3 and 5-10 itself.
enum : int {
  kScanNoError = 0,
  kScanSyntaxError = 1,
  kScanTooManyErrors = 2,
  kScanCannotOpen = 3,
  kScanUnexpectedEnd = 4,
  kScanInvalidNumber = 5,
  kScanInvalidFraction = 6,
  kScanInvalidExponent = 7,
  kScanTooManyDigits = 8,
  kScanFloatRange = 9,
  kScanIntegerRange = 10,
  kScanMissingParenthesis = 11,
  kScanUnexpectedToken = 12,
  kScanMissingSemicolon = 13,
  kScanErrorCount = 14,
};
// The text of an error code ("Syntax error" for a code outside the table).
const char* ScanErrorText(int code);

enum : int { kLiteralInteger = 0, kLiteralReal = 1, kLiteralString = 2 };

// A keyword table: a run of {text, token code} entries, and for each word length 0-11 the
// entry where the search for a word of that length begins (-1: no keyword of that length).
// A search compares whole texts and runs on to the end of the run (or an entry without text).
struct TKeyword {
  const char* text;  // lower case
  int code;
};
struct TKeywordTable {
  std::span<const TKeyword> words;
  std::array<int, 12> start;
};
// The length index of a run in which each length's search begins at its first keyword.
constexpr std::array<int, 12> KeywordStarts(std::span<const TKeyword> words) {
  std::array<int, 12> start{};
  start.fill(-1);
  for (size_t i = 0; i < words.size() && words[i].text; ++i) {
    size_t length = std::char_traits<char>::length(words[i].text);
    if (length < start.size() && start[length] < 0) start[length] = static_cast<int>(i);
  }
  return start;
}
// The clue list's keywords (codes 28-38, word lengths 3 to 11).
extern const TKeywordTable gClueKeywords;

// One source file at a time, read line by line and turned into tokens. Lines read are
// listed ("%4d %d : %s") while the listing switch is on. Errors are reported with a caret
// under the error position; the 26th error ends the program.
// The output and the boxes go through virtual calls, so a tool can route them elsewhere.
class CScanner {
 public:
  static constexpr int kTextSize = 256;  // token, word and string texts: 255 characters
  static constexpr int kMaxErrors = 26;
  static constexpr int kEndOfFileChar = 127;

  explicit CScanner(const TKeywordTable& keywords = gClueKeywords);
  virtual ~CScanner();
  CScanner(const CScanner&) = delete;
  CScanner& operator=(const CScanner&) = delete;

  // Sets up the character classes and opens the source (OpenSourceFile).
  void InitScanner(const char* fileName);
  void QuitScanner();
  // Opens the source file as text and reads its first character. A null name or a failed
  // open reports error 3 and ends the program with exit code -3.
  void OpenSourceFile(const char* fileName);
  // The same on a text file the caller has opened (the scanner closes it), so that a reader
  // can refuse a missing file itself; null is a failed open.
  void OpenSourceStream(FILE* file);
  void CloseSourceFile();

  // Reads the next token; returns its code (also Token()).
  int GetToken();
  // Writes the caret line and the error text, shows the text in a notice, counts the
  // error; the 26th ends the program.
  void ReportSyntaxError(int code);

  int Token() const { return token_; }
  const char* TokenText() const { return tokenText_; }  // as written; a string without quotes
  const char* WordText() const { return wordText_; }    // the token text with A-Z lowered
  int LiteralKind() const { return literalKind_; }
  int IntValue() const { return intValue_; }
  float RealValue() const { return realValue_; }
  const char* StringValue() const { return stringValue_; }
  int LineNumber() const { return lineNumber_; }
  int Column() const { return column_; }
  int ErrorCount() const { return errorCount_; }
  int NestingLevel() const { return nestingLevel_; }
  bool Listing() const { return listing_; }
  void SetListing(bool on) { listing_ = on; }

 protected:
  // Where the listing and the error reports go: the standard output.
  virtual void PrintLine(const char* text);
  // The notice that repeats an error report.
  virtual void ShowErrorNotice(const std::string& text);
  // The fatal box at the 26th error; the program ends there (exit code -2 should it return).
  virtual void ShowFatalError(const std::string& text);

 private:
  enum CharClass : uint8_t { kLetter = 0, kDigit = 1, kQuote = 2, kSpecial = 3, kEnd = 4 };

  void SetClasses();
  bool GetSourceLine();
  int NextRawChar();
  void GetChar();
  void SkipComment();
  void SkipBlanks();
  void GetWord();
  void GetNumber();
  void GetString();
  void GetSpecial();
  void DownshiftWord();
  void AccumulateValue(float& value, int errorCode);
  bool IsReservedWord();
  void StepBack();
  void AppendToken(int c);
  CharClass ClassOf(int c) const { return static_cast<CharClass>(classes_[c & 0xFF]); }

  const TKeywordTable& keywords_;
  std::array<uint8_t, 256> classes_{};
  FILE* source_ = nullptr;
  char line_[kTextSize] = {};
  int linePos_ = 0;
  int current_ = ' ';
  int column_ = 0;
  int lineNumber_ = 0;
  int nestingLevel_ = 0;
  bool listing_ = true;
  int token_ = kTokenNone;
  char tokenText_[kTextSize] = {};
  int tokenLength_ = 0;
  bool tokenCut_ = false;
  char wordText_[kTextSize] = {};
  int literalKind_ = kLiteralInteger;
  int intValue_ = 0;
  float realValue_ = 0.0f;
  char stringValue_[kTextSize] = {};
  int stringLength_ = 0;
  int digitCount_ = 0;
  bool tooManyDigits_ = false;
  int errorCount_ = 0;
};

// The scanner of the game (clue-list keywords) and the calls on it.
extern CScanner gScanner;
void InitScanner(const char* fileName);
void QuitScanner();
void OpenSourceFile(const char* fileName);
void CloseSourceFile();
int GetToken();
void ReportSyntaxError(int code);

// A node of a binary symbol tree keyed by name: smaller names to the left, greater or
// equal ones to the right. The user holds the tree as a pointer to its root (null: empty).
struct TSymbolNode {
  TSymbolNode* left = nullptr;
  TSymbolNode* right = nullptr;
  TSymbolNode* next = nullptr;
  std::string name;
  int32_t value = -1;
  int32_t data[2] = {0, 0};  // filled by the user
};

// The node whose name equals the name (the first entered of equal names), or null.
TSymbolNode* SearchSymbolTree(const char* name, TSymbolNode* root);
// Links a new node for the name into the tree and returns it. A name already present is
// entered again, to the right of its namesake: callers search first.
TSymbolNode* EnterSymbolTree(const char* name, TSymbolNode** root);
// Frees every node of the tree and sets the root to null.
void FreeSymbolTree(TSymbolNode** root);
