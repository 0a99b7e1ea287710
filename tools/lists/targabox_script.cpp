// The build script's reader: items over white space, the line discipline, the two forms' lines.
#include "tools/lists/targabox_script.h"

#include <cstdint>
#include <cstdio>

#include "platform/files.h"

namespace lists {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The script as a stream of characters with its line count, read as the builder's stream
// reads it: numbers and words after white space, single non-blank characters, and the two
// line rules.
class TScriptCursor {
 public:
  TScriptCursor(std::string_view text, TScriptError& error) : text_(text), error_(error) {}

  // Skips the rest of the line the last item stands on, its line break included.
  void SkipToEndOfLine() {
    while (at_ < text_.size()) {
      if (Take() == '\n') return;
    }
  }
  // At the start of a line: skips every line that begins with "#".
  void SkipCommentLines() {
    while (at_ < text_.size() && text_[at_] == '#') SkipToEndOfLine();
  }

  bool ReadNumber(int32_t& value) {
    SkipBlanks();
    if (at_ >= text_.size()) return Fail(EndText());
    size_t start = at_;
    bool negative = text_[at_] == '-';
    if (text_[at_] == '-' || text_[at_] == '+') ++at_;
    // Digits past 32 bits are still taken, so that the whole item is the one refused.
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 2;
    int64_t magnitude = 0;
    size_t digits = 0;
    bool tooBig = false;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      magnitude = magnitude * 10 + (text_[at_] - '0');
      if (magnitude > kLimit) {
        tooBig = true;
        magnitude = kLimit;
      }
      ++at_;
      ++digits;
    }
    if (digits == 0) {
      at_ = start;
      return Fail("number expected, found \"" + WordAt(start) + "\"");
    }
    int64_t number = negative ? -magnitude : magnitude;
    if (tooBig || number > INT32_MAX || number < INT32_MIN) return Fail("number out of range: " + WordAt(start));
    value = static_cast<int32_t>(number);
    return true;
  }

  // One non-blank character; a flag is set by "*".
  bool ReadFlag(bool& set) {
    SkipBlanks();
    if (at_ >= text_.size()) return Fail(EndText());
    set = Take() == '*';
    return true;
  }

  bool ReadWord(std::string& word) {
    SkipBlanks();
    if (at_ >= text_.size()) return Fail(EndText());
    word.clear();
    while (at_ < text_.size() && !IsBlank(text_[at_])) word += Take();
    return true;
  }

  bool AtEnd() {
    SkipBlanks();
    return at_ >= text_.size();
  }
  int Line() const { return line_; }
  // The text at the end of the script; the entry reader says how far it got instead.
  void SetEndText(std::string text) { endText_ = std::move(text); }

  bool Fail(const std::string& text) {
    error_.line = line_;
    error_.text = text;
    return false;
  }

 private:
  char Take() {
    char c = text_[at_++];
    if (c == '\n') ++line_;
    return c;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) Take();
  }
  std::string WordAt(size_t from) const {
    size_t end = from;
    while (end < text_.size() && !IsBlank(text_[end]) && end - from < 24) ++end;
    return std::string(text_.substr(from, end - from));
  }
  const std::string& EndText() const { return endText_; }

  std::string_view text_;
  TScriptError& error_;
  size_t at_ = 0;
  int line_ = 1;
  std::string endText_ = "unexpected end of the script";
};

bool ReadNumbers(TScriptCursor& cursor, std::initializer_list<int32_t*> values) {
  for (int32_t* value : values) {
    if (!cursor.ReadNumber(*value)) return false;
  }
  cursor.SkipToEndOfLine();
  return true;
}

// The name's checks, at the line it stands on.
bool CheckName(TScriptCursor& cursor, const TargaBoxEntry& entry, TScriptForm form, size_t folderLength) {
  char text[64];
  if (entry.name.empty()) return cursor.Fail("file name expected");
  if (form == TScriptForm::Current && folderLength + entry.name.size() > kMaxScriptPath) {
    std::snprintf(text, sizeof text, "file name longer than %d characters with its folder: ",
                  static_cast<int>(kMaxScriptPath));
    return cursor.Fail(text + entry.name);
  }
  if (form == TScriptForm::Older && entry.name.size() > kMaxOlderScriptName) {
    std::snprintf(text, sizeof text, "file name longer than %d characters: ", static_cast<int>(kMaxOlderScriptName));
    return cursor.Fail(text + entry.name);
  }
  if (!plat::IsConfinedName(entry.name)) return cursor.Fail("file name leaves the folder: " + entry.name);
  return true;
}

bool ReadEntry(TScriptCursor& cursor, TScriptForm form, size_t folderLength, TargaBoxEntry& entry) {
  for (int32_t* value : {&entry.x, &entry.y, &entry.w, &entry.h}) {
    if (!cursor.ReadNumber(*value)) return false;
  }
  if (form == TScriptForm::Current) {
    for (bool* flag : {&entry.animationStart, &entry.hotFrame, &entry.pingPong}) {
      if (!cursor.ReadFlag(*flag)) return false;
    }
  }
  if (!cursor.ReadWord(entry.name)) return false;
  if (form == TScriptForm::Older && !entry.name.empty() && entry.name[0] == '*') {
    entry.animationStart = true;
    entry.name.erase(0, 1);
  }
  if (!CheckName(cursor, entry, form, folderLength)) return false;
  cursor.SkipToEndOfLine();
  return true;
}

}  // namespace

bool ReadTargaBoxScript(std::string_view text, TScriptForm form, size_t folderLength, TargaBoxScript& script,
                        TScriptError& error) {
  script = TargaBoxScript();
  error = TScriptError();
  TScriptCursor cursor(text, error);

  cursor.SkipCommentLines();
  if (!ReadNumbers(cursor, {&script.x1, &script.y1, &script.x2, &script.y2})) return false;
  error.boxRead = true;

  cursor.SkipCommentLines();
  int32_t count = 0;
  int countLine = 0;
  if (!cursor.ReadNumber(count)) return false;
  countLine = cursor.Line();
  cursor.SkipToEndOfLine();
  if (count < 0 || count > kMaxScriptEntries) {
    char message[64];
    std::snprintf(message, sizeof message, "entry count %d is outside 0 to %d", count, kMaxScriptEntries);
    error.line = countLine;
    error.text = message;
    return false;
  }

  cursor.SkipCommentLines();
  script.entries.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    char message[64];
    std::snprintf(message, sizeof message, "the script ends after %d of %d entries", i, count);
    cursor.SetEndText(message);
    if (!ReadEntry(cursor, form, folderLength, script.entries[static_cast<size_t>(i)])) return false;
  }
  cursor.SetEndText("unexpected end of the script");

  cursor.SkipCommentLines();
  if (!ReadNumbers(cursor, {&script.rx, &script.ry})) return false;
  cursor.SkipCommentLines();
  return ReadNumbers(cursor, {&script.cubeHeight, &script.cubeWidth, &script.cubeDepth});
}

std::vector<TScriptRun> AnimationRuns(const TargaBoxScript& script) {
  std::vector<TScriptRun> runs;
  const int count = static_cast<int>(script.entries.size());
  for (int s = 0; s < count;) {
    int n = 1;
    while (s + n < count && !script.entries[static_cast<size_t>(s + n)].animationStart) ++n;
    runs.push_back({s, n});
    s += n;
  }
  return runs;
}

}  // namespace lists
