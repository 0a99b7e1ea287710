// CNpc: one character of the world (a stand-in until characters are built).
#pragma once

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

  int x = 0;
  int y = 0;
  int flags = 0;
  // The word the developer key J toggles between 0 and 1.
  int flagWord = 0;

 private:
  int number_;
};

// The script lines that send the character to a retouch and back: to re-create the retouch's
// object, or to use it (stand-ins until the scripts are built).
void GoRetouchCreateObject(CNpc* npc, int retouch);
void goretouchuseobject(CNpc* npc, int retouch);
