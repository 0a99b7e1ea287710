// CNpc: one character of the world, the party's heroes and the world's people alike: the
// record made from its class, its animation, cubes and drawing (npc_animation.cpp), its
// movement over the walk grid (npc_movement.cpp), its program with its inserted routines, light
// tour, emotions and speech (npc_program.cpp, npc_routines.cpp, light_tour.cpp,
// emotion_actor.cpp, conversation_manager.cpp), and the calls of the behaviour that later work
// fills in (stand-ins here: they note their calls).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/npc_class.h"
#include "characters/npc_directions.h"
#include "world/object_semantics.h"
#include "world/path_search.h"

class CImageManager;
class CCubeManager;
class CAnimationManager;
class CCellManager;
class CLocationList;
class CNpcManager;
class CWeaponManager;
class TUniversalInventory;
class CCharacterSpriteSet;
class CSpriteSorter;
class CSpriteEngine;
class CEffectProcessor;
struct TAnimationDescriptor;
class TAnimationFrame;
struct TRleSprite;
struct TPictureDescriptor;
struct TLiveCube;
class TEmotionActor;
struct TFeeling;
struct TRoutineLine;
class TInventory;
class CRynFont;
struct TObject;
class CPlate;
class CCharacterPlate;
class CStatsPlate;
struct TAlert;

// Character flags.
enum : uint32_t {
  kNpcBackwards = 0x1,
  kNpcFightMode = 0x2,
  kNpcOnOrder = 0x4,
  kNpcHighlighted = 0x8,
  kNpcStrikeDue = 0x10,
  kNpcHit = 0x20,
  kNpcPartyMember = 0x40,
  kNpcDying = 0x80,
  kNpcDead = 0x100,
  kNpcHoldsBack = 0x200,  // keeps out of the goals' choice of an enemy (nothing sets it)
  kNpcAttackNearest = 0x400,
  kNpcWalkingAway = 0x800,
  kNpcAlarmRaised = 0x800,  // the same bit: the alarm-raiser's walk home withdraws its help requests
  kNpcShotDue = 0x1000,
  kNpcFollowing = 0x2000,
  kNpcCastDue = 0x4000,
  kNpcShooter = 0x8000,
  kNpcInvestigating = 0x10000,
  kNpcSpawned = 0x20000,
  kNpcSleeping = 0x40000,   // the retoucher's busy state
  kNpcKillLights = 0x80000,  // its second busy state
  kNpcMeleeSwing = 0x100000,
  kNpcInHouse = 0x200000,
  kNpcWatchesHouse = 0x400000,
  kNpcHitWhileProtected = 0x800000,
  kNpcAwareOfPlayer = 0x1000000,  // notices the party (nothing sets it)
  kNpcMarksNoCells = 0x2000000,
  kNpcRunning = 0x8000000,
  kNpcRebuilt = 0x10000000,
  kNpcEnded = 0x20000000,
};
constexpr uint32_t kNpcDueActions = kNpcStrikeDue | kNpcShotDue | kNpcCastDue;

// The moods.
enum TNpcMood : int32_t { kMoodBored, kMoodBloodlust, kMoodConfused, kMoodSleepy, kMoodAlert, kMoodRabbit };

// The cell masks of the movement: blocked | "Pb" | busy, and blocked | busy.
constexpr uint16_t kMoveMask = 19;
constexpr uint16_t kPathReplanMask = 17;

// Where a character first stands: until a script or its caller places it, a character still
// at exactly (128, 128) counts as not placed.
constexpr int kUnplacedX = 128;
constexpr int kUnplacedY = 128;
constexpr int kReusedSlotX = 256;
constexpr int kReusedSlotY = 256;

// A party member nearer than this many pixels per point of sight, with a clear line, is seen
// by a character that watches for the party or sleeps.
constexpr int kPartyWatchReach = 32;

// A use waiting for its target (the object user gives it): an inventory item {inventory id,
// entry, store} or a world object {x, y, slot}.
enum : int32_t { kPendingNone = 0, kPendingInventoryItem = 1, kPendingWorldObject = 2 };
struct TPendingUse {
  int32_t kind = kPendingNone;
  int32_t values[3] = {-1, -1, -1};
};

// A lamp of a light tour: its light's position.
struct TTourLight {
  uint16_t x;
  uint16_t y;
};

