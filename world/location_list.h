// CLocationList: the named locations of the world (a stand-in until locations are built).
#pragma once

class CCellManager;

class CLocationList {
 public:
  CLocationList(const char* fileName, CCellManager* cells);
  void DrawNames(int viewX, int viewY);
};

// The game's locations, made by the loading sequence (null until then).
extern CLocationList* gLocations;
