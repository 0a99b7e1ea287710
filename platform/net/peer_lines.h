// PeerLineCap: a bound on the log lines that peers of the network can cause, so that a hostile
// peer (or a flood of short-lived ones) cannot fill the disk or the memory with its lines.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class PeerLineCap {
 public:
  // At most perPeer lines about each peer and perRun lines in all, `peerWord` naming a peer
  // in the lines that say so ("Player", "Connection").
  PeerLineCap(int perPeer, int perRun, const char* peerWord);

  // What to write for one more line about the peer: the line itself while both bounds allow
  // it; at the first line past a bound, one line saying that further lines are dropped; after
  // that nothing. Callable from any thread.
  std::optional<std::string> Next(uint64_t peer, std::string_view line);

 private:
  const int perPeer_;
  const int perRun_;
  const char* peerWord_;
  std::mutex mutex_;
  std::map<uint64_t, int> written_;  // an entry only for a peer that had a line written
  int total_ = 0;
};

}  // namespace plat