// A fight is going on: some character had an attack target at its last goal tick.
extern int gFightGoingOn;

// The sprite ids of characters: the sorter and the sprite engine know a character by its NPC
// number + kNpcSpriteIdBase (pick hits of kind 2 carry it too).
constexpr int kNpcSpriteIdBase = 100000;

// One action's animations, per direction 0 to 4.
struct TAnimationSlot {
  static constexpr uint16_t kNoHandle = 0xFFFF;
  uint16_t handles[kNpcDirections];  // block-cache slots of the locked animations
  int32_t cubes[kNpcDirections];     // live cubes, -1 none
  int16_t cubeOffsetX[kNpcDirections];
  int16_t cubeOffsetY[kNpcDirections];
  TShootPosition shootPositions[kNpcDirections];
  int16_t rightExtent;
  uint8_t picturesLocked;
  uint8_t flags;  // kSlotAnimated
  bool Has(int direction) const { return handles[direction] != kNoHandle; }
};
constexpr uint8_t kSlotAnimated = 0x01;

// The links every character is given.
struct TNpcLinks {
  CImageManager* images = nullptr;
  CCubeManager* cubes = nullptr;
  CAnimationManager* animations = nullptr;
  CCellManager* cells = nullptr;
  CLocationList* locations = nullptr;
  CNpcManager* npcs = nullptr;
  CWeaponManager* weapons = nullptr;
  TUniversalInventory* store = nullptr;
};

// The pulsating outline of a highlighted character: its parameters by its alignment.
struct THighlightRing {
  float period = 100.0f;
  int outline = 1;
  uint16_t outlineColour = 0;
  float speed = 9.0f;
  float red = 0, green = 0, blue = 0;
  float width = 20.0f;
};

class CNpc {
 public:
  static constexpr int kNeighbours = 16;
  static constexpr int kNoDistance = 0xFFFFFF;
  static constexpr int kMaxPauseDepth = 5;
  static constexpr int kDrawMargin = 256;
  static constexpr int kFrameReleaseDistance = 2049;

  // A record made from its class at (x, y). With the loading flag the caller runs the
  // animation batch and rebuilds the cubes itself.
  CNpc(int x, int y, CNpcClass* npcClass, const TNpcLinks& links, int loading, int number,
       int inventoryId, CCharacterSpriteSet* spriteSet);
  // A record without class or links (it has no animations), for tools and tests.
  explicit CNpc(int number);
  ~CNpc();
  CNpc(const CNpc&) = delete;
  CNpc& operator=(const CNpc&) = delete;

  int GetNumber() const { return number_; }
  CNpcClass* GetClass() const { return class_; }
  CCharacterSpriteSet* GetSpriteSet() const { return spriteSet_; }
  const TNpcLinks& Links() const { return links_; }

  // --- Record (npc.cpp)
  // Scales the statistics of a spawned character by the percentage.
  void ScaleStats(int percent);
  // The outline of a highlighted character, filed with the effect processor under its key.
  void Highlight(CEffectProcessor* effects, int is565);
  void Unhighlight(CEffectProcessor* effects);
  static THighlightRing HighlightRingFor(int alignment, int is565);
  // The last picture drawn, else the current frame's; null when it has none.
  const TRleSprite* GetPicture() const;
  void SetMood(int mood);
  // The direction byte, kept only when valid (else logged and unchanged). -> 1 when stored.
  int SetDirection(int byte);
  TDirection Direction() const { return TDirection(direction); }
  // The foot point: the map position the character stands on.
  int FootX() const { return x + footOffsetX; }
  int FootY() const { return y + footOffsetY; }
  // The foot point at the end of the current step.
  int StepEndFootX() const { return FootX() + stepTicks * stepDx; }
  int StepEndFootY() const { return FootY() + stepTicks * stepDy; }
  bool IsPlaced() const { return !(x == kUnplacedX && y == kUnplacedY); }
  bool IsAlive() const { return !(flags & (kNpcDead | kNpcDying)); }
  bool MarksCells() const { return !(flags & kNpcMarksNoCells); }
  bool InStep() const { return stepTicks > 0; }
  bool HasPath() const { return path != nullptr; }
  // The point the egg puts a new character on (its foot point), and a move from there.
  void SetTarget(int targetX, int targetY);
  void SetOffset(int dx, int dy);
  // The counters of one tick: speech, idle, hunger, healing.
  void TickCounters();
  // The pause part of the manager's tick. -> 1 when the character acts this tick.
  int PauseTick();

