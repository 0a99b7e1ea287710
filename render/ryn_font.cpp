// CRynFont: glyphs and metrics, the ".fnt" file, fonts from pictures and from the layer's own
// face, printing, word fitting, the TGA sheet exchange; the game's text and number fonts.
#include "render/ryn_font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/dialogs/font.h"
#include "platform/files.h"
#include "render/debug_draw.h"
#include "render/image_routines.h"
#include "render/rle_blit.h"
#include "render/sprite_engine.h"

// Builds, loads, saves and draws bitmap fonts whose glyphs are run-length sprites held in one
// table, with a parallel table of metrics. Entry 0 supplies the advance for every character that
// has no glyph. Glyphs come from a font file, a picture list, the platform face or an edited
// sheet. Loading a file or sheet fills local tables first and replaces the font's own only after
// the checks pass. Printing and measuring use the same advances, so measured widths match the
// pen's movement. CreateTextFont and CreateNumberFont set up the globals below, and the
// development helpers chain export and import.
CRynFont* gTextFont = nullptr;
CRynFont* gTextFont2 = nullptr;
CRynFont* gTextFont3 = nullptr;
CRynFont* gNumberFont = nullptr;

// A-Z, the umlauts and sharp s, a-z, 0-9, then punctuation (Latin-1 codes).
const unsigned char kTextFontCharacters[kTextFontGlyphs] = {
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I',  'J',  'K',  'L',  'M',  'N',  'O',  'P',  'Q',
    'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',  0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF, 'a',
    'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j',  'k',  'l',  'm',  'n',  'o',  'p',  'q',  'r',
    's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '0',  '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',
    '9', '.', ',', ':', ';', '!', '?', '-', '\'', '"',  '(',  ')',  '/',  '%'};
// Position in this table selects the picture: character i is taken from picture kNumberFontFirst +
// i, so '0' is the first and 'D' the one 12 after it. Reordering the table without the pictures
// swaps glyphs.
const unsigned char kNumberFontCharacters[kNumberFontGlyphs] = {'0', '1', '2', '3', '4', '5', '6',
                                                                '7', '8', '9', '/', '+', 'D'};

namespace {

constexpr int kSheetWidth = 640;
constexpr int kTgaHeaderBytes = 18;
constexpr unsigned char kBlank = ' ';

// Always returns false, so a check can store its reason and leave in one statement. A null `why`
// only drops the text.
bool Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

bool InCoordinateRange(int64_t v) { return v >= -kFontMaxCoordinate && v <= kFontMaxCoordinate; }

}  // namespace

// --- making and freeing

CRynFont::CRynFont() = default;

// Opens no face of its own: MakeGlyph draws from the plat:: font whatever name is given here. A
// non-zero plainGlyphs makes glyphs as full boxes, whose background pixels are opaque too.
CRynFont::CRynFont(const char* face, int, int, int, int, int plainGlyphs)
    : faceOpen_(true), faceName_(face ? face : ""), plainGlyphs_(plainGlyphs) {
  // Entry 0 never gets a face glyph, but its advance has to be valid, because characters without a
  // glyph move the pen by it.
  metrics_[0].incrementX = static_cast<int16_t>(plat::GlyphAdvance(' '));
  cellHeight_ = plat::kFontLineHeight;
}

CRynFont::~CRynFont() {
  ReleaseWindowsFont();
  FreeGlyphs();
}

// Every slot is null afterwards, so the tables can be refilled or freed again. The metrics and the
// cell height stay as they were.
void CRynFont::FreeGlyphs() {
  for (TRleSprite*& glyph : glyphs_) FreeRleSpriteTree(glyph);
}

// Takes ownership of `glyph`. `entry` is a table index from Entry(), not a character code. The old
// glyph is freed before the new one is stored, so passing the glyph already in the slot would
// leave a freed pointer there.
void CRynFont::SetGlyph(int entry, TRleSprite* glyph) {
  FreeRleSpriteTree(glyphs_[entry]);
  glyphs_[entry] = glyph;
}

// Codes outside the table fall to entry 0, so the result can index both tables without a further
// check.
int CRynFont::Entry(int character) {
  return character >= kFontFirstCharacter && character < kFontFirstCharacter + kFontGlyphs
             ? character - kFontFirstCharacter
             : 0;
}

