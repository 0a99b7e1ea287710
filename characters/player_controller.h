// CPlayerController: the player's view, party and input (a stand-in until the controller is
// built: it moves the view and the map's loaded window, draws the map and the characters, and
// runs the world objects, the characters and the message passes each tick).
#pragma once

#include <atomic>
#include <memory>

class CMap;
class CSpriteEngine;
class CImageManager;
class CCubeManager;
class CSpriteSorter;
class CObjectManager;
class CNetQueue;
class CNpcManager;
class CAnimationManager;
class CEffectProcessor;
class CMouseCursor;
class CParty;

class CPlayerController {
 public:
  CPlayerController(int withInput, CMap* map, CSpriteEngine* engine, CImageManager* images,
                    CCubeManager* cubes, CSpriteSorter* sorter, CObjectManager* objects,
                    CNetQueue* inQueue, CNetQueue* outQueue, CNpcManager* npcs,
                    CAnimationManager* animations, int option, CEffectProcessor* effects);
  ~CPlayerController();

  void Tick();
  void UpdateObjectHighlight();
  void FollowTrackedNpc();
  void Draw(CSpriteEngine* engine);
  void DrawSelectionBox(CSpriteEngine* engine);
  void HandleInput(int is565);
  void SetViewPosition(int x, int y);

  CMouseCursor* GetInputDevice() const { return input_.get(); }
  CParty* GetParty() const { return party_.get(); }

  int centreOnceNpc = -1;  // the character to centre on once, -1 none
  // 0 the server or a single player, 255 not yet given, else a client's number.
  int playerNumber = 0;
  int scrollPhase = 0;
  int viewX = 0;
  int viewY = 0;
  std::atomic<int> gameStarted{0};  // set by the receive thread, read by the client's join wait

 private:
  CMap* map_;
  CSpriteEngine* engine_;
  CSpriteSorter* sorter_;
  CObjectManager* objects_;
  CNetQueue* inQueue_;
  CNetQueue* outQueue_;
  CNpcManager* npcs_;
  CEffectProcessor* effects_;
  bool windowPlaced_ = false;
  int lastViewX_ = -1;
  int lastViewY_ = -1;
  std::unique_ptr<CMouseCursor> input_;
  std::unique_ptr<CParty> party_;
};

// The player's controller, made by the loading sequence (null until then).
extern CPlayerController* gPlayer;
