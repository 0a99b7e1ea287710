// CNetPlayers: the server's list of players (in a single-player game player 0 alone): each
// one's party, network id, view and snapshots, and the egg check over every party;
// NpcSnapshot, the state of a character as the server tells it (message 25 and the records of
// "predict.tmp"), and the routines that take, apply and compare snapshots.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CMap;
class CSpriteEngine;
class CImageManager;
class CCubeManager;
class CSpriteSorter;
class CObjectManager;
class CNetQueue;
class CNpcManager;
class CAnimationManager;
class CEggManager;
class CParty;
class CNpc;

// A character's state, 28 bytes as stored and sent, little-endian.
struct NpcSnapshot {
  static constexpr int kBytes = 28;
  int16_t npc = 0;
  int32_t stamp = 0;  // the clock's total ticks when taken
  int32_t x = 0;
  int32_t y = 0;
  int16_t z = 0;
  uint8_t action = 0;
  uint8_t frame = 0;
  uint8_t direction = 0;
  uint8_t stepsLeft = 0;
  uint32_t flags = 0;

  void Encode(uint8_t* bytes) const;  // the two gaps written as zero
  static NpcSnapshot Decode(const uint8_t* bytes);
  // A snapshot the game can apply: an action below 14, a direction byte, a position on the
  // world plane (x 0-32767, y 0-65535, z 0-1023).
  bool IsValid() const;
};

void TakeNpcSnapshot(const CNpc* npc, NpcSnapshot* out);
// Puts the character into the snapshot's state (its action through the action setter, its
// current picture taken again).
void ApplyNpcSnapshot(CNpc* npc, const NpcSnapshot& snapshot);
// 1 when the character's x lies within x1 - 256 .. x2 and its y within y1 - 256 .. y2 (bounds
// included, either order).
int NpcInRectangle(const CNpc* npc, int x1, int y1, int x2, int y2);
// 1 when the character still is as the snapshot says, its steps counted down since.
int NpcSnapshotMatches(const CNpc* npc, const NpcSnapshot& snapshot);

// Where a remote player stands in its join. Each step is taken once and in this order: the
// welcome, the master bundle (28), the world delta (37), the start signal (36), then play.
enum class TPlayerJoin { Welcomed, BundleSent, DeltaSent, Playing };

// The clock a welcome tells a new player, as the main thread last saw it.
struct TWelcomeClock {
  int ticksLeft = 0;
  int day = 0;
  int hour = 0;
  int ticksPerHour = 0;
};

// One player of the list: its party, network id, view and screen, and what the server last
// told it of every character.
struct NetPlayer {
  CParty* party = nullptr;
  std::unique_ptr<CParty> ownParty;  // a remote player's, built by the list
  int local = 0;
  uint32_t playerId = 0;
  std::vector<NpcSnapshot> snapshots;  // one per NPC number
  int viewX = 0;
  int viewY = 0;
  int screenWidth = 0;
  int screenHeight = 0;
  int worldSent = 0;
  TPlayerJoin join = TPlayerJoin::Playing;  // a remote player starts welcomed
  bool heroMarked = false;                   // its hero carries the party-character flag
  std::atomic<bool> gone{false};             // it left the session (the receive thread says so)
};

class CNetPlayers {
 public:
  CNetPlayers(CMap* map, CSpriteEngine* engine, CImageManager* images, CCubeManager* cubes,
              CSpriteSorter* sorter, CObjectManager* objects, CNetQueue* inQueue,
              CNetQueue* outQueue, CNpcManager* npcs, CAnimationManager* animations,
              CEggManager* eggs);
  ~CNetPlayers();
  CNetPlayers(const CNetPlayers&) = delete;
  CNetPlayers& operator=(const CNetPlayers&) = delete;

  // Appends a player (under the receive lock): with a party the machine's own, without one a
  // remote player whose party the list builds. -> its index.
  int AddPlayer(CParty* party, uint32_t playerId);
  // A character was added to the NPC table: one zeroed snapshot more for every player.
  void AddNpc();
  // Each unhatched egg near a member of any party is asked to hatch (message 14).
  void CheckEggs();
  // The server's corrections of its clients' guesses (nothing to send with one player): each
  // character in a playing client's view whose state that client would guess wrongly goes to
  // it as message 25. Newly welcomed players' heroes get the party-character flag first.
  void UpdatePredictions();
  // The master bundle "master.ini" for the player (the NPC list, the three inventory stores,
  // the characters' states as "predict.tmp"), queued as transfer kind 0 to it.
  void SendJoinData(int player);
  // The requester's snapshot of the character, sent to it when the one it has is stale (24).
  void HandleSnapshotRequest(int requester, const uint8_t* payload);
  // A snapshot of every character to the player.
  void SendAllSnapshots(int player);
  // The character as the requester already moved it (38, 39): its snapshot taken, nothing sent.
  void NoteRequesterSnapshot(int requester, int npc);
  // The player of that network id left the session: nothing more goes to it (receive thread).
  void MarkGone(uint32_t playerId);
  // The clock the welcome tells, taken by the main thread (under the receive lock); and read
  // by the receive thread.
  void PublishClock();
  TWelcomeClock GetClock() const;

  int GetCount() const;
  int GetNpcCount() const { return npcCount_; }
  // The player at the index, null outside the list.
  NetPlayer* GetPlayer(int index);
  CParty* GetParty(int index);
  // The network id of the player at that index (0 for the local player and outside the list).
  uint32_t GetPlayerId(int index) const;
  // The index of the player with that network id, or -1. The local player has none.
  int IndexOfPlayerId(uint32_t playerId) const;

 private:
  CImageManager* images_;
  CCubeManager* cubes_;
  CAnimationManager* animations_;
  CNpcManager* npcs_;
  CNetQueue* outQueue_;
  CEggManager* eggs_;
  // A fresh snapshot of the character into the player's array, queued to it as message 25.
  void SendSnapshot(int player, int npc);
  // Newly welcomed players' heroes get the party-character flag (main thread).
  void MarkHeroes();

  std::vector<std::unique_ptr<NetPlayer>> players_;
  int npcCount_ = 0;
  TWelcomeClock clock_;
};

// The estimate of a distance that the egg check uses (shifts, no root).
int EggDistanceEstimate(int dx, int dy);

// The players list, made by the game start (null until then).
extern CNetPlayers* gPlayers;
