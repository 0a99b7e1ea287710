// CLightMesh: the light samples of a picture on a lattice of points 32 pixels apart, each
// point taken back from the screen to the picture's plane in space and lit by the light
// manager (or misted by the light grid), dimmed by the fog of war.
#pragma once

#include <vector>

#include "render/light_sample.h"

class CLightManager;
class CLightGrid;
class CFogMap;

// Surface kinds: which plane of space the picture lies in.
constexpr int kSurfacePlaneX = 0;      // upright, facing along X (plane X = b)
constexpr int kSurfaceGround = 1;      // the ground (plane Y = b)
constexpr int kSurfaceUpright = 2;     // upright, facing the viewer (plane Z = b)
constexpr int kSurfaceFullBright = 4;  // every sample full light
constexpr int kSurfaceMist = 8;        // a mist copy laid on the ground

// Flags of the picture's request that turn the lattice: columns run from the right edge
// leftwards, rows from the bottom edge upwards (mirrored and flipped pictures).
constexpr int kMeshFromRight = 0x20;
constexpr int kMeshFromBottom = 0x40;

class CLightMesh {
 public:
  // A width x height picture: (width - 1) / 32 + 2 x (height - 1) / 32 + 2 points, zeroed.
  CLightMesh(int width, int height, CLightManager* lights, CLightGrid* grid, CFogMap* fog);

  // Fills the current samples with the light levels of the picture at screen (x, y). With
  // neighbours (meshes of the same lattice size to the left and above, already computed) their
  // edge samples are copied so that the seams match. With the fog flag every sample is dimmed
  // by the fog visibility at its ground position when that is below 0.95.
  void ComputeLights(int x, int y, int kind, int plane, int owner, int fogFlag, int flags,
                     const CLightMesh* left, const CLightMesh* upper);
  // The same for the ground mist: every sample takes the mist level in all three channels.
  // Returns 1 when any sample is below 63 (some mist); with the not-lit word set returns 0 and
  // leaves the samples.
  int ComputeMist(int x, int y, int kind, int plane, int notLit, int fogFlag, int flags,
                  const CLightMesh* left, const CLightMesh* upper);

  // The point of space that lattice point (column, row) of a picture at screen (x, y) stands
  // for; kinds other than 0, 1 and 8 take the upright plane of kind 2.
  TLightPoint LatticePoint(int x, int y, int kind, int plane, int flags, int column, int row) const;

  // The owner swaps the current and previous samples before each computation, so that the
  // previous frame's samples stay for comparison.
  void SwapSamples() { samples_.swap(previous_); }
  TLightSample* GetSamples() { return samples_.data(); }
  const TLightSample* GetSamples() const { return samples_.data(); }
  const TLightSample* GetPreviousSamples() const { return previous_.data(); }
  const TLightSample& Sample(int column, int row) const {
    return samples_[row * columns_ + column];
  }

  int GetColumns() const { return columns_; }
  int GetRows() const { return rows_; }
  int GetHeight() const { return height_; }
  // Bytes reported for memory accounting.
  int GetSize() const { return columns_ * 8 * rows_ * 2 + 36; }

 private:
  // A row's first point and the step from one column to the next.
  struct TRowWalk {
    TLightPoint point;
    TLightPoint step;
  };
  TRowWalk RowStart(int x, int y, int kind, int plane, int flags, int row) const;
  // Copies the neighbours' edge samples and calls compute(point, sample) for every other
  // lattice point; compute is also told of copied samples through copied(sample).
  template <class Compute, class Copied>
  void Walk(int x, int y, int kind, int plane, int flags, const CLightMesh* left,
            const CLightMesh* upper, Compute compute, Copied copied);
  // The fog visibility under a point of space (at its ground position on screen).
  float FogAt(const TLightPoint& point) const;

  int columns_, rows_;
  std::vector<TLightSample> samples_;
  std::vector<TLightSample> previous_;
  int height_;
  CLightManager* lights_;
  CLightGrid* grid_;
  CFogMap* fog_;
};
