// The light mesh: lattice points taken from the screen to the picture's plane, lit by the light
// manager or misted by the light grid, dimmed by the fog, seams copied from the neighbours.
#include "render/light_mesh.h"

#include "render/debug_draw.h"
#include "render/fog_map.h"
#include "render/light_grid.h"
#include "render/light_manager.h"

namespace {

// Fills a lattice of samples for one picture. ComputeLights and ComputeMist each hand Walk two
// callbacks, one to compute a sample from its point in space and one that hears of samples copied
// from a neighbour. Walk asks RowStart for a row's first point and column step, then adds the step
// from column to column. Both results overwrite samples_, so the mesh holds either light or mist
// at a time.
constexpr float kFogDimLimit = 0.95f;
constexpr TLightSample kFullLight = {63, 63, 63, 0};

// Adding 0.5 before the cut rounds to the nearest level: 63 at visibility 0.5 gives 31.5 + 0.5 =
// 32.
int16_t Dim(int16_t level, float visibility) {
  return static_cast<int16_t>(static_cast<float>(level) * visibility + 0.5f);
}

}  // namespace

// The points reach the far edge or beyond it: width 64 gives 3 columns (0, 32, 64), width 65 gives
// 4. columns_ and rows_ are declared before the vectors sized from them, and must stay so.
CLightMesh::CLightMesh(int width, int height, CLightManager* lights, CLightGrid* grid, CFogMap* fog)
    : columns_((width - 1) / 32 + 2),
      rows_((height - 1) / 32 + 2),
      samples_(columns_ * rows_),
      previous_(columns_ * rows_),
      height_(height),
      lights_(lights),
      grid_(grid),
      fog_(fog) {}

// Inverts the projection in which a point is drawn at cx + X + Z / 2 across and cy - Y - Z / 2
// down. The kind fixes one coordinate or, for mist, a ground position, and the rest follow from
// the screen position.
CLightMesh::TRowWalk CLightMesh::RowStart(int x, int y, int kind, int plane, int flags,
                                          int row) const {
  const int cx = gViewCentreX, cy = gViewCentreY, b = plane, i = row;
  // Moves to the far edge of the lattice, not of the picture: 4 columns start at x + 96 even when
  // the picture is 65 wide.
  if (flags & kMeshFromRight) x += 32 * (columns_ - 1);
  if (flags & kMeshFromBottom) y += 32 * (rows_ - 1);
  // Rows run down the screen, or up from the bottom edge; columns right, or left from the
  // right edge.
  const int g = (flags & kMeshFromBottom) ? 32 : -32;
  const int across = (flags & kMeshFromRight) ? -32 : 32;
  TRowWalk walk;
  switch (kind) {
    case kSurfacePlaneX: {
      const int h = x - cx - b;
      walk.point = {b, cy + g * i - y - h, 2 * h};
      walk.step = {0, -across, 2 * across};
      break;
    }
    case kSurfaceGround: {
      // With cy 300, y 100, b 0 and row 0, h is 200 and Z is 400; drawing that point again gives
      // 300 - 0 - 200 = 100, the y it came from.
      const int h = cy + g * i - b - y;
      walk.point = {x - cx - h, b, 2 * h};
      walk.step = {across, 0, 0};
      break;
    }
    case kSurfaceMist: {
      // Mist rows lie 16 apart on the ground instead of 32, with the bottom row kept in place: 3
      // rows land 32, 48 and 64 below the top of the picture. Both branches give the same set of
      // positions, in opposite order. The plane is not used.
      const int h = (flags & kMeshFromBottom) ? cy + 32 * i - y - 16 * i
                                              : cy - 32 * i - y - ((rows_ - i) * 32 - 32) / 2;
      walk.point = {x - cx - h, 0, 2 * h};
      walk.step = {across, 0, 0};
      break;
    }
    default:  // kSurfaceUpright
      walk.point = {x - cx - b / 2, cy + g * i - b / 2 - y, b};
      walk.step = {across, 0, 0};
      break;
  }
  return walk;
}

// Multiplying the step gives the same points that Walk reaches by adding, since all of it is
// integer arithmetic.
TLightPoint CLightMesh::LatticePoint(int x, int y, int kind, int plane, int flags, int column,
                                     int row) const {
  TRowWalk walk = RowStart(x, y, kind, plane, flags, row);
  return {walk.point.x + column * walk.step.x, walk.point.y + column * walk.step.y,
          walk.point.z + column * walk.step.z};
}

