// The options record "options.000", the OPTIONS dialog, the picture-data conversion and the
// start-up step that sets up the window and the display.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// Ten signed 32-bit little-endian fields, 40 bytes, no header.
struct OptionsRecord {
  int32_t interlacedScroll;  // the scroll phase is the interlace value handed to Present
  int32_t debugMode;         // windowed play; zero: full screen
  int32_t lights;
  int32_t rgb565;            // pixel format RGB565; zero: RGB555
  int32_t objectsEmitLight;
  int32_t shroud;
  int32_t reserved;
  int32_t firstPercentage;   // 100 after every start
  int32_t secondPercentage;  // 100 after every start
  int32_t panelHeight;       // pixels of the 480-pixel screen below the play area
};
static_assert(sizeof(OptionsRecord) == 40, "the stored options record");
constexpr int kOptionsBytes = 40;
constexpr const char* kOptionsFile = "options.000";

extern OptionsRecord gOptions;

// The pixel-format flag the drawing calls take: 1 for RGB565, 0 for RGB555.
inline int Is565() { return gOptions.rgb565 != 0 ? 1 : 0; }

// The stored form: the first 40 bytes (fewer: the bytes there over zeros), and back.
OptionsRecord DecodeOptions(const uint8_t* bytes, size_t size);
void EncodeOptions(const OptionsRecord& record, uint8_t (&bytes)[kOptionsBytes]);

// Reads the record: all zero when the file is missing, the bytes there over zeros when it is
// short. True when the file opened.
bool ReadOptionsFile(const char* name, OptionsRecord* record);
// Writes the 40 bytes (the old file stays whole when that fails). True on success.
bool WriteOptionsFile(const char* name, const OptionsRecord& record);

// The whole start-up step: random seed, receive lock, console, file handles, the record (and
// the dialog when the file existed), the conversion, the play height, the main window (the
// one handed in, or a new one) and the display. Fatal failures end through ErrorBox.
void SetupOptionsAndDisplay(plat::Window window);
// The modal OPTIONS dialog editing the first six fields in place. Its result.
int ShowOptionsDialog(OptionsRecord* record);
// Runs the picture-data converter in "static" with the arguments (words separated by blanks).
// True when it ran and ended with exit code 0.
bool StartExternalProcess(const char* arguments);
