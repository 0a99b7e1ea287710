// CMap: the world map store and its loaded window (a stand-in until the map is built).
#pragma once

#include <cstdint>

class CImageManager;
class CSpriteEngine;
class CObjectManager;
class CCubeManager;
class CSpriteSorter;
class CAnimationManager;
class CCellManager;

class CMap {
 public:
  CMap(const char* fileName, int windowWidth, int windowHeight, CImageManager* images,
       CSpriteEngine* engine, CObjectManager* objects, CCubeManager* cubes, CSpriteSorter* sorter,
       CAnimationManager* animations, CCellManager* cells);

  // The loaded window's origin in world pixels.
  int GetWindowX() const { return windowX_; }
  int GetWindowY() const { return windowY_; }
  void DrawObjectBoxes(int viewX, int viewY, CSpriteEngine* engine);
  // The multiplayer client's world delta applied to the base files.
  void ApplyDelta(const char* baseWorld, const char* baseObjects, const uint8_t* bytes, int size);
  void Reopen(const char* fileName);

 private:
  int windowX_ = 0;
  int windowY_ = 0;
};

// The world map store, made by the loading sequence (null until then).
extern CMap* gMap;
