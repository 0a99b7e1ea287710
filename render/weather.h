// The weather overlay of falling drops (a stand-in until the weather is built).
#pragma once

// The drops' intensity; negative values become 0.
void SetWeatherIntensity(int intensity);
int WeatherIntensity();
