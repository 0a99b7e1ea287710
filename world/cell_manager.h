// CCellManager: the walk and sight grid and its path search (a stand-in until the grid is
// built).
#pragma once

#include <cstdint>

class CCubeManager;
class CObjectManager;
class CSpriteEngine;

class CCellManager {
 public:
  CCellManager(CCubeManager* cubes, CObjectManager* objects);
  void DrawDebugGrid(int viewX, int viewY, int detail, CSpriteEngine* engine);
  // Stamps an object's footprint (its type's cube at world pixel (x, y), height z) into the
  // grid with the flags its attribute mask gives; Unstamp takes them off again.
  void StampObject(int x, int y, int z, int type, uint32_t mask);
  void UnstampObject(int x, int y, int z, int type, uint32_t mask);
};

// The game's walk and sight grid, made by the loading sequence (null until then).
extern CCellManager* gCellManager;
