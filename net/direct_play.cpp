// The network session over the project's network layer, with the design's notices.
#include "net/direct_play.h"

#include <optional>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "core/message_box.h"
#include "net/receive_thread.h"

const plat::NetAppId kApplicationId = {0x52, 0x59, 0x4E, 0x2D, 0x4F, 0x73, 0x74, 0x72,
                                       0x61, 0x76, 0x65, 0x6C, 0x2D, 0x30, 0x37, 0x30};

// While this is null, ReceivePackets returns InvalidObject and both send functions return
// NotLoggedIn.
CDirectPlay* gDirectPlay = nullptr;

namespace {

void LogNetworkLine(const char* line) { DebugLog("%s", line); }

// Each thread has its own; its address tells the threads apart.
thread_local int tThreadMark = 0;

// Lines about one player (notices, its leaving), and about all of them in a run.
constexpr int kPlayerLinesPerPlayer = 8;
constexpr int kPlayerLinesPerRun = 200;

}  // namespace

// Null means there is nothing to tell the user, which covers Ok and each code not listed; the two
// functions below follow the same rule.
const char* CreatePlayerNotice(plat::NetResult result) {
  switch (result) {
    case plat::NetResult::CantCreatePlayer:
      return "Can't create player";
    case plat::NetResult::InvalidFlags:
      return "Invalid flags. Possible wrong version of directplay";
    case plat::NetResult::NoConnection:
      return "Can't create player. No connection";
    case plat::NetResult::InvalidParams:
      return "Invalid paramaters. Possible wrong version of directplay";
    case plat::NetResult::CantAddPlayer:
      return "Can't add player";
    default:
      return nullptr;
  }
}

const char* ReceiveNotice(plat::NetResult result) {
  switch (result) {
    case plat::NetResult::BufferTooSmall:
      return "Buffer too small in ReceivePackets()";
    case plat::NetResult::Generic:
      return "Generic error in ReceivePackets()";
    case plat::NetResult::InvalidObject:
      return "Invalid object in ReceivePackets()";
    case plat::NetResult::InvalidPlayer:
      return "Invalid player in ReceivePackets()";
    default:
      return nullptr;
  }
}

const char* SendNotice(plat::NetResult result) {
  switch (result) {
    case plat::NetResult::Busy:
      return "Transmission medium busy in SendPacket(). Retrying.";
    case plat::NetResult::InvalidParams:
      return "SendPacket():Invalid parameters. Possible wrong version of directplay";
    case plat::NetResult::InvalidPlayer:
      return "Invalid player in SendPacket()";
    case plat::NetResult::SendTooBig:
      return "Packet too big in SendPacket()";
    case plat::NetResult::NotLoggedIn:
      return "Not logged in in SendPacket()";
    default:
      return nullptr;
  }
}

// Remembers the making thread by the address of its mark, since ShowPendingNotices opens boxes on
// that thread alone. The log hook is set before the providers are listed, so lines logged by that
// call reach the debug log.
CDirectPlay::CDirectPlay()
    : owner_(&tThreadMark), lines_(kPlayerLinesPerPlayer, kPlayerLinesPerRun, "Player") {
  RecordCall("CDirectPlay");
  plat::SetNetLogHook(&LogNetworkLine);
  providers_ = plat::NetProviders();
}

CDirectPlay::~CDirectPlay() {
  RecordCall("~CDirectPlay");
  // The thread may be inside a pass that reads this session: it ends first.
  if (ReceiveThreadWaitsOn(event_.get())) StopReceiveThread();
  // The session was handed a plain pointer to the event in CreatePlayer, so it must go before the
  // event does.
  session_.reset();
  event_.reset();
}

plat::NetResult CDirectPlay::InitializeConnection(int provider) {
  if (provider < 0 || provider >= GetProviderCount()) return plat::NetResult::InvalidParams;
  // A session already hosted or joined is not replaced.
  if (multiplayer) return plat::NetResult::Generic;
  // Replaces any earlier session_. If the open fails it is left null, and the calls that need it
  // then answer NoConnection.
  session_ = plat::OpenNetProvider(provider, kApplicationId);
  return session_ ? plat::NetResult::Ok : plat::NetResult::Generic;
}

plat::NetResult CDirectPlay::CreateSession(int maxPlayers, const char* name) {
  if (!session_) return plat::NetResult::NoConnection;
  if (maxPlayers < 1 || maxPlayers > plat::kNetMaxPlayers || !name)
    return plat::NetResult::InvalidParams;
  plat::NetResult result = session_->Host(maxPlayers, name);
  if (result == plat::NetResult::Ok) {
    // Hosting sets both flags, while JoinSession sets multiplayer alone; host is what tells the
    // two sides apart.
    multiplayer = 1;
    host = 1;
  }
  return result;
}

plat::NetResult CDirectPlay::ListSessions() {
  // Cleared before the connection check, so a failed call leaves no entries of an older search for
  // JoinSession to pick by index.
  sessions_.clear();
  if (!session_) return plat::NetResult::NoConnection;
  return session_->FindSessions(&sessions_);
}

plat::NetResult CDirectPlay::JoinSession(int index) {
  if (!session_) return plat::NetResult::NoConnection;
  if (index < 0 || index >= GetSessionCount()) return plat::NetResult::InvalidParams;
  // The index was checked against the list of the last ListSessions; a new search may give the
  // same number to another session.
  plat::NetResult result = session_->Join(sessions_[static_cast<size_t>(index)]);
  if (result == plat::NetResult::Ok) multiplayer = 1;
  return result;
}

