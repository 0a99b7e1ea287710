// The twilight's colour ramp "gradsmal.tga": one row of 640 pixels, night at the left end,
// dawn rising to full day at the middle, then a warm dusk falling back to night at the right.
#include <algorithm>
#include <cmath>

#include "core/targa.h"
#include "sample/sample_world.h"

namespace sample {

namespace {

struct TStop {
  float at;  // 0 to 1 along the half of the ramp
  TColour colour;
};

TColour Along(const TStop* stops, int count, float t) {
  for (int i = 1; i < count; ++i) {
    if (t <= stops[i].at) {
      float span = stops[i].at - stops[i - 1].at;
      return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 1);
    }
  }
  return stops[count - 1].colour;
}

uint8_t Byte(float channel) { return static_cast<uint8_t>(std::clamp(std::lround(channel * 255.0f), 0L, 255L)); }

}  // namespace

void AddTwilightRamp(CSampleOutput& output) {
  constexpr int kWidth = 640;
  // Night's blue brightens through a rose dawn to the white of day.
  const TStop dawn[] = {{0.0f, Rgb(40, 48, 96)},    {0.35f, Rgb(92, 84, 140)}, {0.6f, Rgb(220, 150, 150)},
                        {0.85f, Rgb(250, 225, 200)}, {1.0f, Rgb(255, 255, 255)}};
  // Day yellows, reddens into dusk and sinks to night's blue.
  const TStop dusk[] = {{0.0f, Rgb(255, 255, 255)}, {0.3f, Rgb(255, 220, 160)}, {0.6f, Rgb(230, 130, 90)},
                        {0.8f, Rgb(120, 70, 110)},  {1.0f, Rgb(40, 48, 96)}};
  std::vector<uint8_t> pixels(kWidth * 3);
  for (int x = 0; x < kWidth; ++x) {
    const float t = (x % (kWidth / 2)) / float(kWidth / 2 - 1);
    TColour c = x < kWidth / 2 ? Along(dawn, 5, t) : Along(dusk, 5, t);
    pixels[x * 3] = Byte(c.b);
    pixels[x * 3 + 1] = Byte(c.g);
    pixels[x * 3 + 2] = Byte(c.r);
  }
  output.Add("gradsmal.tga", EncodeTarga(pixels.data(), kWidth, 1));
}

}  // namespace sample
