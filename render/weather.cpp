// The weather stand-in: keeps the intensity.
#include "render/weather.h"

#include "core/call_log.h"

namespace {
int gIntensity = 0;
}

void SetWeatherIntensity(int intensity) {
  RecordCall("SetWeatherIntensity(%d)", intensity);
  gIntensity = intensity < 0 ? 0 : intensity;
}

int WeatherIntensity() { return gIntensity; }
