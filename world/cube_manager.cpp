// The collision cubes: template lists read from "<prefix>.<n>", the live-cube pool, and the
// footprint overlap, point and drawing-order tests.
#include "world/cube_manager.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "core/image_manager.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/files.h"

// Keeps box templates for each picture list and live copies of them in one pool that callers
// address by index. The constructor loads the lists and sizes the pool; NewCube copies a template
// into an entry, MoveCube positions it and reports the first cube it meets, FreeCube gives the
// entry back. The overlap, point and segment tests share the helpers below, which turn a placed
// cube into corners or bounds and count contact as meeting. Indices stay good for the life of a
// cube, but pointers from GetCube last only until the pool grows.
CCubeManager* gCubeManager = nullptr;

namespace {

struct TPoint {
  int32_t x, y;
};

// The footprint's corners in order: back left, back right, front right, front left.
struct TFootprint {
  TPoint c[4];
};

// The corners follow the outline, so edge i runs from c[i] to c[(i + 1) % 4]. A cube at (100, 50)
// with length 64 and depth 40 gives (100, 50), (164, 50), (144, 70), (80, 70): the front edge
// slides left by as much as it drops.
TFootprint FootprintOf(const TLiveCube& live, int withHeight) {
  const TCube& k = live.cube;
  int32_t x = live.placedX, y = live.placedY - (withHeight ? k.height : 0);
  int32_t half = k.depth / 2;
  return {{{x, y}, {x + k.length, y}, {x + k.length - half, y + half}, {x - half, y + half}}};
}

// Cross products reach past 32 bits for far-apart 16-bit positions.
int64_t Cross(TPoint from, TPoint to, TPoint p) {
  return static_cast<int64_t>(to.x - from.x) * (p.y - from.y) -
         static_cast<int64_t>(to.y - from.y) * (p.x - from.x);
}

bool StrictlySameSide(int64_t a, int64_t b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

bool RangesMeet(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
  return std::max(std::min(a0, a1), std::min(b0, b1)) <=
         std::min(std::max(a0, a1), std::max(b0, b1));
}

// Two segments cross when their bounding ranges meet and neither has both ends of the other
// strictly on one side of its line: touching counts.
bool SegmentsCross(TPoint p0, TPoint p1, TPoint q0, TPoint q1) {
  // Segments on one line give four zero cross products and would pass both side tests however far
  // apart they lie; this range check is what rejects them.
  if (!RangesMeet(p0.x, p1.x, q0.x, q1.x) || !RangesMeet(p0.y, p1.y, q0.y, q1.y)) return false;
  if (StrictlySameSide(Cross(p0, p1, q0), Cross(p0, p1, q1))) return false;
  return !StrictlySameSide(Cross(q0, q1, p0), Cross(q0, q1, p1));
}

bool Contains(const TFootprint& f, int32_t x, int32_t y) {
  // x from the front-left corner to the back-right one, y from the back edge to the front.
  if (x < f.c[3].x || x > f.c[1].x || y < f.c[0].y || y > f.c[3].y) return false;
  TPoint p{x, y};
  // Both slanted sides run back to front, so a point between them gets opposite signs. With
  // corners (0, 0), (100, 0), (80, 20), (-20, 20), the point (50, 10) gives -1200 and 800 and is
  // inside; (-15, 5) passes the range test but gives 200 and 2200 and is outside.
  return !StrictlySameSide(Cross(f.c[0], f.c[3], p), Cross(f.c[1], f.c[2], p));
}

// The footprint's x and y ranges, from the leftmost to the rightmost corner and from the
// top to the bottom one. The corners lie at x + {0, length} + {0, -depth / 2} and
// y + {0, depth / 2}, so the ranges come without building the corners.
struct TRanges {
  int32_t x0, x1, y0, y1;
};

TRanges RangesOf(const TLiveCube& live, int withHeight) {
  const TCube& k = live.cube;
  const int32_t x = live.placedX, y = live.placedY - (withHeight ? k.height : 0);
  const int32_t half = k.depth / 2, length = k.length;
  return {x + std::min(0, length) + std::min(0, -half),
          x + std::max(0, length) + std::max(0, -half), y + std::min(0, half),
          y + std::max(0, half)};
}

// The comparisons are strict, so ranges that share one value are not apart; otherwise this
// shortcut would drop touching pairs that FootprintsCross reports.
bool RangesApart(const TRanges& a, const TRanges& b) {
  return a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0;
}

bool FootprintsCross(const TFootprint& fa, const TFootprint& fb) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (SegmentsCross(fa.c[i], fa.c[(i + 1) % 4], fb.c[j], fb.c[(j + 1) % 4])) return true;
  // With no edges crossing, one footprint can still lie wholly inside the other; a corner of the
  // inner one shows it, so both ways round are tried.
  for (const TPoint& p : fa.c)
    if (Contains(fb, p.x, p.y)) return true;
  for (const TPoint& p : fb.c)
    if (Contains(fa, p.x, p.y)) return true;
  return false;
}

}  // namespace

