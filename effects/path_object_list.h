// TPathObjectList: the objects that move along motion paths (a stand-in until path objects are
// built).
#pragma once

class CSpriteEngine;
class CSpriteSorter;

class TPathObjectList {
 public:
  TPathObjectList();
};

// Draws the path objects around the view centre (renderer space x, y, z).
void DrawPathObjects(TPathObjectList* list, CSpriteEngine* engine, CSpriteSorter* sorter, int flag, int x,
                     int y, int z);
// Moves the path objects one tick on.
void UpdatePathObjects(TPathObjectList* list);

// The game's path objects, made by the loading sequence (null until then).
extern TPathObjectList* gSpranim;
