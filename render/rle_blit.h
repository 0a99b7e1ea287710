// Run-length sprite blitters: drawing sprites into 16-bit pixel buffers, and the run copiers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TRleSprite;

// Every member draws one 16-bit image (not a group) into a buffer of 16-bit pixels whose visible
// part is W x H; E is the extra pixels per row, so row Y starts (W + E) x Y pixels in. (x, y)
// places the image's top-left corner and may lie anywhere. Only pixels that the runs cover are
// touched. Members that read the image's pixels draw nothing for a shape-only image (total bytes
// = header bytes, as NewRleSprite makes without a source); the shape members (silhouette,
// lighten, shadow, coordinates) draw it. A null buffer or image, a group, a W or H below 1 or a
// negative E draws nothing. Images are checked when they arrive (RelocateRleSprite); the
// blitters trust their runs.
//
// Clip-rectangle members draw only where L <= X < R and T <= Y < B; R = -1 means W, B = -1 means
// H, and the rectangle is kept inside the W x H buffer.
//
// The 565 flag picks RGB565 (1) or RGB555 (0) pixels. Mirrored puts image column c at
// x + width - 1 - c; flipped puts image row height - 1 at y. The game's MMX flag (gMmxFlag)
// picks the MMX-shaped run helpers; both shapes give the same pixels except where a member says
// otherwise (the alpha blend's rounding).

// Run copiers: the same bytes by either (the game's MMX flag picks the MMX-shaped one).
void CopyRunPlain(void* destination, const void* source, size_t bytes);
void CopyRunMmx(void* destination, const void* source, size_t bytes);
// Zero filler of the silhouette.
void FillZeroMmx(void* destination, size_t bytes);
// Depth run filler: n values first, first + step, first + 2 x step ... each kept to 16 bits
// (step 0 fills one value), written eight at a time.
void FillDepthRun(int16_t* destination, int n, uint16_t first, uint16_t step);
// The same for `rows` rows `pitch` values apart, each row's first value rowStep past the last
// row's.
void FillDepthBlock(int16_t* destination, ptrdiff_t pitch, int rows, int n, uint16_t first,
                    uint16_t step, uint16_t rowStep);

// Copies, clipped to the buffer.
void DrawRleSprite(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y, int E);
void DrawRleSpriteMirrored(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                           int E);
void DrawRleSpriteFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                          int E);
void DrawRleSpriteMirroredFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H, int x,
                                  int y, int E);

// 50 % blends, clipped to the buffer: d = ((s >> 1) & half) + ((d >> 1) & half). The drawn part
// of a run takes an odd first pixel singly, then pairs of pixels (the mirrored ones pair from
// the run's first pixel, which lands at the right end). As stored and flipped, a pixel or pair
// equal to the destination (a pair compared as one 32-bit word) is left as it is; mirrored, the
// write is left out where the halved source equals the halved destination.
void DrawRleSpriteHalf(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                       int y, int E);
void DrawRleSpriteHalfMirrored(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565,
                               int x, int y, int E);
void DrawRleSpriteHalfFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565,
                              int x, int y, int E);
void DrawRleSpriteHalfMirroredFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                      int is565, int x, int y, int E);

// Alpha blend of a 32-bit image (pixels blue, green, red, alpha), clipped to the buffer. Each
// channel widened to 8 bits: with the MMX flag c = (c x (256 - a) + s x a + 128) >> 8, without
// it c = c + (((s - c) x a) >> 8), the shift rounding toward minus infinity.
void DrawRleSpriteAlpha(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                        int y, int E);

// The shape in black (0), clipped to the buffer.
void DrawRleSilhouette(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                       int E);
// The shape lightened: red + 3, green + 7 (565) or + 3 (555), blue + 3, each saturating.
void LightenRleSprite565(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                         int E);
void LightenRleSprite555(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                         int E);

// Translucent members, clipped to a rectangle, upside down when `flipped` is non-zero; every
// covered pixel is written. 50 %: ((s >> 1) & half) + ((d >> 1) & half); 25 %: ((s >> 2) &
// quarter) + d - ((d >> 2) & quarter); 75 %: s - ((s >> 2) & quarter) + ((d >> 2) & quarter).
using TTranslucentBlitter = void (*)(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                     int is565, int x, int y, int E, int flipped, int L, int T,
                                     int R, int B);
