// CCubeManager: the collision cube template lists and the live cubes (a stand-in that stores
// nothing until the world model's cube code is built).
#pragma once

#include <cstdint>

class CImageManager;

// A cube template, 16 bytes as stored: a box whose ground footprint is sheared like the
// isometric grid, placed relative to its owner's position.
struct TCube {
  int16_t x;         // footprint offset from the owner's position
  int16_t y;
  int16_t z;         // base height (bottom of the box)
  int16_t length;    // extent along x
  int16_t height;
  int16_t depth;     // extent along the sheared axis
  int16_t wallMode;  // 0 left wall, 1 floor, 2 back wall
  uint8_t flags;     // bit 0 in use, bit 1 not yet placed, bit 3 look through
  uint8_t spare;
};
static_assert(sizeof(TCube) == 16, "the stored cube template");

class CCubeManager {
 public:
  // The lists "<prefix>.<n>", one per picture list of the image manager; lists in the
  // in-memory mask are filled at run time, lists in the skip mask have no templates.
  CCubeManager(const char* prefix, int listCount, CImageManager* images, uint32_t inMemoryMask,
               uint32_t skipMask);
  virtual ~CCubeManager();

  // Appends a template to an in-memory list. -> its index (the stand-in keeps nothing: 0).
  int AddTemplate(const TCube* cube, int list);
};

// The game's collision cubes, made by the loading sequence (null until then).
extern CCubeManager* gCubeManager;
