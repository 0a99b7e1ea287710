// The options record "options.000": its stored form, its file, the game's copy and the pixel
// format it chooses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pixels.h"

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

// The game's record, read and written back by the start-up, changed by the options plate.
extern OptionsRecord gOptions;

// The design's pixel-format flag (1 RGB565, 0 RGB555) and the layer's pixel format, each way.
constexpr plat::PixelFormat PixelFormatOf565(int is565) {
  return is565 ? plat::PixelFormat::Rgb565 : plat::PixelFormat::Rgb555;
}
constexpr int Is565Of(plat::PixelFormat format) { return format == plat::PixelFormat::Rgb565 ? 1 : 0; }

// The pixel-format flag the drawing calls take, from the game's record.
inline int Is565() { return gOptions.rgb565 != 0 ? 1 : 0; }

// The stored form: the first 40 bytes (fewer: the bytes there over zeros), and back.
OptionsRecord DecodeOptions(const uint8_t* bytes, size_t size);
void EncodeOptions(const OptionsRecord& record, uint8_t (&bytes)[kOptionsBytes]);

// Reads the record: all zero when the file is missing, the bytes there over zeros when it is
// short. A panel height that would leave no play area is clamped (and logged). True when the
// file opened.
bool ReadOptionsFile(const char* name, OptionsRecord* record);
// Writes the 40 bytes (the old file stays whole when that fails). True on success.
bool WriteOptionsFile(const char* name, const OptionsRecord& record);
