// The screen dissolve: snapshot, toned picture, and the cross-fade between them.
#include "render/screen_dissolve.h"

#include <algorithm>
#include <cstring>

#include "core/call_log.h"
#include "platform/random.h"
#include "render/image_routines.h"
#include "render/light_blend.h"

// Blends a stored picture into a darker, toned copy of itself and writes the result over the
// caller's 16-bit screen. The constructor packs the source rows without their padding, the first
// Step derives the toned copy from them, and each further Step mixes the two with a growing
// weight. Both pictures stay unchanged after that, so the mix never depends on what the screen
// held. The step total is shared by all dissolves and is kept once chosen.
CScreenDissolve* gDissolve = nullptr;
int gDissolveSteps = 0;

CScreenDissolve::CScreenDissolve(const uint8_t* source, int width, int height, int extraPixels)
    : extraPixels_(std::max(0, extraPixels)),
      width_(std::max(0, width)),
      height_(std::max(0, height)) {
  RecordCall("CScreenDissolve(%d,%d,%d)", width, height, extraPixels);
  size_t count = static_cast<size_t>(width_) * height_;
  snapshot_.assign(count, 0);
  toned_.assign(count, 0);
  if (!source) return;
  // The source is addressed in bytes, so its row stride is two per pixel, padding included; the
  // copied rows lie edge to edge.
  size_t sourceRow = static_cast<size_t>(width_ + extraPixels_) * 2;
  for (int y = 0; y < height_; ++y)
    std::memcpy(snapshot_.data() + static_cast<size_t>(y) * width_, source + y * sourceRow,
                static_cast<size_t>(width_) * 2);
}

CScreenDissolve::~CScreenDissolve() { RecordCall("~CScreenDissolve"); }

// Grey, then per pixel a grain f (0-15) pulls each channel toward it, green halved and blue
// quartered for the sepia tone.
void CScreenDissolve::MakeTonedPicture() {
  if (snapshot_.empty()) return;
  uint16_t* grey = toned_.data();
  MakeGreyImage(snapshot_.data(), grey, width_, height_);
  int is565 = gPixelFormat565;
  for (uint16_t& pixel : toned_) {
    int r = is565 ? pixel >> 11 : pixel >> 10;
    int g = is565 ? (pixel >> 5) & 63 : (pixel >> 5) & 31;
    int b = pixel & 31;
    int f = plat::Random() & 15;
    // Each channel becomes (f + 3 x channel) / 4, rounded down: 20 with f = 4 gives 16, with f =
    // 15 gives 18. A grain of 0 skips this and keeps 20, which makes scattered brighter pixels. A
    // full 31 gives at most 27, so the result still fits its bits.
    if (f != 0) {
      r = ((f + 3 * r) >> 2) & 255;
      g = ((f + 3 * g) >> 2) & 255;
      b = ((f + 3 * b) >> 2) & 255;
    }
    g >>= 1;
    b >>= 2;
    pixel = is565 ? static_cast<uint16_t>(b + r * 2048 + g * 32)
                  : static_cast<uint16_t>(b | (g + r * 32) << 5);
  }
}

void CScreenDissolve::Step(uint8_t* screen) {
  RecordCall("CScreenDissolve::Step");
  if (gDissolveSteps == 0) gDissolveSteps = gMmxFlag ? 16 : 8;
  if (step_ == 0) {
    MakeTonedPicture();
    step_ = 1;
  }
  if (screen && !snapshot_.empty()) {
    // With 8 steps the first call gives 32, already a slight fade, and the eighth gives 256.
    int alpha = step_ * 256 / gDissolveSteps;
    BlendImages(snapshot_.data(), toned_.data(), reinterpret_cast<uint16_t*>(screen), width_,
                height_, extraPixels_, alpha, gPixelFormat565);
  }
  // Counted even when the screen was null, so a skipped frame still moves the fade on.
  if (step_ < 0x7FFFFFFF) ++step_;
}
