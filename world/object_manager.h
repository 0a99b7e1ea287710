// CObjectManager: object types and the live objects of the world (a stand-in until objects
// are built).
#pragma once

class CImageManager;
class CCubeManager;
class CAnimationManager;
class CMap;
class CTrapManager;

class CObjectManager {
 public:
  CObjectManager(const char* typeFile, CImageManager* images, CCubeManager* cubes,
                 CAnimationManager* animations);
  void CheckExternalInfo();
  // Switches to another semantics file and free list (the multiplayer client).
  void ReopenSemantics(const char* semanticsFile, const char* freeListFile);
  void Update();
  void SetMap(CMap* map) { map_ = map; }
  void SetTrapManager(CTrapManager* traps) { traps_ = traps; }

 private:
  CMap* map_ = nullptr;
  CTrapManager* traps_ = nullptr;
};

// The game's object manager, made by the loading sequence (null until then).
extern CObjectManager* gObjectManager;
