// CFileTransfer: files sent in chunks between the machines of a session (a stand-in until
// the file transfer is built).
#pragma once

#include <atomic>

class CFileTransfer {
 public:
  CFileTransfer();
  // Sends the next packets.
  void Pump();

  // Set by the receive thread, read by the client's join waits.
  std::atomic<int> initDataReceived{0};  // the client got the server's init data
  std::atomic<int> deltaReceived{0};     // the client got the world delta
};

// The file transfer of a multiplayer game, made by its loading row (null in a single-player game).
extern CFileTransfer* gTransferList;