void EncodeCube(const TCube& cube, uint8_t* bytes) {
  const int16_t fields[7] = {cube.x,      cube.y,     cube.z,       cube.length,
                             cube.height, cube.depth, cube.wallMode};
  for (int i = 0; i < 7; ++i) StoreLe16(bytes + 2 * i, static_cast<uint16_t>(fields[i]));
  bytes[14] = cube.flags;
  bytes[15] = cube.spare;
}

TCube DecodeCube(const uint8_t* bytes) {
  auto field = [bytes](int i) { return static_cast<int16_t>(LoadLe16(bytes + 2 * i)); };
  return TCube{field(0), field(1), field(2),  field(3), field(4),
               field(5), field(6), bytes[14], bytes[15]};
}

bool ReadCubeList(const uint8_t* bytes, size_t size, std::vector<TCube>* out) {
  if (size % kCubeTemplateBytes != 0) return false;
  out->resize(size / kCubeTemplateBytes);
  for (size_t i = 0; i < out->size(); ++i) (*out)[i] = DecodeCube(bytes + i * kCubeTemplateBytes);
  return true;
}

int CubesOverlap(const TLiveCube& a, const TLiveCube& b, int withHeight) {
  if (RangesApart(RangesOf(a, withHeight), RangesOf(b, withHeight))) return 0;
  return FootprintsCross(FootprintOf(a, withHeight), FootprintOf(b, withHeight)) ? 1 : 0;
}

int CubeContainsPoint(const TLiveCube& cube, int withHeight, int x, int y) {
  return Contains(FootprintOf(cube, withHeight), x, y) ? 1 : 0;
}

int CompareCubeDepth(const TLiveCube& a, const TLiveCube& b) {
  const TCube& ka = a.cube;
  const TCube& kb = b.cube;
  // Height decides first: a box that ends below b's base is drawn before it, one that starts at or
  // above b's top after it. Only the rest go on to the ground tests.
  if (ka.z + ka.height < kb.z) return 0;
  if (ka.z >= kb.z + kb.height) return 1;
  // In a comparison whose right-hand cube lies at placed y 0, both sides go by placed x
  // alone: the y terms drop out.
  auto y = [](const TLiveCube& c, const TLiveCube& rightHand) {
    return rightHand.placedY == 0 ? 0 : static_cast<int>(c.placedY);
  };
  // x + y is constant along a slanted side, so these sums compare left and right without the
  // shear.
  auto sum = [&](const TLiveCube& c, const TLiveCube& rightHand) {
    return c.placedX + y(c, rightHand);
  };
  if (sum(a, b) >= sum(b, b) && y(a, b) >= y(b, b)) return 1;
  // For example, take a at (0, 64) and b at (0, 96), both 64 long and deep at the same height. The
  // sums 64 and 96 fail the test above; 64 < 96 + 64, and b's front edge at 96 + 32 = 128 is past
  // a's back edge at 64, so a is drawn first.
  if (sum(a, b) < sum(b, b) + kb.length) {
    if (y(b, a) + kb.depth / 2 >= y(a, a)) return 0;
    return sum(b, a) >= sum(a, a) + ka.length ? -1 : 1;
  }
  return y(a, b) + ka.depth / 2 < y(b, b) ? -1 : 1;
}

