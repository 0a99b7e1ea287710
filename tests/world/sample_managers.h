// The managers under the map made as the loading rows make them, over the sample world's
// picture lists, cube templates and object types (the sample world in the current folder).
#pragma once

#include <memory>

#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/object_manager.h"

namespace testsupport {

inline void MakeSampleWorldManagers(std::unique_ptr<CImageManager>& images,
                                    std::unique_ptr<CCubeManager>& cubes,
                                    std::unique_ptr<CAnimationManager>& animations,
                                    std::unique_ptr<CObjectManager>& objects,
                                    std::unique_ptr<CCellManager>& grid) {
  images =
      std::make_unique<CImageManager>("static\\Packedb", "static\\Packedi", 9, 1u << 7 | 1u << 8);
  cubes = std::make_unique<CCubeManager>("static\\collide", 9, images.get(), 1u << 7 | 1u << 8, 12);
  // The objects' animations (list 1: the lever's frames among them).
  animations = std::make_unique<CAnimationManager>("static\\aPackedb", "static\\aPackedi", images.get(), 4,
                                                   1u << 2 | 1u << 3);
  objects = std::make_unique<CObjectManager>("static\\objects.000", images.get(), cubes.get(), animations.get());
  grid = std::make_unique<CCellManager>(cubes.get(), objects.get());
}

}  // namespace testsupport