float CLightMesh::FogAt(const TLightPoint& point) const {
  // Without a fog map the visibility is 1, above kFogDimLimit, so the callers leave their levels
  // alone.
  if (!fog_) return 1.0f;
  // The ground under the point is drawn at (X + Z / 2, Z / 2 upward) from the view centre.
  return fog_->VisibilityAt(point.x + point.z / 2, point.z / 2, 0);
}

template <class Compute, class Copied>
void CLightMesh::Walk(int x, int y, int kind, int plane, int flags, const CLightMesh* left,
                      const CLightMesh* upper, Compute compute, Copied copied) {
  // Neighbours of another lattice size have no matching edge and are not used.
  if (upper && upper->columns_ != columns_) upper = nullptr;
  if (left && left->rows_ != rows_) left = nullptr;
  int firstRow = 0;
  if (upper) {
    // columns_ can serve as the upper mesh's row length because a mesh with another column count
    // was dropped above.
    const TLightSample* last = upper->GetSamples() + (upper->rows_ - 1) * columns_;
    for (int c = 0; c < columns_; ++c) copied(samples_[c] = last[c]);
    // Row 0 is now complete, corner included, so with both neighbours present the corner comes
    // from the upper one.
    firstRow = 1;
  }
  for (int r = firstRow; r < rows_; ++r) {
    TRowWalk walk = RowStart(x, y, kind, plane, flags, r);
    TLightSample* row = samples_.data() + r * columns_;
    int c = 0;
    if (left) {
      copied(row[0] = left->Sample(left->columns_ - 1, r));
      c = 1;
      // The point must step past the copied column, or every later sample in the row would be lit
      // one column off.
      walk.point.x += walk.step.x;
      walk.point.y += walk.step.y;
      walk.point.z += walk.step.z;
    }
    for (; c < columns_; ++c) {
      compute(walk.point, row[c]);
      walk.point.x += walk.step.x;
      walk.point.y += walk.step.y;
      walk.point.z += walk.step.z;
    }
  }
}

void CLightMesh::ComputeLights(int x, int y, int kind, int plane, int owner, int fogFlag, int flags,
                               const CLightMesh* left, const CLightMesh* upper) {
  if (kind == kSurfaceFullBright) {
    for (TLightSample& sample : samples_) sample = kFullLight;
    return;
  }
  // The second callback does nothing because copied samples already hold the neighbour's finished
  // levels; dimming them again would make the seam visible.
  Walk(
      x, y, kind, plane, flags, left, upper,
      [&](const TLightPoint& point, TLightSample& sample) {
        if (lights_) lights_->ApplyLights(point, owner, sample, 0);
        if (!fogFlag) return;
        const float f = FogAt(point);
        if (f < kFogDimLimit) {
          sample.blue = Dim(sample.blue, f);
          sample.green = Dim(sample.green, f);
          sample.red = Dim(sample.red, f);
        }
      },
      [](const TLightSample&) {});
}

int CLightMesh::ComputeMist(int x, int y, int kind, int plane, int notLit, int fogFlag, int flags,
                            const CLightMesh* left, const CLightMesh* upper) {
  if (notLit) return 0;
  int mist = 0;
  Walk(
      x, y, kind, plane, flags, left, upper,
      [&](const TLightPoint& point, TLightSample& sample) {
        int v = grid_ ? grid_->MistLevel(point) : 63;
        if (fogFlag) {
          const float f = FogAt(point);
          // Fog fades the mist itself, the distance below 63: level 40 at visibility 0.5 becomes
          // 63 - 11 = 52, and at visibility 0 no mist is left.
          if (f < kFogDimLimit) v = 63 - static_cast<int>(static_cast<float>(63 - v) * f);
        }
        const auto level = static_cast<int16_t>(v);
        sample = {level, level, level, 0};
        if (v < 63) mist = 1;
      },
      [&](const TLightSample& copy) {
        // Copied edges count as well, otherwise a picture whose only mist lies on a shared edge
        // would report none.
        if (copy.blue != 63 || copy.green != 63 || copy.red != 63) mist = 1;
      });
  return mist;
}
