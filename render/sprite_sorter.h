// CSpriteSorter: puts the frame's object sprites into back-to-front order (a stand-in until the
// sorter is built).
#pragma once

class CSpriteEngine;
class CCubeManager;

class CSpriteSorter {
 public:
  CSpriteSorter(CSpriteEngine* engine, CCubeManager* cubes);
  // The view position of the frame being composed.
  void SetViewPosition(int x, int y);
};

// The ordering pass: submits the frame's entries to the sprite engine and empties the lists.
void sortspr(CSpriteSorter* sorter);

// The game's sprite sorter, made by the loading sequence (null until then).
extern CSpriteSorter* gSpriteSorter;
