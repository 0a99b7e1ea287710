// CEggManager: the eggs that hatch characters (a stand-in until eggs are built).
#pragma once

class CCellManager;
class CNpcManager;
class CAnimationManager;

class CEggManager {
 public:
  CEggManager(const char* fileName, CCellManager* cells, CNpcManager* npcs, CAnimationManager* animations);
  void DrawNames(int viewX, int viewY);
  void HatchAll();
};

// The game's eggs, made by the loading sequence (null until then).
extern CEggManager* gEggManager;
