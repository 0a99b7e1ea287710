// The scanner: characters to tokens, the listing, caret error reports; and the binary symbol tree.
#include "core/scanner.h"

#include <cmath>
#include <cstring>

#include "core/message_box.h"
#include "platform/files.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system.h"

namespace {

// Turns a text source into tokens with one character of lookahead, and separately keeps a binary
// tree of names. Lines are read into line_, NextRawChar takes characters from there, and GetChar
// puts the cleaned character into current_. GetToken picks a reader by the class of current_; that
// reader leaves current_ on the first character it did not use, where the next call resumes.
// Opening a source loads the first character. Errors pass through ReportSyntaxError, whose count
// runs on from one source to the next until the limit ends the program.
constexpr const char* kErrorTexts[kScanErrorCount] = {
    "No error",
    "Syntax error",
    "Too many syntax errors",
    "Failed to open source file",
    "Unexpected end of file encountered",
    "Invalid number",
    "Invalid fraction",
    "Invalid exponent",
    "Too many digits",
    "Float literal out of range",
    "Integer literal out of range",
    "Missing right parenthesis",
    "Unexpected token found",
    "Missing ; ",
};

// Ordered by word length, since the starts in gClueKeywords are positions in this run; moving or
// adding an entry means correcting those numbers.
constexpr TKeyword kClueWords[] = {
    {"end", kTokenEnd},           {"list", kTokenList},   {"name", kTokenName},
    {"clue", kTokenClue},         {"image", kTokenImage}, {"index", kTokenIndex},
    {"begin", kTokenBegin},       {"title", kTokenTitle}, {"quest", kTokenQuest},
    {"animation", kTokenAnimation}, {"description", kTokenDescription},
};

constexpr int kMaxDigits = 20;
// Bounds the index into the 12 length starts of a TKeywordTable, so the two must change together.
constexpr int kMaxKeywordLength = 11;

// Token codes of the one-character specials that have no two-character form.
int SingleSpecialToken(int c) {
  switch (c) {
    case '^': return kTokenCaret;
    case '*': return kTokenStar;
    case '(': return kTokenOpen;
    case ')': return kTokenClose;
    case '-': return kTokenMinus;
    case '+': return kTokenPlus;
    case '=': return kTokenEqual;
    case '[': return kTokenOpenSquare;
    case ']': return kTokenCloseSquare;
    case ';': return kTokenSemicolon;
    case ',': return kTokenComma;
    case '/': return kTokenSlash;
    default: return kTokenError;
  }
}

}  // namespace

// Length 4 starts at entry 1 ("list"), length 5 at entry 4 ("image"). Lengths 6, 7, 8 and 10 have
// no keyword; their search starts at 4 and finds nothing, because whole texts are compared.
extern const TKeywordTable gClueKeywords{kClueWords, {-1, -1, -1, 0, 1, 4, 4, 4, 4, 9, 4, 10}};

const char* ScanErrorText(int code) {
  return code >= 0 && code < kScanErrorCount ? kErrorTexts[code] : kErrorTexts[kScanSyntaxError];
}

// The table is kept by reference and must outlive the scanner.
CScanner::CScanner(const TKeywordTable& keywords) : keywords_(keywords) { SetClasses(); }

CScanner::~CScanner() { CloseSourceFile(); }

void CScanner::InitScanner(const char* fileName) {
  SetClasses();
  OpenSourceFile(fileName);
}

// Letters, digits, the quote and the end-of-file character; everything else is special
// (underscore and every code above 127 included).
void CScanner::SetClasses() {
  for (int c = 0; c < 256; ++c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      classes_[c] = kLetter;
    } else if (c >= '0' && c <= '9') {
      classes_[c] = kDigit;
    } else if (c == '"') {
      classes_[c] = kQuote;
    } else if (c == kEndOfFileChar) {
      classes_[c] = kEnd;
    } else {
      classes_[c] = kSpecial;
    }
  }
}

void CScanner::QuitScanner() { CloseSourceFile(); }

void CScanner::OpenSourceFile(const char* fileName) {
  OpenSourceStream(fileName ? plat::OpenFile(fileName, "r") : nullptr);
}

void CScanner::OpenSourceStream(FILE* file) {
  CloseSourceFile();
  source_ = file;
  if (!source_) {
    ReportSyntaxError(kScanCannotOpen);
    plat::EndProcess(-3);
  }
  // An empty line at position 0 makes the GetChar below fetch the first line, which also resets
  // the column.
  line_[0] = '\0';
  linePos_ = 0;
  current_ = ' ';
  lineNumber_ = 0;
  GetChar();
}

