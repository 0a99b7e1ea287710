// The picture-list tools' stored records, field by field: index records, cubes, frames, icons, dumps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lists {

// Index records of picture and animation lists: eleven 32-bit fields.
constexpr int kIndexRecordBytes = 44;
constexpr int kPictureOffsetField = 0;    // byte of the data offset in a picture index record
constexpr int kAnimationOffsetField = 8;  // in an animation index record
constexpr int kCubeBytes = 20;
constexpr int kFrameBytes = 28;
constexpr int kIconSide = 64;
constexpr int kIconPixels = kIconSide * kIconSide;
constexpr int kIconBytes = kIconPixels * 2;
constexpr int kButtonSide = 32;
constexpr int kButtonCount = 6;
constexpr int kButtonBytes = kButtonSide * kButtonSide * 2;
constexpr int kLogoBytes = kIconBytes;

// Sizes read from files are bounded: a side outside 1 .. kMaxPictureSide is not drawn and no
// operation reads its pixels; an animation of more than kMaxFrames frames is not loaded.
constexpr int kMaxPictureSide = 4096;
constexpr int kMaxFrames = 70;

// Picture kinds (IsComposite) and drawing kinds (IsTransparent).
enum : int32_t { kKindNormal = 0, kKindComposite = 1, kKind32 = 2 };
enum : int32_t { kDrawSolid = 0, kDrawBlack = 1, kDrawTransparent = 2 };

// A 565 pixel from 8-bit channels.
constexpr uint16_t Pack565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The index record of a picture.
struct TPictureIndex {
  int32_t offset = 0;
  int32_t xSize = 0;
  int32_t ySize = 0;
  int32_t isComposite = kKindNormal;
  int32_t isTransparent = kDrawSolid;
  // Parameter 2 (a point: x in the low, y in the high signed 16 bits) to Parameter 7.
  std::array<int32_t, 6> parameter{};

  int16_t PointX() const { return static_cast<int16_t>(parameter[0] & 0xFFFF); }
  int16_t PointY() const { return static_cast<int16_t>((static_cast<uint32_t>(parameter[0]) >> 16) & 0xFFFF); }
  bool SizeUsable() const;
  // The bytes its data must hold: x 2 for kind 0; x 4 for kind 1 (colour, then alpha) and
  // kind 2 (blue, green, red, alpha); -1 for another kind or a size out of bounds.
  int64_t DataBytes() const;
};
void DecodePictureIndex(const uint8_t* bytes, TPictureIndex& record);
void EncodePictureIndex(const TPictureIndex& record, uint8_t* bytes);
// The texts of the dumps and the view window.
const char* KindName(int32_t isComposite);        // "Normal 16bpp" ... "UNKNOWN"
const char* DrawingName(int32_t isTransparent);   // "Solid", "Black", "Transparent", "UNKNOWN"

// A picture's bounding box.
struct TCube {
  int32_t width = 0;
  int32_t height = 0;
  int32_t lowerLeftX = 0;
  int32_t lowerLeftY = 0;
  int32_t depth = 0;
  bool operator==(const TCube&) const = default;
};
void DecodeCube(const uint8_t* bytes, TCube& cube);
void EncodeCube(const TCube& cube, uint8_t* bytes);
// The cube a new picture of w x h gets.
TCube DefaultCube(int w, int h);

// The index record of an animation.
struct TAnimationIndex {
  int32_t list = 0;        // "Frames are in list nr."
  int32_t frameCount = 0;
  int32_t offset = 0;
  int32_t hotFrame = 0;
  std::array<int32_t, 7> parameter{};  // Parameter 1 to 7
  bool operator==(const TAnimationIndex&) const = default;
};
void DecodeAnimationIndex(const uint8_t* bytes, TAnimationIndex& record);
void EncodeAnimationIndex(const TAnimationIndex& record, uint8_t* bytes);

// One frame of an animation.
struct TFrame {
  int32_t index = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t xSz = 0;
  int32_t ySz = 0;
  int32_t fdx = 0;
  int32_t fdy = 0;
  bool operator==(const TFrame&) const = default;
};
void DecodeFrame(const uint8_t* bytes, TFrame& frame);
void EncodeFrame(const TFrame& frame, uint8_t* bytes);
// The frames of an animation's data; false (and no frames) when the count is outside
// 0 .. kMaxFrames or the data is shorter than the count's frames.
bool DecodeFrames(const std::vector<uint8_t>& data, int32_t count, std::vector<TFrame>& frames);
std::vector<uint8_t> EncodeFrames(const std::vector<TFrame>& frames);

// A 64 x 64 icon of a w x h picture of 565 pixels (rows w apart): icon pixel (r, c) is the
// picture's pixel at row trunc(sum of r steps of h / 64), column trunc(sum of c steps of
// w / 64), the steps added up in single precision.
std::array<uint16_t, kIconPixels> SampleIcon(const uint16_t* pixels, int w, int h);
std::vector<uint8_t> IconBytes(const std::array<uint16_t, kIconPixels>& icon);

// The index dump "%d-%d.dump" and the animation dump "a%d-%d.dump", exact text; the version
// text is the program's.
std::string IndexDumpName(int list, int entry);
std::string IndexDumpText(const std::string& version, int list, const std::string& listName, int entry,
                          const TPictureIndex& record);
std::string AnimationDumpName(int list, int entry);
std::string AnimationDumpText(const std::string& version, int list, const std::string& listName, int entry,
                              const TAnimationIndex& record, const std::vector<TFrame>& frames);

}  // namespace lists
