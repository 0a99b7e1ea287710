// The players list: its players, their parties and snapshot arrays, the egg check; the NPC
// snapshots.
#include "net/net_players.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/universal_inventory.h"
#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/time_manager.h"
#include "net/console.h"
#include "net/file_transfer.h"
#include "net/game_messages.h"
#include "net/net_queue.h"
#include "net/receive_thread.h"
#include "platform/files.h"
#include "sound/sound_manager.h"
#include "world/egg_manager.h"

// Keeps the server's list of players and, for each player, an array of the character states that
// player is taken to know, so that a correction goes out only when a client would guess wrongly.
// AddPlayer appends a player, SendJoinData queues the files it needs to join, and once it plays
// UpdatePredictions compares the characters in its view with its array and sends the differences
// through SendSnapshot. The list is guarded by gReceiveLock, which is taken again by methods whose
// caller already holds it, so it has to be recursive. Indexes stay fixed: a player who leaves is
// marked gone and not removed.
CNetPlayers* gPlayers = nullptr;

namespace {
// Below this estimate a party member hatches an egg.
constexpr int kHatchDistance = 768;
}  // namespace

// The character count is read from the table once, here, and is 0 without an NPC manager. After
// that only AddNpc raises it, so a character added to the table later has to be reported there or
// the snapshot arrays stay too short for it.
CNetPlayers::CNetPlayers(CMap*, CSpriteEngine*, CImageManager* images, CCubeManager* cubes, CSpriteSorter*,
                         CObjectManager*, CNetQueue*, CNetQueue* outQueue, CNpcManager* npcs,
                         CAnimationManager* animations, CEggManager* eggs)
    : images_(images),
      cubes_(cubes),
      animations_(animations),
      npcs_(npcs),
      outQueue_(outQueue),
      eggs_(eggs),
      npcCount_(npcs ? npcs->GetCount() : 0) {
  RecordCall("CNetPlayers");
}

// Defined here, where CParty is a complete type: destroying a player's ownParty needs the full
// definition, and the header only declares the class.
CNetPlayers::~CNetPlayers() = default;

int CNetPlayers::AddPlayer(CParty* party, uint32_t playerId) {
  RecordCall("CNetPlayers::AddPlayer(%u)", playerId);
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  auto player = std::make_unique<NetPlayer>();
  // The size before the append is the new player's index: the first player gets 0, and a remote
  // player's party is built with the index it is about to have.
  const int index = static_cast<int>(players_.size());
  player->playerId = playerId;
  if (party) {
    // The caller keeps ownership of this party, so ownParty stays empty, and join keeps its
    // default of Playing because the local player has no join to go through.
    player->party = party;
    player->local = 1;
    player->worldSent = 1;
  } else {
    // A remote player's party draws nothing: the receive thread that makes it touches no
    // picture.
    player->ownParty = std::make_unique<CParty>(images_, cubes_, animations_, npcs_, index, 0);
    player->party = player->ownParty.get();
    player->join = TPlayerJoin::Welcomed;
  }
  // Sized from npcCount_ and not from the manager, so that the new array is as long as those
  // AddNpc has been lengthening.
  player->snapshots.assign(static_cast<size_t>(npcCount_), NpcSnapshot{});
  players_.push_back(std::move(player));
  return index;
}

void CNetPlayers::AddNpc() {
  RecordCall("CNetPlayers::AddNpc");
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // The count and the arrays grow under one hold of the lock, so a player added from the receive
  // thread gets either the old length and this extension, or the new length at once.
  ++npcCount_;
  for (auto& player : players_) player->snapshots.emplace_back();
}

// Weighs the larger leg by about 0.96 and the smaller by about 0.40, in whole numbers. For 600 and
// 400 it gives 600 - 18 - 4 = 578 plus 100 + 50 + 6 + 3 = 159, so 737, where the true distance is
// about 721. Both legs must be given as absolute values, as CheckEggs does.
int EggDistanceEstimate(int dx, int dy) {
  const int big = std::max(dx, dy), small = std::min(dx, dy);
  return big - (big >> 5) - (big >> 7) + (small >> 2) + (small >> 3) + (small >> 6) + (small >> 7);
}

