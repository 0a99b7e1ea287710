// CCharacterSpriteSet: the key file, and the composition of layered frame parts into
// five-direction animations.
#include "core/character_sprite_set.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "core/animation_manager.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "core/parse_sentence.h"
#include "platform/files.h"
#include "render/rle_sprite.h"
#include "world/cube_manager.h"

namespace {

constexpr size_t kMaxKeyLine = 1024;

// The collision cube of every composed frame.
constexpr TCube kComposedCube = {74, 138, 0, 32, 88, 32, 0, 0, 0};

// RGB565 to RGB555. A pixel that would become 0 would turn transparent; it keeps the darkest
// opaque value instead.
uint16_t To555(uint16_t p) {
  uint16_t converted = Rgb565To555(p);
  return converted ? converted : 1;
}

bool HoldsPixels(const TSpritePartRecord& part, int bytes) { return bytes == part.width * part.height * 2; }

// Draws a part's opaque pixels (its rows top first, 0 transparent) over `target`, whose rows
// are `pitch` pixels apart, converted to RGB555 when asked.
void DrawPart(const TSpritePartRecord& part, const uint8_t* pixels, uint16_t* target, size_t pitch,
              int convertTo555) {
  for (int y = 0; y < part.height; ++y) {
    uint16_t* row = target + static_cast<size_t>(y) * pitch;
    const uint8_t* source = pixels + static_cast<size_t>(y) * part.width * 2;
    for (int x = 0; x < part.width; ++x) {
      uint16_t p = LoadLe16(source + 2 * x);
      if (p) row[x] = convertTo555 ? To555(p) : p;
    }
  }
}

}  // namespace

CCharacterSpriteSet::CCharacterSpriteSet(const char* dataFile, const char* indexFile,
                                         CCubeManager* cubes, int number)
    : file_(std::make_unique<TIndexedFile>(dataFile, indexFile, kSpritePartRecordBytes, 0, 1)),
      number_(number) {
  int code = file_->Open("rb");
  if (code != 0)
    ErrorBox("Error opening file pair(%s,%s):%d", dataFile ? dataFile : "", indexFile ? indexFile : "",
             code);
  if (cubes) cubeTemplate_ = cubes->AddTemplate(&kComposedCube, 8 + number_);
}

CCharacterSpriteSet::~CCharacterSpriteSet() { file_->Close(); }

int CCharacterSpriteSet::ReadKeyFile(const char* name) {
  FILE* file = plat::OpenFile(name ? name : "", "rt");
  if (!file) return 0;
  std::string line;
  TParseSentence sentence("");
  while (plat::ReadLine(file, line)) {
    if (line.size() > kMaxKeyLine) line.resize(kMaxKeyLine);
    sentence.Parse(line);
    if (sentence.Match("Max size #,#")) {
      int width = sentence.Number(2);
      int height = sentence.Number(3);
      if (width < 1 || height < 1) {
        std::fclose(file);
        ErrorBox("Bad work area %d x %d in %s", width, height, name);
      }
      workWidth_ = width;
      workHeight_ = height;
    } else if (sentence.Match("$,#,#")) {
      keys_.push_back(TSpriteSetKey{sentence.Number(1), sentence.Number(2), sentence.Word(0)});
    }
  }
  std::fclose(file);
  return 1;
}

