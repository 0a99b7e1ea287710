// The loopback hub: an in-process network that tests put in place of the sockets, with
// faults on request (a delay, connections dropped or silenced, a hand-driven hostile peer).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace plat::headless {

class LoopbackHub;
void UseLoopbackNetwork(LoopbackHub* hub);

class LoopbackHub {
 public:
  LoopbackHub();
  // Every session opened on the hub must be gone first.
  ~LoopbackHub();
  LoopbackHub(const LoopbackHub&) = delete;
  LoopbackHub& operator=(const LoopbackHub&) = delete;

  // Every delivery takes this long from now on (0: at once, still on the hub's thread).
  void SetDelay(uint32_t ms);
  // While held, what the machine sends is lost but its connections stay open, as when a
  // cable is cut and neither end notices: only the heartbeat time-out finds it.
  void Hold(int machine, bool held);
  // Ends every connection of the machine, as a failing network would: both ends are told.
  void DropLinks(int machine);
  // Machines are numbered from 1 in the order they were made: each session opened on the
  // hub is one, and so is each raw peer.
  int MachineCount() const;

  // A peer that a test drives byte by byte.
  class RawPeer {
   public:
    virtual ~RawPeer() = default;
    virtual void Send(const std::vector<uint8_t>& bytes) = 0;
    // Everything the host sent it so far.
    virtual std::vector<uint8_t> Received() const = 0;
    // True once the host ended the connection.
    virtual bool Closed() const = 0;
  };
  // Every machine of the hub connects from one address, as the processes of one computer do.
  static constexpr uint32_t kAddress = 0x7F000001;
  // A raw peer connected to the hosting machine of that rank among the hosts (0: the first),
  // from the address given (as if from another computer when it differs from kAddress).
  // Null when there is no such host.
  std::unique_ptr<RawPeer> ConnectRaw(int host = 0, uint32_t from = kAddress);

  struct State;

 private:
  friend void UseLoopbackNetwork(LoopbackHub* hub);
  std::shared_ptr<State> state_;
};

// Makes the hub the network: the providers are "Loopback" alone. Null: the system's network.
void UseLoopbackNetwork(LoopbackHub* hub);
// No provider at all, as on a machine without a network; false: the system's network.
void UseNoNetwork(bool none);

}  // namespace plat::headless
