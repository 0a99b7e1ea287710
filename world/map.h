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
struct TObject;

class CMap {
 public:
  CMap(const char* fileName, int windowWidth, int windowHeight, CImageManager* images,
       CSpriteEngine* engine, CObjectManager* objects, CCubeManager* cubes, CSpriteSorter* sorter,
       CAnimationManager* animations, CCellManager* cells);
  virtual ~CMap();

  // The loaded window's origin in world pixels.
  int GetWindowX() const { return windowX_; }
  int GetWindowY() const { return windowY_; }
  // The window's size in cells.
  int GetWindowWidth() const { return windowWidth_; }
  int GetWindowHeight() const { return windowHeight_; }
  // Writes a live object into the map: mode 1 adds it (a record and a slot are assigned, the
  // footprint stamped), 2 removes it (footprint and record freed), 0 rewrites its entry.
  virtual void WriteObject(int mode, int windowX, int windowY, TObject* object);
  // The words of the entry at (column, row, slot) -> 1, or 0 and two zero words.
  virtual int GetObjectWords(int column, int row, int slot, uint32_t* position, uint32_t* shape);
  // WriteObject's three modes for an entry that is not live, given by its words.
  virtual void WriteEntry(int mode, int x, int y, uint32_t position, uint32_t shape, int slot);
  void DrawObjectBoxes(int viewX, int viewY, CSpriteEngine* engine);
  // The multiplayer client's world delta applied to the base files.
  void ApplyDelta(const char* baseWorld, const char* baseObjects, const uint8_t* bytes, int size);
  void Reopen(const char* fileName);

 protected:
  int windowX_ = 0;
  int windowY_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
};

// The world map store, made by the loading sequence (null until then).
extern CMap* gMap;
