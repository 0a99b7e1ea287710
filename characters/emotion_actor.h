// TEmotionActor: a character's emotions: named triggers that move its feeling towards whoever
// caused them, by one of four update modes, and for each trigger the reactions it may say;
// the emotion file that holds them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A trigger (its stored entry is 20 bytes).
struct TEmotionTrigger {
  std::string name;
  float value = 0;
  int32_t first = 300;   // two fields set to 300 when a trigger is added
  int32_t second = 300;
  int32_t unused = 0;
};

class TEmotionTriggerList {
 public:
  std::vector<TEmotionTrigger> triggers;
};

class TEmotionReactionList {
 public:
  // The reaction whose value is nearest, the first on ties; -1 when none lies within 4.
  int Nearest(float value) const;
  std::vector<std::string> texts;
  std::vector<float> values;
};

// A character's feeling towards another (the key: its NPC number).
struct TFeeling {
  int32_t key;
  float value;
};

enum TEmotionMode : int32_t { kEmotionAverage, kEmotionSum, kEmotionPeriodic, kEmotionSet };

class TEmotionActor {
 public:
  // The bounds of an emotion file.
  static constexpr int kMaxTriggers = 1024;
  static constexpr int kMaxReactions = 1024;
  static constexpr int kMaxText = 4096;

  TEmotionActor() = default;

  // -> 1 when read whole; 0 when the file cannot be opened, lies outside the data folder or is
  // not a sound emotion file (the actor is then left as it was).
  int Load(const char* fileName);
  // Through a temporary file beside it. -> 1 when written, 0 when it cannot be.
  int Save(const char* fileName) const;
  // The file's bytes, and the actor read from bytes (false for bad ones).
  std::vector<uint8_t> Encode() const;
  bool Decode(const uint8_t* bytes, size_t size);
  // The trigger list alone, in the same layout, to and from a file of its own.
  int SaveTriggers(const char* fileName) const;
  int LoadTriggers(const char* fileName);

  // -> the trigger's index (names compared ignoring case), -1 if none.
  int FindTrigger(const char* name) const;
  // Applies the trigger to the current value.
  void Update(int trigger);

  // Editing: a trigger by name (value 0, reactions none), a reaction to a trigger, a new
  // trigger list (every trigger with no reactions), no reactions at all.
  int AddTrigger(const char* name, float value = 0);
  void AddReaction(int trigger, const char* text, float value);
  void ReplaceTriggers(const TEmotionTriggerList& list);
  void ClearReactions();

  int32_t mode = kEmotionAverage;
  int32_t period = 0;
  TEmotionTriggerList triggers;
  int32_t updateCount = 0;
  float current = 0;
  std::vector<TEmotionReactionList> reactions;  // one list per trigger
};
