// CLocationList: the named locations of the world (a stand-in until locations are built).
#pragma once

class CCellManager;

class CLocationList {
 public:
  CLocationList(const char* fileName, CCellManager* cells);
  void DrawNames(int viewX, int viewY);
};