void DrawRleSpriteBlend50(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                          int y, int E, int flipped, int L, int T, int R, int B);
void DrawRleSpriteBlend50Mirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                  int is565, int x, int y, int E, int flipped, int L, int T, int R,
                                  int B);
void DrawRleSpriteBlend25(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                          int y, int E, int flipped, int L, int T, int R, int B);
void DrawRleSpriteBlend25Mirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                  int is565, int x, int y, int E, int flipped, int L, int T, int R,
                                  int B);
void DrawRleSpriteBlend75(uint16_t* buffer, const TRleSprite* image, int W, int H, int is565, int x,
                          int y, int E, int flipped, int L, int T, int R, int B);
void DrawRleSpriteBlend75Mirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                  int is565, int x, int y, int E, int flipped, int L, int T, int R,
                                  int B);
// The member for a translucency level 0-255: below 32 none (null: nothing is drawn), 32-95 the
// 25 % member, 96-159 the 50 % member, 160 and above the 75 % member; `mirrored` non-zero picks
// the mirrored member.
TTranslucentBlitter GetTranslucentBlitter(int level, int mirrored);

// Members against a background cell: 64 x 64 pixels, 64 a row, its top-left at (background x,
// background y) in destination coordinates; besides the clip rectangle, drawing stays inside
// the cell. Squashed, the image is drawn half as high (height / 2 rows, none for a height below
// 2) from y + height / 2 down, from image rows 0, 2, 4 ... (flipped: from the last row up, every
// second one), each drawn row j shifted right by max(0, height / 4 - j / 2), so the copy leans
// right at its top; the shift belongs to the drawn row, so clipping moves nothing.
// Over background: d = ((s >> 1) & half) + ((b >> 1) & half).
void DrawRleSpriteOverBackground(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                 const uint16_t* background, int backgroundX, int backgroundY,
                                 int is565, int squashed, int x, int y, int E, int L, int T, int R,
                                 int B);
void DrawRleSpriteOverBackgroundMirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                         const uint16_t* background, int backgroundX,
                                         int backgroundY, int is565, int squashed, int x, int y,
                                         int E, int L, int T, int R, int B);
void DrawRleSpriteOverBackgroundFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                        const uint16_t* background, int backgroundX,
                                        int backgroundY, int is565, int squashed, int x, int y,
                                        int E, int L, int T, int R, int B);
void DrawRleSpriteOverBackgroundMirroredFlipped(uint16_t* buffer, const TRleSprite* image, int W,
                                                int H, const uint16_t* background, int backgroundX,
                                                int backgroundY, int is565, int squashed, int x,
                                                int y, int E, int L, int T, int R, int B);
// Shadow: the shape only; each covered pixel becomes the background pixel under it halved,
// (b >> 1) & half, or, when dark, quartered, (b >> 2) & quarter.
void DrawRleShadow(uint16_t* buffer, const TRleSprite* image, int W, int H,
                   const uint16_t* background, int backgroundX, int backgroundY, int is565,
                   int squashed, int dark, int x, int y, int E, int L, int T, int R, int B);
void DrawRleShadowMirrored(uint16_t* buffer, const TRleSprite* image, int W, int H,
                           const uint16_t* background, int backgroundX, int backgroundY, int is565,
                           int squashed, int dark, int x, int y, int E, int L, int T, int R, int B);
void DrawRleShadowFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H,
                          const uint16_t* background, int backgroundX, int backgroundY, int is565,
                          int squashed, int dark, int x, int y, int E, int L, int T, int R, int B);
void DrawRleShadowMirroredFlipped(uint16_t* buffer, const TRleSprite* image, int W, int H,
                                  const uint16_t* background, int backgroundX, int backgroundY,
                                  int is565, int squashed, int dark, int x, int y, int E, int L,
                                  int T, int R, int B);

// Depth values under the shape, clipped to a rectangle: mode 0 (X - W/2 - value) x 2 for buffer
// column X, mode 1 (H/2 - Y - value) x 2 for row Y, mode 2 the value itself, each kept to 16
// bits (W/2 and H/2 of the sizes as unsigned 16-bit numbers).
void WriteRleCoordinates(int16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                         int mode, int value, int E, int L, int T, int R, int B);
void WriteRleCoordinatesMirrored(int16_t* buffer, const TRleSprite* image, int W, int H, int x,
                                 int y, int mode, int value, int E, int L, int T, int R, int B);