  // --- Animation, cubes and drawing (npc_animation.cpp)
  // Stores the action (its fight and running variants); an action of 14 or more is logged
  // and not stored.
  void SetAction(int action);
  // The loaded animation of the slot and direction (-1: the current ones), null when none.
  TAnimationDescriptor* GetAnimation(int action = -1, int directionByte = -1) const;
  void AdvanceAnimation();
  void RefreshFrame();
  void GoIdle();
  void Pause(int ticks);
  void SetRunning(int on);
  void RebuildCubes();
  void UpdateCube(int windowX, int windowY);
  void FreeCubes();
  void ReloadAnimations();
  // Builds the clothing keys of an action from the equipped codes. -> 1 with keys, 0 for an
  // action that is never composed (5, 7, 10).
  int BuildClothingKeys(int action, std::string keys[5], int* count) const;
  // The same for given codes of slots 0, 2, 3 (weapon), 4 (shield) and 7.
  static int BuildClothingKeysFromCodes(int action, const std::string codes[5], std::string keys[5],
                                        int* count);
  void ComposeClothingAnimation(int action);
  void ReleaseAnimations();
  void ReleaseFramePictures();
  // The frame pictures of one action's five animations given back.
  void ReleaseSlotPictures(int action);
  // Locks the frame pictures of the current action's five animations.
  void LockSlotPictures(int action);
  void Draw(int viewX, int viewY, CSpriteSorter* sorter, CSpriteEngine* engine, CEffectProcessor* effects);
  void DrawOutline(int viewX, int viewY, CSpriteEngine* engine);
  int FrameIntersects(int x1, int y1, int x2, int y2) const;
  void PlayStepSound();
  // Frames of the current animation in the current direction (0 without one).
  int CurrentAnimationFrames() const;

  // --- Movement (npc_movement.cpp)
  void Tick();
  void ClientTick();
  void WalkTo(int targetX, int targetY);
  void StepToward(int targetX, int targetY);
  int SteerToward(int targetX, int targetY);
  void StepInDirection(int directionByte);
  void Stop();
  void FaceNpc(const CNpc* other);
  void AimAtNpc(const CNpc* other);
  void FaceSpot(int targetX, int targetY);
  void FacePoint(int targetX, int targetY);
  TDirection DirectionTo(const CNpc* other) const;
  void FaceStep(int column1, int row1, int column2, int row2);
  // The facing octant from one point to another (narrowed: the left and right sectors made
  // smaller, for aiming); -1 for the same point.
  static int OctantBetween(int fromX, int fromY, int toX, int toY, bool narrowed);
  void WanderStep();
  int IsCellFree(int px, int py) const;
  void FreePath();
  void StartStep();
  void CentreInCell();
  void Slide();
  void AvoidParty();
  void ChaseStep();
  // -> 0 nothing to walk or no path, 1 wait (a search is parked), 2 found.
  int PlanPath();
  void FollowPath();

  // --- Program (npc_program.cpp)
  // Installs the words as the program, run from its first word.
  void SetProgram(const uint16_t* words, int count);
  // The egg's lines: the line compiled and added at the program's end.
  void InsertProgramLine(const char* line);
  // The conversation rendezvous: on a speak-with line, engaged on it, released past it.
  int IsWaitingToTalk() const;
  void ReserveForConversation();
  void ReleaseFromConversation();
  // Onto the location's cell (the busy mark with it, for those that mark cells).
  void TeleportToLocation(int location);
  // A tick of sleep. -> 0 when the sleep ends (no sleeping place, or woken).
  int SleepStep();
  void WakeUp();

  // --- Inserted routines (npc_routines.cpp). -> 1 when a routine was inserted.
  int GoToBed(int sleepLength);
  int GoToKitchen();
  int LookForFood();
  int NoticeParty(int pointX, int pointY);
  // -> 1 while a party member is in sight: the character stands and faces it.
  int WatchPartyStep();
  // The nearest living party member within kPartyWatchReach x sight with a clear line.
  const CNpc* PartyMemberInSight() const;
  // A walk of a routine to the point (its foot point arrives there), and back to where the
  // character stands now.
  TRoutineLine WalkLine(int pointX, int pointY) const;
  TRoutineLine WalkBackLine() const;

