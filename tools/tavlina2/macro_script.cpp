// The macro script's writer and its reader on a scanner of its own.
#include "tools/tavlina2/macro_script.h"

#include <cstdio>
#include <cstring>

#include "core/message_box.h"
#include "platform/files.h"
#include "tools/tavlina2/boxes.h"
#include "tools/tavlina2/version.h"

namespace tavlina2 {
namespace {

// Turns a macro buffer into script text and reads such text back into events. Writing joins one
// EventText per event into a single string behind a version line. Reading runs through
// TMacroReader, which holds one token ahead, picks a grammar branch by the leading keyword and
// adds an event once its parts have been read. The reader's helpers share ok_: after the first
// error they refuse further work, so the parsing code can chain them with && and needs no error
// handling of its own.
enum : int {
  kWordAt = 28, kWordTo, kWordDx, kWordDy, kWordNew, kWordList, kWordOpen, kWordAuto, kWordGrab, kWordMode,
  kWordFrom, kWordCube, kWordMake, kWordView, kWordWith, kWordTarga, kWordWrite, kWordStore, kWordAlpha,
  kWordEntry, kWordWidth, kWordDepth, kWordSolid, kWordBlack, kWordFrame, kWordIndex, kWordSelect,
  kWordInsert, kWordBefore, kWordDelete, kWordRemove, kWordChange, kWordEnable, kWordIgnore, kWordHeight,
  kWordFlipdx, kWordFlipdy, kWordCreate, kWordAppend, kWordReplace, kWordDisable, kWordVersion,
  kWordPencolor, kWordAutograb, kWordKeypress, kWordSelection, kWordLowerleft, kWordAnimation,
  kWordTransparent,
};

// Rows run from the shortest word to the longest, in the same order as the codes, which count up
// from 28 to 76. A new word needs a code, a row and a new count in the assertion below.
constexpr TKeyword kMacroWords[] = {
    {"at", kWordAt}, {"to", kWordTo}, {"dx", kWordDx}, {"dy", kWordDy}, {"new", kWordNew},
    {"list", kWordList}, {"open", kWordOpen}, {"auto", kWordAuto}, {"grab", kWordGrab}, {"mode", kWordMode},
    {"from", kWordFrom}, {"cube", kWordCube}, {"make", kWordMake}, {"view", kWordView}, {"with", kWordWith},
    {"targa", kWordTarga}, {"write", kWordWrite}, {"store", kWordStore}, {"alpha", kWordAlpha},
    {"entry", kWordEntry}, {"width", kWordWidth}, {"depth", kWordDepth}, {"solid", kWordSolid},
    {"black", kWordBlack}, {"frame", kWordFrame}, {"index", kWordIndex}, {"select", kWordSelect},
    {"insert", kWordInsert}, {"before", kWordBefore}, {"delete", kWordDelete}, {"remove", kWordRemove},
    {"change", kWordChange}, {"enable", kWordEnable}, {"ignore", kWordIgnore}, {"height", kWordHeight},
    {"flipdx", kWordFlipdx}, {"flipdy", kWordFlipdy}, {"create", kWordCreate}, {"append", kWordAppend},
    {"replace", kWordReplace}, {"disable", kWordDisable}, {"version", kWordVersion},
    {"pencolor", kWordPencolor}, {"autograb", kWordAutograb}, {"keypress", kWordKeypress},
    {"selection", kWordSelection}, {"lowerleft", kWordLowerleft}, {"animation", kWordAnimation},
    {"transparent", kWordTransparent},
};
static_assert(std::size(kMacroWords) == 49);

// Indexed by mode number minus 1. The writer and the reader share these names, so a changed
// spelling stops older scripts from being read.
const char* const kModeNames[] = {"listedit", "animationedit", "animlistedit"};

// The suffix is for people only; the reader takes the colour from the quoted digits. Red sits in
// the low byte, hence 0x000000FF for red.
const char* ColourComment(uint32_t colour) {
  switch (colour) {
    case 0x000000FF: return " { red }";
    case 0x0000FF00: return " { green }";
    case 0x00FF0000: return " { blue }";
    case 0x00FFFFFF: return " { white }";
    case 0x00000000: return " { black }";
    default: return "";
  }
}

std::string EventText(const TMacroEvent& e) {
  switch (e.type) {
    case kEventKeyPress: return Format("keypress %d\n", e.number);
    case kEventChangeMode: {
      // The range check protects the table index: mode 3 takes element 2, and a number such as 4
      // gives an empty name.
      const char* mode = e.number >= 1 && e.number <= 3 ? kModeNames[e.number - 1] : "";
      return Format("\nchange mode to \"%s\"\n", mode);
    }
    case kEventPenColour: {
      uint32_t colour = static_cast<uint32_t>(e.number);
      // The reader wants eight digits, so the zero padding matters: pure red becomes "000000FF".
      return Format("change pencolor to \"%08X\"%s\n", colour, ColourComment(colour));
    }
    case kEventOpenTarga: return "\nopen targa \"" + e.Text() + "\"\n";
    case kEventGrab:
      return Format("grab from (%d,%d) to (%d,%d)\n", e.Field(0), e.Field(1), e.Field(2), e.Field(3));
    case kEventAutograb: return std::string(e.number ? "enable " : "disable ") + "autograb\n";
    case kEventIgnoreAlpha: return std::string(e.number ? "enable " : "disable ") + "ignore alpha\n";
    case kEventChangeList: return "change to list \"" + e.Text() + "\"\n";
    case kEventInsertBefore: return Format("insert before %d\n", e.number);
    case kEventAppend: return "append to list\n";
    case kEventDelete: return Format("delete %d\n", e.number);
    case kEventReplace: return Format("replace %d\n", e.number);
    case kEventWriteCube:
      // The text puts depth, field 5, ahead of the lower-left corner, fields 3 and 4. WriteCube
      // expects exactly this order of words.
      return Format("write cube at entry %d\n\twidth %d\theight %d\tdepth %d\n\tlowerleft at (%d,%d)\n",
                    e.Field(0), e.Field(1), e.Field(2), e.Field(5), e.Field(3), e.Field(4));
    case kEventMake:
      // Any number other than 1 and 2 is written as transparent.
      return std::string("make ") + (e.number == 1 ? "solid\n" : e.number == 2 ? "black\n" : "transparent\n");
    case kEventView: return Format("view %d\n", e.number);
    case kEventInsertFrame:
    case kEventReplaceFrame: {
      std::string head = e.type == kEventInsertFrame ? Format("insert frame before %d\n", e.Field(0))
                                                     : Format("replace frame %d\n", e.Field(0));
      return head + Format("\tindex %u\n\tdx %d dy %d\n\tflipdx %d flipdy %d\n", static_cast<uint32_t>(e.Field(1)),
                           e.Field(2), e.Field(3), e.Field(6), e.Field(7));
    }
    case kEventDeleteFrame: return Format("delete frame %d\n", e.number);
    case kEventCreateAnimation: return "create new animation with list " + e.Text() + "\n";
    default: return {};
  }
}

// The reader: one token ahead, its first error ends the reading.
class TMacroReader {
 public:
  TMacroReader(MacroBuffer& buffer, FILE* file) : buffer_(buffer) {
    scanner_.OpenSourceStream(file);
    // Loads the first token, since every parsing method expects its token to be there already. ok_
    // has its initial value by now, so an error here is kept.
    Next();
  }
  ~TMacroReader() { scanner_.QuitScanner(); }

