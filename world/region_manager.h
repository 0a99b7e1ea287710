// CRegionManager: the named regions of the world (a stand-in until regions are built).
#pragma once

class CRegionManager {
 public:
  CRegionManager();
  void Load(const char* fileName);
};

// The game's regions, made by the loading sequence (null until then).
extern CRegionManager* gRegions;
