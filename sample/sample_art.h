// The artists' sample folder of the picture-list tools: its master files, lists, buttons, logo,
// TGA grabs and macro, and the speed test's book.tga (each kind of content in a file of its own).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/canvas.h"
#include "sample/sample_world.h"

namespace sample {

// A drawn picture as a TGA's bytes: 24 bits (colour where the drawing covers more than half,
// black elsewhere) or 32 bits (colour and its coverage as alpha); rows top first or not.
std::vector<uint8_t> TargaBytes(const TCanvas& canvas, int bitsPerPixel, bool topFirst);
// 565 pixels of a drawing, 0 where it is see-through.
std::vector<uint16_t> Pixels565(const TCanvas& canvas);

// The knight of the sample lists in one of its 24 poses: 0-7 walking right, 8-15 walking
// left, 16-23 standing; 48 x 64 pixels on nothing.
constexpr int kKnightWidth = 48;
constexpr int kKnightHeight = 64;
constexpr int kKnightPoses = 24;
TCanvas DrawKnight(int pose);
// A glass orb of the given hue, its edge and highlight partly see-through.
TCanvas DrawGlass(int size, float hue);

// "tavlina.ini" with "knight", "glass" and "blank", their files, "tavlina.ani" with "walks"
// and an empty list, "knop.bin" and "logo.bin", the grabs "sprites.tga" (24 bits, top row
// first), "sprites-bottomup.tga", "glass.tga" (32 bits), "old16.tga" (16 bits, refused) and
// "debug1.macro".
void AddArtLists(CSampleOutput& output);

// The folders of screen grabs with their build scripts: "grabs/" (the script's example and
// its five 640 x 480 grabs, top row first), "grabs-composite/" (the same with ".tgb" alpha
// halves) and "oldgrabs/" (the older script form); and the first editor's "anim.idx" and
// "anim.bin".
void AddArtGrabs(CSampleOutput& output);
// The text of "grabs/targabox.asc": the build script's own example.
extern const char kBuildScriptExample[];

// Where the knight poses stand in "sprites.tga": pose k at (16 + 80 (k mod 8), 16 + 96 (k / 8)).
constexpr int kGrabColumns = 8;
inline int GrabX(int pose) { return 16 + 80 * (pose % kGrabColumns); }
inline int GrabY(int pose) { return 16 + 96 * (pose / kGrabColumns); }

// Everything of the artists' folder, in order.
void GenerateSampleArt(CSampleOutput& output);

}  // namespace sample