  bool Read() {
    // The version line has to come first. After it each Command takes at least one token, so the
    // loop moves on until the end of the file or an error.
    if (!Version()) return false;
    while (ok_ && Token() != kTokenEndOfFile) Command();
    return ok_;
  }

 private:
  int Token() const { return scanner_.Token(); }
  int Line() const { return scanner_.LineNumber(); }
  void Next() {
    scanner_.GetToken();
    // The scanner reports lexical errors itself. Clearing ok_ here stops the reading and also
    // keeps Fail from showing a second box for the same trouble.
    if (scanner_.ErrorCount() > 0) ok_ = false;
  }
  bool Fail(const std::string& text) {
    // Only the first failure is shown. The result is false in every case, so callers can return it
    // directly.
    if (ok_) NoticeBox("%s", text.c_str());
    ok_ = false;
    return false;
  }
  bool Expect(int token, const char* name) {
    if (!ok_) return false;
    if (Token() != token) return Fail(Format("%s expected [%s](%d)", name, "", Line()));
    Next();
    // Returns ok_ rather than true because fetching the next token may have failed. A command is
    // therefore dropped when the token right after it is lexically bad.
    return ok_;
  }
  bool Integer(int32_t& value) {
    if (!ok_) return false;
    // The sign is a token of its own: -12 arrives as a minus followed by the integer 12.
    bool negative = Token() == kTokenMinus;
    if (negative) Next();
    if (!ok_ || Token() != kTokenNumber || scanner_.LiteralKind() != kLiteralInteger) {
      return Fail(Format("Integer expected (%d)", Line()));
    }
    // The value must be taken before Next, which replaces the scanner's current token.
    value = negative ? -scanner_.IntValue() : scanner_.IntValue();
    Next();
    return ok_;
  }
  bool String(const char* name, std::string& text) {
    if (!ok_) return false;
    if (Token() != kTokenString) return Fail(Format("%s expected [%s](%d)", name, "", Line()));
    text = scanner_.StringValue();
    Next();
    return ok_;
  }
  // The && chain stops at the first mismatch, so x and y are both set only when the result is
  // true.
  bool Point(int32_t& x, int32_t& y) {
    return Expect(kTokenOpen, "'('") && Integer(x) && Expect(kTokenComma, "','") && Integer(y) &&
           Expect(kTokenClose, "')'");
  }
  void Add(TMacroEvent event) {
    // Some callers, such as the make and autograb branches, call Next and then Add without a
    // check; this test keeps their event out when that Next failed.
    if (ok_) buffer_.Add(std::move(event));
  }