void WriteRleCoordinatesFlipped(int16_t* buffer, const TRleSprite* image, int W, int H, int x,
                                int y, int mode, int value, int E, int L, int T, int R, int B);
void WriteRleCoordinatesMirroredFlipped(int16_t* buffer, const TRleSprite* image, int W, int H,
                                        int x, int y, int mode, int value, int E, int L, int T,
                                        int R, int B);

// The plain copy (mirrored and flipped as asked, clipped to the buffer) and, in the same walk,
// the depth values WriteRleCoordinates would write for the same pixels into a W x H depth
// buffer whose rows are W + depthE values long. Returns false, drawing nothing, where the copy
// would draw nothing (arguments as the copies refuse, or a shape-only image).
bool DrawRleSpriteWithDepth(uint16_t* buffer, const TRleSprite* image, int W, int H, int x, int y,
                            int E, int mirrored, int flipped, int16_t* depth, int mode, int value,
                            int depthE);

// An image's runs decoded once, for an image drawn many times: each run as its pixels' offset,
// its place on the destination and its bytes, laid out for the row pitch and orientation of
// the last draw (laid out again when they change), so that a copy needs no walk over the
// record. A table serves every image of the same rows and runs (a lit copy and its source).
struct TRleSpan {
  int32_t source;       // byte offset of the run's first pixel from the pixel area
  int32_t destination;  // pixels from the image's top-left on the destination (its left end)
  int32_t bytes;
  int16_t row, column;  // the destination row and left column from the image's top-left
};
struct TRleSpanTable {
  int width = 0, height = 0;
  std::vector<TRleSpan> spans;
  // The table of a 16-bit image (empty for a group, or a shape without pixels).
  void Build(const TRleSprite* image);
  bool Empty() const { return spans.empty(); }
  // Places the spans for a destination of `pitch` pixels a row, mirrored and flipped as asked.
  void Lay(ptrdiff_t pitch, bool mirrored, bool flipped);

  ptrdiff_t laidPitch = -1;
  bool laidMirrored = false, laidFlipped = false;
  std::vector<int16_t> sourceRow, sourceColumn;  // of each span, as stored
  std::vector<uint32_t> rowStarts;               // the first span of each image row, and the end
  // The laid spans again, in bands of kBandRows destination rows and by size within each band:
  // 1 pixel, 2-3, 4-7, 8-16, 17-32, 33-64, 65 and more (kSizeClasses), in table order within each;
  // sizeEnds[band x kSizeClasses + c] is the end of class c of the band. A copy goes through
  // them a class at a time, each run in the moves of its class without a test of its length
  // (the runs of an image never share a pixel, so their order does not matter), a band at a
  // time (what it writes stays in the processor's nearest cache).
  static constexpr int kSizeClasses = 7;
  static constexpr int kBandRows = 32;
  std::vector<TRleSpan> bySize;
  std::vector<uint32_t> sizeEnds;
  // The pixels by 32-pixel lattice cell (cellColumns cells a row, from the image's left edge):
  // per pixel of the pixel area its column in its cell; per image row and cell, the row's
  // pixels that lie in the cell, which follow each other in the pixel area (the first one's
  // number from the pixel area, and their count).
  int cellColumns = 0;
  std::vector<uint8_t> columnInCell;
  std::vector<uint32_t> cellFirst;
  std::vector<uint16_t> cellCount;
};

// DrawRleSpriteWithDepth for an image that lies wholly inside the W x H buffer, through its
// span table (built from an image of the same rows and runs), in 16-byte moves; a null depth
// buffer takes no depth. Returns false, drawing nothing, when the image does not lie wholly
// inside, the table does not fit it, or the arguments are refused as by the copies.
bool DrawRleSpans(uint16_t* buffer, const TRleSprite* image, TRleSpanTable& table, int W, int H,
                  int x, int y, int E, int mirrored, int flipped, int16_t* depth, int mode,
                  int value, int depthE);
