// Helpers of the scene renderer's tests: textured tile pictures, plain sprites, cubes in an
// in-memory list, and a sprite engine with the fog revealed and the view centre set.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/debug_draw.h"
#include "render/fog_map.h"
#include "render/image_routines.h"
#include "render/light_manager.h"
#include "render/rle_sprite.h"
#include "render/sprite_engine.h"
#include "world/cube_manager.h"

namespace scenetest {

inline std::array<std::vector<uint16_t>, 3> MakeTiles() {
  std::array<std::vector<uint16_t>, 3> tiles;
  for (int t = 0; t < 3; ++t) {
    tiles[t].resize(kTilePixels);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        tiles[t][y * 64 + x] =
            static_cast<uint16_t>(((x * 7 + y * 3 + t * 11) & 31) << 11 |
                                  ((x + 2 * y + t * 5) & 63) << 5 | ((3 * x + y * (t + 1)) & 31));
  }
  return tiles;
}

// A w x h sprite of one colour; with a hole, its centre quarter is transparent.
inline TRleSpritePtr Box(int w, int h, uint16_t colour, bool hole = false) {
  std::vector<uint16_t> pixels(static_cast<size_t>(w * h), colour);
  if (hole)
    for (int y = h / 4; y < h - h / 4; ++y)
      for (int x = w / 4; x < w - w / 4; ++x) pixels[static_cast<size_t>(y * w + x)] = 0;
  return TRleSpritePtr(EncodeRleSprite(pixels.data(), w, h));
}

// Cubes of their own templates in list 0, kept in memory.
class TCubes {
 public:
  TCubes() : cubes_("", 1, nullptr, 1, 0) {}
  // A live cube: template (base z, height, length, depth) placed at (x, y).
  int Add(int z, int height, int x, int y, int length = 40, int depth = 40) {
    TCube cube{};
    cube.z = static_cast<int16_t>(z);
    cube.height = static_cast<int16_t>(height);
    cube.length = static_cast<int16_t>(length);
    cube.depth = static_cast<int16_t>(depth);
    cube.flags = kCubeUsed;
    const int id = cubes_.NewCube(cubes_.AddTemplate(&cube, 0), 0);
    cubes_.MoveCube(id, x, y, 0);
    return id;
  }
  CCubeManager* Get() { return &cubes_; }

 private:
  CCubeManager cubes_;
};

// An engine over a w x h view, blend mode 0 and the refresh of the game, fog revealed.
struct TEngineScene {
  std::unique_ptr<CSpriteEngine> engine;
  TEngineScene(int w, int h, const TTileOption* option = nullptr) {
    gViewCentreX = w / 2;
    gViewCentreY = h / 2;
    engine = std::make_unique<CSpriteEngine>(w, h, gPixelFormat565, option);
    engine->GetLightManager()->SetBlendMode(0);
    engine->GetSpriteCache()->SetRefreshPeriod(1);
    engine->GetFogMap()->RevealAll();
  }
  ~TEngineScene() {
    gViewCentreX = 320;
    gViewCentreY = 240;
  }
};

}  // namespace scenetest
