// CDirectPlay: the network session of a multiplayer game (a stand-in until the network is
// built: no session is ever open).
#pragma once

#include <cstdint>

class CDirectPlay {
 public:
  CDirectPlay();
  ~CDirectPlay();
  // Creates this machine's player; 0 or a code.
  int CreatePlayer(const char* name, uint32_t* playerId);

  int multiplayer = 0;  // a session is open
  int host = 0;         // this machine is the server
};

// The session object, made by the loading sequence (null until then); destroyed with the window.
extern CDirectPlay* gDirectPlay;
