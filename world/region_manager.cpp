// The region manager: drawing new polygons, region queries and the region file.
#include "world/region_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/call_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "platform/files.h"
#include "render/debug_draw.h"
#include "world/map.h"

// Keeps two sets of shapes: the points of the polygon being drawn and the slots of finished
// regions. AddPoint fills the first, ClosePolygon turns it into a slot, and the point queries walk
// the slots through PointInPolygon. Encode and Decode share one layout and must change together;
// Load and Save wrap them in file access. Region parts bypass the slots: they are exported from
// the drawn points and imported into them, while the map handles the cell records.
CRegionManager* gRegions = nullptr;

namespace {

// The quadrant of a vertex around the point: 0 upper right, 1 upper left, 2 lower left,
// 3 lower right, counted counter-clockwise.
int Quadrant(const TRegionVertex& v, double x, double y) {
  // Both tests are strict, so a vertex level with the point counts as lower and one straight above
  // or below it as left; each vertex falls in exactly one quadrant.
  if (v.x > x) return v.y > y ? 0 : 3;
  return v.y > y ? 1 : 2;
}

// A stored coordinate as a screen position: kept inside the int range (not-a-number as 0),
// so a broken file cannot make a conversion undefined.
int ScreenCoordinate(double value, int view) {
  if (!(value == value)) return -view;
  // A limit of 1e9 leaves more than 1.1e9 of a 32-bit int's range for taking off the view.
  if (value > 1e9) value = 1e9;
  if (value < -1e9) value = -1e9;
  return static_cast<int>(value) - view;
}

void QueueLine(int x1, int y1, int x2, int y2, int colour) {
  gGraphicItems.Add(0, TGraphicEntry{0, x1, y1, x2, y2, colour});
}

// Folds only A to Z, independent of the locale; other bytes must match exactly.
bool SameNameIgnoringCase(const std::string& a, const char* b) {
  size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return true;
}

// The stored layout.
constexpr size_t kRegionRecordBytes = 12;
// Three doubles: x, y and a third that Encode writes as 0 and Decode skips.
constexpr size_t kVertexBytes = 24;

void PutI32(std::vector<uint8_t>& out, int32_t value) {
  size_t at = out.size();
  out.resize(at + 4);
  StoreLe32(out.data() + at, static_cast<uint32_t>(value));
}

// Stores the bit pattern, low word first, which is the order TRegionReader::Double puts together
// again.
void PutDouble(std::vector<uint8_t>& out, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutI32(out, static_cast<int32_t>(bits & 0xFFFFFFFFu));
  PutI32(out, static_cast<int32_t>(bits >> 32));
}

// A reader over the bytes that fails, and stays failed, when a field runs past the end.
struct TRegionReader {
  const uint8_t* bytes;
  size_t size;
  size_t at = 0;
  bool failed = false;

