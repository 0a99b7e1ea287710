// The weather overlay: the drop picture, three layers of drops, their steps and drawing.
#include "render/weather.h"

#include <vector>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/image_manager.h"
#include "platform/random.h"
#include "render/rle_blit.h"
#include "render/screen_size.h"

namespace {

constexpr int kDropList = 3;
constexpr int kDropPicture = 176;
// Pixels a step per layer: the far layer falls slowest.
constexpr int kLayerSpeed[kWeatherLayers] = {6, 10, 16};

int gIntensity = 0;
TRleSpritePtr gDropSprite;
int gDropWidth = 0;
int gDropHeight = 0;
std::vector<TWeatherDrop> gDrops[kWeatherLayers];

// A place in [size, extent - size); the caller has made sure the span is positive.
int RandomIn(int extent, int size) { return plat::Random() % (extent - 2 * size) + size; }

}  // namespace

void SetWeatherIntensity(int intensity) {
  RecordCall("SetWeatherIntensity(%d)", intensity);
  gIntensity = intensity < 0 ? 0 : intensity;
}

int WeatherIntensity() { return gIntensity; }

bool InitWeather(CImageManager* images) {
  ReleaseWeather();
  if (!images) return false;
  int slot = images->LockPicture(kDropList, kDropPicture);
  if (slot < 0) return false;
  TPictureDescriptor* picture = images->GetPicture(kDropList, slot);
  if (picture && picture->image && (picture->flags & kPictureRle) && !picture->image->IsGroup()) {
    gDropSprite.reset(AllocRleSprite(picture->imageBytes));
    if (gDropSprite) {
      CopyRleSprite(gDropSprite.get(), picture->image);
      gDropWidth = gDropSprite->Width();
      gDropHeight = gDropSprite->Height();
    }
  }
  images->UnlockPicture(kDropList, slot, 0);
  // The drop area must have room: a picture half the screen wide or more leaves none.
  if (!gDropSprite || gScreenWidth - 2 * gDropWidth <= 0 || gScreenHeight - 2 * gDropHeight <= 0) {
    DebugLog("Weather: no room for drops of %d x %d", gDropWidth, gDropHeight);
    ReleaseWeather();
    return false;
  }
  int halfPlay = gScreenHeight / 2;
  for (int layer = 0; layer < kWeatherLayers; ++layer) {
    gDrops[layer].resize(kWeatherLayerDrops[layer]);
    for (TWeatherDrop& drop : gDrops[layer]) {
      drop.x = RandomIn(gScreenWidth, gDropWidth);
      drop.y = RandomIn(gScreenHeight, gDropHeight);
      drop.phase = layer == 1 ? plat::Random() % (halfPlay + 1) : 0;
    }
  }
  return true;
}

void ReleaseWeather() {
  gDropSprite.reset();
  gDropWidth = gDropHeight = 0;
  for (auto& layer : gDrops) layer.clear();
}

void StepWeatherLayer(int layer) {
  if (layer < 0 || layer >= kWeatherLayers || gDrops[layer].empty()) return;
  int top = gDropHeight, bottom = gScreenHeight - gDropHeight;
  // A screen made smaller since the drops were placed may leave no drop area.
  if (bottom <= top || gScreenWidth - 2 * gDropWidth <= 0) return;
  int halfPlay = gScreenHeight / 2;
  for (TWeatherDrop& drop : gDrops[layer]) {
    drop.y += kLayerSpeed[layer];
    // The middle layer sways sideways with its phase.
    if (layer == 1) {
      drop.phase = halfPlay > 0 ? (drop.phase + 1) % (halfPlay + 1) : 0;
      if ((drop.phase & 15) == 0) drop.x += (drop.phase & 16) ? 1 : -1;
    }
    if (drop.y >= bottom) {
      drop.y = top + (drop.y - bottom) % (bottom - top);
      drop.x = RandomIn(gScreenWidth, gDropWidth);
    }
    if (drop.x < gDropWidth) drop.x = gDropWidth;
    if (drop.x >= gScreenWidth - gDropWidth) drop.x = gScreenWidth - gDropWidth - 1;
  }
}

void DrawWeatherLayer(int layer, uint16_t* buffer, int width, int height, int extraPixels) {
  if (layer < 0 || layer >= kWeatherLayers || !gDropSprite || gIntensity <= 0) return;
  // The intensity (0-40) says how many of the layer's drops show.
  int shown = static_cast<int>(gDrops[layer].size());
  if (gIntensity < 40) shown = shown * gIntensity / 40;
  for (int i = 0; i < shown; ++i) {
    const TWeatherDrop& drop = gDrops[layer][i];
    DrawRleSprite(buffer, gDropSprite.get(), width, height, drop.x, drop.y, extraPixels);
  }
}

const TWeatherDrop* WeatherDrops(int layer) {
  if (layer < 0 || layer >= kWeatherLayers || gDrops[layer].empty()) return nullptr;
  return gDrops[layer].data();
}