void CNetPlayers::CheckEggs() {
  RecordCall("CNetPlayers::CheckEggs");
  if (!eggs_ || !npcs_) return;
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  for (int e = 0; e < eggs_->GetCount(); ++e) {
    const TEgg& egg = eggs_->Get(e);
    if (egg.free || (egg.flags & kEggHatched)) continue;
    bool near = false;
    // Both loops stop at the first member that is near, so an egg with several members around it
    // gets one message per call.
    for (size_t p = 0; p < players_.size() && !near; ++p) {
      CParty* party = players_[p]->party;
      for (int m = 0; party && m < party->GetCount() && !near; ++m) {
        const CNpc* member = npcs_->GetNpc(party->GetMember(m).npc);
        if (!member) continue;
        // The bound itself is not near. Straight along an axis, a distance of 797 gives 797 - 24 -
        // 6 = 767 and counts, while 798 gives 768 and does not.
        near = EggDistanceEstimate(std::abs(member->FootX() - egg.x), std::abs(member->FootY() - egg.y)) <
               kHatchDistance;
      }
    }
    // Nothing in this method marks the egg, so later calls ask again until the egg is flagged as
    // hatched or freed, or no member is near.
    if (near) SendHatchEgg(outQueue_, e);
  }
}

void CNetPlayers::UpdatePredictions() {
  RecordCall("CNetPlayers::UpdatePredictions");
  if (!npcs_) return;
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // Done before the loop and whatever the number of players, so that GetClock has a current clock
  // to give when the first remote player is welcomed.
  PublishClock();
  MarkHeroes();
  // Index 0 is the server's own player, which sees the real characters and needs no corrections.
  for (size_t i = 1; i < players_.size(); ++i) {
    NetPlayer& player = *players_[i];
    if (player.gone || player.join != TPlayerJoin::Playing) continue;
    const int x1 = player.viewX, y1 = player.viewY;
    const int x2 = x1 + player.screenWidth, y2 = y1 + player.screenHeight;
    // The table and the player's array can differ in length, for instance between a character's
    // arrival in the table and the AddNpc call, so the shorter one bounds the loop.
    const int count = std::min(npcs_->GetCount(), static_cast<int>(player.snapshots.size()));
    for (int n = 0; n < count; ++n) {
      const CNpc* npc = npcs_->GetNpc(n);
      // A character outside the view is left alone even if its snapshot is stale; the mismatch is
      // found on a later call, once the character is in view.
      if (!npc || !NpcInRectangle(npc, x1, y1, x2, y2) ||
          NpcSnapshotMatches(npc, player.snapshots[static_cast<size_t>(n)]))
        continue;
      // Sending also stores the fresh state in the player's array, so the next call finds a match
      // and stays quiet until the character departs from it again.
      SendSnapshot(static_cast<int>(i), n);
      DebugLog("Updating prediction for npc %d to player %d", n, static_cast<int>(i));
    }
  }
}

void CNetPlayers::MarkHeroes() {
  for (size_t i = 1; i < players_.size(); ++i) {
    NetPlayer& player = *players_[i];
    if (player.heroMarked) continue;
    // A player's index doubles as the NPC number of its hero. The caller has already checked
    // npcs_, and the player is marked as done even when no such character exists, so it is not
    // looked up again.
    if (CNpc* hero = npcs_->GetNpc(static_cast<int>(i))) hero->flags |= kNpcMarksNoCells;
    player.heroMarked = true;
  }
}

// Checks neither index: the caller must hold the receive lock and have made sure that the player,
// its array slot and the character exist.
void CNetPlayers::SendSnapshot(int player, int npc) {
  NetPlayer& p = *players_[static_cast<size_t>(player)];
  NpcSnapshot& snapshot = p.snapshots[static_cast<size_t>(npc)];
  TakeNpcSnapshot(npcs_->GetNpc(npc), &snapshot);
  uint8_t bytes[NpcSnapshot::kBytes];
  snapshot.Encode(bytes);
  // The receivers byte names players by bit, so player 3 becomes 0x08, and ServerDestination in
  // the send pass turns a single such bit back into that player's network id. The byte has room
  // for indexes 0 to 7.
  if (outQueue_)
    QueueNetMessage(outQueue_, kMsgNpcSnapshot, NpcSnapshot::kBytes, 0, static_cast<uint8_t>(1u << player),
                    kNetServerMessage, bytes);
}