  bool Has(size_t count) {
    // Compared with what is left instead of adding to at, so a huge count cannot wrap around. at
    // moves only after this test and therefore never passes size.
    if (failed || count > size - at) failed = true;
    return !failed;
  }
  int32_t I32() {
    // A failed read also gives 0, so the caller has to look at failed before it relies on the
    // value.
    if (!Has(4)) return 0;
    int32_t value = static_cast<int32_t>(LoadLe32(bytes + at));
    at += 4;
    return value;
  }
  double Double() {
    if (!Has(8)) return 0;
    uint64_t bits = uint64_t(LoadLe32(bytes + at)) | uint64_t(LoadLe32(bytes + at + 4)) << 32;
    at += 8;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  void Skip(size_t count) {
    if (Has(count)) at += count;
  }
};

}  // namespace

// Sums the quadrant changes from vertex to vertex. For the square (0,0) (10,0) (10,10) (0,10)
// around (5,5) the quadrants are 2, 3, 0, 1; starting from the last vertex the changes are 1, 1,
// -3 taken as 1, and 1, which add up to 4: inside.
int PointInPolygon(const std::vector<TRegionVertex>& ring, double x, double y) {
  if (ring.empty()) return 1;
  int turns = 0;
  const TRegionVertex* from = &ring.back();
  for (const TRegionVertex& to : ring) {
    int delta = Quadrant(to, x, y) - Quadrant(*from, x, y);
    // Quadrants 0 and 3 are neighbours, so a difference of 3 is really one quarter turn the other
    // way.
    if (delta == 3) {
      delta = -1;
    } else if (delta == -3) {
      delta = 1;
    } else if (delta == 2 || delta == -2) {
      // Two quadrants at once: the side of the point the edge passes decides the sense.
      double crossing = from->x + (y - from->y) * (to.x - from->x) / (to.y - from->y);
      // The difference assumes that the edge passes left of the point; a crossing to the right
      // turns the other way. The division is sound because opposite quadrants lie on different
      // sides of y, so the two y values differ.
      if (crossing > x) delta = -delta;
    }
    turns += delta;
    from = &to;
  }
  return turns == 4 || turns == -4 ? 0 : 1;
}

CRegionManager::CRegionManager() { RecordCall("CRegionManager"); }

void CRegionManager::AddPoint(int x, int y) {
  // The first point after a finished drawing starts from an empty list; after ImportRegionPart,
  // which sets drawing_, new points extend the imported polygon instead.
  if (!drawing_) {
    points_.clear();
    drawing_ = 1;
  }
  if (points_.size() == points_.capacity()) points_.reserve(points_.size() + 128);
  points_.push_back({x, y});
}

int CRegionManager::ClosePolygon() {
  drawing_ = 0;
  if (points_.size() < 2) {
    points_.clear();
    return -1;
  }
  TRegion region;
  region.free = 0;
  for (const TRegionPoint& point : points_)
    region.ring.push_back({double(point.x), double(point.y)});
  points_.clear();
  // Reusing a free slot leaves the indexes of the other regions as they are.
  for (size_t slot = 0; slot < regions_.size(); ++slot) {
    if (!regions_[slot].free) continue;
    region.name = "Region " + std::to_string(slot);
    regions_[slot] = std::move(region);
    return static_cast<int>(slot);
  }
  regions_.push_back(std::move(region));
  regions_.back().name = "Region " + std::to_string(regions_.size());
  return static_cast<int>(regions_.size()) - 1;
}

void CRegionManager::DeleteRegion(int index) {
  if (index < 0 || index >= GetRegionCount()) return;
  // A default TRegion is free and has no ring. The slot stays, so later regions keep their indexes
  // and GetRegionCount still counts it.
  regions_[size_t(index)] = TRegion{};
}

void CRegionManager::RenameRegion(int index, const char* name) {
  if (index < 0 || index >= GetRegionCount() || !name) return;
  regions_[size_t(index)].name = name;
}

int CRegionManager::FindRegionAt(int x, int y) const {
  for (int index = 0; index < GetRegionCount(); ++index)
    if (Contains(index, x, y)) return index;
  return -1;
}

// Turns the result round: PointInPolygon gives 0 for inside, this gives 1.
int CRegionManager::Contains(int index, int x, int y) const {
  const TRegion* region = GetRegion(index);
  if (!region || region->free) return 0;
  return PointInPolygon(region->ring, x, y) == 0 ? 1 : 0;
}

int CRegionManager::FindByName(const char* name) const {
  if (!name) return -1;
  for (int index = 0; index < GetRegionCount(); ++index) {
    const TRegion& region = regions_[size_t(index)];
    if (!region.free && SameNameIgnoringCase(region.name, name)) return index;
  }
  return -1;
}

// The pointer leads into regions_, so a ClosePolygon that adds a slot or a successful Decode can
// leave it dangling.
const TRegion* CRegionManager::GetRegion(int index) const {
  if (index < 0 || index >= GetRegionCount()) return nullptr;
  return &regions_[size_t(index)];
}

void CRegionManager::DrawNewPolygon(int viewX, int viewY) const {
  if (!drawing_ || points_.empty()) return;
  for (size_t i = 0; i < points_.size(); ++i) {
    const TRegionPoint& a = points_[i];
    const TRegionPoint& b = points_[(i + 1) % points_.size()];
    QueueLine(a.x - viewX, a.y - viewY, b.x - viewX, b.y - viewY, 0x7fff);
  }
}

void CRegionManager::DrawRegions(int viewX, int viewY) const {
  for (const TRegion& region : regions_) {
    if (region.free || region.ring.empty()) continue;
    const TRegionVertex* from = &region.ring.back();
    for (const TRegionVertex& to : region.ring) {
      QueueLine(ScreenCoordinate(from->x, viewX), ScreenCoordinate(from->y, viewY),
                ScreenCoordinate(to.x, viewX), ScreenCoordinate(to.y, viewY), 63);
      from = &to;
    }
  }
}

std::vector<uint8_t> CRegionManager::Encode() const {
  std::vector<uint8_t> out;
  PutI32(out, GetRegionCount());
  for (const TRegion& region : regions_) {
    // The record's first two words held the ring and the name in memory; a reader ignores them.
    PutI32(out, 0);
    PutI32(out, 0);
    PutI32(out, region.free);
    // A free slot is just these three words, the smallest record Decode has to allow for.
    if (region.free) continue;
    // Cut to 4095 bytes so that the length with its zero stays within the 4096 Decode accepts.
    std::string name =
        region.name.substr(0, std::min<size_t>(region.name.size(), kMaxRegionNameBytes - 1));
    name.resize(std::strlen(name.c_str()));
    // The length counts the terminating zero but not the spare byte: "Region 0" gives 9, and 10
    // bytes follow.
    PutI32(out, static_cast<int32_t>(name.size() + 1));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);  // the terminating zero
    out.push_back(0);  // the spare byte
    PutI32(out, static_cast<int32_t>(region.ring.size()));
    // Ring order, from the ring's last vertex.
    for (size_t i = 0; i < region.ring.size(); ++i) {
      // A ring A B C is written as C A B. Decode keeps the order it reads, so a save and load
      // moves the starting vertex but leaves the polygon the same.
      const TRegionVertex& v = region.ring[(i + region.ring.size() - 1) % region.ring.size()];
      PutDouble(out, v.x);
      PutDouble(out, v.y);
      PutDouble(out, 0);
    }
  }
  return out;
}