// Unlike Metrics, this does not fall back to entry 0: a code outside the table gives null, as does
// an empty slot. The font keeps ownership of the glyph.
const TRleSprite* CRynFont::Glyph(int character) const {
  if (character < kFontFirstCharacter || character >= kFontFirstCharacter + kFontGlyphs)
    return nullptr;
  return glyphs_[character - kFontFirstCharacter];
}

const TGlyphMetrics& CRynFont::Metrics(int character) const { return metrics_[Entry(character)]; }

// The face's glyph: its inked box cut from the character's cell, 0x7FFF where inked.
void CRynFont::MakeGlyph(int character) {
  if (!faceOpen_ || character <= kFontFirstCharacter ||
      character >= kFontFirstCharacter + kFontGlyphs)
    return;
  int entry = Entry(character);
  // An existing glyph is kept, so glyphs set from elsewhere survive MakeAllGlyphs. Codes above 126
  // are never taken from the face.
  if (glyphs_[entry] || character > 126) return;
  char c = static_cast<char>(character);
  int cellWidth = plat::GlyphAdvance(c);
  // The box starts inverted, so the first inked pixel sets all four sides. Ink in columns 2 to 6
  // ends as left 2, right 6 and width 5.
  int left = cellWidth, right = -1, top = plat::kFontLineHeight, bottom = -1;
  for (int y = 0; y < plat::kFontLineHeight; ++y)
    for (int x = 0; x < cellWidth; ++x)
      if (plat::GlyphPixel(c, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  // No inked pixel was found: the slot stays null, and the character advances like entry 0.
  if (right < 0) return;
  int width = right - left + 1, height = bottom - top + 1;
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (plat::GlyphPixel(c, left + x, top + y))
        pixels[static_cast<size_t>(y) * width + x] = 0x7FFF;
  // NewRleSprite keeps the whole box as one run per row, zeros included, while EncodeRleSprite
  // leaves the zeros out, so the background shows through.
  TRleSprite* glyph = plainGlyphs_ ? NewRleSprite(pixels.data(), width, height, 0)
                                   : EncodeRleSprite(pixels.data(), width, height);
  if (!glyph) return;
  SetGlyph(entry, glyph);
  // originY is the height of the glyph's top row above the baseline. Lay subtracts it from the
  // pen's y, so the y given to a print call is the baseline for these glyphs. The advance is the
  // full cell width, not the width of the cut box.
  metrics_[entry] =
      TGlyphMetrics{static_cast<uint32_t>(width), static_cast<uint32_t>(height),   left,
                    plat::kFontAscent - top,      static_cast<int16_t>(cellWidth), 0};
  PlayBeep();
}

void CRynFont::MakeAllGlyphs() {
  for (int c = kFontFirstCharacter + 1; c < kFontFirstCharacter + kFontGlyphs; ++c) MakeGlyph(c);
}

// Only stops MakeGlyph from making more; glyphs made so far stay usable.
void CRynFont::ReleaseWindowsFont() { faceOpen_ = false; }

// --- metrics

void CRynFont::SetGlyphMetrics(int character, int originX, int originY, int incrementX,
                               int incrementY) {
  // A character outside the table changes entry 0 here, and with it the advance of every character
  // without a glyph. Increments are kept in 16 bits, so they must lie within -32768 to 32767.
  TGlyphMetrics& m = metrics_[Entry(character)];
  m.originX = originX;
  m.originY = originY;
  m.incrementX = static_cast<int16_t>(incrementX);
  m.incrementY = static_cast<int16_t>(incrementY);
}

void CRynFont::GetGlyphMetrics(int character, int* originX, int* originY, int* incrementX,
                               int* incrementY) const {
  const TGlyphMetrics& m = metrics_[Entry(character)];
  if (originX) *originX = m.originX;
  if (originY) *originY = m.originY;
  if (incrementX) *incrementX = m.incrementX;
  if (incrementY) *incrementY = m.incrementY;
}

// --- the ".fnt" file and the DAT file

// Cell height, metrics and presence words, each checked: origins, boxes and the height stay
// within kFontMaxCoordinate so that pen arithmetic cannot run away.
bool CRynFont::ReadMetrics(const uint8_t* bytes, size_t size, TGlyphMetrics* metrics,
                           uint32_t* presence, int* cellHeight, std::string* why) const {
  // This one size test covers the whole fixed part, so the loads below need no bounds checks of
  // their own. An empty file is caught here too.
  if (!bytes || size < kFontSpritesOffset) return Refuse(why, "shorter than its metrics");
  int32_t height = static_cast<int32_t>(LoadLe32(bytes));
  if (height < 0 || height > kFontMaxCoordinate) return Refuse(why, "bad cell height");
  *cellHeight = height;
  // The caller's arrays are filled while the checks run, so after a refusal they hold a mix.
  // Callers therefore pass locals, never the font's own tables.
  for (int i = 0; i < kFontGlyphs; ++i) {
    const uint8_t* at = bytes + kFontMetricsOffset + static_cast<size_t>(i) * kGlyphMetricsBytes;
    TGlyphMetrics& m = metrics[i];
    m.blackBoxX = LoadLe32(at);
    m.blackBoxY = LoadLe32(at + 4);
    m.originX = static_cast<int32_t>(LoadLe32(at + 8));
    m.originY = static_cast<int32_t>(LoadLe32(at + 12));
    m.incrementX = static_cast<int16_t>(LoadLe16(at + 16));
    m.incrementY = static_cast<int16_t>(LoadLe16(at + 18));
    // The box sides are unsigned: a negative number in the file reads as a huge one and fails this
    // same test. Increments need no test, since 16 bits already bound them.
    if (m.blackBoxX > kFontMaxCoordinate || m.blackBoxY > kFontMaxCoordinate)
      return Refuse(why, "bad black box");
    if (!InCoordinateRange(m.originX) || !InCoordinateRange(m.originY))
      return Refuse(why, "bad origin");
    presence[i] = LoadLe32(bytes + kFontPresenceOffset + 4 * static_cast<size_t>(i));
  }
  return true;
}

bool CRynFont::ReadFont(const uint8_t* bytes, size_t size, std::string* why) {
  TGlyphMetrics metrics[kFontGlyphs];
  uint32_t presence[kFontGlyphs];
  int height = 0;
  if (!ReadMetrics(bytes, size, metrics, presence, &height, why)) return false;
  // Owning pointers, so each early return below frees the glyphs read so far and leaves the font
  // as it was.
  std::vector<TRleSpritePtr> glyphs(kFontGlyphs);
  size_t at = kFontSpritesOffset;
  for (int i = 0; i < kFontGlyphs; ++i) {
    // Records are stored only for entries with a non-zero presence word, one after another without
    // padding. Skipping an entry must therefore not move `at`.
    if (presence[i] == 0) continue;
    // `at` never passes `size`: ReadMetrics has ensured the fixed part, and each record is checked
    // against the bytes left. The unsigned subtraction therefore cannot wrap.
    if (size - at < 4) return Refuse(why, "a glyph is cut short");
    int32_t total = static_cast<int32_t>(LoadLe32(bytes + at));
    if (total == 0) return Refuse(why, "a glyph is a group");
    // The signed comparison also rejects negative totals before the cast to size_t would turn them
    // into huge sizes.
    if (total < kRleHeaderBytes || static_cast<size_t>(total) > size - at)
      return Refuse(why, "a glyph's size does not fit the file");
    TRleSpritePtr glyph(AllocRleSprite(static_cast<size_t>(total)));
    if (!glyph) return Refuse(why, "out of memory");
    std::memcpy(glyph->Bytes(), bytes + at, static_cast<size_t>(total));
    std::string fault;
    // The size alone says nothing about the rows and runs inside, which the blitters follow
    // without checking. The record is checked after copying, against exactly its own block.
    if (RelocateRleSprite(glyph.get(), static_cast<size_t>(total), &fault) < 0) {
      if (why) *why = "a glyph is damaged: " + fault;
      return false;
    }
    glyphs[i] = std::move(glyph);
    at += static_cast<size_t>(total);
  }
  // Nothing can fail from here on, so the old glyphs can go.
  FreeGlyphs();
  for (int i = 0; i < kFontGlyphs; ++i) {
    metrics_[i] = metrics[i];
    glyphs_[i] = glyphs[i].release();
  }
  cellHeight_ = height;
  return true;
}

int CRynFont::LoadFont(const char* name) {
  std::vector<uint8_t> bytes;
  if (!name || !plat::ReadWholeFile(name, bytes)) ErrorBox("Cannot open font");
  std::string why;
  if (ReadFont(bytes.data(), bytes.size(), &why)) return 1;
  NoticeBox("Font %s refused: %s", name, why.c_str());
  return 0;
}

// Writes the fixed part that ReadMetrics expects. It stands alone as the sheet's DAT file and in
// front of the glyph records in a font file, so a change of layout must be made in both methods.
void CRynFont::WriteMetrics(std::vector<uint8_t>& bytes) const {
  bytes.assign(kFontSpritesOffset, 0);
  StoreLe32(bytes.data(), static_cast<uint32_t>(cellHeight_));
  for (int i = 0; i < kFontGlyphs; ++i) {
    uint8_t* at = bytes.data() + kFontMetricsOffset + static_cast<size_t>(i) * kGlyphMetricsBytes;
    const TGlyphMetrics& m = metrics_[i];
    StoreLe32(at, m.blackBoxX);
    StoreLe32(at + 4, m.blackBoxY);
    StoreLe32(at + 8, static_cast<uint32_t>(m.originX));
    StoreLe32(at + 12, static_cast<uint32_t>(m.originY));
    StoreLe16(at + 16, static_cast<uint16_t>(m.incrementX));
    StoreLe16(at + 18, static_cast<uint16_t>(m.incrementY));
    StoreLe32(bytes.data() + kFontPresenceOffset + 4 * static_cast<size_t>(i), glyphs_[i] ? 1 : 0);
  }
}

std::vector<uint8_t> CRynFont::FontBytes() const {
  std::vector<uint8_t> bytes;
  WriteMetrics(bytes);
  // Records follow in entry order, the order in which ReadFont matches them to the presence words;
  // nothing in a record names its character.
  for (const TRleSprite* glyph : glyphs_) {
    if (!glyph) continue;
    // The record as it lies in memory is its stored form.
    size_t total = static_cast<size_t>(UnrelocateRleSprite(glyph));
    bytes.insert(bytes.end(), glyph->Bytes(), glyph->Bytes() + total);
  }
  return bytes;
}

int CRynFont::SaveFont(const char* name) const {
  std::vector<uint8_t> bytes = FontBytes();
  return name && plat::WriteWholeFile(name, bytes.data(), bytes.size()) ? 1 : 0;
}

// --- fonts from pictures

int CRynFont::FontFromPictures(int list, const int* ids, const unsigned char* characters, int n,
                               CImageManager* images, const int* originsX, const int* originsY,
                               const int* incrementsX, const int* incrementsY) {
  if (!images || !ids || !characters || n <= 0) return 0;
  // A negative list number means the image manager's current list.
  if (list < 0) list = images->GetCurrentList();
  TIndexedFile* file = images->GetListFile(list);
  if (!file) {
    DebugLog("Font pictures: picture list %d does not exist", list);
    return 0;
  }
  int made = 0;
  // A picture that cannot be read or has the wrong format is logged and skipped, so the result may
  // be below n. If a character occurs twice, the later picture replaces the earlier one and both
  // are counted.
  for (int i = 0; i < n; ++i) {
    TPictureRecord record{};
    std::vector<uint8_t> data;
    int got = file->ReadRecord(ids[i], &record, data);
    if (got < 0) {
      DebugLog("Font picture %d of picture list %d cannot be read (%d)", ids[i], list, got);
      continue;
    }
    if (!(record.flags & kPictureRle) || (record.flags & kPictureRle32)) {
      DebugLog("Font picture %d of picture list %d is no 16-bit run-length image", ids[i], list);
      continue;
    }
    TRleSpritePtr glyph(AllocRleSprite(data.size()));
    if (!glyph) ErrorBox("Out of memory loading picture %d of picture list %d", ids[i], list);
    if (!data.empty()) std::memcpy(glyph->Bytes(), data.data(), data.size());
    std::string why;
    // The length is tested first because a shorter record has no complete header to check.
    // RelocateRleSprite accepts groups, hence the separate IsGroup test; in that case `why` is
    // empty and the message says "no image".
    if (data.size() < static_cast<size_t>(kRleHeaderBytes) ||
        RelocateRleSprite(glyph.get(), data.size(), &why) < 0 || glyph->IsGroup())
      ErrorBox("Picture %d of picture list %d is damaged: %s", ids[i], list,
               why.empty() ? "no image" : why.c_str());
    if (characters[i] <= kFontFirstCharacter) continue;  // dropped, its picture freed
    // Must come after the check above, since it works on the pixels of the record.
    ApplyGammaTable(glyph.get());
    int entry = Entry(characters[i]);
    int width = glyph->Width(), height = glyph->Height();
    // Only ever grows, so the cell fits the tallest picture added so far, including those from
    // earlier calls.
    cellHeight_ = std::max(cellHeight_, height);
    TGlyphMetrics& m = metrics_[entry];
    m.blackBoxX = static_cast<uint32_t>(width);
    m.blackBoxY = static_cast<uint32_t>(height);
    m.originX = originsX ? originsX[i] : 0;
    m.originY = originsY ? originsY[i] : 0;
    // The increment arrays count only when originsX is given as well. Otherwise the advance leaves
    // one free column: a picture 9 pixels wide advances by 10.
    m.incrementX = static_cast<int16_t>(originsX && incrementsX ? incrementsX[i] : width + 1);
    m.incrementY = static_cast<int16_t>(originsX && incrementsY ? incrementsY[i] : 0);
    SetGlyph(entry, glyph.release());
    ++made;
  }
  return made;
}

// --- printing and measuring

int CRynFont::CharacterAdvance(unsigned char c) const {
  int entry = c < kFontFirstCharacter ? 0 : Entry(c);
  return glyphs_[entry] ? metrics_[entry].incrementX : metrics_[0].incrementX;
}

// Walks the text with the pen from (x, y), calling draw(glyph, x, y) for each glyph.
template <typename Draw>
void CRynFont::Lay(const char* text, int x, int y, Draw draw) const {
  // The pen is 64 bits wide because a start near the int limits plus the increments could overflow
  // an int.
  int64_t penX = x, penY = y;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    int entry = *p < kFontFirstCharacter ? 0 : Entry(*p);
    const TRleSprite* glyph = glyphs_[entry];
    const TGlyphMetrics& m = glyph ? metrics_[entry] : metrics_[0];
    if (glyph) {
      int64_t gx = penX + m.originX, gy = penY - m.originY;
      // A glyph whose place does not fit an int is skipped, but the pen still moves, so later
      // glyphs keep their positions.
      if (gx >= INT32_MIN && gx <= INT32_MAX && gy >= INT32_MIN && gy <= INT32_MAX)
        draw(glyph, static_cast<int>(gx), static_cast<int>(gy));
    }
    penX += m.incrementX;
    penY += m.incrementY;
  }
}

// Prints nothing until an overlay target has been set. The text is cut to kFontTextSize - 1
// characters. Since `format` is read by vsnprintf, text that may contain '%' has to be passed
// through "%s".
void CRynFont::Print(int x, int y, int depth, int kind, const char* format, ...) {
  if (!overlayTarget_ || !format) return;
  char text[kFontTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Lay(text, x, y, [&](const TRleSprite* glyph, int gx, int gy) {
    overlayTarget_->AddOverlayItem(glyph, gx, gy, depth, kind);
  });
}

void CRynFont::PrintToBuffer(uint16_t* buffer, int width, int height, int extraPixels, int x, int y,
                             const char* format, ...) {
  if (!buffer || !format) return;
  char text[kFontTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // `extraPixels` goes on to the blitter with the buffer size; (x, y) is the pen, from which each
  // glyph is offset by its origin.
  Lay(text, x, y, [&](const TRleSprite* glyph, int gx, int gy) {
    DrawRleSprite(buffer, glyph, width, height, gx, gy, extraPixels);
  });
}

// Stops at the first blank or at the end of the text and reports that place in `end`. Only ' '
// divides words; a newline counts as part of one. The cast to unsigned char matters for umlauts:
// 0xC4 would be negative where char is signed.
int CRynFont::WordWidth(const char* text, const char** end) const {
  int width = 0;
  const char* p = text;
  if (p)
    for (; *p && *p != kBlank; ++p) width += CharacterAdvance(static_cast<unsigned char>(*p));
  if (end) *end = p;
  return width;
}

int CRynFont::TextWidth(const char* text) const {
  int width = 0;
  if (text)
    for (const char* p = text; *p; ++p) width += CharacterAdvance(static_cast<unsigned char>(*p));
  return width;
}

// A word longer than the whole width is still taken when it comes first on the line, so that
// wrapping a text always moves on.
int CRynFont::FitWords(const char* text, int width, const char** next) const {
  const char* p = text ? text : "";
  while (*p == kBlank) ++p;
  int used = 0;
  bool first = true;
  while (*p) {
    int blanks = 0;
    const char* word = p;
    if (!first) {
      while (*word == kBlank) {
        blanks += CharacterAdvance(kBlank);
        ++word;
      }
      // Only blanks were left: they are not counted, and `next` becomes null, so no empty line
      // follows.
      if (!*word) break;
    }
    const char* end = nullptr;
    int wordWidth = WordWidth(word, &end);
    if (!first && used + blanks + wordWidth > width) {
      if (next) *next = word;
      return used;
    }
    used += blanks + wordWidth;
    first = false;
    p = end;
  }
  if (next) *next = nullptr;
  return used;
}

// --- the TGA sheet exchange

int CRynFont::SheetStep() const {
  int widest = 0;
  for (int i = 0; i < kFontGlyphs; ++i)
    if (glyphs_[i]) widest = std::max(widest, static_cast<int>(metrics_[i].incrementX));
  return widest + 2;
}

int CRynFont::ExportSheet(const char* base) const {
  if (!base) return 0;
  int step = SheetStep();
  // With a widest advance of 30 the step is 32 and a row holds 20 cells; entry 45 then lies in row
  // 2, column 5, at x = 160.
  int perRow = std::max(1, kSheetWidth / step);
  int rows = kFontGlyphs / perRow + 1;
  int64_t sheetHeight = static_cast<int64_t>(rows) * cellHeight_;
  if (sheetHeight > 65535) return 0;  // a TGA side is 16 bits
  std::vector<uint8_t> tga(kTgaHeaderBytes + static_cast<size_t>(kSheetWidth) * sheetHeight * 3, 0);
  // TGA header: type 2 is uncompressed true colour, with 24 bits a pixel, and descriptor 32 puts
  // the top row first. Bytes left at 0 mean no ID field or palette, so the pixels start right
  // after the header.
  tga[2] = 2;
  StoreLe16(tga.data() + 12, kSheetWidth);
  StoreLe16(tga.data() + 14, static_cast<uint16_t>(sheetHeight));
  tga[16] = 24;
  tga[17] = 32;
  for (int i = 0; i < kFontGlyphs; ++i) {
    const TRleSprite* glyph = glyphs_[i];
    // A shape-only record has run lengths but no pixels to read.
    if (!glyph || glyph->TotalBytes() <= glyph->HeaderBytes()) continue;
    int cellX = (i % perRow) * step, cellY = (i / perRow) * cellHeight_;
    TRleRow row = glyph->FirstRow();
    for (int j = 0; j < glyph->Height(); ++j, row = row.Next()) {
      const uint8_t* pixel = glyph->PixelArea() + row.PixelOffset();
      for (int k = 0; k < row.RunCount(); ++k) {
        TRleRun run = row.Run(k);
        // The pixels of a row's runs follow each other without gaps, so `pixel` carries on from
        // run to run. It also advances when the `continue` below drops a pixel outside the sheet,
        // which keeps the rest in step.
        for (int r = 0; r < run.length; ++r, pixel += 2) {
          int64_t sx = cellX + run.x + r, sy = cellY + j;
          if (sx < 0 || sx >= kSheetWidth || sy < 0 || sy >= sheetHeight) continue;
          // The cast keeps the low five bits times 8: 0x7FFF becomes 248.
          uint8_t grey = static_cast<uint8_t>(LoadLe16(pixel) * 8);
          uint8_t* at = tga.data() + kTgaHeaderBytes + (sy * kSheetWidth + sx) * 3;
          at[0] = at[1] = at[2] = grey;
        }
      }
    }
  }
  std::vector<uint8_t> dat;
  WriteMetrics(dat);
  std::string name(base);
  return plat::WriteWholeFile(name + ".DAT", dat.data(), dat.size()) &&
                 plat::WriteWholeFile(name + ".TGA", tga.data(), tga.size())
             ? 1
             : 0;
}

int CRynFont::ImportSheet(const char* tgaName, const char* datName) {
  std::vector<uint8_t> tga, dat;
  if (!tgaName || !datName || !plat::ReadWholeFile(tgaName, tga) ||
      !plat::ReadWholeFile(datName, dat)) {
    NoticeBox("Cannot open font sheet %s / %s", tgaName ? tgaName : "", datName ? datName : "");
    return 0;
  }
  // The size is tested first, so the header bytes read here and below exist.
  if (tga.size() < kTgaHeaderBytes || tga[2] != 2 || tga[16] != 24) {
    NoticeBox("Font sheet %s refused: not an uncompressed 24-bit TGA", tgaName);
    return 0;
  }
  int sheetWidth = LoadLe16(tga.data() + 12), sheetHeight = LoadLe16(tga.data() + 14);
  if (tga.size() - kTgaHeaderBytes < static_cast<size_t>(sheetWidth) * sheetHeight * 3) {
    NoticeBox("Font sheet %s refused: shorter than %d x %d pixels", tgaName, sheetWidth,
              sheetHeight);
    return 0;
  }
  TGlyphMetrics metrics[kFontGlyphs];
  uint32_t presence[kFontGlyphs];
  int height = 0;
  std::string why;
  if (!ReadMetrics(dat.data(), dat.size(), metrics, presence, &height, &why)) {
    NoticeBox("Font sheet %s refused: %s", datName, why.c_str());
    return 0;
  }
  int widest = 0;
  for (int i = 0; i < kFontGlyphs; ++i)
    if (presence[i]) widest = std::max(widest, static_cast<int>(metrics[i].incrementX));
  // A glyph's cell is cut from the sheet: one larger than the whole sheet is damage, not a
  // picture to make room for.
  if (widest > sheetWidth || height > sheetHeight) {
    NoticeBox("Font sheet %s refused: a glyph of %d x %d pixels on a sheet of %d x %d", datName,
              widest, height, sheetWidth, sheetHeight);
    return 0;
  }
  // The same step as SheetStep's, taken from the presence words instead of the glyphs.
  int step = widest + 2;
  std::vector<TRleSpritePtr> glyphs(kFontGlyphs);
  const uint8_t* pixels = tga.data() + kTgaHeaderBytes;
  int64_t cellX = 0, cellY = 0;
  for (int i = 0; i < kFontGlyphs; ++i, cellX += step) {
    // Wraps where ExportSheet starts a new row: with step 32 on a 640-pixel sheet the 21st cell
    // would begin at 640 and moves down. The cellX > 0 test keeps a step wider than the sheet at
    // one cell per row instead of wrapping before the first. Absent glyphs use up a cell too.
    if (cellX + step > sheetWidth && cellX > 0) {
      cellX = 0;
      cellY += height;
    }
    int cellWidth = metrics[i].incrementX;
    if (!presence[i] || cellWidth <= 0 || height <= 0) continue;
    std::vector<uint16_t> cut(static_cast<size_t>(cellWidth) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < cellWidth; ++x) {
        int64_t sx = cellX + x, sy = cellY + y;
        if (sx >= sheetWidth || sy >= sheetHeight) continue;
        const uint8_t* bgr = pixels + (sy * sheetWidth + sx) * 3;
        // Packs blue, green, red bytes into RGB565: grey 248 becomes 0xFFDF. Black becomes 0,
        // which EncodeRleSprite leaves out of the runs, so black on the sheet is transparent.
        cut[static_cast<size_t>(y) * cellWidth + x] =
            static_cast<uint16_t>(((bgr[2] >> 3) << 11) | ((bgr[1] >> 2) << 5) | (bgr[0] >> 3));
      }
    glyphs[i].reset(EncodeRleSprite(cut.data(), cellWidth, height));
  }
  FreeGlyphs();
  for (int i = 0; i < kFontGlyphs; ++i) {
    metrics_[i] = metrics[i];
    glyphs_[i] = glyphs[i].release();
  }
  cellHeight_ = height;
  return 1;
}

// --- the game's fonts

namespace {

// Always returns a font the caller owns. Without an image manager or readable pictures it simply
// has no glyphs.
CRynFont* PictureFont(CImageManager* images, int list, int first, const unsigned char* characters,
                      int n) {
  auto* font = new CRynFont;
  if (images) {
    std::vector<int> ids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) ids[static_cast<size_t>(i)] = first + i;
    font->FontFromPictures(list, ids.data(), characters, n, images, nullptr, nullptr, nullptr,
                           nullptr);
  }
  return font;
}

}  // namespace

void CreateTextFont(CSpriteEngine* engine, int convert) {
  RecordCall("CreateTextFont(%d)", convert);
  delete gTextFont;
  // The three names usually share one font, so each is deleted only if it differs from those
  // before it; otherwise the same object would be freed twice.
  if (gTextFont2 != gTextFont) delete gTextFont2;
  if (gTextFont3 != gTextFont && gTextFont3 != gTextFont2) delete gTextFont3;
  CRynFont* font =
      PictureFont(gImageManager, kTextFontList, 0, kTextFontCharacters, kTextFontGlyphs);
  font->SetOverlayTarget(engine);
  // The character table has no blank, so its width must be set here.
  font->SetGlyphMetrics(' ', 0, 0, kTextFontSpaceWidth, 0);
  gTextFont = gTextFont2 = gTextFont3 = font;
}

void CreateNumberFont(CSpriteEngine* engine, CImageManager* images) {
  RecordCall("CreateNumberFont");
  delete gNumberFont;
  gNumberFont = PictureFont(images, kNumberFontList, kNumberFontFirst, kNumberFontCharacters, kNumberFontGlyphs);
  gNumberFont->SetOverlayTarget(engine);
}

// --- development helpers

int WriteFontSpacing(const CRynFont* font, const char* name) {
  if (!font || !name) return 0;
  static const char* const kSections[4] = {"X Spacing\n", "Y Spacing\n", "X Offset\n",
                                           "Y Offset\n"};
  std::string text;
  char number[16];
  for (int section = 0; section < 4; ++section) {
    text += kSections[section];
    // Each section goes through the characters again and writes one of the four values
    // GetGlyphMetrics returns, in that order, each number followed by a comma. The longest,
    // "-2147483648,", fits the 16-byte buffer.
    for (unsigned char c : kTextFontCharacters) {
      int values[4];
      font->GetGlyphMetrics(c, &values[0], &values[1], &values[2], &values[3]);
      std::snprintf(number, sizeof number, "%d,", values[section]);
      text += number;
    }
    text += '\n';
  }
  return plat::WriteWholeFile(name, text.data(), text.size()) ? 1 : 0;
}

// The fifth line holds Latin-1 bytes, the codes kTextFontCharacters uses for the umlauts and sharp
// s.
const char* const kFontTestPage[kFontTestLines] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    "0123456789",
    ".,:;!?-'\"()/%",
    "\xC4\xD6\xDC \xE4\xF6\xFC \xDF",
    "The quick brown fox jumps over the lazy dog.",
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",
    "Gold: 1234, Food: 56%",
    "(Hit points 10/20)",
    "Is it 'this' or \"that\"?",
    "End of the test page.",
};

void PrintFontTestPage(int x, int y) {
  for (int i = 0; i < kFontTestLines; ++i)
    DebugPrintAt(x, y + i * kFontTestLineStep, "%s", kFontTestPage[i]);
}

// First half of the sheet round trip: the glyphs must be made before exporting, as a new font has
// none. The sheet can then be edited and turned into a font file by BuildFontFile.
int BuildFontSheet() {
  CRynFont font("BlackChancery", 20, 0, 0, 0, 0);
  font.MakeAllGlyphs();
  return font.ExportSheet("myfont");
}

int BuildFontFile() {
  CRynFont font;
  if (!font.ImportSheet("myfont.tga", "myfont.dat")) return 0;
  return font.SaveFont("myfont.fnt");
}
