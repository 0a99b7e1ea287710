// CNetQueue: the outgoing and incoming game-message queues (a stand-in until game messages are
// built).
#pragma once

#include <cstdint>

class CPlayerController;
class CNetPlayers;

class CNetQueue {
 public:
  // The player number 255 means "not yet given by the server".
  explicit CNetQueue(int playerNumber);
  // The queue that messages of this one go to without the network.
  void LinkTo(CNetQueue* other) { linked_ = other; }
  void SetPlayerController(CPlayerController* player) { player_ = player; }
  void SetPlayers(CNetPlayers* players) { players_ = players; }
  // The managers the message handlers use, given once they exist.
  void SetManagerLinks();

  uint8_t playerNumber;
  int started = 0;  // the world is ready for messages

 private:
  CNetQueue* linked_ = nullptr;
  CPlayerController* player_ = nullptr;
  CNetPlayers* players_ = nullptr;
};

// Sends the outgoing queue (messages to this machine go into the incoming one).
void SendNetMessages(CNetQueue* outQueue, CNetQueue* inQueue);
// Handles the incoming queue's messages.
void ProcessNetMessages(CNetQueue* inQueue, CNetQueue* outQueue);
void ClearNetQueue(CNetQueue* queue);

// The incoming and outgoing game-message queues, made by the loading sequence (null until then).
extern CNetQueue* gInQueue;
extern CNetQueue* gOutQueue;
