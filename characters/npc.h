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
  // The point the character walks to, and its offset from there to where it stands.
  void SetTarget(int targetX, int targetY);
  void SetOffset(int dx, int dy);
  // Puts a program line into the character's program, after the lines put in before it and
  // ahead of what it was running.
  void InsertProgramLine(const char* line);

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