  // --- Light tour (light_tour.cpp)
  void StartLightTourSearch();
  // Takes a finished search (or, forced, any) as the tour.
  void CollectLightTour(int force);
  void RotateLightTour(int nearX, int nearY);
  // -> 1 when it inserted the routine of the next lamp, 0 when the tour is done.
  int KillLightsStep();

  // --- Emotions and speech (emotion_actor.cpp, conversation_manager.cpp)
  void RaiseEmotion(const char* trigger, int other);
  // Shows the formatted text above the character for the ticks.
  void Say(int ticks, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // A party member addresses the character: its dialog window, or its refusal.
  void OpenDialog(int member);

  // --- Senses, moods and reactions (npc_senses.cpp)
  // One mood step of "be moody": alerts, the party, noises heard, then idling or wandering
  // as the mood has it. -> 0.
  int BeMoody();
  // Hears the character: posts and says it (with a group), walks there investigating.
  void Hear(int heard);
  // A mood step while investigating: back home once the spot is swept, remembered.
  void Sweep();
  // The investigation's alerts withdrawn, the flag flipped.
  void StopInvestigating();
  // When the character sees `seen` within its sight, it walks so that its foot point reaches
  // the destination's. -> 1 when it walks.
  int GoToIfSeen(const CNpc* seen, const CNpc* destination);
  // The answer to a blow or a swing at it: flee, call for help, keep or change its target.
  void ReactToAttack(CNpc* attacker);
  // A melee swing at the target (or into the air). -> 1 started, 0 out of reach or busy, -1
  // without a fight animation.
  int StartSwing(CNpc* target);
  // A walk to a free cell at a random point around it (Flee far, Shuffle near). -> 1 when it
  // walks.
  int Flee();
  int Shuffle();
  // Remembers for its group, for an hour, the square it searched around its foot point.
  void RememberSearchedArea();
  // A new alert of the kind from this character, every filter open.
  TAlert NewAlert(int kind) const;

  // --- Combat and the spell cast (npc_combat.cpp)
  // The blow at the striking frame. -> 0 out of reach, the dice on a miss, -1 without a
  // target, else the damage done.
  int MeleeBlow();
  // The victim's loss of the points less its armour, the sounds, the hit animation and its
  // answer to the attacker. -> the hitpoints lost.
  int TakeDamage(CNpc* attacker, int damage);
  // The shot at the shooting frame: close by 7 points at once, else an arrow.
  void Shoot();
  // -> 1 when the shoot animation starts (aimed at the target), -1 without one.
  int StartShooting(const CNpc* target = nullptr);
  void StartDying();
  void EndHit();
  // The end of the die animation: the remains, the dead flags, the cubes given back.
  void FinishDeath();
  void PlaceDeathAnimation();
  // The spell order (game message 18). -> 1 when the cast starts.
  int Attack(int target, int spell, int px, int py, int pz);
  void StartCast();
  // The spell of the current spell number, made and handed to the magic system.
  void CastStep();
  void EndCast();
  void OnSpellCasterDone();
  void OnSpellTargetDone(int status);
  // Takes the target (the attacker counts follow), fight mode on.
  void SetAttackTarget(int target, int keepDelay);
  // A change of the attack target that keeps the attacker counts.
  void ChangeAttackTarget(int target);
  // One tick of attacking the target.
  void FightGoalStep(CNpc* target);
  void EndMelee();
  void EndShot();
  // A party member's fight mode by the enemies near it. -> 1 in fight mode.
  int EnemyAwareness();
  // The class sound of the kind, by the kind's chance unless forced. -> 1 when asked for.
  int PlaySound(int kind, int forced);

  // --- Goals, alarm and following (npc_goals.cpp)
  void GoalTick();
  // The seen enemy with the fewest attackers; an investigating character with a group
  // raises the alarm instead. -> its NPC number, -1 none.
  int ChooseEnemy();
  void FollowStep(int leader);
  // -> 1 while a delayed action still waits.
  int DelayedActionTick();
  // Starts the stored action at once.
  void FireDelayedAction();
  static int IsNear(int x1, int y1, int x2, int y2);

  // --- Behaviour of later work (stand-ins: they note their calls)
  void MoveShootPosition(int dx, int dy);
  // The use of an object is over.
  void FinishUse();

  // --- Equipment, trade, windows and placement (npc_equipment.cpp)
  // Worn in the slot: 0 when the object does not belong there (attribute 1 missing or
  // another slot), else 1, or 2 when a bonus changed a clothed character (its animations must
  // be rebuilt).
  int EquipItem(int slot, int type, const TObjectSemantics& semantics);
  int UnequipItem(int slot, int type, const TObjectSemantics& semantics);
  // Every body slot's first entry equipped (at creation).
  void EquipAll();
  // The class's default objects, a random number of them (spawned characters).
  void FillClassInventory();
  int TradeOfferIsLess(int other) const;
  void TradeWith(int other);
  void OpenInventoryPlate(CRynFont* font);
  void OpenCharacterPlate(CRynFont* font);
  void OpenStatsPlate(CRynFont* font);
  // A dead character's inventory shown as a chest.
  void OpenAsChest(CRynFont* font);
  void InventoryPlateClosed();
  void ChestPlateClosed();
  void StatsPlateClosed();
  // A use that waits for its target: an inventory item (inventory, entry) or a world object
  // (packed position x + 32768 y); the object is the one carried meanwhile.
  void SetPendingInventoryUse(const TInventory* inventory, int entry, const TObject* object);
  void SetPendingObjectUse(const TObject* object, int value);
  void ClearPendingUse();
  bool HasPendingUse() const { return pendingUse.kind != kPendingNone; }
  // The foot point onto the middle of the point's cell.
  void PlaceAtPoint(int pointX, int pointY);
  // The sleeping place on the bed object (editor).
  void SetSleepPosition(const TObject* bed);

  // --- The record's fields
  int32_t constructed = 0;
  int32_t neighbours[kNeighbours] = {};
  int32_t neighbourCount = 0;
  TAnimationSlot slots[kNpcActions] = {};
  int32_t x = 0;
  int32_t y = 0;
  int16_t z = 0;
  int32_t drawX = 0;
  int32_t drawY = 0;
  int32_t footOffsetX = 0;
  int32_t footOffsetY = 0;
  int32_t pictureSlot = -1;
  int32_t currentCube = -1;
  int16_t cubeOffsetX = 0;
  int16_t cubeOffsetY = 0;
  int32_t animationList = 0;
  uint8_t action = 0;
  uint8_t frame = 0;
  uint8_t direction = 0;
  uint8_t walkSpeed = CNpcClass::kDefaultWalkSpeed;
  uint8_t pauseCountdown = 0;
  uint8_t pauseDepth = 0;
  uint8_t savedAction = 0;
  int16_t loopPoint = 0;
  int16_t attackTarget = -1;
  int32_t attackKind = 0;
  // The object a party member walks to use (x, y, slot), -1 none.
  int32_t useTarget[3] = {-1, -1, -1};
  int32_t attackedObject[3] = {-1, -1, -1};
  int32_t walkTargetX = -1;
  int32_t walkTargetY = 0;
  int32_t pathMask = 1;
  std::unique_ptr<TPathStep[]> path;
  int32_t pathLength = 0;
  int32_t pathIndex = 0;
  int32_t finalTargetX = 0;
  int32_t finalTargetY = 0;
  std::unique_ptr<uint16_t[]> program;
  int16_t programLength = 0;
  int16_t programCounter = 0;
  uint32_t flags = 0;
  uint32_t selectionMask = 0;
  TNpcStatistics stats{};
  int32_t nearestVisible = -1;
  int32_t nearestVisibleDistance = kNoDistance;
  int32_t nearestHeard = -1;
  int32_t nearestHeardDistance = kNoDistance;
  int32_t group = -1;
  int32_t lockedX = 0;
  int32_t lockedY = 0;
  int32_t speechCountdown = 0;
  int32_t mood = kMoodBored;
  int32_t moodTotal = 0;
  int32_t moodIdle = 0;
  int32_t moodActivities = 0;
  int32_t moodAggressive = 0;
  int32_t followTarget = -1;
  int32_t inventory = -1;  // its inventory id in its store
  int32_t currentSpell = -1;
  int32_t spellX = 0, spellY = 0, spellZ = 0;
  int32_t idleCounter = 0;
  int32_t sleepX = -1;
  int32_t sleepY = -1;
  int16_t sleepZ = -1;
  uint8_t sleepType = 0xFF;
  int32_t sleepColumn = -1;
  int32_t sleepRow = -1;
  int32_t kitchenColumn = -1;
  int32_t kitchenRow = -1;
  std::string name;
  uint8_t stepTicks = 0;
  int8_t stepDx = 0;
  int8_t stepDy = 0;
  int32_t hungerCountdown = 0;
  int32_t doorX = -1, doorY = -1, doorSlot = -1, doorColumn = -1, doorRow = -1;
  int32_t doorCountdown = -1;
  int32_t conversationPartners[4] = {-1, -1, -1, -1};
  int32_t lightTourTarget = -1;
  int32_t lastCorrection = 0;
  int32_t houseRegion = -1;
  int32_t slideTargetX = -1;
  int32_t slideTargetY = 0;
  int32_t chaseTarget = -1;
  int32_t chaseCountdown = 0;
  int32_t recentFootX[3] = {0, 1, 2};
  int32_t recentFootY[3] = {0, 1, 2};
  int32_t healingCountdown = 0;
  // The delayed action: ticks left (0 none) and the action it starts.
  int32_t delayedCountdown = 0;
  uint8_t delayedAction = 0;
  const TRleSprite* lastPicture = nullptr;
  bool highlightFiled = false;

  // The frame the drawing position was last taken from (the frame index names the next).
  int16_t shownFrame = 0;
  // The word the developer key J toggles between 0 and 1; nothing reads it.
  int32_t flagWord = 0;
  int debug = 0;  // its object uses are written to the console
  // The object it carries for a use on another, -1 nothing (object use), and where it lies.
  int carriedType = -1;
  TObjectSemantics carriedSemantics{};
  TPendingUse pendingUse;
  // Its open windows, null when closed (the plate root owns them).
  CPlate* inventoryPlate = nullptr;
  CCharacterPlate* chestPlate = nullptr;
  CStatsPlate* statsPlate = nullptr;

  // The program's storage (words beyond the length are spare).
  int32_t programCapacity = 0;
  // The day the character last went to sleep, -1 never.
  int32_t sleepDay = -1;
  // Dialog files of the dialog slots (their partners in conversationPartners).
  std::string conversationNames[4];
  // The light tour and the lamp to go to next.
  std::vector<TTourLight> lightTour;
  int32_t lightTourCurrent = 0;
  // The emotions and the feelings towards others, null and none without an emotion file.
  std::unique_ptr<TEmotionActor> emotionActor;
  std::vector<TFeeling> feelings;

 private:
  friend class CNpcManager;
  void InitialiseFields();
  void BuildClassAnimations(int loading);
  void BuildClothedAnimations();
  void ClearSlot(TAnimationSlot& slot, int action);
  TAnimationSlot& CurrentSlot() { return slots[action]; }
  const TAnimationSlot& CurrentSlot() const { return slots[action]; }
  // The frame's place, picture and cube from frame f of the action's animation.
  void TakeFrame(int slotAction, const TAnimationDescriptor& animation, int f);
  const TPictureDescriptor* FramePicture(int pictureSlotIndex) const;
  // The frame the drawing position was taken from, null without one.
  const TAnimationFrame* ShownFrame() const;
  void SetCurrentCubeOf(int slotAction, int animationIndex);
  // Movement helpers.
  void MoveBusyMark(int fromK, int fromR, int toK, int toR);
  void EnterCell(int k, int r, bool openDoor);
  void OpenDoorAt(int k, int r);
  void DoorTick();
  // One tick of the step or action under way, firing its due strike, shot or cast.
  void StepTick();
  // The end of a death, a hit or a cast under way. -> 1 when one ended.
  int EndActionUnderWay();
  void FireDueAction();
  void WithdrawHelpRequests();
  int TestSteer(TFacingOctant octant) const;
  void SetStepOfDirection(int ticks);

  // The action whose animation gave the shown frame, and that animation's picture list.
  int frameAction_ = 0;
  int pictureList_ = -1;
  int number_;
  CNpcClass* class_ = nullptr;
  TNpcLinks links_;
  CCharacterSpriteSet* spriteSet_ = nullptr;
};

// The script lines that send the character to a retouch and back: to re-create the retouch's
// object, or to use it (npc_routines.cpp).
void GoRetouchCreateObject(CNpc* npc, int retouch);
void goretouchuseobject(CNpc* npc, int retouch);
