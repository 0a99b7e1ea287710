// CCharacterSpriteSet: characters' layered body parts as keyed runs of raw frame parts, and
// their composition into five-direction animations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/indexed_file.h"

class CAnimationManager;
class CCubeManager;

// The stored index record of a frame part, 40 bytes, the data offset first. Its data is
// width x height 16-bit pixels, rows top first, 0 transparent.
struct TSpritePartRecord {
  int32_t offset;
  int32_t unused4;
  int16_t x;  // place of the part in the character's work area
  int16_t y;
  uint16_t width;
  uint16_t height;
  uint8_t unused16[24];
};
static_assert(sizeof(TSpritePartRecord) == 40, "the stored frame part record");
constexpr int kSpritePartRecordBytes = sizeof(TSpritePartRecord);

// A key: a name and its records first .. last, five equal runs, one per direction.
struct TSpriteSetKey {
  int32_t first;
  int32_t last;
  std::string name;
};

// Set k composes into animation list 3 + k with its pictures in picture list 8 + k (the game
// has one set, k = 0). Bad data (a missing key, a first layer that is not five equal runs, a
// later layer with fewer records than the first, parts that lie outside the work area or do
// not fit their records, a work area whose margins no frame can hold) ends the program with
// a box.
class CCharacterSpriteSet {
 public:
  static constexpr int kDirections = 5;
  static constexpr int kDefaultWorkSide = 320;

  // Opens the record pair ("rb"; a pair that does not open ends the program with
  // "Error opening file pair(<data>,<index>):<code>") and registers the composed frames'
  // collision cube in cube list 8 + k.
  CCharacterSpriteSet(const char* dataFile, const char* indexFile, CCubeManager* cubes, int number);
  CCharacterSpriteSet(const CCharacterSpriteSet&) = delete;
  CCharacterSpriteSet& operator=(const CCharacterSpriteSet&) = delete;
  virtual ~CCharacterSpriteSet();

  // Reads the key lines "name,first,last" and "Max size width,height" (any positive size) of
  // a text file; other lines are ignored. -> 1, or 0 when the file does not open.
  int ReadKeyFile(const char* name);
  // Index of the first key with that name, -1 when none.
  int FindKey(const char* name) const;
  // Draws the keys' frames over each other (later layers on top) and stores them as five new
  // animations, one per direction, whose ids go to out. With the convert flag the RGB565
  // pixels are stored as RGB555.
  void ComposeFrames(const char* const* keys, int layerCount, int out[kDirections],
                     CAnimationManager* animations, int convertTo555);
  // Draws one frame of one direction of a key over the work buffer at its place. -> 1, or 0
  // when the key, frame or direction does not exist, the part does not fit or the work
  // buffer cannot be had.
  int DrawKeyFrame(int key, int frame, int direction);

  int GetKeyCount() const { return static_cast<int>(keys_.size()); }
  const TSpriteSetKey& GetKey(int i) const { return keys_[i]; }
  int GetWorkWidth() const { return workWidth_; }
  int GetWorkHeight() const { return workHeight_; }
  int GetCubeTemplate() const { return cubeTemplate_; }
  int GetNumber() const { return number_; }
  // The work area's pixels (work width x height; empty until first used).
  const std::vector<uint16_t>& GetWorkBuffer() const { return workBuffer_; }

 private:
  struct TBox {
    int minX, minY, maxX, maxY;
    int Width() const { return maxX - minX + 1; }
    int Height() const { return maxY - minY + 1; }
  };

  const TSpriteSetKey& CheckedKey(const char* name, int records) const;
  TSpritePartRecord PartIndex(const TSpriteSetKey& key, int record) const;
  bool InWorkArea(const TSpritePartRecord& part) const;
  void CheckPart(const TSpriteSetKey& key, int record, const TSpritePartRecord& part, int bytes) const;

  std::unique_ptr<TIndexedFile> file_;
  std::vector<TSpriteSetKey> keys_;
  int workWidth_ = kDefaultWorkSide;
  int workHeight_ = kDefaultWorkSide;
  int cubeTemplate_ = -1;
  std::vector<uint16_t> workBuffer_;
  int number_;
  std::vector<uint8_t> readBuffer_;
};