  bool Version() {
    int32_t major = 0, minor = 0, build = 0;
    if (!Expect(kWordVersion, "'version'") || !Integer(major) || !Integer(minor) || !Integer(build)) return false;
    // A different major or minor number only warns and reading goes on. The build number must be
    // present but is not compared.
    if (major != kVersionMajor || minor != kVersionMinor) NoticeBox("Warning : version does not match !");
    return true;
  }

  void Command() {
    // The keyword is saved before Next moves on. The branches and the methods they call then find
    // the word after it in Token().
    int word = Token();
    Next();
    if (!ok_) return;
    int32_t n = 0;
    switch (word) {
      case kWordKeypress:
        if (Integer(n)) Add(NumberEvent(kEventKeyPress, n));
        return;
      case kWordChange: return Change();
      case kWordOpen: {
        std::string name;
        if (Token() != kWordTarga) {
          Fail(Format("Unknown 'Open' command (%d)", Line()));
          return;
        }
        Next();
        if (String("Filename (string)", name)) Add(TextEvent(kEventOpenTarga, name));
        return;
      }
      case kWordGrab: {
        // Left unset on purpose of the chain below: they are read only after both points have been
        // parsed in full.
        int32_t x1, y1, x2, y2;
        if (Expect(kWordFrom, "'from'") && Point(x1, y1) && Expect(kWordTo, "'to'") && Point(x2, y2)) {
          Add(GrabEvent(x1, y1, x2, y2));
        }
        return;
      }
      case kWordEnable:
      case kWordDisable: return Switch(word == kWordEnable ? 1 : 0);
      case kWordInsert:
        if (Expect(kWordBefore, "'before'") && Integer(n)) Add(NumberEvent(kEventInsertBefore, n));
        return;
      case kWordAppend:
        // The command carries no entry number, so the event's number is just 0.
        if (Expect(kWordTo, "'to'") && Expect(kWordList, "'list'")) Add(NumberEvent(kEventAppend, 0));
        return;
      case kWordDelete:
        if (Integer(n)) Add(NumberEvent(kEventDelete, n));
        return;
      case kWordReplace:
        if (Integer(n)) Add(NumberEvent(kEventReplace, n));
        return;
      case kWordView:
        if (Integer(n)) Add(NumberEvent(kEventView, n));
        return;
      case kWordWrite: return WriteCube();
      case kWordMake: {
        // The kinds are numbered as EventText writes them; 0 means no match and never reaches an
        // event.
        int kind = Token() == kWordSolid ? 1 : Token() == kWordBlack ? 2 : Token() == kWordTransparent ? 3 : 0;
        if (kind == 0) {
          Fail(Format("Unknown make command (%d)", Line()));
          return;
        }
        Next();
        Add(NumberEvent(kEventMake, kind));
        return;
      }
      default: Fail(Format("Unknown command (%d)", Line()));
    }
  }

