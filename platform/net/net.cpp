// The network's providers, the sessions opened on them, and the settings tests change.
#include "platform/net/net.h"

#include <atomic>
#include <mutex>

#include "platform/net/transports.h"

namespace plat {
namespace {

// Turns the provider list and the test settings into opened sessions. An override takes over both
// listing and opening; without one, the availability of sockets decides. Settings are stored raw,
// and the getters turn the values that stand for "unset" into defaults when called. A changed
// maximum message therefore does not reach sessions already open.
std::mutex gProviderMutex;
const netcore::ProviderOverride* gOverride = nullptr;
std::atomic<size_t> gMaxMessage{0};
std::atomic<int> gSearchPort{-1};
std::atomic<uint32_t> gSearchWait{0};

constexpr uint32_t kDefaultSearchWaitMs = 1000;

}  // namespace

namespace netcore {

void SetProviderOverride(const ProviderOverride* provider) {
  std::lock_guard<std::mutex> lock(gProviderMutex);
  gOverride = provider;
}

size_t MaxMessageSetting() {
  size_t size = gMaxMessage.load();
  return size == 0 ? kNetMaxMessage : size;
}

int HostSearchPortSetting() {
  int port = gSearchPort.load();
  return port < 0 ? kNetSearchPort : port;
}

// A listener can bind port 0 and get a free one, but a search needs a real target, so 0 falls back
// to the default here, unlike in HostSearchPortSetting.
uint16_t SearchTargetPort() {
  int port = gSearchPort.load();
  return static_cast<uint16_t>(port <= 0 ? kNetSearchPort : port);
}

uint32_t SearchWaitMs() {
  uint32_t wait = gSearchWait.load();
  return wait == 0 ? kDefaultSearchWaitMs : wait;
}

// Changing either setting alone is enough to stop broadcasts.
bool SearchBroadcasts() { return gSearchPort.load() == -1 && gSearchWait.load() == 0; }

}  // namespace netcore

std::vector<std::string> NetProviders() {
  std::lock_guard<std::mutex> lock(gProviderMutex);
  if (gOverride) {
    if (gOverride->none) return {};
    return {gOverride->name};
  }
  if (!netcore::SocketsAvailable()) return {};
  return {"TCP/IP"};
}

std::unique_ptr<NetSession> OpenNetProvider(int index, const NetAppId& app) {
  std::function<std::unique_ptr<netcore::Transport>(netcore::LinkEvents&)> make;
  {
    // The factory is copied under the lock and called after its release, so no transport is made
    // with gProviderMutex held.
    std::lock_guard<std::mutex> lock(gProviderMutex);
    if (index != 0) return nullptr;
    if (gOverride) {
      if (gOverride->none) return nullptr;
      make = gOverride->make;
    }
  }
  if (!make) {
    if (!netcore::SocketsAvailable()) return nullptr;
    make = netcore::MakeTcpTransport;
  }
  auto session = std::make_unique<netcore::SessionCore>(app, netcore::MaxMessageSetting());
  // The session has to exist first: the transport is given it as the receiver of its link events.
  session->SetTransport(make(*session));
  return session;
}

void SetNetMaxMessageForTest(size_t size) {
  gMaxMessage = size > kNetMaxMessage ? kNetMaxMessage : size;
}

void SetNetSearchForTest(int port, uint32_t waitMs) {
  gSearchPort = port;
  gSearchWait = waitMs;
}

}  // namespace plat
