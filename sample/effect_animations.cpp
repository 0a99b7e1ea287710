// The sample world's animation list 1, the effects' and objects' animations, with their
// pictures in picture list 1: the arrow in nine directions from level to straight up, the
// lever's two frames, a fighter's remains, the gate closed and open; every other record up to the last one named is a
// one-frame placeholder of its own small picture.
#include <cmath>

#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "core/ram_file.h"
#include "sample/sample_characters.h"
#include "sample/sample_world.h"

namespace sample {

namespace {

constexpr int kEffectList = 1;
constexpr int kArrowDirections = 9;
constexpr int kArrowSide = 32;

// An arrow pointing `degrees` above the level, to the right: a wooden shaft, an iron head and
// light fletching.
TCanvas Arrow(float degrees) {
  TCanvas c(kArrowSide, kArrowSide);
  const float a = degrees * kPi / 180, ux = std::cos(a), uy = -std::sin(a);
  const float cx = kArrowSide / 2.0f, cy = kArrowSide / 2.0f;
  c.Line(cx - 12 * ux, cy - 12 * uy, cx + 9 * ux, cy + 9 * uy, 1.6f, Rgb(150, 110, 64));
  c.FillPolygon({cx + 14 * ux, cy + 14 * uy, cx + 8 * ux - 3 * uy, cy + 8 * uy + 3 * ux, cx + 8 * ux + 3 * uy,
                 cy + 8 * uy - 3 * ux},
                [](float, float) { return Rgb(180, 180, 190); });
  for (float side : {-1.0f, 1.0f})
    c.Line(cx - 11 * ux, cy - 11 * uy, cx - 14 * ux + side * 3 * uy, cy - 14 * uy - side * 3 * ux, 1.2f,
           Rgb(230, 226, 210));
  return c;
}

// A placeholder: a small grey square the effects that use the number draw over later.
TCanvas Placeholder() {
  TCanvas c(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) c.Plot(x, y, Rgb(128, 128, 128));
  return c;
}

}  // namespace

void AddEffectAnimations(CSampleOutput& output, const TSampleOptions& options) {
  TRamFile pictures(kPictureRecordBytes, 0);
  pictures.Open("wb+");
  TRamFile animations(kAnimationRecordBytes, kAnimationOffsetField);
  animations.Open("wb+");
  // One animation of the canvases, each a frame whose hot spot is its top-left corner.
  auto add = [&](const std::vector<TCanvas>& canvases) {
    std::vector<TAnimationFrame> frames;
    for (const TCanvas& canvas : canvases) {
      std::vector<uint16_t> pixels = canvas.ToPixels16(options.format);
      TRleSpritePtr sprite(EncodeRleSprite(pixels.data(), canvas.Width(), canvas.Height()));
      const int id = CImageManager::AppendPicture(pictures, sprite.get());
      frames.emplace_back(id, canvas.Width(), canvas.Height(), 0, 0, 0, 0);
    }
    CAnimationManager::AppendAnimation(animations, kEffectList, frames);
  };
  for (int n = 0; n <= kSampleLastEffectAnimation; ++n) {
    switch (n) {
      case kSampleArrowAnimation: {
        std::vector<TCanvas> arrows;
        for (int d = 0; d < kArrowDirections; ++d) arrows.push_back(Arrow(90.0f * d / (kArrowDirections - 1)));
        add(arrows);
        break;
      }
      case kSampleLeverAnimation:
        add({DrawLever(0), DrawLever(1)});
        break;
      case kSampleRemainsAnimation:
        add({DrawRemains()});
        break;
      case kSampleGateAnimation:
        add({DrawGate(0), DrawGate(1)});
        break;
      default:
        add({Placeholder()});
        break;
    }
  }
  StoreRecordFile(pictures, output, "static\\Packedb.1", "static\\Packedi.1");
  StoreRecordFile(animations, output, "static\\aPackedb.1", "static\\aPackedi.1");
}

}  // namespace sample
