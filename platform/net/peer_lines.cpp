// The bound on the lines that peers cause: per peer, then per run.
#include "platform/net/peer_lines.h"

namespace plat {

// Counts lines per peer and per run under one mutex; each counter steps one past its bound, so the
// closing notice comes once.
PeerLineCap::PeerLineCap(int perPeer, int perRun, const char* peerWord)
    : perPeer_(perPeer), perRun_(perRun), peerWord_(peerWord) {}

std::optional<std::string> PeerLineCap::Next(uint64_t peer, std::string_view line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (total_ > perRun_) return std::nullopt;
  if (total_ == perRun_) {
    ++total_;
    return std::string("Further lines that peers cause are dropped for the rest of the run");
  }
  int& count = written_[peer];
  if (count > perPeer_) return std::nullopt;
  ++total_;
  // With perPeer_ 2, calls 1 and 2 return the line, call 3 the notice, later calls nothing.
  if (count++ == perPeer_)
    return std::string(peerWord_) + " " + std::to_string(peer) +
           ": further lines about it are dropped";
  return std::string(line);
}

}  // namespace plat