namespace {
// The player's snapshot of an existing character, null when either is missing.
NpcSnapshot* SnapshotOf(NetPlayer* player, CNpcManager* npcs, int npc) {
  if (!player || !npcs || !npcs->GetNpc(npc) || npc >= static_cast<int>(player->snapshots.size())) return nullptr;
  return &player->snapshots[static_cast<size_t>(npc)];
}
}  // namespace

// The payload must hold at least the four bytes of the character number. When the server's record
// still predicts the character, the request gets no answer.
void CNetPlayers::HandleSnapshotRequest(int requester, const uint8_t* payload) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  const int npc = static_cast<int32_t>(LoadLe32(payload));
  const NpcSnapshot* snapshot = requester > 0 ? SnapshotOf(GetPlayer(requester), npcs_, npc) : nullptr;
  if (!snapshot || NpcSnapshotMatches(npcs_->GetNpc(npc), *snapshot)) return;
  DebugLog("Server sending prediction for npc %d", npc);
  SendSnapshot(requester, npc);
}

void CNetPlayers::SendAllSnapshots(int player) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  NetPlayer* p = player > 0 ? GetPlayer(player) : nullptr;
  if (!p || !npcs_) return;
  // Unlike UpdatePredictions this tests neither the view nor the match, so characters that have
  // not changed are sent too.
  for (int n = 0; n < npcs_->GetCount(); ++n)
    if (SnapshotOf(p, npcs_, n)) SendSnapshot(player, n);
}

void CNetPlayers::NoteRequesterSnapshot(int requester, int npc) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // Recording the state without sending it keeps UpdatePredictions from correcting the requester
  // for a move it has already made itself.
  if (NpcSnapshot* snapshot = SnapshotOf(GetPlayer(requester), npcs_, npc)) TakeNpcSnapshot(npcs_->GetNpc(npc), snapshot);
}

void CNetPlayers::MarkGone(uint32_t playerId) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  const int index = IndexOfPlayerId(playerId);
  // An unknown id gives -1 and index 0 is the local player; both are ignored. The exchange lets a
  // repeated call return before the line is printed again. Removing the entry instead would shift
  // the later indexes, which also serve as hero numbers and receiver bits.
  if (index <= 0 || players_[static_cast<size_t>(index)]->gone.exchange(true)) return;
  // Its hero and its place in the list stay; nothing more goes to it.
  console_print(gConsole, "Player %d (id=%u) has left the session", index, playerId);
}

void CNetPlayers::PublishClock() {
  if (!gTimeManager) return;
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  // The four values are replaced under one hold of the lock, so GetClock cannot copy the day of
  // one moment with the hour of another.
  clock_ = {gTimeManager->GetTicksLeft(), gTimeManager->GetDay(), gTimeManager->GetHour(),
            gTimeManager->GetTicksPerHour()};
}

TWelcomeClock CNetPlayers::GetClock() const {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return clock_;
}

// --- The join's master bundle

namespace {

constexpr int kBundleFiles = 8;
const char* const kStatesFile = "predict.tmp";
const char* const kMasterFile = "master.ini";

// The characters' states as the player will hold them: one fresh snapshot per slot (an empty
// slot's record stays zero).
bool WriteStates(NetPlayer& player, CNpcManager* npcs) {
  FILE* file = plat::OpenFile(kStatesFile, "wb+");
  if (!file) return false;
  bool written = true;
  // The snapshots are taken straight into the player's own array, so what the server remembers is
  // what the bundle tells, and later comparisons start from there.
  for (size_t n = 0; n < player.snapshots.size() && written; ++n) {
    NpcSnapshot& snapshot = player.snapshots[n];
    TakeNpcSnapshot(npcs->GetNpc(static_cast<int>(n)), &snapshot);
    uint8_t bytes[NpcSnapshot::kBytes];
    snapshot.Encode(bytes);
    written = std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
  }
  // The file is closed first, so that this happens after a failed write too, and a failure to
  // flush the last bytes on closing also counts as a failure.
  return std::fclose(file) == 0 && written;
}

}  // namespace

