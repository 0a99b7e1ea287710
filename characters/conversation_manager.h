// CConversationManager: the scripted exchanges between characters: the conversation list
// "convlist.dat", each conversation's script "dialog\%s.cnv" compiled to byte code, and the
// running conversations stepped once a tick, their lines shown above the speakers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNpcManager;

// The byte code's steps (numbers big-endian): says {0, partner u16, length u16, text, 0},
// speaks {1, the same}, leaves {2, partner u16}.
enum TConversationStep : uint8_t { kStepSays, kStepSpeaks, kStepLeaves };

struct TConversation {
  std::string name;
  std::vector<uint8_t> code;
  std::vector<int32_t> partners;  // NPC numbers, -1 gone
  int32_t running = 0;
  int32_t position = 0;  // of the next step
  int32_t lastStep = 0;  // the manager's tick of the last step
};

class CConversationManager {
 public:
  // A says step shows its text when more than this many ticks have passed since the last step.
  static constexpr int kSayGap = 50;
  static constexpr int kSpeechTicks = 50;

  // Reads the whole list; a missing list file is fatal ("Can't open %s").
  explicit CConversationManager(const char* listFile);

  // -> the conversation's index (names compared ignoring case), -1 if none.
  int FindConversation(const char* name) const;
  // Starts the conversation for partners who all wait on their speak-with lines. -> 1 when
  // started.
  int StartConversation(int index, CNpcManager* npcs, int count, const int* partners);
  void EndConversation(int index);
  void StepConversation(int index);
  // Once a logic tick: the clock of the conversations, then a step of each running one.
  void Tick();

  // A new conversation to which CompileLine appends; CompileLine -> 1 when the line was a step.
  void LoadConversation(const char* name);
  int CompileLine(const char* line);

  int GetCount() const { return static_cast<int>(conversations_.size()); }
  const TConversation& Get(int index) const { return conversations_[size_t(index)]; }
  int GetTicks() const { return ticks_; }

 private:
  bool IsValid(int index) const { return index >= 0 && index < GetCount(); }
  void Release(TConversation& conversation, int partner);

  std::vector<TConversation> conversations_;
  int loading_ = -1;
  int ticks_ = 0;
  CNpcManager* npcs_ = nullptr;
};

// The game's conversations, made by the loading sequence (null until then).
extern CConversationManager* gConversationManager;
