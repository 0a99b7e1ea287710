// CAlertBoard: a blackboard of alerts ("I need help", "kill lights", "go to sleep" ...) that
// characters post and read, each with filters saying who reacts to it and a time to live; the
// message board that everything uses and the rumour board that nothing posts to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CNpc;

// The alert kinds.
enum TAlertKind : int32_t {
  kAlertNoise = 0,          // "I'm checking out noise"
  kAlertInvestigating = 1,  // "I'm investigating"
  kAlertReturning = 2,      // "I'm returning from an investigation"
  kAlertHelp = 3,           // "I need help": value 1 the enemy
  kAlertAttack = 4,         // "I intend to attack": value 1 the enemy
  kAlertKillLights = 5,     // "kill lights"
  kAlertSleep = 6,          // "go to sleep": value 1 the sleep length, value 2 the day
  kAlertChat = 7,           // "I want to chat"
  kAlertLunch = 8,
  kAlertUnused = 9,
  kAlertMeeting = 10,  // a call of the group: value 1 the delay, values 2 and 3 the point
  kAlertKinds = 11
};

// One alert: fifteen 32-bit fields. -1 in a filter (alignment, target, group, x) means any.
struct TAlert {
  int32_t kind = 0;
  int32_t sender = -1;      // the poster's NPC number, -1 the day schedule
  int32_t time = 0;         // the clock's total ticks when posted
  int32_t timeToLive = -1;  // ticks left; 0 or below never expires
  int32_t alignment = -1;
  int32_t target = -1;
  int32_t group = -1;
  int32_t x = -1;  // centre of the area, -1 anywhere
  int32_t y = -1;
  int32_t radius1 = 0;
  int32_t radius2 = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int32_t value4 = 0;
};
static_assert(sizeof(TAlert) == 60);

class CAlertBoard {
 public:
  static constexpr int kGrowth = 256;

  CAlertBoard();

  // Stamps the time and appends a copy.
  void Post(const TAlert& alert);
  // -> 1 when the alert concerns the character: its filters, and its area (outside radius 1,
  // or inside radius 2 when that is the smaller).
  int Matches(const CNpc* npc, const TAlert& alert) const;
  // -> the index of the first alert from `start` on of the kind (with that sender and group
  // unless -1) that concerns the character; -1 none.
  int Find(const CNpc* npc, int kind, int start, int sender, int group) const;
  // The character's reaction to the first alert that concerns it and whose reaction applies.
  // -> 1 when it reacted (its program does not go on this tick).
  int React(CNpc* npc);
  // Removes the character's alerts of the kind (every kind for -1).
  void RemoveFrom(int character, int kind);
  // One tick of the alerts' lives; an alert whose time to live reaches 0 goes.
  void Tick();
  // Ages every alert by n ticks at once.
  void Age(int ticks);
  // One debug-log line per alert.
  void Dump() const;

  int GetCount() const { return static_cast<int>(alerts_.size()); }
  const TAlert& GetAlert(int i) const { return alerts_[static_cast<size_t>(i)]; }
  int GetCapacity() const { return static_cast<int>(alerts_.capacity()); }
  // The kind's name ("" for the kinds without one).
  static const char* KindName(int kind);

 private:
  // Carries the alert's reaction out for the character. -> 1 when it applied.
  int ReactTo(CNpc* npc, int index);
  void RemoveAt(int index);

  std::vector<TAlert> alerts_;
  int id_;  // 1 for the first board made, 2 for the second, ... (the call record's name)
};

// The message and rumour boards, made by the loading sequence (null until then).
extern CAlertBoard* gMessageBoard;
extern CAlertBoard* gRumorBoard;
