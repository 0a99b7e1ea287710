// Inside the network layer: the transports, the provider a test puts in place of the
// system's network, and the settings tests change.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/net/session_core.h"

namespace plat::netcore {

// TCP connections, with searches by UDP datagrams to the local network's broadcast
// address, to this machine and to the host the setting RYN_HOST names ("name" or
// "name:port").
std::unique_ptr<Transport> MakeTcpTransport(LinkEvents& events);
// True when this machine can open sockets at all.
bool SocketsAvailable();

// A provider in place of the system's network: its name and how its transports are made.
// No provider at all when 'none' is set.
struct ProviderOverride {
  bool none = false;
  std::string name;
  std::function<std::unique_ptr<Transport>(LinkEvents&)> make;
};
// Null restores the system's network.
void SetProviderOverride(const ProviderOverride* provider);

// The settings as tests left them.
size_t MaxMessageSetting();
// The port a host answers searches on (0: one the system chooses) and the port searches
// go to when RYN_HOST names none.
int HostSearchPortSetting();
uint16_t SearchTargetPort();
uint32_t SearchWaitMs();
// False while a test has changed the search: searches then ask this machine and RYN_HOST
// only, and no datagram leaves for the local network.
bool SearchBroadcasts();

}  // namespace plat::netcore