int CCharacterSpriteSet::FindKey(const char* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// A layer's key: it must exist and name records that the set holds. The first layer's
// (records 0) holds five equal runs of frames; a later one holds at least the first layer's
// `records` (frame j is its record first + j, so only the first ones are read).
const TSpriteSetKey& CCharacterSpriteSet::CheckedKey(const char* name, int records) const {
  int index = FindKey(name);
  if (index < 0) ErrorBox("Can't find key %s", name ? name : "");
  const TSpriteSetKey& key = keys_[index];
  int64_t n = int64_t{key.last} - key.first + 1;
  if (records == 0 && (n < kDirections || n % kDirections != 0))
    ErrorBox("Key %s holds %lld records, not five equal runs of frames", key.name.c_str(),
             static_cast<long long>(n));
  if (records > 0 && n < records)
    ErrorBox("Key %s holds %lld records where the first layer holds %d", key.name.c_str(),
             static_cast<long long>(n), records);
  if (key.first < 0 || key.last >= file_->GetCount())
    ErrorBox("Key %s names records %d to %d, but the sprite set holds %d", key.name.c_str(),
             key.first, key.last, file_->GetCount());
  return key;
}

TSpritePartRecord CCharacterSpriteSet::PartIndex(const TSpriteSetKey& key, int record) const {
  TSpritePartRecord part{};
  int code = file_->ReadIndex(record, &part);
  if (code != 0) ErrorBox("Can't read frame part %d of key %s:%d", record, key.name.c_str(), code);
  return part;
}

bool CCharacterSpriteSet::InWorkArea(const TSpritePartRecord& part) const {
  return part.x >= 0 && part.y >= 0 && part.x + part.width <= workWidth_ && part.y + part.height <= workHeight_;
}

// A part lies inside the work area and its record holds exactly its pixels (bytes < 0: the
// data was not read yet).
void CCharacterSpriteSet::CheckPart(const TSpriteSetKey& key, int record, const TSpritePartRecord& part,
                                    int bytes) const {
  if (!InWorkArea(part))
    ErrorBox("Frame part %d of key %s (%d x %d at %d,%d) lies outside the %d x %d work area", record,
             key.name.c_str(), part.width, part.height, part.x, part.y, workWidth_, workHeight_);
  if (bytes >= 0 && !HoldsPixels(part, bytes))
    ErrorBox("Frame part %d of key %s is damaged: %d bytes for %d x %d pixels", record,
             key.name.c_str(), bytes, part.width, part.height);
}

void CCharacterSpriteSet::ComposeFrames(const char* const* keyNames, int layerCount,
                                        int out[kDirections], CAnimationManager* animations,
                                        int convertTo555) {
  if (layerCount < 1 || !keyNames) ErrorBox("No keys to compose");
  // 1-2. The layers' keys; every layer holds n frames, n / 5 a direction.
  std::vector<const TSpriteSetKey*> layers;
  layers.push_back(&CheckedKey(keyNames[0], 0));
  const int n = layers[0]->last - layers[0]->first + 1;
  for (int l = 1; l < layerCount; ++l) layers.push_back(&CheckedKey(keyNames[l], n));
  const int perDirection = n / kDirections;

  // 3. Each direction's box: the union of all layers' parts of that direction.
  TBox boxes[kDirections];
  for (TBox& box : boxes) box = TBox{workWidth_, workHeight_, 0, 0};
  for (const TSpriteSetKey* key : layers) {
    for (int j = 0; j < n; ++j) {
      TSpritePartRecord part = PartIndex(*key, key->first + j);
      CheckPart(*key, key->first + j, part, -1);
      TBox& box = boxes[j / perDirection];
      box.minX = std::min<int>(box.minX, part.x);
      box.minY = std::min<int>(box.minY, part.y);
      box.maxX = std::max<int>(box.maxX, part.x + part.width);
      box.maxY = std::max<int>(box.maxY, part.y + part.height);
    }
  }

  // The frames keep their margins (step 7) in 16 bits.
  for (const TBox& box : boxes) {
    if (workWidth_ - box.minX - box.Width() > INT16_MAX || workHeight_ - box.minY - box.Height() > INT16_MAX)
      ErrorBox("Work area %d x %d is too large for the frame margins of key %s", workWidth_, workHeight_,
               layers[0]->name.c_str());
  }

  // 4-6. Each frame in a zeroed buffer of its direction's box, the layers drawn over each other
  // in order, then encoded; a frame at a time, so only one frame buffer is held.
  std::vector<TRleSpritePtr> sprites;
  std::vector<uint16_t> frame;
  for (int j = 0; j < n; ++j) {
    const TBox& box = boxes[j / perDirection];
    try {
      frame.assign(static_cast<size_t>(box.Width()) * static_cast<size_t>(box.Height()), 0);
    } catch (const std::exception&) {
      ErrorBox("Out of memory composing key %s", layers[0]->name.c_str());
    }
    for (const TSpriteSetKey* key : layers) {
      int record = key->first + j;
      TSpritePartRecord part{};
      int bytes = file_->ReadRecord(record, &part, readBuffer_);
      if (bytes < 0) ErrorBox("Can't read frame part %d of key %s:%d", record, key->name.c_str(), bytes);
      CheckPart(*key, record, part, bytes);
      DrawPart(part, readBuffer_.data(),
               frame.data() + static_cast<size_t>(part.y - box.minY) * box.Width() + (part.x - box.minX),
               static_cast<size_t>(box.Width()), convertTo555);
    }
    sprites.emplace_back(EncodeRleSprite(frame.data(), box.Width(), box.Height()));
    if (!sprites.back()) ErrorBox("Out of memory composing key %s", layers[0]->name.c_str());
  }

  // 7. Stored a direction at a time.
  for (int d = 0; d < kDirections; ++d) {
    const TBox& box = boxes[d];
    std::vector<const TRleSprite*> direction;
    for (int j = d * perDirection; j < (d + 1) * perDirection; ++j) direction.push_back(sprites[j].get());
    std::vector<int> left(perDirection, box.minX), top(perDirection, box.minY);
    std::vector<int> right(perDirection, workWidth_ - box.minX - box.Width());
    std::vector<int> bottom(perDirection, workHeight_ - box.minY - box.Height());
    int id = animations ? animations->WriteAnimation(direction.data(), perDirection, left.data(), top.data(),
                                                     3 + number_, 8 + number_, right.data(), bottom.data())
                        : -1;
    if (id < 0)
      ErrorBox("Can't store the composed frames of key %s in animation list %d:%d",
               layers[0]->name.c_str(), 3 + number_, id);
    out[d] = id;
  }
}

int CCharacterSpriteSet::DrawKeyFrame(int keyIndex, int frame, int direction) {
  if (keyIndex < 0 || keyIndex >= GetKeyCount() || direction < 0 || direction >= kDirections) return 0;
  const TSpriteSetKey& key = keys_[keyIndex];
  int64_t n = int64_t{key.last} - key.first + 1;
  int64_t perDirection = n / kDirections;
  if (frame < 0 || frame >= perDirection) return 0;
  int64_t record = key.first + direction * perDirection + frame;
  if (record < 0 || record >= file_->GetCount()) return 0;
  TSpritePartRecord part{};
  int bytes = file_->ReadRecord(static_cast<int>(record), &part, readBuffer_);
  if (bytes < 0 || !InWorkArea(part) || !HoldsPixels(part, bytes)) return 0;
  // The work area is bounded only by memory.
  try {
    workBuffer_.resize(static_cast<size_t>(workWidth_) * static_cast<size_t>(workHeight_), 0);
  } catch (const std::exception&) {
    return 0;
  }
  DrawPart(part, readBuffer_.data(), workBuffer_.data() + static_cast<size_t>(part.y) * workWidth_ + part.x,
           static_cast<size_t>(workWidth_), 0);
  return 1;
}
