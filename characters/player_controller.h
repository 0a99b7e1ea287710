// CPlayerController: the local player's view, input device and party: it scrolls and follows,
// highlights what lies under the pointer, turns clicks and keys into orders (game messages, or
// direct steering of the leader), draws the map, the plates, the cursor and the characters,
// and runs the character and network part of every logic tick.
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
class CNpc;

class CPlayerController {
 public:
  // An order's answer that never comes lets the controller go after this many ticks.
  static constexpr int kWaitingTicks = 100;

  CPlayerController(int hasInput, CMap* map, CSpriteEngine* engine, CImageManager* images, CCubeManager* cubes,
                    CSpriteSorter* sorter, CObjectManager* objects, CNetQueue* inQueue, CNetQueue* outQueue,
                    CNpcManager* npcs, CAnimationManager* animations, int playerNumber, CEffectProcessor* effects);
  ~CPlayerController();
  CPlayerController(const CPlayerController&) = delete;
  CPlayerController& operator=(const CPlayerController&) = delete;

  void SetViewPosition(int x, int y);
  // -> 1 when it scrolled.
  int EdgeScroll();
  void HandleInput(int is565);
  void HandleKeys();
  void FindUnderCursor(int* object, int* character);
  void ClickCharacter(int npc);
  void RightClickCharacter(int npc);
  void CastAtCursor();
  void Draw(CSpriteEngine* engine);
  void DrawSelectionBox(CSpriteEngine* engine);
  void FollowTrackedNpc();
  void UpdateObjectHighlight();
  void ClearObjectHighlight();
  void Tick();
  void BeginTargetSelection(int caster, int action);
  // An object request went out: no input until its answer (or kWaitingTicks silent ticks).
  void StartWaiting();

  CMouseCursor* GetInputDevice() const { return cursor_.get(); }
  CParty* GetParty() const { return party_.get(); }
  // The party's leader (its NPC number), -1 none.
  int Leader() const;

  int edgeMarginX = 32;
  int edgeMarginY = 32;
  int scrollVelocityX = 0;
  int scrollVelocityY = 0;
  int scrollGrowth = 8;
  int maximumStep = 32;
  int viewX = 0;
  int viewY = 0;
  int windowPlaced = 0;
  int hasInput;
  // 0 the server or a single player, 255 not yet given, else a client's number.
  int playerNumber;
  int fastScroll = 0;
  int bandStartX = -1, bandStartY = 0, bandEndX = -1, bandEndY = 0;
  int attackKind = 0;
  int trackedNpc = -1;
  int following = 0;
  int followEnabled = 1;
  int drawInterface = 1;
  int requestedHighlight = -1;
  int shownHighlight = -1;
  int waiting = 0;
  int pendingViewX = -1, pendingViewY = -1;
  int targetCaster = -1, targetAction = 0;
  int objectSelection = -1;
  int memberMenuOpen = 0;
  std::atomic<int> started{0};  // set by the start signal, read by the client's join wait
  int viewJump = -1;  // the character to centre the view on once, -1 none
  int lastViewX = -1, lastViewY = -1;
  int dragStarted = 0;
  // The key the window procedure stored for this frame (the shell hands it over).
  int lastKey = 0;

  // What the pointer was over (the last FindUnderCursor), the outlined character, the steering
  // and the right button's frames, the frame counter.
  int objectUnderPointer = -1;
  int characterUnderPointer = -1;
  int highlightedCharacter = -1;
  int steering = 0;
  int rightHoldFrames = 0;
  int frameCounter = 0;

 private:
  CNpc* Npc(int number) const;
  // The live object's world position and slot, as the messages name it.
  bool ObjectAddress(int object, int* x, int* y, int* slot) const;
  void UseObject(int object, int leader);
  // Steps 14 and 15: taking onto the pointer and dropping from it.
  void TakeOrDrop(int held, int leader);

  CMap* map_;
  CSpriteEngine* engine_;
  CImageManager* images_;
  CCubeManager* cubes_;
  CSpriteSorter* sorter_;
  CObjectManager* objects_;
  CNetQueue* inQueue_;
  CNetQueue* outQueue_;
  CNpcManager* npcs_;
  CAnimationManager* animations_;
  CEffectProcessor* effects_;
  int is565_ = 1;
  int waitingTicks_ = 0;
  std::unique_ptr<CMouseCursor> cursor_;
  std::unique_ptr<CParty> party_;
};

// The player's controller, made by the loading sequence (null until then).
extern CPlayerController* gPlayer;

// A view's top left corner kept where a view may stand (the limits in cells, as the map's
// window gives them; none without a map).
void ClampViewPosition(const CMap* map, int* x, int* y);