CCubeManager::CCubeManager(const char* prefix, int listCount, CImageManager* images,
                           uint32_t inMemoryMask, uint32_t skipMask)
    : prefix_(prefix ? prefix : ""),
      inMemoryMask_(inMemoryMask),
      skipMask_(skipMask),
      images_(images) {
  lists_.resize(std::max(listCount, 0));
  size_t templates = 0;
  for (int n = 0; n < static_cast<int>(lists_.size()); ++n) {
    LoadList(n, images_ ? images_->GetPictureCount(n) : 0);
    templates += lists_[n].templates.size();
  }
  pool_.resize(templates, TLiveCube{});
}

CCubeManager::~CCubeManager() = default;

void CCubeManager::LoadList(int n, int pictures) {
  TList& list = lists_[n];
  // Shifting a 32-bit mask by 32 or more is undefined, so lists from 32 on count as being in
  // neither mask.
  auto bit = [n](uint32_t mask) { return n < 32 && (mask >> n & 1u); };
  list.skipped = bit(skipMask_);
  list.inMemory = bit(inMemoryMask_);
  if (list.skipped || list.inMemory) return;
  const std::string name = prefix_ + "." + std::to_string(n);
  pictures = std::max(pictures, 0);
  std::vector<uint8_t> bytes;
  if (!plat::FileExists(name)) {
    bytes.assign(static_cast<size_t>(pictures) * kCubeTemplateBytes, 0);
    plat::WriteWholeFile(name, bytes.data(), bytes.size());
  }
  if (!plat::ReadWholeFile(name, bytes)) ErrorBox("Error opening cube list %d", n);
  // The length has to be whole before the padding below, or the added zeroes would complete a
  // broken template.
  if (!ReadCubeList(bytes.data(), bytes.size(), &list.templates))
    ErrorBox("Cube list %s is damaged: %zu bytes is not a whole number of %d-byte cubes",
             name.c_str(), bytes.size(), kCubeTemplateBytes);
  if (bytes.size() < static_cast<size_t>(pictures) * kCubeTemplateBytes) {
    // Every picture has a cube: the list is padded on disk with zeroed templates.
    bytes.resize(static_cast<size_t>(pictures) * kCubeTemplateBytes, 0);
    if (!plat::WriteWholeFile(name, bytes.data(), bytes.size()))
      ErrorBox("Error writing cube list %d (%s)", n, name.c_str());
  }
  // Decoded again because padding may have lengthened the bytes: 3 stored templates for 5 pictures
  // grow from 48 to 80 bytes.
  ReadCubeList(bytes.data(), bytes.size(), &list.templates);
}

int CCubeManager::AddTemplate(const TCube* cube, int list) {
  if (!cube || list < 0 || list >= static_cast<int>(lists_.size()) || !lists_[list].inMemory ||
      lists_[list].skipped)
    return -1;
  // Growth may move the templates, so a pointer from GetTemplate must not be kept across an
  // addition to the same list.
  lists_[list].templates.push_back(*cube);
  return static_cast<int>(lists_[list].templates.size()) - 1;
}

const TCube* CCubeManager::GetTemplate(int list, int index) const {
  if (list < 0 || list >= static_cast<int>(lists_.size())) return nullptr;
  const std::vector<TCube>& templates = lists_[list].templates;
  return index >= 0 && index < static_cast<int>(templates.size()) ? &templates[index] : nullptr;
}

int CCubeManager::GetTemplateCount(int list) const {
  return list >= 0 && list < static_cast<int>(lists_.size())
             ? static_cast<int>(lists_[list].templates.size())
             : 0;
}

// No entry below firstFree_ is free, which lets the search start there. Each path out of here
// moves the hint past the entry it hands out, and FreeCube lowers it again.
int CCubeManager::NewCube(int index, int list) {
  TLiveCube made{};
  if (const TCube* model = GetTemplate(list, index))
    made.cube = *model;
  else
    DebugLog("No cube template %d in cube list %d: the cube is an empty box", index, list);
  const int size = GetPoolSize();
  for (int i = std::max(firstFree_, 0); i < size; ++i) {
    if (pool_[i].cube.flags & kCubeUsed) continue;
    pool_[i] = made;
    pool_[i].cube.flags = kCubeUsed | kCubeNotPlaced;
    firstFree_ = i + 1;
    while (firstFree_ < size && (pool_[firstFree_].cube.flags & kCubeUsed)) ++firstFree_;
    return i;
  }
  // With 100 entries all in use the pool grows to 356, the new cube gets index 100 and the hint
  // becomes 101.
  pool_.resize(static_cast<size_t>(size) + kGrowthStep, TLiveCube{});
  pool_[size] = made;
  pool_[size].cube.flags = kCubeUsed;
  firstFree_ = size + 1;
  return size;
}

