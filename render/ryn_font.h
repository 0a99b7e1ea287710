// CRynFont: the game's bitmap fonts, glyphs as run-length sprites with their metrics; the
// ".fnt" file, fonts from picture lists, printing, word fitting and the TGA sheet exchange;
// and the creation of the text and number fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/rle_sprite.h"

class CSpriteEngine;
class CImageManager;

constexpr int kFontFirstCharacter = 32;
constexpr int kFontGlyphs = 224;  // characters 32 to 255

// Metrics of one glyph, also their stored layout (20 bytes): the black box, the origin of the
// glyph's picture from the pen, and the pen's advance.
struct TGlyphMetrics {
  uint32_t blackBoxX = 0;
  uint32_t blackBoxY = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  int16_t incrementX = 0;
  int16_t incrementY = 0;
};
constexpr int kGlyphMetricsBytes = 20;

// ".fnt": i32 cell height; 224 metrics; 224 u32 presence words; then the stored sprite of
// every present character in character order. The DAT file of the sheet exchange is the same
// without the sprites.
constexpr size_t kFontMetricsOffset = 4;
constexpr size_t kFontPresenceOffset = kFontMetricsOffset + kFontGlyphs * kGlyphMetricsBytes;
constexpr size_t kFontSpritesOffset = kFontPresenceOffset + kFontGlyphs * 4;
// Stored origins and the cell height are refused beyond this.
constexpr int kFontMaxCoordinate = 32767;
// Room for one printed text, its terminating zero included: longer texts are cut.
constexpr int kFontTextSize = 1024;

// The text font's character table: which character each glyph picture of list 6 shows, in
// picture order (upper-case letters, umlauts and sharp s, lower-case letters, digits,
// punctuation), as Latin-1 codes. Pictures 0-81 hold the first font, 82-163 the same
// characters again for the second.
constexpr int kTextFontGlyphs = 82;
constexpr int kTextFontPictures = 2 * kTextFontGlyphs;
extern const unsigned char kTextFontCharacters[kTextFontGlyphs];
constexpr int kTextFontList = 6;
constexpr int kTextFontSpaceWidth = 6;
// The number font: pictures 10-22 of list 3 (the interface's pictures of that list are 8, 9,
// 34-41, 68, 136-140, 143, 144 and 164).
constexpr int kNumberFontGlyphs = 13;
constexpr int kNumberFontFirst = 10;
extern const unsigned char kNumberFontCharacters[kNumberFontGlyphs];
constexpr int kNumberFontList = 3;

class CRynFont {
 public:
  // An empty font: no glyphs, zero metrics.
  CRynFont();
  // A font whose glyphs are made from the layer's own face (the one face there is; the face
  // name, height, weight, italic and underline are kept, the face has no variants). Stores the
  // blank's metrics; no glyph is made yet.
  CRynFont(const char* face, int height, int weight, int italic, int underline, int plainGlyphs);
  ~CRynFont();
  CRynFont(const CRynFont&) = delete;
  CRynFont& operator=(const CRynFont&) = delete;

  // Makes the character's glyph from the face: nothing without the face, for the blank, when
  // the glyph exists, or for a character the face has no drawing of (beyond 126).
  void MakeGlyph(int character);
  // MakeGlyph for the characters 33 to 255.
  void MakeAllGlyphs();
  // Lets go of the face; MakeGlyph makes nothing afterwards.
  void ReleaseWindowsFont();

  // Reads a ".fnt" file. One that does not open ends the program with "Cannot open font"; one
  // whose contents are bad is refused with a notice naming the file and the fault, and the
  // font is left as it was. -> 1 loaded, 0 refused.
  int LoadFont(const char* name);
  // The same from bytes in memory; `why` says what was wrong.
  bool ReadFont(const uint8_t* bytes, size_t size, std::string* why);
  // Writes the ".fnt" file (whole, through a temporary file). -> 1, 0 when it cannot be written.
  int SaveFont(const char* name) const;
  std::vector<uint8_t> FontBytes() const;

  // Glyph i is picture ids[i] of the list (-1: the image manager's current list) for
  // characters[i], passed through the gamma table. The cell height becomes the greatest
  // picture height. With origin arrays the metrics take origins and increments from them
  // (null increment arrays: width + 1 and 0); without, origin 0, 0 and increment width + 1, 0.
  // A character not above 32 is dropped; a picture that is no 16-bit run-length image is left
  // out with a line in the debug log; a damaged one ends the program with a box naming it.
  // -> the number of glyphs made.
  int FontFromPictures(int list, const int* ids, const unsigned char* characters, int n,
                       CImageManager* images, const int* originsX, const int* originsY,
                       const int* incrementsX, const int* incrementsY);

