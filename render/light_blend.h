// The light-blend span functions: runs of 16-bit pixels darkened by light levels interpolated
// along the run, blended towards the mist colour, or scaled by a flat level; their dispatch
// table, the level picker and the processor test.
#pragma once

#include <cstdint>

#include "render/light_sample.h"

// A colour span: writes count (1-32) pixels of dst from src, lit by the levels interpolated
// from the left sample (the left edge of the 32-pixel lattice cell) to the right sample (its
// right edge); offset (0-31) is the first pixel's place in the cell. Samples are in 8.8 fixed
// point (level x 256; 64 x 256 leaves a channel unchanged). dst and src do not overlap.
using LightSpan = void(uint16_t* dst, const uint16_t* src, const TLightSample* left,
                       const TLightSample* right, int count, int offset);
using LightSpanFn = LightSpan*;
// A mist span: one 8.8 level for all three channels, from left to right across the cell.
using MistSpan = void(uint16_t* dst, const uint16_t* src, int left, int right, int count,
                      int offset);
using MistSpanFn = MistSpan*;

// The colour spans by neutral mask (bit 0 blue, bit 1 green, bit 2 red: channels drawn at the
// neutral level without reading the samples), the neutral level (32 in blend mode 0, 16 in
// mode 1) and the pixel format they were chosen for.
struct TLightBlendTable {
  LightSpanFn spans[8] = {};
  int32_t neutralLevel = 0;
  int32_t is565 = 0;
};
extern TLightBlendTable gLightBlendTable;

// The colour the mist spans blend towards, lanes 0-255 (white until the light grid sets it).
struct TMistColour {
  uint16_t blue = 255;
  uint16_t green = 255;
  uint16_t red = 255;
  uint16_t spare = 0;
};
extern TMistColour gMistColour;

// Fills the table for a blend mode, pixel format and processor: with MMX the colour spans of
// the mode; without, the grey spans and a flat scale span for the all-neutral slot.
void FillLightBlendTable(int mode, int is565, int mmx);

// The span for a run lit by one flat level (a raw sample level, not 8.8) in the table's pixel
// format: eighths of the pixel from black (level 4 and below) to 7/8 (53-60); null from 61 up,
// where the run is copied unchanged.
LightSpanFn PickScaleSpan(int level);

// The colour spans the MMX table holds. Rgb multiplies all three channels. The Keep spans take
// the named channels at the neutral fraction of blend mode kMode (1/2 in mode 0, 1/4 in mode 1)
// by a shift and a mask in the run's aligned body, and through the per-pixel formula at the
// left sample's level in the single pixels before and after it; the Neutral spans take every
// pixel's three channels at that fraction and read no samples.
LightSpan LightSpanRgb565;
LightSpan LightSpanRgb555;
template <int kMode>
LightSpan LightSpanKeepB565;
template <int kMode>
LightSpan LightSpanKeepB555;
template <int kMode>
LightSpan LightSpanKeepG565;
template <int kMode>
LightSpan LightSpanKeepG555;
template <int kMode>
LightSpan LightSpanKeepBG565;
template <int kMode>
LightSpan LightSpanKeepBG555;
template <int kMode>
LightSpan LightSpanKeepR565;
template <int kMode>
LightSpan LightSpanKeepR555;
template <int kMode>
LightSpan LightSpanKeepBR565;
template <int kMode>
LightSpan LightSpanKeepBR555;
template <int kMode>
LightSpan LightSpanKeepGR565;
template <int kMode>
LightSpan LightSpanKeepGR555;
template <int kMode>
LightSpan LightSpanNeutral565;
template <int kMode>
LightSpan LightSpanNeutral555;

// The spans of processors without MMX: the blue level alone, as a grey level, each channel
// (channel x level / 2) >> 5.
LightSpan LightSpanGrey565;
LightSpan LightSpanGrey555;

// Flat scale spans: kEighths / 8 of every channel by shifts and masks (0: black). Only dst,
// src and count are read.
template <int kEighths>
LightSpan ScaleSpan565;
template <int kEighths>
LightSpan ScaleSpan555;

// Mist spans: level 64 x 256 keeps the pixel, 0 gives the mist colour, levels between mix.
MistSpan MistSpan565;
MistSpan MistSpan555;
// The mist colour alone, faded by the level (0: the mist colour, 64 x 256: black); src is not read.
MistSpan MistFillSpan565;
MistSpan MistFillSpan555;

// Pixels of one row of a 32-pixel lattice cell that lie in runs, lit at once: pixel i stands at
// column columns[i] (0-31) of the cell and comes out as the span starting there would make it
// (the colour span of slot 0, every channel multiplied, or the mist span), so that the pieces
// of a row need not be lit one by one. False, writing nothing, where this cannot give the same
// pixels (no SSE2, or a level that leaves 16 bits somewhere along the cell).
using LightCellPixelsFn = bool (*)(uint16_t* dst, const uint16_t* src, const uint8_t* columns,
                                   int count, const TLightSample& left, const TLightSample& right);
bool LightCellPixels565(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                        const TLightSample& left, const TLightSample& right);
bool LightCellPixels555(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                        const TLightSample& left, const TLightSample& right);
using MistCellPixelsFn = bool (*)(uint16_t* dst, const uint16_t* src, const uint8_t* columns,
                                  int count, int left, int right);
bool MistCellPixels565(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                       int left, int right);
bool MistCellPixels555(uint16_t* dst, const uint16_t* src, const uint8_t* columns, int count,
                       int left, int right);

// The rows of a lattice cell lit in one go: row j (0-31) of `rows` between the samples
// BlockRowSample gives it from the cell's corners (top-left, top-right, bottom-left,
// bottom-right), each row as LightCellPixels lights it, or with `mist` as MistCellPixels does
// by the blue levels. False, writing nothing, without SSE2.
struct TCellRow {
  uint16_t* dst;
  const uint16_t* src;
  const uint8_t* columns;  // of each pixel, in the cell
  int count;
};
bool LightCellRows565(const TCellRow* rows, int count, const TLightSample* const corners[4],
                      bool mist);
bool LightCellRows555(const TCellRow* rows, int count, const TLightSample* const corners[4],
                      bool mist);

// 1 when the MMX-shaped pixel paths may be used; the game's test always answers 1.
int DetectMmx();

// The test's answer, taken at start and again by the loading sequence: it selects the MMX
// copiers and blend tables (always 1).
extern int gMmxFlag;