// The box and position stay in the entry until it is reused. Without lowering the hint, NewCube
// would pass over an entry freed below it.
void CCubeManager::FreeCube(int cube) {
  TLiveCube* live = GetCube(cube);
  if (!live) return;
  live->cube.flags = 0;
  live->cube.spare = 0;
  if (cube < firstFree_) firstFree_ = cube;
}

TLiveCube* CCubeManager::GetCube(int cube) {
  return cube >= 0 && cube < GetPoolSize() ? &pool_[cube] : nullptr;
}

const TLiveCube* CCubeManager::GetCube(int cube) const {
  return cube >= 0 && cube < GetPoolSize() ? &pool_[cube] : nullptr;
}

// The position is stored before the search and stays when another cube is hit, so a caller that
// refuses the move has to move the cube back itself.
int CCubeManager::MoveCube(int cube, int x, int y, int z) {
  TLiveCube* moved = GetCube(cube);
  if (!moved) return -1;
  moved->placedX = static_cast<int16_t>(x);
  moved->placedY = static_cast<int16_t>(y);
  moved->placedZ = static_cast<int16_t>(z);
  // The height range comes from the cube's base z; placedZ has no part in the search. Heights that
  // just touch, such as 0..64 and 64..128, count as meeting.
  const int32_t bottom = moved->cube.z, top = moved->cube.z + moved->cube.height;
  const TRanges ranges = RangesOf(*moved, 0);
  const TFootprint footprint = FootprintOf(*moved, 0);
  const int size = GetPoolSize();
  for (int i = 0; i < size; ++i) {
    const TLiveCube& other = pool_[i];
    if ((other.cube.flags & (kCubeUsed | kCubeNotPlaced)) != kCubeUsed || i == cube) continue;
    if (other.cube.z > top || other.cube.z + other.cube.height < bottom) continue;
    if (RangesApart(ranges, RangesOf(other, 0))) continue;
    if (FootprintsCross(footprint, FootprintOf(other, 0))) return i;
  }
  return -1;
}

int CCubeManager::Overlap(int a, int b, int withHeight) const {
  const TLiveCube* ca = GetCube(a);
  const TLiveCube* cb = GetCube(b);
  return ca && cb ? CubesOverlap(*ca, *cb, withHeight) : 0;
}

int CCubeManager::ContainsPoint(int cube, int withHeight, int x, int y) const {
  const TLiveCube* live = GetCube(cube);
  return live ? CubeContainsPoint(*live, withHeight, x, y) : 0;
}

int CCubeManager::CompareDepth(int a, int b) const {
  const TLiveCube* ca = GetCube(a);
  const TLiveCube* cb = GetCube(b);
  return ca && cb ? CompareCubeDepth(*ca, *cb) : -1;
}

int SegmentCrossesCube(const TLiveCube& cube, int x1, int y1, int x2, int y2) {
  const TFootprint f = FootprintOf(cube, 0);
  const TPoint a{x1, y1}, b{x2, y2};
  for (int i = 0; i < 4; ++i)
    if (SegmentsCross(a, b, f.c[i], f.c[(i + 1) % 4])) return 1;
  // Crossing no edge, the segment is wholly inside or wholly outside.
  return Contains(f, x1, y1) ? 1 : 0;
}

int CCubeManager::SegmentHitsCubes(int x1, int y1, int x2, int y2, int skipA, int skipB,
                                   int wallMask) const {
  for (size_t i = 0; i < pool_.size(); ++i) {
    const TLiveCube& live = pool_[i];
    const int index = static_cast<int>(i);
    if (index == skipA || index == skipB) continue;
    if (!(live.cube.flags & kCubeUsed) || (live.cube.flags & kCubeNotPlaced)) continue;
    // Wall mode 0 shares no bit with any mask, so those cubes are always tested; a mask of 3
    // passes over modes 1 and 2.
    if (live.cube.wallMode & wallMask) continue;
    if (SegmentCrossesCube(live, x1, y1, x2, y2)) return index;
  }
  return -1;
}