  void SetGlyphMetrics(int character, int originX, int originY, int incrementX, int incrementY);
  void GetGlyphMetrics(int character, int* originX, int* originY, int* incrementX,
                       int* incrementY) const;
  void SetOverlayTarget(CSpriteEngine* engine) { overlayTarget_ = engine; }
  CSpriteEngine* GetOverlayTarget() const { return overlayTarget_; }

  // Formats (into kFontTextSize) and queues each character's glyph on the overlay at (x +
  // origin x, y - origin y); the pen moves by the glyph's increments, by the blank's for a
  // character without a glyph (characters below 32 count as blanks). Nothing without a target.
  void Print(int x, int y, int depth, int kind, const char* format, ...)
      __attribute__((format(printf, 6, 7)));
  // The same, drawn at once into a 16-bit buffer of width x height plus extra pixels a row.
  void PrintToBuffer(uint16_t* buffer, int width, int height, int extraPixels, int x, int y,
                     const char* format, ...) __attribute__((format(printf, 8, 9)));

  // Skips leading blanks, then takes whole words while the advance stays within `width`.
  // -> the width used; `next` points at the first word that did not fit, or null when the
  // text ended.
  int FitWords(const char* text, int width, const char** next) const;
  // The advance of one word, up to a blank or the end; `end` points where it stopped.
  int WordWidth(const char* text, const char** end) const;
  // The advance of a whole text on one line.
  int TextWidth(const char* text) const;

  // The sheet exchange: base + ".DAT" and base + ".TGA" (24-bit, 640 wide, glyphs as grey
  // cells). -> 1, 0 when a file cannot be written.
  int ExportSheet(const char* base) const;
  // Reads a sheet and its DAT file; bad or short files are refused with a notice and the font
  // is left as it was. -> 1 imported, 0 refused.
  int ImportSheet(const char* tgaName, const char* datName);

  int GetHeight() const { return cellHeight_; }
  void SetHeight(int height) { cellHeight_ = height; }
  // The glyph of a character (null: none, or outside 32-255).
  const TRleSprite* Glyph(int character) const;
  const TGlyphMetrics& Metrics(int character) const;

 private:
  // Index of a character's entry: entry 0 (the blank) for characters without their own.
  static int Entry(int character);
  void FreeGlyphs();
  void SetGlyph(int entry, TRleSprite* glyph);
  bool ReadMetrics(const uint8_t* bytes, size_t size, TGlyphMetrics* metrics, uint32_t* presence,
                   int* cellHeight, std::string* why) const;
  void WriteMetrics(std::vector<uint8_t>& bytes) const;
  int CharacterAdvance(unsigned char c) const;
  int SheetStep() const;
  template <typename Draw>
  void Lay(const char* text, int x, int y, Draw draw) const;

  bool faceOpen_ = false;
  std::string faceName_;
  TGlyphMetrics metrics_[kFontGlyphs];
  TRleSprite* glyphs_[kFontGlyphs] = {};
  int plainGlyphs_ = 0;
  CSpriteEngine* overlayTarget_ = nullptr;
  int cellHeight_ = 0;
};

// The text font (three globals holding one font) and the number font.
extern CRynFont* gTextFont;
extern CRynFont* gTextFont2;
extern CRynFont* gTextFont3;
extern CRynFont* gNumberFont;

// Builds the text font from pictures 0-81 of picture list 6 by the character table, binds it
// to the engine, sets the space width 6 and stores it in the three text-font globals. The
// pictures are stored in the game's pixel format; `convert` (1 when the game is not RGB565)
// is kept for the status font of a later form.
void CreateTextFont(CSpriteEngine* engine, int convert);
// Builds the number font from pictures 0-12 of picture list 3 (the digits, "/", "+", "D").
void CreateNumberFont(CSpriteEngine* engine, CImageManager* images);

// Writes the text font's spacing table as text: the sections "X Spacing", "Y Spacing",
// "X Offset" and "Y Offset", each a line of "%d," per character of the text font's table,
// holding in that order the origin x, origin y, increment x and increment y. -> 1, 0 without
// a font or when the file cannot be written.
int WriteFontSpacing(const CRynFont* font, const char* name);
// Prints the eleven lines of the font test page with the debug text printer, 20 pixels apart
// from (x, y) down.
constexpr int kFontTestLines = 11;
constexpr int kFontTestLineStep = 20;
extern const char* const kFontTestPage[kFontTestLines];
void PrintFontTestPage(int x, int y);
// The development builder: (1) a font of the face "BlackChancery", height 20, weight 0, every
// glyph made, exported as the sheet "myfont"; (2) "myfont.tga" and "myfont.dat" imported and
// saved as "myfont.fnt". -> 1 done, 0 when a file fails.
int BuildFontSheet();
int BuildFontFile();