void CScanner::CloseSourceFile() {
  if (source_) std::fclose(source_);
  source_ = nullptr;
}

bool CScanner::GetSourceLine() {
  if (!source_ || !plat::ReadTextLine(line_, kTextSize, source_)) {
    line_[0] = '\0';
    return false;
  }
  ++lineNumber_;
  if (listing_) {
    char listed[kTextSize + 40];
    std::snprintf(listed, sizeof listed, "%4d %d : %s", lineNumber_, nestingLevel_, line_);
    PrintLine(listed);
  }
  return true;
}

// The next character of the source as it stands, reading lines as needed, with the column
// moved over it; kEndOfFileChar at the end of the file.
int CScanner::NextRawChar() {
  if (line_[linePos_] == '\0') {
    if (!GetSourceLine()) return kEndOfFileChar;
    linePos_ = 0;
    column_ = 0;
  }
  int c = static_cast<unsigned char>(line_[linePos_++]);
  // A tab moves to the next multiple of 8: from column 3 it adds 5, from column 8 it adds 8.
  column_ += c == '\t' ? 8 - column_ % 8 : 1;
  return c;
}

// Tabs, line ends and whole comments are delivered as one blank.
void CScanner::GetChar() {
  int c = NextRawChar();
  if (c == '\t' || c == '\n') {
    c = ' ';
  } else if (c == '{') {
    SkipComment();
    // SkipComment leaves the closing brace or the end code in current_. The brace becomes a blank,
    // so "ab{x}cd" gives two words; an end inside a comment still reaches GetToken as the end.
    c = current_ == kEndOfFileChar ? kEndOfFileChar : ' ';
  }
  current_ = c;
}

// Comments run over line ends and do not nest; the closing brace is passed.
void CScanner::SkipComment() {
  int c;
  do {
    c = NextRawChar();
  } while (c != '}' && c != kEndOfFileChar);
  current_ = c;
}

void CScanner::SkipBlanks() {
  while (current_ == ' ') GetChar();
}

// The two dots of "1..5" end the number; the second is read again as part of "..".
void CScanner::StepBack() {
  if (linePos_ > 0) {
    --linePos_;
    --column_;
  }
}

// Token texts hold 255 characters; a longer token is cut there, with one error report.
void CScanner::AppendToken(int c) {
  // The last place stays free for the terminator, so writing it at tokenLength_ stays inside the
  // array.
  if (tokenLength_ < kTextSize - 1) {
    tokenText_[tokenLength_++] = static_cast<char>(c);
    return;
  }
  if (!tokenCut_) {
    tokenCut_ = true;
    ReportSyntaxError(kScanSyntaxError);
  }
}

// Only the text is reset here: WordText, LiteralKind and the values keep what an earlier word or
// literal left, so read them only after the matching token code.
int CScanner::GetToken() {
  SkipBlanks();
  tokenLength_ = 0;
  tokenCut_ = false;
  tokenText_[0] = '\0';
  switch (ClassOf(current_)) {
    case kLetter: GetWord(); break;
    case kDigit: GetNumber(); break;
    case kQuote: GetString(); break;
    case kEnd: token_ = kTokenEndOfFile; break;
    default: GetSpecial(); break;
  }
  tokenText_[tokenLength_] = '\0';
  return token_;
}

void CScanner::GetWord() {
  while (ClassOf(current_) == kLetter || ClassOf(current_) == kDigit) {
    AppendToken(current_);
    GetChar();
  }
  // DownshiftWord walks to the terminator, which GetToken adds only after this method returns.
  tokenText_[tokenLength_] = '\0';
  DownshiftWord();
  if (!IsReservedWord()) token_ = kTokenIdentifier;
}

