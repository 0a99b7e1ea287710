// CNpc: one character of the world (a stand-in until characters are built).
#pragma once

#include <string>

#include "world/object_semantics.h"

class CNpc {
 public:
  explicit CNpc(int number) : number_(number) {}

  int GetNumber() const { return number_; }
  // Says the text in a speech bubble for a number of ticks.
  void Say(int ticks, const char* text);
  void GoIdle();
  void SetAction(int action);
  void AdvanceAnimation();
  void StartShooting();
  void FacePoint(int x, int y);
  // Frames of the current animation in the current direction.
  int CurrentAnimationFrames() const { return 0; }
  // Moves the class's shoot position of the current direction.
  void MoveShootPosition(int dx, int dy);
  // The point the character walks to, and its offset from there to where it stands.
  void SetTarget(int targetX, int targetY);
  void SetOffset(int dx, int dy);
  // Puts a program line into the character's program, after the lines put in before it and
  // ahead of what it was running.
  void InsertProgramLine(const char* line);

  // Plays one of the class's sounds (9 nothing to use, 10 carried object dropped).
  void PlaySound(int kind, int forced);
  // The object it carries (from the map or an inventory) is dropped, or used up on another.
  void DropCarried();
  void ConsumeCarried();
  // The use of an object is over.
  void FinishUse();

  std::string name;
  int debug = 0;  // its uses are written to the console
  int hitPoints = 0;
  int inventory = -1;    // its inventory in the first store, -1 none
  int carriedType = -1;  // the type of the object it carries, -1 nothing
  TObjectSemantics carriedSemantics{};
  int x = 0;
  int y = 0;
  int flags = 0;
  // The word the developer key J toggles between 0 and 1.
  int flagWord = 0;
  // The group (area memory) the character belongs to, -1 none.
  int group = -1;

 private:
  int number_;
};

// The script lines that send the character to a retouch and back: to re-create the retouch's
// object, or to use it (stand-ins until the scripts are built).
void GoRetouchCreateObject(CNpc* npc, int retouch);
void goretouchuseobject(CNpc* npc, int retouch);