void CNetPlayers::SendJoinData(int player) {
  RecordCall("CNetPlayers::SendJoinData(%d)", player);
  NetPlayer* p = player > 0 ? GetPlayer(player) : nullptr;
  if (!p || !npcs_) return;
  if (!WriteStates(*p, npcs_)) {
    DebugLog("SendJoinData: %s cannot be written; no master bundle goes to player %d", kStatesFile, player);
    return;
  }
  // The NPC list, stores 1, 0 and 2 (each its data file, then its index file), the states.
  std::string names[kBundleFiles] = {"npclist.dat"};
  int at = 1;
  // Each store fills two places, so at goes from 1 to 7 and the states file takes the last of the
  // eight.
  for (int store : {1, 0, 2}) {
    TUniversalInventory* inventory = gInventories[store];
    names[at++] = inventory ? inventory->DataFileName() : "";
    names[at++] = inventory ? inventory->IndexFileName() : "";
  }
  names[at] = kStatesFile;
  FILE* files[kBundleFiles] = {};
  const char* stored[kBundleFiles] = {};
  bool opened = true;
  for (int i = 0; i < kBundleFiles; ++i) {
    // These pointers refer to the strings in names, which therefore must not change until
    // PackFiles is done.
    stored[i] = names[i].c_str();
    files[i] = plat::OpenFile(stored[i], "rb");
    if (!files[i]) {
      DebugLog("SendJoinData: %s cannot be read; no master bundle goes to player %d", stored[i], player);
      opened = false;
    }
  }
  if (opened) {
    PackFiles(kMasterFile, files, stored, kBundleFiles);
    FILE* master = plat::OpenFile(kMasterFile, "rb");
    if (master && gTransferList) {
      // The files are read and packed without the lock, which is held just for the queueing, so
      // disk work does not keep the receive thread waiting.
      std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
      gTransferList->QueueFile(master, kMasterFile, kTransferMasterBundle, p->playerId);
    }
    if (master) std::fclose(master);
  }
  // The states file is among these, and Windows can refuse to delete a file that is still open, so
  // the closing comes before the removal.
  for (FILE* file : files)
    if (file) std::fclose(file);
  plat::RemoveFile(kStatesFile);
  if (opened && gSoundManager) gSoundManager->PlaySampleByName("multi\\sound11.wav");
}

int CNetPlayers::GetCount() const {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return static_cast<int>(players_.size());
}

// The lock covers the lookup alone. The pointer stays good afterwards because the list holds its
// players through unique_ptr, so growth does not move them, and no entry is removed.
NetPlayer* CNetPlayers::GetPlayer(int index) {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return index >= 0 && index < static_cast<int>(players_.size()) ? players_[static_cast<size_t>(index)].get()
                                                                  : nullptr;
}

CParty* CNetPlayers::GetParty(int index) {
  NetPlayer* player = GetPlayer(index);
  return player ? player->party : nullptr;
}

uint32_t CNetPlayers::GetPlayerId(int index) const {
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  return index >= 0 && index < static_cast<int>(players_.size()) ? players_[static_cast<size_t>(index)]->playerId : 0;
}

int CNetPlayers::IndexOfPlayerId(uint32_t playerId) const {
  // Id 0 stands for no network id, as in GetPlayerId, so it is turned away before the search and
  // cannot match a player stored with 0.
  if (playerId == 0) return -1;
  std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
  for (size_t i = 0; i < players_.size(); ++i)
    if (players_[i]->playerId == playerId) return static_cast<int>(i);
  return -1;
}

// --- NPC snapshots

namespace {
constexpr int kRectangleMargin = 256;
// Without a time manager both the stamps and the present time are 0, so no steps are counted down.
int TotalTicks() { return gTimeManager ? gTimeManager->GetTotalTicks() : 0; }
}  // namespace