  void Change() {
    std::string text;
    switch (Token()) {
      case kWordTo:
        Next();
        if (Expect(kWordList, "'list'") && String("Listname (string)", text)) Add(TextEvent(kEventChangeList, text));
        return;
      case kWordMode: {
        Next();
        if (!Expect(kWordTo, "'to'") || !String("Mode (string)", text)) return;
        // The name must match in full and in case: "animationedit" fails at mode 1, matches at
        // mode 2 and is stored as 2.
        for (int32_t mode = 1; mode <= 3; ++mode) {
          if (text == kModeNames[mode - 1]) {
            Add(NumberEvent(kEventChangeMode, mode));
            return;
          }
        }
        Fail(Format("Unknown mode (%d)", Line()));
        return;
      }
      case kWordPencolor: {
        Next();
        if (!Expect(kWordTo, "'to'") || !String("Pencolor (string)", text)) return;
        uint32_t colour = 0;
        if (text.size() < 8) {
          ok_ = false;
          return;
        }
        // Exactly eight characters are used; any beyond them are ignored. Both cases of the hex
        // letters are accepted.
        for (int k = 0; k < 8; ++k) {
          char c = text[k];
          int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
          if (digit < 0) {
            Fail(Format("Illegal hex number (%d)", Line()));
            return;
          }
          // The highest digit comes first, each step moving the earlier ones up four bits:
          // "0000FF00" stands at 0xFF after six digits and at 0xFF00 after eight, which is green.
          colour = colour << 4 | static_cast<uint32_t>(digit);
        }
        // The cast to a signed number keeps the bits, and EventText casts back before printing.
        Add(NumberEvent(kEventPenColour, static_cast<int32_t>(colour)));
        return;
      }
      default: Fail(Format("Unknown 'change' command (%d)", Line()));
    }
  }

  // Entered with the word after "enable" or "disable" as the current token. "autograb" is complete
  // by itself, while "ignore" must be followed by "alpha".
  void Switch(int32_t on) {
    if (Token() == kWordAutograb) {
      Next();
      Add(NumberEvent(kEventAutograb, on));
      return;
    }
    if (Token() == kWordIgnore) {
      Next();
      if (Expect(kWordAlpha, "'ignore alpha'")) Add(NumberEvent(kEventIgnoreAlpha, on));
      return;
    }
    Fail(Format("Unknown switch (%d)", Line()));
  }

  void WriteCube() {
    int32_t entry, w, h, d, x, y;
    if (Expect(kWordCube, "'cube'") && Expect(kWordAt, "'at'") && Expect(kWordEntry, "'entry'") && Integer(entry) &&
        Expect(kWordWidth, "'width'") && Integer(w) && Expect(kWordHeight, "'height'") && Integer(h) &&
        Expect(kWordDepth, "'depth'") && Integer(d) && Expect(kWordLowerleft, "'lowerleft'") &&
        Expect(kWordAt, "'at'") && Point(x, y)) {
      // The script order is width, height, depth, corner, but TCube keeps depth last. Width 64,
      // height 32, depth 8 at (5,-3) becomes {64, 32, 5, -3, 8}.
      Add(WriteCubeEvent(entry, lists::TCube{w, h, x, y, d}));
    }
  }

  // Held by reference, so the caller's buffer must outlive the reader.
  MacroBuffer& buffer_;
  CMacroScanner scanner_;
  // Goes from true to false once and is never set back.
  bool ok_ = true;
};

}  // namespace

extern const TKeywordTable gMacroKeywords{kMacroWords, KeywordStarts(kMacroWords)};

CMacroScanner::CMacroScanner() : CScanner(gMacroKeywords) { SetListing(false); }

void CMacroScanner::PrintLine(const char* text) { std::fputs(text, stderr); }

void CMacroScanner::ShowErrorNotice(const std::string& text) { Box("ERROR", "%s", text.c_str()); }

void CMacroScanner::ShowFatalError(const std::string& text) { Box("Abort", "%s", text.c_str()); }

std::string MacroScriptText(const MacroBuffer& buffer) {
  std::string text = "{ Macro script automatically generated by Tavlina}\n";
  text += std::string("{ (\"") + kVersionText + "\") }\n\n";
  // This is the line Version() demands first, with all three numbers.
  text += Format("version %d %d %d\n\n", kVersionMajor, kVersionMinor, kVersionBuild);
  for (const TMacroEvent& event : buffer.Events()) text += EventText(event);
  return text;
}

bool WriteMacroScript(const MacroBuffer& buffer, const std::string& fileName) {
  // The whole text is built in memory before the file is touched.
  std::string text = MacroScriptText(buffer);
  return plat::WriteWholeFile(fileName, text.data(), text.size());
}

int ExecuteMacroCommand(MacroBuffer& buffer, const std::string& fileName) {
  // Clearing comes before opening, so a file that cannot be opened still leaves the buffer empty
  // and at its start.
  buffer.Release();
  FILE* file = plat::OpenFile(fileName, "r");
  if (!file) return 0;
  TMacroReader reader(buffer, file);
  // Events added before an error stay in the buffer when the result is 0, so callers must go by
  // the result and not by the count.
  return reader.Read() ? 1 : 0;
}

}  // namespace tavlina2
