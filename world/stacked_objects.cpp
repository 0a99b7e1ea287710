// Stacks of objects: where a new object can stand, which objects rest on one, and how they
// fall when it is lifted away.
#include "world/stacked_objects.h"

#include <algorithm>

#include "world/cube_manager.h"
#include "world/object_manager.h"

int ObjectFitsAt(const TObject*, int, int) { return 1; }

namespace {

// The top of a placed cube: base z + height.
int TopOf(const TLiveCube& cube) { return cube.placedZ + cube.cube.height; }

}  // namespace

int CObjectManager::FindPlacement(int x, int y, int type, int* z) {
  if (!cubes_ || !GetType(type)) return 0;
  const int cube = cubes_->NewCube(type, kCubeList);
  TLiveCube* placed = cubes_->GetCube(cube);
  if (!placed) return 0;
  // Placed as an object's cube is at height 0.
  const TCube shape = placed->cube;
  const int px = x + shape.x + shape.depth / 2, py = y + shape.y - shape.depth / 2;
  placed->cube.z = 0;
  cubes_->MoveCube(cube, px, py, 0);
  const TLiveCube atGround = *cubes_->GetCube(cube);
  bool groundTaken = false;
  for (int i = 0; i < count_ && !groundTaken; ++i) {
    const TLiveCube* other = cubes_->GetCube(objects_[size_t(i)].cube);
    if (!other || objects_[size_t(i)].cube == cube) continue;
    const bool meetsGround = other->placedZ <= shape.height && TopOf(*other) >= 0;
    groundTaken = meetsGround && CubesOverlap(atGround, *other, 0);
  }
  int answer = 1, best = 0;
  if (groundTaken) {
    // On top of an object whose top face holds the middle of the new footprint, where no
    // other cube is in the way.
    answer = 0;
    const int cx = px + shape.length / 2 - shape.depth / 4, cy = py + shape.depth / 4;
    for (int i = 0; i < count_; ++i) {
      const TLiveCube* under = cubes_->GetCube(objects_[size_t(i)].cube);
      if (!under || objects_[size_t(i)].cube == cube || !CubeContainsPoint(*under, 1, cx, cy))
        continue;
      const int height = TopOf(*under) + 1;
      TLiveCube* moved = cubes_->GetCube(cube);
      moved->cube.z = static_cast<int16_t>(height);
      if (cubes_->MoveCube(cube, px, py, height) != -1) continue;
      if (!answer || height > best) best = height;
      answer = 1;
    }
  }
  cubes_->FreeCube(cube);
  if (answer && z) *z = best;
  return answer;
}

std::vector<int> CObjectManager::CollectStack(TObject* object) {
  std::vector<int> stack;
  if (!object || !cubes_) return stack;
  stack.push_back(static_cast<int>(object->index));
  std::vector<bool> listed(size_t(count_), false);
  listed[object->index] = true;
  // Objects resting one unit above the top of a listed one, until no more join.
  for (size_t n = 0; n < stack.size(); ++n) {
    const TLiveCube* below = cubes_->GetCube(objects_[size_t(stack[n])].cube);
    if (!below) continue;
    for (int i = 0; i < count_; ++i) {
      const TLiveCube* above = cubes_->GetCube(objects_[size_t(i)].cube);
      if (listed[size_t(i)] || !above || above->placedZ != TopOf(*below) + 1) continue;
      if (!CubesOverlap(*above, *below, 0)) continue;
      listed[size_t(i)] = true;
      stack.push_back(i);
    }
  }
  // Lowest first, each falls to one above the highest fallen top still under it, else to 0.
  std::vector<int> order(stack.begin() + 1, stack.end());
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return cubes_->GetCube(objects_[size_t(a)].cube)->placedZ <
           cubes_->GetCube(objects_[size_t(b)].cube)->placedZ;
  });
  for (size_t n = 0; n < order.size(); ++n) {
    TObject& falling = objects_[size_t(order[n])];
    const TLiveCube* cube = cubes_->GetCube(falling.cube);
    int target = 0;
    for (size_t m = 0; m < n; ++m) {
      const TObject& under = objects_[size_t(order[m])];
      const TLiveCube* underCube = cubes_->GetCube(under.cube);
      if (underCube->placedZ >= cube->placedZ || !CubesOverlap(*cube, *underCube, 0)) continue;
      target = std::max(target, under.targetZ + underCube->cube.height + 1);
    }
    falling.targetZ = static_cast<int16_t>(std::min(target, 1023));
    falling.fallSpeed = 1;
    falling.fallAcceleration = 2;
  }
  return stack;
}

void CObjectManager::TakeObject(int windowX, int windowY, TObject* object) {
  if (!object) return;
  const std::vector<int> stack = CollectStack(object);
  for (size_t n = 1; n < stack.size(); ++n) {
    const TObject& resting = objects_[size_t(stack[n])];
    SetObjectHeightAt(windowX + resting.x, windowY + resting.y, resting.slot, resting.targetZ);
  }
  const int x = windowX + object->x, y = windowY + object->y, slot = object->slot;
  RemoveObjectAt(x, y, slot);
}