// Fields go to fixed offsets one by one instead of the struct being copied, so padding and the
// machine's byte order do not matter. Decode reads the same offsets, and the two have to change
// together.
void NpcSnapshot::Encode(uint8_t* bytes) const {
  StoreLe16(bytes, static_cast<uint16_t>(npc));
  StoreLe16(bytes + 2, 0);
  StoreLe32(bytes + 4, static_cast<uint32_t>(stamp));
  StoreLe32(bytes + 8, static_cast<uint32_t>(x));
  StoreLe32(bytes + 12, static_cast<uint32_t>(y));
  StoreLe16(bytes + 16, static_cast<uint16_t>(z));
  bytes[18] = action;
  bytes[19] = frame;
  bytes[20] = direction;
  bytes[21] = stepsLeft;
  StoreLe16(bytes + 22, 0);
  StoreLe32(bytes + 24, flags);
}

NpcSnapshot NpcSnapshot::Decode(const uint8_t* bytes) {
  NpcSnapshot s;
  // Going through the signed type restores negative values: the bytes FF FF become -1. Nothing is
  // checked here; that is left to IsValid.
  s.npc = static_cast<int16_t>(LoadLe16(bytes));
  s.stamp = static_cast<int32_t>(LoadLe32(bytes + 4));
  s.x = static_cast<int32_t>(LoadLe32(bytes + 8));
  s.y = static_cast<int32_t>(LoadLe32(bytes + 12));
  s.z = static_cast<int16_t>(LoadLe16(bytes + 16));
  s.action = bytes[18];
  s.frame = bytes[19];
  s.direction = bytes[20];
  s.stepsLeft = bytes[21];
  s.flags = LoadLe32(bytes + 24);
  return s;
}

// The character number, stamp, frame, steps and flags are not tested, so a valid snapshot promises
// nothing about them.
bool NpcSnapshot::IsValid() const {
  return action < kNpcActions && TDirection::IsValid(direction) && x >= 0 && x <= 32767 && y >= 0 &&
         y <= 65535 && z >= 0 && z <= 1023;
}

void TakeNpcSnapshot(const CNpc* npc, NpcSnapshot* out) {
  // With no character the output keeps what it held, which is how an empty slot's zeroed record
  // stays zero.
  if (!npc || !out) return;
  out->npc = static_cast<int16_t>(npc->GetNumber());
  out->stamp = TotalTicks();
  out->x = npc->x;
  out->y = npc->y;
  out->z = npc->z;
  out->action = npc->action;
  out->frame = npc->frame;
  out->direction = npc->direction;
  out->stepsLeft = npc->stepTicks;
  out->flags = npc->flags;
}

void ApplyNpcSnapshot(CNpc* npc, const NpcSnapshot& snapshot) {
  // An invalid snapshot is dropped whole, before the first write, so the character is not left
  // half changed.
  if (!npc || !snapshot.IsValid()) return;
  npc->x = snapshot.x;
  npc->y = snapshot.y;
  npc->z = snapshot.z;
  npc->SetAction(snapshot.action);
  // Written after SetAction, so the snapshot's frame is the one that stays, whatever the setter
  // leaves there.
  npc->frame = snapshot.frame;
  npc->SetDirection(snapshot.direction);
  npc->stepTicks = snapshot.stepsLeft;
  npc->flags = snapshot.flags;
  npc->lastCorrection = snapshot.stamp;
  npc->RefreshFrame();
}

int NpcInRectangle(const CNpc* npc, int x1, int y1, int x2, int y2) {
  if (!npc) return 0;
  // Sorting the corners first lets them come in either order. The margin widens the left and top
  // sides alone: a view from 1000 to 1640 takes x from 744 to 1640.
  const int left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
  return npc->x >= left - kRectangleMargin && npc->x <= right && npc->y >= top - kRectangleMargin &&
                 npc->y <= bottom
             ? 1
             : 0;
}

// Compares what a client can work out for itself from the snapshot. With 10 steps left at tick
// 500, it expects 6 at tick 504 and 0 from tick 510 on. Position, frame and flags are not
// compared, so a difference in those alone is no mismatch.
int NpcSnapshotMatches(const CNpc* npc, const NpcSnapshot& snapshot) {
  if (!npc) return 0;
  const int elapsed = TotalTicks() - snapshot.stamp;
  const int steps = std::max(0, snapshot.stepsLeft - elapsed);
  return npc->action == snapshot.action && npc->direction == snapshot.direction && npc->stepTicks == steps ? 1 : 0;
}
