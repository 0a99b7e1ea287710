// CAlertBoard: the message board and the rumour board of alerts that characters read (a
// stand-in until the boards are built).
#pragma once

class CAlertBoard {
 public:
  CAlertBoard();
  void Tick();
  // Posts an alert: kind, sender and receiver (-1 everybody), time to live, two extra values.
  void Post(int kind, int sender, int receiver, int timeToLive, int extra1, int extra2);
  // Removes the character's alerts of the kind (every kind for -1).
  void RemoveFrom(int character, int kind);
  // Ages every alert by n ticks.
  void Age(int ticks);
  // Writes the board to the debug log.
  void Dump();

 private:
  int id_;  // 1 for the first board made, 2 for the second, ...
};

// The message and rumour boards, made by the loading sequence (null until then).
extern CAlertBoard* gMessageBoard;
extern CAlertBoard* gRumorBoard;
