// CRetoucher: restores objects that characters took or used (a stand-in until the retoucher
// is built).
#pragma once

class CCellManager;
class CNpcManager;
class CAnimationManager;
class CObjectManager;
class CMap;

class CRetoucher {
 public:
  CRetoucher(CCellManager* cells, CNpcManager* npcs, CAnimationManager* animations, CObjectManager* objects,
             CMap* map);
  void Tick();
};

// The game's retoucher, made by the loading sequence (null until then).
extern CRetoucher* gRetoucher;
