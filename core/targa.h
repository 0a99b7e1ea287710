// TGA images: uncompressed 24-bit files read into and written from top-down BGR byte arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Largest image LoadTarga accepts, in pixels (4096 x 4096).
constexpr size_t kMaxTargaPixels = size_t{4096} * 4096;

// The 18-byte header of the TGA standard, field by field. Bytes 3-4 (the colour map's first
// entry) and 8-11 (the image origin) are not kept; they are written as 0.
constexpr size_t kTargaHeaderSize = 18;
constexpr uint8_t kTargaTrueColour = 2;     // uncompressed, no colour map
constexpr uint8_t kTargaTopFirstBits = 0x30;  // descriptor: any of these means rows top first
struct TTargaHeader {
  uint8_t idLength = 0;
  uint8_t colourMapType = 0;
  uint8_t imageType = 0;
  uint16_t colourMapLength = 0;
  uint8_t colourMapBits = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bitsPerPixel = 0;
  uint8_t descriptor = 0;

  bool TopFirst() const { return (descriptor & kTargaTopFirstBits) != 0; }
  // Bytes between the header and the pixels: the identification field and a colour map.
  long BytesBeforePixels() const;
};
TTargaHeader DecodeTargaHeader(const uint8_t (&bytes)[kTargaHeaderSize]);
void EncodeTargaHeader(const TTargaHeader& header, uint8_t (&bytes)[kTargaHeaderSize]);

// Reads an uncompressed 24-bit TGA (image type 2) into width x height x 3 bytes, blue,
// green, red, rows top first, whatever the file's row order. Returns 0 on success.
// First sets the pixels empty and width and height to -1; a null name or a file that does
// not open leaves them so (1). A header that is short or not of that kind shows the box
// "File reading error" captioned "LoadTarga" and leaves them so too (1). A short row shows
// the same box; the image then keeps the rows read and zeros for the rest (1).
int LoadTarga(std::vector<uint8_t>& pixels, int& width, int& height, const char* fileName);

// Writes width x height x 3 bytes (blue, green, red, rows top first) as a 24-bit TGA with
// the origin at the top. The old file stays whole unless the new one was written entirely.
// Returns 0, or -1 when the size cannot be stored or the file cannot be written.
int SaveTarga(const uint8_t* pixels, int width, int height, const char* fileName);
// The bytes SaveTarga writes; empty when the size cannot be stored.
std::vector<uint8_t> EncodeTarga(const uint8_t* pixels, int width, int height);

// After a read from a TGA file: when the count read differs from the count wanted, shows
// "File reading error" captioned "LoadTarga", closes the file (and nulls the handle) and
// returns 1; otherwise 0.
int CheckTargaRead(size_t countRead, size_t countWanted, FILE*& file);
