// CRegionManager: the named polygons of the world, the polygon the editor is drawing, the
// point-in-region tests and the region file "region.000".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMap;

struct TRegionPoint {
  int32_t x;
  int32_t y;
};

struct TRegionVertex {
  double x;
  double y;
};

// A region: its ring of vertices in cyclic order (the last one leads back to the first), its
// name, and whether its slot is unused.
struct TRegion {
  std::vector<TRegionVertex> ring;
  std::string name;
  int free = 1;
};

// 0 when (x, y) lies inside the ring, 1 outside: the signed quarter turns of the ring's
// edges around the point add up to 4 or -4 inside.
int PointInPolygon(const std::vector<TRegionVertex>& ring, double x, double y);

// The longest region name a file may hold.
constexpr int kMaxRegionNameBytes = 4096;

class CRegionManager {
 public:
  CRegionManager();
  virtual ~CRegionManager() = default;

  // Appends a point to the polygon being drawn, starting one when none is under way.
  void AddPoint(int x, int y);
  // Ends the drawing. With two points or more they become a region, in the first free slot
  // or a new one, named "Region <slot>". -> its index, or -1 (nothing kept).
  int ClosePolygon();
  bool IsDrawing() const { return drawing_ != 0; }
  const std::vector<TRegionPoint>& NewPolygon() const { return points_; }

  void DeleteRegion(int index);
  void RenameRegion(int index, const char* name);
  // The first used region (lowest index) holding the point, -1 when none.
  int FindRegionAt(int x, int y) const;
  // 1 when the point lies in the used region `index`.
  int Contains(int index, int x, int y) const;
  // The first used region of that name, ignoring letter case; -1 when none.
  int FindByName(const char* name) const;

  int GetRegionCount() const { return static_cast<int>(regions_.size()); }
  // The region in slot `index` (used or free), null outside the slots.
  const TRegion* GetRegion(int index) const;

  // Debug lines, relative to the view: the polygon being drawn, closed back to its first
  // point, and every used region's edges.
  void DrawNewPolygon(int viewX, int viewY) const;
  void DrawRegions(int viewX, int viewY) const;

  // The region file. A file that cannot be read is a notice and keeps the regions; a short
  // or broken file ends the program ("Error reading regions").
  void Load(const char* fileName);
  // A file that cannot be written is a notice; the previous file stays whole.
  void Save(const char* fileName) const;

  // The stored form of the regions, and its reader: false when the bytes break the layout
  // (the regions are then unchanged).
  std::vector<uint8_t> Encode() const;
  bool Decode(const uint8_t* bytes, size_t size);

  // A "region part": the polygon being drawn and the map cells whose middles it holds, for
  // carrying a stretch of the world from one place to another. The file: i32 point count P, P
  // points (i32 x, y) relative to the part's origin (the first cell of the polygon's bounding
  // box), i32 cell count, then the map's region-part cell records. -> the cells written, -1
  // without a polygon of three points or when the file cannot be written.
  int ExportRegionPart(CMap* map, const char* fileName) const;
  // Reads a part back with its origin at (column, row): the points become the polygon being
  // drawn and the cells are stored with new attribute records. A part that is short or broken
  // is the notice "Error reading region part"; the cells before the fault stay stored and
  // the polygon is left as it was. -> the cells read, -1 on a fault.
  int ImportRegionPart(CMap* map, const char* fileName, int column, int row);

 private:
  std::vector<TRegionPoint> points_;  // the polygon being drawn
  int drawing_ = 0;
  std::vector<TRegion> regions_;
};

// The game's regions, made by the loading sequence (null until then).
extern CRegionManager* gRegions;
