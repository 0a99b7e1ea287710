// CClueBook: the cluebook and quest screens (a stand-in until the cluebook is built; nothing in
// the game opens one).
#pragma once

#include <cstdint>

class CClueBook {
 public:
  CClueBook() = default;
  void Draw(uint8_t* pixels, int width, int height, int bufferWidth);
  void MouseUp(int x, int y);
  void MouseDown(int x, int y);
};

// The open cluebook, or null (no operation of the game opens one).
extern CClueBook* gCluebook;
