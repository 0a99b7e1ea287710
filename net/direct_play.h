// CDirectPlay: the network session of a multiplayer game over the project's network layer:
// the providers, the session this machine creates or joins, its player, and the sends and
// receives with their notices.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/net.h"
#include "platform/net/peer_lines.h"
#include "platform/threads.h"

// The game's application id: every machine of a session has it.
extern const plat::NetAppId kApplicationId;

class CDirectPlay {
 public:
  // Lists the providers; no session.
  CDirectPlay();
  // Stops the receive thread, then ends the session.
  ~CDirectPlay();
  CDirectPlay(const CDirectPlay&) = delete;
  CDirectPlay& operator=(const CDirectPlay&) = delete;

  int GetProviderCount() const { return static_cast<int>(providers_.size()); }
  const char* GetProviderName(int index) const {
    return providers_[static_cast<size_t>(index)].c_str();
  }
  // Connects through the provider (its index in the list).
  plat::NetResult InitializeConnection(int provider);
  // Makes this machine the server of a new session of at most maxPlayers (8 at most).
  plat::NetResult CreateSession(int maxPlayers, const char* name);
  // Searches again for sessions that have room; the list below is the last search's.
  plat::NetResult ListSessions();
  int GetSessionCount() const { return static_cast<int>(sessions_.size()); }
  const char* GetSessionName(int index) const {
    return sessions_[static_cast<size_t>(index)].name.c_str();
  }
  plat::NetResult JoinSession(int index);
  // Creates this machine's player and its receive thread (suspended until resumed); 0, or
  // the result's code. Its notices show at once.
  int CreatePlayer(const char* name, uint32_t* playerId);

  // What ReceivePackets and SendPacket do (below).
  plat::NetResult Receive(void* buffer, uint32_t* size, uint32_t* from);
  plat::NetResult Send(const void* data, uint32_t size, uint32_t to, bool guaranteed);
  // The session's largest message (the design's GetCaps buffer size).
  uint32_t GetMaxMessageSize() const;
  uint32_t GetLocalPlayer() const { return localPlayer_; }
  // True once a receive took the message that the session is lost (a client's server gone).
  bool SessionLost() const { return lost_.load(); }
  plat::NetSession* GetObject() const { return session_.get(); }

  // Notices of sends and receives are never shown where they arise (a receive pass, or the
  // main thread under the receive lock): they go to the debug log at once and wait here,
  // and the main thread shows them at its next send pass or transfer pump, once per player
  // and kind of failure, and only while the lines about players are within their cap.
  void ShowPendingNotices();
  std::vector<std::string> PendingNotices() const;

  int multiplayer = 0;  // a session was created or joined
  int host = 0;         // this machine created it

 private:
  // Logs the notice and keeps it for the main thread (only once for the player and result).
  void Defer(const char* text, uint32_t player, plat::NetResult result);

  std::vector<std::string> providers_;
  std::vector<plat::NetSessionInfo> sessions_;
  std::unique_ptr<plat::NetSession> session_;
  std::unique_ptr<plat::Event> event_;
  uint32_t localPlayer_ = 0;
  std::atomic<bool> lost_{false};
  const int* owner_;  // a mark of the thread that made it: the main thread

  mutable std::mutex noticeMutex_;
  std::vector<std::string> pending_;
  std::set<std::pair<uint32_t, int>> reported_;  // grows only while lines_ takes lines
  // Lines about players: the notices' and "left the session".
  plat::PeerLineCap lines_;
};

// The session object, made by the loading sequence (null until then); destroyed with the window.
extern CDirectPlay* gDirectPlay;

// Through gDirectPlay: the oldest waiting message (size: the room, then the length).
plat::NetResult ReceivePackets(void* buffer, uint32_t* size, uint32_t* from);
plat::NetResult SendPacket(const void* data, uint32_t size, uint32_t to);
plat::NetResult SendPacketGuaranteed(const void* data, uint32_t size, uint32_t to);

// The notices of the design's calls, by result (null: none).
const char* CreatePlayerNotice(plat::NetResult result);
const char* ReceiveNotice(plat::NetResult result);
const char* SendNotice(plat::NetResult result);
