// CCellManager: the walk and sight grid and its path search (a stand-in until the grid is
// built).
#pragma once

class CCubeManager;
class CObjectManager;
class CSpriteEngine;

class CCellManager {
 public:
  CCellManager(CCubeManager* cubes, CObjectManager* objects);
  void DrawDebugGrid(int viewX, int viewY, int detail, CSpriteEngine* engine);
};

// The game's walk and sight grid, made by the loading sequence (null until then).
extern CCellManager* gCellManager;
