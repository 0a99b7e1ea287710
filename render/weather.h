// The weather overlay: falling drops in three layers over the game view. Nothing in the game
// draws it each frame; the developer key only sets its intensity.
#pragma once

#include <cstdint>

class CImageManager;

// The drops' intensity; negative values become 0.
void SetWeatherIntensity(int intensity);
int WeatherIntensity();

// A drop of a layer; the middle layer's drops also have a phase.
struct TWeatherDrop {
  int x;
  int y;
  int phase;
};
constexpr int kWeatherLayers = 3;
constexpr int kWeatherLayerDrops[kWeatherLayers] = {20, 30, 40};

// Takes the drop picture (picture 176 of list 3) into memory of its own and places every drop
// at random in the drop area (the screen less one picture size on each side). -> false, with
// no drops, when the picture is missing or leaves no drop area.
bool InitWeather(CImageManager* images);
// Frees the drop picture and the drops.
void ReleaseWeather();
// Moves the drops of one layer (0-2) down by the layer's speed, wrapping inside the drop area.
void StepWeatherLayer(int layer);
// Draws the drops of one layer into a 16-bit buffer of width x height plus extra pixels a row;
// nothing at intensity 0.
void DrawWeatherLayer(int layer, uint16_t* buffer, int width, int height, int extraPixels);
// The drops of a layer (null before InitWeather).
const TWeatherDrop* WeatherDrops(int layer);