bool CRegionManager::Decode(const uint8_t* bytes, size_t size) {
  TRegionReader in{bytes, size};
  int32_t count = in.I32();
  // Checked before anything is allocated: with 40 bytes in all, 36 remain after the count, so at
  // most 3 regions can be real.
  if (in.failed || count < 0 || size_t(count) > (size - in.at) / kRegionRecordBytes) return false;
  std::vector<TRegion> regions(static_cast<size_t>(count));
  for (TRegion& region : regions) {
    in.Skip(8);
    region.free = in.I32() != 0 ? 1 : 0;
    if (in.failed) return false;
    if (region.free) continue;
    int32_t length = in.I32();
    if (in.failed || length < 1 || length > kMaxRegionNameBytes || !in.Has(size_t(length) + 1))
      return false;
    const char* name = reinterpret_cast<const char*>(bytes + in.at);
    // The name ends at its first zero, or after length bytes when it has none.
    region.name.assign(name, strnlen(name, size_t(length)));
    in.Skip(size_t(length) + 1);
    int32_t vertices = in.I32();
    if (in.failed || vertices < 0 || size_t(vertices) > (size - in.at) / kVertexBytes) return false;
    region.ring.resize(size_t(vertices));
    for (TRegionVertex& v : region.ring) {
      v.x = in.Double();
      v.y = in.Double();
      in.Skip(8);
    }
    if (in.failed) return false;
  }
  // Replaced only once the whole input has been read, so a failure above leaves the old regions in
  // place.
  regions_ = std::move(regions);
  return true;
}

void CRegionManager::Load(const char* fileName) {
  RecordCall("CRegionManager::Load(%s)", fileName);
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(fileName, bytes)) {
    NoticeBox("Can't open %s for reading", fileName);
    return;
  }
  if (!Decode(bytes.data(), bytes.size())) ErrorBox("Error reading regions");
}

void CRegionManager::Save(const char* fileName) const {
  std::vector<uint8_t> bytes = Encode();
  if (!plat::WriteWholeFile(fileName, bytes.data(), bytes.size()))
    NoticeBox("Can't open %s for writing", fileName);
}

// --- region parts

