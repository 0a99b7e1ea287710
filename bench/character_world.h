// The characters' benchmark world: a freshly generated sample world made current, with the
// managers the loading rows give characters (images, cubes, animations, an empty walk grid
// with its borders blocked, the inventory stores).
#pragma once

#include <memory>

#include "bench/sample_folder.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "core/options_record.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"

namespace benchsupport {

struct TCharacterWorld {
  std::unique_ptr<CImageManager> images;
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CAnimationManager> animations;
  std::unique_ptr<CCellManager> cells;
  std::unique_ptr<TUniversalInventory> stores[kInventoryStores];
  TUniversalInventory* storeLinks[kInventoryStores] = {};

  // -> false when the sample world could not be written.
  bool Enter() {
    if (!EnterNewSampleWorld()) return false;
    gOptions.secondPercentage = 100;
    gOptions.rgb565 = 1;
    images = std::make_unique<CImageManager>("static\\Packedb", "static\\Packedi", 9, 1u << 7 | 1u << 8);
    cubes = std::make_unique<CCubeManager>("static\\collide", 9, images.get(), 1u << 7 | 1u << 8, 12);
    animations = std::make_unique<CAnimationManager>("static\\aPackedb", "static\\aPackedi", images.get(), 4,
                                                     1u << 2 | 1u << 3);
    cells = std::make_unique<CCellManager>(cubes.get(), nullptr);
    for (int i = 0; i < kInventoryStores; ++i) {
      stores[i] = std::make_unique<TUniversalInventory>(nullptr, "static\\store", i);
      storeLinks[i] = stores[i].get();
    }
    return true;
  }
};

}  // namespace benchsupport
