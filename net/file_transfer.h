// CFileTransfer: files sent in chunks between the machines of a session (a stand-in until
// the file transfer is built).
#pragma once

class CFileTransfer {
 public:
  CFileTransfer();
  // Sends the next packets.
  void Pump();

  int initDataReceived = 0;  // the client got the server's init data
  int deltaReceived = 0;     // the client got the world delta
};

// The file transfer of a multiplayer game, made by its loading row (null in a single-player game).
extern CFileTransfer* gTransferList;