namespace {

constexpr int kPartCellPixels = 64;
constexpr int kPartMapColumns = 512;
constexpr int kPartMapRows = 1024;
// A point read from a part lies at most this far out once its origin is added: the drawing
// takes the view off it in ints.
constexpr int64_t kPartFarthestPoint = 1000000000;

bool ReadWord(FILE* file, int32_t* value) {
  uint8_t bytes[4];
  if (std::fread(bytes, 1, 4, file) != 4) return false;
  *value = static_cast<int32_t>(LoadLe32(bytes));
  return true;
}

void PutWord(std::vector<uint8_t>& bytes, int32_t value) {
  uint8_t word[4];
  StoreLe32(word, static_cast<uint32_t>(value));
  bytes.insert(bytes.end(), word, word + 4);
}

}  // namespace

int CRegionManager::ExportRegionPart(CMap* map, const char* fileName) const {
  if (!map || !fileName || points_.size() < 3) return -1;
  std::vector<TRegionVertex> ring;
  int x0 = points_[0].x, y0 = points_[0].y, x1 = x0, y1 = y0;
  for (const TRegionPoint& p : points_) {
    ring.push_back({double(p.x), double(p.y)});
    // The bounding box limits which cells need testing and gives the part its origin.
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // Clamped to the map, so the cells visited below exist even when points lie outside it.
  const int c0 = std::clamp(x0 / kPartCellPixels, 0, kPartMapColumns - 1);
  const int r0 = std::clamp(y0 / kPartCellPixels, 0, kPartMapRows - 1);
  const int c1 = std::clamp(x1 / kPartCellPixels, 0, kPartMapColumns - 1);
  const int r1 = std::clamp(y1 / kPartCellPixels, 0, kPartMapRows - 1);
  std::vector<std::pair<int, int>> cells;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c)
      if (PointInPolygon(ring, c * kPartCellPixels + 32.0, r * kPartCellPixels + 32.0) == 0)
        cells.push_back({c, r});
  plat::SafeFileWriter writer(fileName);
  if (!writer.File()) return -1;
  std::vector<uint8_t> head;
  PutWord(head, static_cast<int32_t>(points_.size()));
  for (const TRegionPoint& p : points_) {
    // Relative to the origin cell: with c0 = 2, x = 130 is stored as 2, and an import at column 10
    // makes it 642.
    PutWord(head, p.x - c0 * kPartCellPixels);
    PutWord(head, p.y - r0 * kPartCellPixels);
  }
  PutWord(head, static_cast<int32_t>(cells.size()));
  writer.Write(head.data(), head.size());
  for (const auto& [c, r] : cells) map->WriteMapTileToDiskFile(writer.File(), c, r, c0, r0);
  return writer.Commit() ? static_cast<int>(cells.size()) : -1;
}

int CRegionManager::ImportRegionPart(CMap* map, const char* fileName, int column, int row) {
  if (!map || !fileName) return -1;
  FILE* file = plat::OpenFile(fileName, "rb");
  if (!file) {
    NoticeBox("Error reading region part");
    return -1;
  }
  const long size = plat::FileSize(file);
  int32_t count = 0;
  std::vector<TRegionPoint> points;
  // Each point takes 8 bytes, which bounds the count by the file's size.
  bool good = ReadWord(file, &count) && count >= 0 && count <= size / 8;
  for (int32_t i = 0; good && i < count; ++i) {
    int32_t x = 0, y = 0;
    good = ReadWord(file, &x) && ReadWord(file, &y);
    // Worked out in 64 bits, since a stored word plus the origin may not fit an int before the
    // range test.
    const int64_t px = int64_t{x} + int64_t{column} * kPartCellPixels;
    const int64_t py = int64_t{y} + int64_t{row} * kPartCellPixels;
    good = good && std::max(std::abs(px), std::abs(py)) <= kPartFarthestPoint;
    if (good) points.push_back({static_cast<int>(px), static_cast<int>(py)});
  }
  int32_t cells = 0;
  good = good && ReadWord(file, &cells) && cells >= 0;
  int read = 0;
  for (; good && read < cells; ++read) good = map->ReadMapTileFromDiskFile(file, column, row);
  std::fclose(file);
  if (!good) {
    NoticeBox("Error reading region part");
    return -1;
  }
  // Reached only when the whole part was read; a polygon being drawn until now is replaced.
  points_ = std::move(points);
  drawing_ = 1;
  return read;
}
