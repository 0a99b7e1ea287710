// CAutoMap: the tilted overview map of F5 (a stand-in until the automap is built).
#pragma once

#include <cstdint>

class CMouseCursor;

class CAutoMap {
 public:
  explicit CAutoMap(int is565);
  ~CAutoMap();
  // Nonzero when the automap took the key.
  int KeyDown(int key);
  // 0 when the automap took the key.
  int KeyUp(int key);
  void Draw(uint8_t* pixels, int width, int height, CMouseCursor* device);
  void Tick();
  // 2 when the click closes the automap.
  int Click(int x, int y, int release);
  void MouseMove(int x, int y);
};

// The open automap (made and destroyed by F5 or its own click), or null.
extern CAutoMap* gAutomap;
