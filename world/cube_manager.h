// CCubeManager: the collision cube template lists (one template per picture of each picture
// list) and the pool of live cubes, with the overlap, containment and drawing-order tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CImageManager;

// A cube template, 16 bytes as stored: a box whose ground footprint is sheared like the
// isometric grid, placed relative to its owner's position.
struct TCube {
  int16_t x;  // footprint offset from the owner's position
  int16_t y;
  int16_t z;       // base height (bottom of the box)
  int16_t length;  // extent along x
  int16_t height;
  int16_t depth;     // extent along the sheared axis
  int16_t wallMode;  // 0 left wall, 1 floor, 2 back wall
  uint8_t flags;     // kCubeUsed, kCubeNotPlaced, kCubeCharacter, kCubeLookThrough
  uint8_t spare;
};
static_assert(sizeof(TCube) == 16, "the stored cube template");
constexpr int kCubeTemplateBytes = sizeof(TCube);

enum : uint8_t {
  kCubeUsed = 0x01,
  kCubeNotPlaced = 0x02,  // skipped by collision searches until placed (left out)
  kCubeCharacter = 0x04,  // a character's cube
  kCubeLookThrough = 0x08,
};

// The stored template, field by field (little-endian).
void EncodeCube(const TCube& cube, uint8_t* bytes);
TCube DecodeCube(const uint8_t* bytes);
// The templates of a cube list file's bytes; false, `out` untouched, when the length is not
// a whole number of templates.
bool ReadCubeList(const uint8_t* bytes, size_t size, std::vector<TCube>* out);

// A live cube: a template placed at a position. Placed at (X, Y), its footprint is the
// parallelogram (X, Y), (X + length, Y), (X + length - depth / 2, Y + depth / 2),
// (X - depth / 2, Y + depth / 2); the box spans base z .. base z + height. "With height" the
// footprint is taken shifted up by the height, as the box's top face shows on the screen.
struct TLiveCube {
  TCube cube;
  int16_t placedX;
  int16_t placedY;
  int16_t placedZ;
};
static_assert(sizeof(TLiveCube) == 22, "a live cube");

// The geometric tests on two placed cubes, for callers that hold cubes of their own.
int CubesOverlap(const TLiveCube& a, const TLiveCube& b, int withHeight);
int CubeContainsPoint(const TLiveCube& cube, int withHeight, int x, int y);
// The drawing order of two placed cubes: 0 draws a first (behind), 1 draws a after b, -1
// leaves the sorter's own order.
int CompareCubeDepth(const TLiveCube& a, const TLiveCube& b);
// 1 when the segment crosses the cube's footprint (without height) or lies inside it.
int SegmentCrossesCube(const TLiveCube& cube, int x1, int y1, int x2, int y2);

class CCubeManager {
 public:
  static constexpr int kGrowthStep = 256;

  // The lists "<prefix>.<n>", one per picture list of the image manager, for n below the
  // list count; lists in the in-memory mask are filled at run time, lists in the skip mask
  // have no templates. A list file that is missing is created with one zeroed template per
  // picture, one shorter than its picture list is padded on disk; one that cannot be made
  // or read ends the program.
  CCubeManager(const char* prefix, int listCount, CImageManager* images, uint32_t inMemoryMask,
               uint32_t skipMask);
  virtual ~CCubeManager();
  CCubeManager(const CCubeManager&) = delete;
  CCubeManager& operator=(const CCubeManager&) = delete;

  // Appends a template to an in-memory list. -> its index; -1 for any other list.
  int AddTemplate(const TCube* cube, int list);
  // Template `index` of the list, null when there is none.
  const TCube* GetTemplate(int list, int index) const;
  int GetTemplateCount(int list) const;

  // A live cube from template `index` of the list: the first free pool entry from the hint
  // on, flags kCubeUsed | kCubeNotPlaced; when none is free the pool grows and the first new
  // entry gets flags kCubeUsed alone. A template that does not exist gives a zeroed box (and
  // a line in the debug log). -> the live cube's index.
  int NewCube(int index, int list);
  void FreeCube(int cube);
  // The live cube, null for an index outside the pool.
  TLiveCube* GetCube(int cube);
  const TLiveCube* GetCube(int cube) const;
  int GetPoolSize() const { return static_cast<int>(pool_.size()); }
  int GetFirstFreeHint() const { return firstFree_; }

  // Places the cube; -> the first other used, placed cube whose height range meets its own
  // and whose footprint overlaps it, or -1.
  int MoveCube(int cube, int x, int y, int z);
  // 1 when the two live cubes' footprints intersect (touching counts), else 0; 0 when
  // either is not a live cube.
  int Overlap(int a, int b, int withHeight) const;
  int ContainsPoint(int cube, int withHeight, int x, int y) const;
  // As CompareCubeDepth; -1 when either is not a live cube.
  int CompareDepth(int a, int b) const;

  // Whether the segment from (x1, y1) to (x2, y2) crosses (touching counts) or lies inside the
  // footprint of a used, placed cube other than the two given ones (-1: none) and than those
  // whose wall mode has a bit of the mask. -> the first such cube in pool order, or -1.
  int SegmentHitsCubes(int x1, int y1, int x2, int y2, int skipA, int skipB,
                       int wallMask) const;

 private:
  struct TList {
    bool inMemory = false;
    bool skipped = true;
    std::vector<TCube> templates;
  };

  void LoadList(int n, int pictures);

  std::vector<TLiveCube> pool_;
  std::vector<TList> lists_;
  std::string prefix_;
  int firstFree_ = 0;
  uint32_t inMemoryMask_;
  uint32_t skipMask_;
  CImageManager* images_;
};

// The game's collision cubes, made by the loading sequence (null until then).
extern CCubeManager* gCubeManager;
