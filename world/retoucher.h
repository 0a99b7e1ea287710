// CRetoucher: jobs that put the world back behind the party (an object re-created, a door
// closed, a torch lit again): filed by a character's script, counted down by the logic ticks,
// then handed to the character named in them through lines inserted into its script.
#pragma once

#include <cstdint>
#include <vector>

class CCellManager;
class CNpcManager;
class CAnimationManager;
class CObjectManager;
class CMap;

enum : int32_t {
  kRetouchCreate = 0,        // create the object again
  kRetouchUse = 1,           // use the object
  kRetouchUseUnlessLit = 2,  // use the object unless it gives light already
};

// A job (52 bytes).
struct TRetouch {
  int32_t kind;
  int32_t free;        // 1: the entry is free
  int32_t countdown;   // logic ticks until it runs; -1 done
  int32_t character;   // NPC number, -1 none
  int32_t x, y, slot;  // the object's world address
  uint8_t script[24];  // filled by the script, read by the lines it inserts
};
static_assert(sizeof(TRetouch) == 52, "a retouch");

class CRetoucher {
 public:
  // Character flags that keep a job waiting.
  static constexpr int32_t kBusy = 0x40000;
  static constexpr int32_t kBusyToo = 0x80000;
  static constexpr int32_t kRetryTicks = 15;

  CRetoucher(CCellManager* cells, CNpcManager* npcs, CAnimationManager* animations,
             CObjectManager* objects, CMap* map);
  virtual ~CRetoucher() = default;

  // Files a copy of the job in the first free entry from the hint on, else at the end. -> its
  // index.
  int Add(const TRetouch* retouch);
  // Frees the entry.
  void Remove(int index);
  // Once per logic tick: counts the jobs down and runs those that are due.
  void Tick();
  // Hands the job to its character: the lines that re-create or use the object.
  void Run(TRetouch* retouch, int index);
  // Runs at once the first pending job of that kind for the character. -> 1 when found.
  int Trigger(int character, int kind);
  // The jobs that use the object at the old address follow it to the new one.
  void MoveObject(int x, int y, int slot, int newX, int newY, int newSlot);

  // The entry, null outside the list.
  TRetouch* GetRetouch(int index);
  int GetCount() const { return static_cast<int>(entries_.size()); }

 private:
  int CharacterFlags(int character) const;

  std::vector<TRetouch> entries_;
  int firstFree_ = 0;
  CCellManager* cells_;
  CNpcManager* npcs_;
  CAnimationManager* animations_;
  CObjectManager* objects_;
  CMap* map_;
};

// The game's retoucher, made by the loading sequence (null until then).
extern CRetoucher* gRetoucher;
