// CNpcClass: a character class of the NPC list ("new class $" up to "end class"): its
// animations per action and direction, shoot positions, the statistics block its characters
// copy, its sounds and default inventory objects; TNpcStatistics, that block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The actions: the index of an animation slot and the value of a character's action.
enum TNpcAction : int {
  kActionStill = 0,
  kActionWalk = 1,
  kActionFight = 2,
  kActionHit = 3,
  kActionDie = 4,
  kActionMagic = 5,
  kActionFightStill = 6,
  kActionSecondStill = 7,
  kActionShootStill = 8,
  kActionShoot = 9,
  kActionSleep = 10,
  kActionFightWalk = 11,
  kActionRun = 12,
  kActionFightRun = 13,
};
constexpr int kNpcActions = 14;
constexpr int kNpcDirections = 5;  // directions 0 to 4; the mirrored three draw these flipped

// A statistic's current and base values (templates set both).
struct TStatPair {
  uint8_t current;
  uint8_t base;
  void Set(int value) { current = base = static_cast<uint8_t>(value); }
};

// The statistics block, copied whole from a class into each of its characters.
struct TNpcStatistics {
  int16_t hitpoints;
  int16_t maxHitpoints;
  int32_t reserved;
  uint8_t alignment;
  uint8_t aiClass;
  uint8_t fightWalkPause;  // "set fightwalkspeed #": above 10 is stored as 12
  uint8_t level;
  TStatPair fightSpeed;
  uint8_t attackCountdown;
  TStatPair magicSpeed;
  uint8_t magicCountdown;
  TStatPair attack;
  TStatPair defense;
  TStatPair dexterity;
  TStatPair strength;
  TStatPair intelligence;
  TStatPair superstition;
  TStatPair curiosity;
  TStatPair violence;
  int32_t experience;
  uint8_t statusByte;  // bit 0 frozen
  uint8_t classFlags[2];
  TStatPair further;  // no template sets it; scaled with the others
  int16_t astralPoints;
  int16_t maxAstralPoints;
  TStatPair weaponDamage;
  TStatPair weaponDice;
  TStatPair armor;
  TStatPair sight;    // in 64-pixel units
  TStatPair hearing;  // in 64-pixel units
  int16_t head;
  int16_t shield;
  int16_t status;
  int16_t blood;
  uint8_t randomDigits[17];
};

constexpr uint8_t kStatusFrozen = 0x01;
constexpr uint8_t kStatusProtected = 0x02;  // the shield spell

// A class sound: played for its kind, spread over the sounds of that kind by their weights.
struct TClassSound {
  int32_t kind;
  int32_t sample;  // the sound manager's sample index
  int32_t weight;
  int32_t playCount;
};

// A default inventory object of spawned characters.
struct TDefaultObject {
  int32_t type;
  int32_t chance;  // percent
  int32_t maximum;
};

struct TShootPosition {
  int16_t x;
  int16_t y;
};

class CNpcClass {
 public:
  static constexpr int kNone = -1;
  static constexpr int kDefaultWalkSpeed = 8;
  static constexpr int kMaxWalkSpeed = 32;  // a step lasts 64 / speed ticks; running doubles it
  static constexpr int kSoundKinds = 24;

  // The class of that name with everything at its defaults; then, with a file, its lines up to
  // "end class". Default objects need a type below `objectTypes`.
  explicit CNpcClass(const char* name, FILE* file = nullptr, int objectTypes = 0);

  // Applies one class line (the templates in order, the first that matches wins). -> 1 for
  // "end class", else 0.
  int ApplyLine(const std::string& line);
  // Sorts the class sounds by kind, as the end of a block does.
  void SortSounds();

  // Plays one sound of the kind for the owner at the point, by the weights (nothing without one).
  void PlaySoundOfKind(int owner, int kind, int x, int y, int z);
  // The sound of the kind that PlaySoundOfKind plays next, -1 none (its entry index).
  int ChooseSound(int kind) const;

  // Animation number for action and direction, kNone for none.
  int Animation(int action, int direction) const { return animations[action][direction]; }

  std::string name;
  int32_t animations[kNpcActions][kNpcDirections];
  TShootPosition shootPositions[kNpcActions][kNpcDirections] = {};
  int32_t objectRangeMin = 0;
  int32_t objectRangeMax = 0;
  std::vector<TDefaultObject> defaultObjects;
  TNpcStatistics statistics{};
  std::vector<TClassSound> sounds;
  int32_t hitSound = kNone;
  int32_t fightSound = kNone;
  int32_t dieSound = kNone;
  uint8_t walkSpeed = kDefaultWalkSpeed;

 private:
  int SampleOf(const std::string& name) const;
  void SetAnimations(int action, const class TParseSentence& words, int first, int directions);

  int objectTypes_;
};
