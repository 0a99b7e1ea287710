// The picture-list records read and written field by field, the icon sampler and the dumps.
#include "tools/lists/list_formats.h"

#include <cstdio>

#include "core/little_endian.h"

namespace lists {
namespace {

// k counts fields, not bytes: field 2 is read from bytes 8 to 11. The cast keeps the sign, so a
// stored FFFFFFFF comes back as -1.
int32_t Field(const uint8_t* bytes, int k) { return static_cast<int32_t>(LoadLe32(bytes + 4 * k)); }
void SetField(uint8_t* bytes, int k, int32_t value) { StoreLe32(bytes + 4 * k, static_cast<uint32_t>(value)); }

// The format must hold exactly one %lld, and the result is cut at 63 characters. List names and
// other texts of open length are therefore appended by the callers and not formatted here.
std::string Line(const char* format, long long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string VersionLine(const char* what, const std::string& version) {
  return std::string(what) + " dump from Tavlina (\"" + version + "\")\n";
}

}  // namespace

bool TPictureIndex::SizeUsable() const {
  return xSize >= 1 && xSize <= kMaxPictureSide && ySize >= 1 && ySize <= kMaxPictureSide;
}

int64_t TPictureIndex::DataBytes() const {
  // Checking the sides before multiplying bounds the result: the largest is 4096 * 4096 * 4 =
  // 67108864 bytes, so a damaged record cannot make ReadPicture ask for more. A 64 x 32 picture of
  // kind 0 needs 4096 bytes.
  if (!SizeUsable()) return -1;
  int64_t pixels = int64_t{xSize} * ySize;
  switch (isComposite) {
    case kKindNormal: return pixels * 2;
    case kKindComposite:
    case kKind32: return pixels * 4;
    default: return -1;
  }
}

// The buffer must hold kIndexRecordBytes. No value is checked here: odd sizes and kinds are kept
// as stored, and SizeUsable, DataBytes and the name functions deal with them later. The field
// order must stay the same as in EncodePictureIndex.
void DecodePictureIndex(const uint8_t* bytes, TPictureIndex& record) {
  record.offset = Field(bytes, 0);
  record.xSize = Field(bytes, 1);
  record.ySize = Field(bytes, 2);
  record.isComposite = Field(bytes, 3);
  record.isTransparent = Field(bytes, 4);
  // parameter[0] is Parameter 2 and comes from field 5, byte 20. The last one is field 10, which
  // completes the 44 bytes.
  for (int k = 0; k < 6; ++k) record.parameter[k] = Field(bytes, 5 + k);
}

void EncodePictureIndex(const TPictureIndex& record, uint8_t* bytes) {
  SetField(bytes, 0, record.offset);
  SetField(bytes, 1, record.xSize);
  SetField(bytes, 2, record.ySize);
  SetField(bytes, 3, record.isComposite);
  SetField(bytes, 4, record.isTransparent);
  for (int k = 0; k < 6; ++k) SetField(bytes, 5 + k, record.parameter[k]);
}

const char* KindName(int32_t isComposite) {
  switch (isComposite) {
    case kKindNormal: return "Normal 16bpp";
    case kKindComposite: return "Composite";
    case kKind32: return "32bpp sprite";
    default: return "UNKNOWN";
  }
}

const char* DrawingName(int32_t isTransparent) {
  switch (isTransparent) {
    case kDrawSolid: return "Solid";
    case kDrawBlack: return "Black";
    case kDrawTransparent: return "Transparent";
    default: return "UNKNOWN";
  }
}

void DecodeCube(const uint8_t* bytes, TCube& cube) {
  cube.width = Field(bytes, 0);
  cube.height = Field(bytes, 1);
  cube.lowerLeftX = Field(bytes, 2);
  cube.lowerLeftY = Field(bytes, 3);
  cube.depth = Field(bytes, 4);
}

void EncodeCube(const TCube& cube, uint8_t* bytes) {
  SetField(bytes, 0, cube.width);
  SetField(bytes, 1, cube.height);
  SetField(bytes, 2, cube.lowerLeftX);
  SetField(bytes, 3, cube.lowerLeftY);
  SetField(bytes, 4, cube.depth);
}

// The lower left corner is (0, h), so y counts downwards from the top edge. A 64 x 32 picture gets
// width 64, height 32, corner (0, 32) and depth 50.
TCube DefaultCube(int w, int h) { return TCube{w, h, 0, h, 50}; }

// The data offset is field 2 here, not field 0 as in a picture record. This is byte 8 and has to
// agree with kAnimationOffsetField.
void DecodeAnimationIndex(const uint8_t* bytes, TAnimationIndex& record) {
  record.list = Field(bytes, 0);
  record.frameCount = Field(bytes, 1);
  record.offset = Field(bytes, 2);
  record.hotFrame = Field(bytes, 3);
  for (int k = 0; k < 7; ++k) record.parameter[k] = Field(bytes, 4 + k);
}

void EncodeAnimationIndex(const TAnimationIndex& record, uint8_t* bytes) {
  SetField(bytes, 0, record.list);
  SetField(bytes, 1, record.frameCount);
  SetField(bytes, 2, record.offset);
  SetField(bytes, 3, record.hotFrame);
  for (int k = 0; k < 7; ++k) SetField(bytes, 4 + k, record.parameter[k]);
}

void DecodeFrame(const uint8_t* bytes, TFrame& frame) {
  frame.index = Field(bytes, 0);
  frame.dx = Field(bytes, 1);
  frame.dy = Field(bytes, 2);
  frame.xSz = Field(bytes, 3);
  frame.ySz = Field(bytes, 4);
  frame.fdx = Field(bytes, 5);
  frame.fdy = Field(bytes, 6);
}

void EncodeFrame(const TFrame& frame, uint8_t* bytes) {
  SetField(bytes, 0, frame.index);
  SetField(bytes, 1, frame.dx);
  SetField(bytes, 2, frame.dy);
  SetField(bytes, 3, frame.xSz);
  SetField(bytes, 4, frame.ySz);
  SetField(bytes, 5, frame.fdx);
  SetField(bytes, 6, frame.fdy);
}

bool DecodeFrames(const std::vector<uint8_t>& data, int32_t count, std::vector<TFrame>& frames) {
  // Emptied before the checks, so a refused count never leaves the frames of an earlier animation
  // behind.
  frames.clear();
  // The sign is tested before the cast, since -1 as a size_t would be a huge number. A count of 3
  // needs 84 bytes, and bytes beyond those are ignored.
  if (count < 0 || count > kMaxFrames || data.size() < static_cast<size_t>(count) * kFrameBytes) return false;
  frames.resize(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) DecodeFrame(data.data() + static_cast<size_t>(k) * kFrameBytes, frames[k]);
  return true;
}

// The bytes carry no count, so DecodeFrames has to get it from elsewhere, such as the frameCount
// of the animation's record.
std::vector<uint8_t> EncodeFrames(const std::vector<TFrame>& frames) {
  std::vector<uint8_t> data(frames.size() * kFrameBytes);
  for (size_t k = 0; k < frames.size(); ++k) EncodeFrame(frames[k], data.data() + k * kFrameBytes);
  return data;
}

std::array<uint16_t, kIconPixels> SampleIcon(const uint16_t* pixels, int w, int h) {
  std::array<uint16_t, kIconPixels> icon{};
  // Without usable pixels the icon stays all zero, which is black in 565.
  if (!pixels || w <= 0 || h <= 0) return icon;
  // 0.015625 is exactly 1 / 64. A width of 100 gives steps of 1.5625 and the columns 0, 1, 3, 4, 6
  // and so on; a width of 32 gives steps of 0.5, so each column is taken twice.
  const float stepX = static_cast<float>(w) * 0.015625f;
  const float stepY = static_cast<float>(h) * 0.015625f;
  float rowAt = 0.0f;
  for (int r = 0; r < kIconSide; ++r, rowAt += stepY) {
    int row = static_cast<int>(rowAt);
    // For sides up to kMaxPictureSide the sums are exact and the last row is trunc(63 * h / 64),
    // which is below h. The limit guards larger sizes, where the additions can round.
    if (row >= h) row = h - 1;
    float columnAt = 0.0f;
    for (int c = 0; c < kIconSide; ++c, columnAt += stepX) {
      int column = static_cast<int>(columnAt);
      if (column >= w) column = w - 1;
      icon[static_cast<size_t>(r) * kIconSide + c] = pixels[static_cast<size_t>(row) * w + column];
    }
  }
  return icon;
}

// Pixel k goes to bytes 2k and 2k + 1, low byte first whatever the machine's own order, 8192 bytes
// in all.
std::vector<uint8_t> IconBytes(const std::array<uint16_t, kIconPixels>& icon) {
  std::vector<uint8_t> bytes(kIconBytes);
  for (int k = 0; k < kIconPixels; ++k) StoreLe16(bytes.data() + 2 * k, icon[k]);
  return bytes;
}

std::string IndexDumpName(int list, int entry) {
  char name[40];
  // Two numbers of up to 11 characters with the dash and ".dump" take at most 28, so the name is
  // never cut.
  std::snprintf(name, sizeof name, "%d-%d.dump", list, entry);
  return name;
}

std::string IndexDumpText(const std::string& version, int list, const std::string& listName, int entry,
                          const TPictureIndex& record) {
  std::string text = VersionLine("Index", version);
  text += Line("List nr. %lld, ", list) + listName + "\n";
  text += Line("Entry nr. %lld\n", entry);
  text += Line("Offset :\t%lld\n", record.offset);
  text += Line("XSize  :\t%lld\n", record.xSize);
  text += Line("YSize  :\t%lld\n", record.ySize);
  text += Line("IsComposite :\t%lld\t(", record.isComposite) + KindName(record.isComposite) + ")\n";
  text += Line("IsTransparent :\t%lld\t(", record.isTransparent) + DrawingName(record.isTransparent) + ")\n";
  // k is the number printed, and the array starts at Parameter 2: Parameter 7 is parameter[5].
  for (int k = 2; k <= 7; ++k) {
    text += Line("Parameter %lld :\t", k) + Line("%lld\n", record.parameter[k - 2]);
  }
  return text;
}

// The leading "a" keeps the two dumps of equal numbers apart: "3-7.dump" is a picture's and
// "a3-7.dump" an animation's.
std::string AnimationDumpName(int list, int entry) { return "a" + IndexDumpName(list, entry); }

std::string AnimationDumpText(const std::string& version, int list, const std::string& listName, int entry,
                              const TAnimationIndex& record, const std::vector<TFrame>& frames) {
  std::string text = VersionLine("Animation", version);
  text += Line("List nr. %lld, ", list) + listName + "\n";
  text += Line("Entry nr. %lld\n", entry);
  text += Line("Frames are in list nr. %lld\n", record.list);
  text += Line("Number of frames : \t%lld\n", record.frameCount);
  text += Line("Offset : \t%lld\n", record.offset);
  text += Line("Hotframe : \t%lld\n", record.hotFrame);
  for (int k = 1; k <= 7; ++k) {
    text += Line("Parameter %lld :\t", k) + Line("%lld\n", record.parameter[k - 1]);
  }
  text += "\nFrames : \n";
  // Lists the frames that were passed in, not record.frameCount, so the two numbers in the text
  // can differ when the frames were not loaded.
  for (size_t i = 0; i < frames.size(); ++i) {
    const TFrame& f = frames[i];
    char line[200];
    std::snprintf(line, sizeof line, "Frame %zu:\tIndex %d Dx %d Dy %d XSz %d YSz %d FDx %d FDy : %d\n", i,
                  f.index, f.dx, f.dy, f.xSz, f.ySz, f.fdx, f.fdy);
    text += line;
  }
  return text;
}

}  // namespace lists