int CDirectPlay::CreatePlayer(const char* name, uint32_t* playerId) {
  RecordCall("CDirectPlay::CreatePlayer(%s)", name);
  // Stays so when there is no session, which makes the notice below say that there is no
  // connection.
  plat::NetResult result = plat::NetResult::NoConnection;
  uint32_t id = 0;
  if (session_) {
    // The event must exist before the player does: the session is given it here, and the receive
    // thread started below waits on the same one.
    event_ = std::make_unique<plat::Event>(plat::Event::Kind::AutoReset);
    result = session_->CreatePlayer(name, event_.get(), &id);
  }
  if (const char* notice = CreatePlayerNotice(result)) NoticeBox("%s", notice);
  if (result == plat::NetResult::Ok) {
    localPlayer_ = id;
    StartReceiveThread(event_.get());
  }
  // Written on failure too; without a session the caller gets 0.
  if (playerId) *playerId = id;
  return static_cast<int>(result);
}

// On entry *size is the room in the buffer; afterwards it is the size the layer reported. Errors
// are queued rather than shown, because this may run on the receive thread, where
// ShowPendingNotices opens no box.
plat::NetResult CDirectPlay::Receive(void* buffer, uint32_t* size, uint32_t* from) {
  plat::NetResult result = plat::NetResult::InvalidObject;
  if (session_) {
    size_t room = *size;
    result = session_->Receive(from, buffer, &room);
    *size = static_cast<uint32_t>(room);
  }
  if (const char* notice = ReceiveNotice(result)) Defer(notice, plat::kNetSystem, result);
  plat::NetSystemMessage system;
  // The sender is looked at only after an Ok. A system message is noted here and still returned to
  // the caller like any other packet.
  if (result == plat::NetResult::Ok && *from == plat::kNetSystem &&
      plat::ParseNetSystemMessage(buffer, *size, &system)) {
    if (system.type == plat::kNetSysSessionLost) {
      lost_ = true;
      // The result is Ok at this point, so the notice is filed under the server player and Ok, and
      // a repeated loss message adds no second one.
      Defer("Session lost", plat::kNetServerPlayer, result);
    }
    if (system.type == plat::kNetSysPlayerGone)
      PeerLog(lines_, system.id, "Player %u left the session", system.id);
  }
  return result;
}

plat::NetResult CDirectPlay::Send(const void* data, uint32_t size, uint32_t to, bool guaranteed) {
  (void)guaranteed;  // every send of the layer is delivered in order
  if (!session_) {
    Defer(SendNotice(plat::NetResult::NotLoggedIn), to, plat::NetResult::NotLoggedIn);
    return plat::NetResult::NotLoggedIn;
  }
  plat::NetResult result = session_->Send(to, data, size);
  // A busy medium is tried again a few times, not for ever.
  for (int tries = 0; result == plat::NetResult::Busy && tries < 3; ++tries) {
    // At most four sends are made, the first and three more, with no pause between them. The same
    // player and result are reported once, so repeated busy tries do not pile up notices. If the
    // last is busy too, the caller gets Busy.
    Defer(SendNotice(result), to, result);
    result = session_->Send(to, data, size);
  }
  if (const char* notice = SendNotice(result)) Defer(notice, to, result);
  return result;
}

uint32_t CDirectPlay::GetMaxMessageSize() const {
  // Without a session the layer's general limit stands in, so callers can size buffers before
  // connecting.
  return static_cast<uint32_t>(session_ ? session_->MaxMessageSize() : plat::kNetMaxMessage);
}

// Logs a notice and queues it for ShowPendingNotices, once for each pair of player and result: a
// second InvalidPlayer for player 3 is dropped, while the first for player 4 still counts. The
// lock lets any thread call it.
void CDirectPlay::Defer(const char* text, uint32_t player, plat::NetResult result) {
  std::lock_guard<std::mutex> lock(noticeMutex_);
  std::pair<uint32_t, int> key{player, static_cast<int>(result)};
  if (reported_.count(key)) return;
  std::optional<std::string> line = lines_.Next(player, text);
  // No line came back from the limiter, so nothing is logged and the pair is not marked as
  // reported.
  if (!line) return;
  DebugLog("%s", line->c_str());
  if (*line != text) return;  // the cap's own line: no notice for it
  reported_.insert(key);
  pending_.emplace_back(text);
}

void CDirectPlay::ShowPendingNotices() {
  // On another thread, or inside a receive pass, the notices stay queued for a later call.
  if (&tThreadMark != owner_ || InReceivePass()) return;
  std::vector<std::string> notices;
  {
    std::lock_guard<std::mutex> lock(noticeMutex_);
    // The queue is taken under the lock and shown after its release; a box held open under the
    // lock would block a thread that calls Defer.
    notices.swap(pending_);
  }
  for (const std::string& text : notices) NoticeBox("%s", text.c_str());
}

std::vector<std::string> CDirectPlay::PendingNotices() const {
  std::lock_guard<std::mutex> lock(noticeMutex_);
  return pending_;
}

plat::NetResult ReceivePackets(void* buffer, uint32_t* size, uint32_t* from) {
  if (!gDirectPlay) return plat::NetResult::InvalidObject;
  return gDirectPlay->Receive(buffer, size, from);
}

plat::NetResult SendPacket(const void* data, uint32_t size, uint32_t to) {
  if (!gDirectPlay) return plat::NetResult::NotLoggedIn;
  return gDirectPlay->Send(data, size, to, false);
}

// Differs from SendPacket only in the flag, which Send ignores, so both deliver alike.
plat::NetResult SendPacketGuaranteed(const void* data, uint32_t size, uint32_t to) {
  if (!gDirectPlay) return plat::NetResult::NotLoggedIn;
  return gDirectPlay->Send(data, size, to, true);
}