void CScanner::DownshiftWord() {
  int i = 0;
  for (; tokenText_[i]; ++i) {
    char c = tokenText_[i];
    wordText_[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  wordText_[i] = '\0';
}

bool CScanner::IsReservedWord() {
  size_t length = std::strlen(wordText_);
  if (length > kMaxKeywordLength) return false;
  int start = keywords_.start[length];
  if (start < 0) return false;
  for (size_t i = static_cast<size_t>(start); i < keywords_.words.size(); ++i) {
    const TKeyword& entry = keywords_.words[i];
    if (!entry.text) break;
    if (std::strcmp(entry.text, wordText_) == 0) {
      token_ = entry.code;
      return true;
    }
  }
  return false;
}

// Reads one run of digits and fails if there is none, so "1." and "1e" are errors. digitCount_
// carries over between the whole, fraction and exponent runs: the limit of 20 applies to their
// sum.
void CScanner::AccumulateValue(float& value, int errorCode) {
  if (ClassOf(current_) != kDigit) {
    ReportSyntaxError(errorCode);
    token_ = kTokenError;
    return;
  }
  while (ClassOf(current_) == kDigit) {
    AppendToken(current_);
    if (++digitCount_ <= kMaxDigits) {
      value = value * 10.0f + static_cast<float>(current_ - '0');
    } else {
      tooManyDigits_ = true;
    }
    GetChar();
  }
}

void CScanner::GetNumber() {
  // AccumulateValue writes token_ only on failure, so an error code left by the previous token has
  // to be cleared before the checks below.
  token_ = kTokenNone;
  literalKind_ = kLiteralInteger;
  digitCount_ = 0;
  tooManyDigits_ = false;
  int exponentSign = '+';
  float value = 0.0f;
  float exponent = 0.0f;
  int adjustment = 0;
  bool range = false;

  AccumulateValue(value, kScanInvalidNumber);
  if (token_ == kTokenError) return;
  int wholeCount = digitCount_;

  if (current_ == '.') {
    GetChar();
    if (current_ == '.') {
      range = true;
      // current_ keeps a dot, now standing for the first of the pair; GetSpecial reads the second
      // again, so "1..5" gives 1, ".." and 5.
      StepBack();
    } else {
      literalKind_ = kLiteralReal;
      AppendToken('.');
      AccumulateValue(value, kScanInvalidFraction);
      if (token_ == kTokenError) return;
      // The point is dropped while digits accumulate: "12.5" gives the value 125 with wholeCount 2
      // and digitCount_ 3, so the adjustment of -1 scales it back to 12.5.
      adjustment = wholeCount - digitCount_;
    }
  }

  if (!range && (current_ == 'E' || current_ == 'e')) {
    literalKind_ = kLiteralReal;
    AppendToken(current_);
    GetChar();
    if (current_ == '+' || current_ == '-') {
      AppendToken(current_);
      exponentSign = current_;
      GetChar();
    }
    AccumulateValue(exponent, kScanInvalidExponent);
    if (token_ == kTokenError) return;
    if (exponentSign == '-') exponent = -exponent;
  }

  if (tooManyDigits_) {
    ReportSyntaxError(kScanTooManyDigits);
    token_ = kTokenError;
    return;
  }

  // The exponent is held to a range that cannot overflow; anything near its bounds is out
  // of the float range anyway. Values up to 10^38 (exclusive of 1e38 itself) are accepted.
  float heldExponent = std::fmax(-1000.0f, std::fmin(1000.0f, exponent));
  int totalExponent = static_cast<int>(heldExponent) + adjustment;
  // For "12.5e3" the exponent 3 and adjustment -1 give 2, so 125 becomes 12500. "1e37" has
  // magnitude 38 and passes; "1e38" has 39 and is refused.
  int magnitude = totalExponent + wholeCount;
  if (magnitude < -37 || magnitude > 38) {
    ReportSyntaxError(kScanFloatRange);
    token_ = kTokenError;
    return;
  }
  if (totalExponent != 0) {
    // The power is taken in double because it can lie outside the float range even when the result
    // does not.
    value = static_cast<float>(static_cast<double>(value) * std::pow(10.0, totalExponent));
  }

  if (literalKind_ == kLiteralInteger) {
    // The limit holds only for literals without a point or exponent: 40000 is refused, 40000.0 is
    // accepted as a real.
    if (value < -32767.0f || value > 32767.0f) {
      ReportSyntaxError(kScanIntegerRange);
      token_ = kTokenError;
      return;
    }
    intValue_ = static_cast<int>(value);
    realValue_ = value;
  } else {
    intValue_ = 0;
    realValue_ = value;
  }
  token_ = kTokenNumber;
}

// Two quotes in a row give one quote in the text; a single one ends the string. Characters come
// through GetChar, so tabs and line ends arrive as blanks, a brace starts a comment, and a string
// may run over several lines. The end of the file closes it without a report.
void CScanner::GetString() {
  GetChar();
  while (current_ != kEndOfFileChar) {
    if (current_ == '"') {
      GetChar();
      if (current_ != '"') break;
    }
    AppendToken(current_);
    GetChar();
  }
  tokenText_[tokenLength_] = '\0';
  std::memcpy(stringValue_, tokenText_, static_cast<size_t>(tokenLength_) + 1);
  token_ = kTokenString;
  literalKind_ = kLiteralString;
}

void CScanner::GetSpecial() {
  int first = current_;
  AppendToken(first);
  int second = first == '.' ? '.' : '=';
  int single = 0;
  int pair = 0;
  switch (first) {
    case '!': single = kTokenBang; pair = kTokenNotEqual; break;
    case ':': single = kTokenColon; pair = kTokenAssign; break;
    case '<': single = kTokenLess; pair = kTokenLessEqual; break;
    case '>': single = kTokenGreater; pair = kTokenGreaterEqual; break;
    case '.': single = kTokenPoint; pair = kTokenRange; break;
    default:
      token_ = SingleSpecialToken(first);
      // An unknown character is passed too, so that the next call moves on; it gives kTokenError
      // without a report.
      GetChar();
      return;
  }
  GetChar();
  if (current_ == second) {
    AppendToken(current_);
    GetChar();
    token_ = pair;
  } else {
    token_ = single;
  }
}

void CScanner::ReportSyntaxError(int code) {
  // The caret goes one column before current_, which is the lookahead: column_ 10 gives 8 blanks
  // and a caret in column 9. At least one blank is written, even at the start of a line.
  int width = column_ - 2;
  int pad = width < 0 ? -width : width;
  std::string caret(static_cast<size_t>(pad < 1 ? 1 : pad), ' ');
  caret += "^\n";
  PrintLine(caret.c_str());

  std::string report = std::string(" *** ERROR : ") + ScanErrorText(code) + ".\n";
  PrintLine(report.c_str());
  ShowErrorNotice(report);

  tokenText_[tokenLength_] = '\0';
  if (++errorCount_ < kMaxErrors) return;
  const char* abort = "Too many syntax errors, aborting\n";
  PrintLine(abort);
  ShowFatalError(abort);
  plat::EndProcess(-2);
}

void CScanner::PrintLine(const char* text) { std::fputs(text, stdout); }

void CScanner::ShowErrorNotice(const std::string& text) { NoticeBox("%s", text.c_str()); }

void CScanner::ShowFatalError(const std::string& text) { ErrorBox("%s", text.c_str()); }

CScanner gScanner;

void InitScanner(const char* fileName) { gScanner.InitScanner(fileName); }
void QuitScanner() { gScanner.QuitScanner(); }
void OpenSourceFile(const char* fileName) { gScanner.OpenSourceFile(fileName); }
void CloseSourceFile() { gScanner.CloseSourceFile(); }
int GetToken() { return gScanner.GetToken(); }
void ReportSyntaxError(int code) { gScanner.ReportSyntaxError(code); }

TSymbolNode* SearchSymbolTree(const char* name, TSymbolNode* root) {
  TSymbolNode* node = root;
  while (node) {
    int order = std::strcmp(name, node->name.c_str());
    if (order == 0) return node;
    node = order < 0 ? node->left : node->right;
  }
  return nullptr;
}

TSymbolNode* EnterSymbolTree(const char* name, TSymbolNode** root) {
  auto* node = new TSymbolNode;
  node->name = name;
  TSymbolNode** link = root;
  while (*link) {
    // Equal names go right, past the earlier one, so a search meets the first entered before the
    // others. Walking the links rather than the nodes lets an empty tree be filled by the same
    // assignment as a leaf.
    link = std::strcmp(name, (*link)->name.c_str()) < 0 ? &(*link)->left : &(*link)->right;
  }
  *link = node;
  return node;
}

// Iterative, so a tree entered in sorted order (a long chain) frees without deep recursion.
void FreeSymbolTree(TSymbolNode** root) {
  TSymbolNode* pending = *root;
  *root = nullptr;
  while (pending) {
    TSymbolNode* node = pending;
    // A node with a left child is turned under that child, which becomes the new top; a node
    // without one is freed and its right child follows. For B with children A and C, the turn
    // gives the chain A, B, C, freed in that order.
    if (node->left) {
      pending = node->left;
      node->left = pending->right;
      pending->right = node;
      continue;
    }
    pending = node->right;
    delete node;
  }
}
