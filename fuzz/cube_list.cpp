// Fuzzes the cube list reader and the tests on what it reads: any bytes as a cube list file,
// every template taken as a live cube placed where its own bytes say, then every pair
// compared. The reader refuses a file that is not whole templates; the tests stay inside the
// pool and keep their symmetry whatever the boxes.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "world/cube_manager.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size > 64 * kCubeTemplateBytes) return 0;  // pairs grow with the square
  const std::string prefix = fuzzsupport::ScratchPath("collide");
  fuzzsupport::PutFile(prefix + ".0", bytes, size);
  std::unique_ptr<CCubeManager> cubes;
  const bool read = fuzzsupport::Survives(
      [&] { cubes = std::make_unique<CCubeManager>(prefix.c_str(), 1, nullptr, 0, 0); });
  Require(read == (size % kCubeTemplateBytes == 0),
          "a list was read otherwise than its length allows");
  if (!read) return 0;
  const int count = cubes->GetTemplateCount(0);
  Require(count == static_cast<int>(size / kCubeTemplateBytes), "templates lost or made up");
  std::vector<int> live;
  for (int i = 0; i < count; ++i) {
    const int cube = cubes->NewCube(i, 0);
    Require(cube >= 0 && cube < cubes->GetPoolSize(), "a live cube outside the pool");
    live.push_back(cube);
  }
  for (int i = 0; i < count; ++i) {
    const TCube* model = cubes->GetTemplate(0, i);
    TLiveCube* cube = cubes->GetCube(live[i]);
    cube->cube.flags = kCubeUsed;  // placed
    const int hit = cubes->MoveCube(live[i], model->x, model->y, model->z);
    Require(hit == -1 || (hit >= 0 && hit < cubes->GetPoolSize() && hit != live[i]),
            "a collision outside the pool");
  }
  for (int i = 0; i < count; ++i) {
    const TLiveCube& a = *cubes->GetCube(live[i]);
    if (a.cube.length >= 0 && a.cube.depth >= 0) {
      Require(cubes->Overlap(live[i], live[i], 0) == 1, "a box misses itself");
      Require(cubes->ContainsPoint(live[i], 0, a.placedX, a.placedY) == 1,
              "a corner outside its own box");
    }
    for (int j = 0; j < count; ++j) {
      for (int withHeight = 0; withHeight < 2; ++withHeight)
        Require(cubes->Overlap(live[i], live[j], withHeight) ==
                    cubes->Overlap(live[j], live[i], withHeight),
                "overlap depends on the order");
      const int order = cubes->CompareDepth(live[i], live[j]);
      Require(order >= -1 && order <= 1, "a drawing order out of range");
    }
  }
  return 0;
}
