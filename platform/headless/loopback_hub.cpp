// The loopback hub: links between the sessions of one process, delivered in order by the hub's
// own thread, which also gives every session its ticks.
#include "platform/headless/loopback_hub.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/net/transports.h"

namespace plat::headless {

using netcore::LinkEvents;
using netcore::LinkId;
using Clock = std::chrono::steady_clock;

namespace {

// Counted from the start of the last round of ticks, so it is the shortest gap between rounds, not
// an exact rate.
constexpr auto kTickPeriod = std::chrono::milliseconds(20);

// One participant: a session, reached through events, or a raw peer, which has no events and
// collects its input here. The hub's mutex guards the fields other than events, which belongs to
// call. It is shared, so the hub's thread can finish with a machine already taken off the map.
struct Machine {
  int number = 0;
  bool hosting = false;
  bool held = false;
  bool raw = false;
  // A raw peer's bytes and end, under the hub's mutex.
  std::vector<uint8_t> rawReceived;
  bool rawClosed = false;
  // Held around every call into the machine's session; events is null once it is gone.
  std::mutex call;
  LinkEvents* events = nullptr;
};

// One side of a link. Each link has two, with ids of their own, naming each other as peer. They
// stay in the map after closing, so late deliveries can still look up their flags.
struct End {
  int machine = 0;
  LinkId peer = 0;
  uint32_t peerAddress = 0;    // where the other end connects from
  bool open = true;            // both ends may still send
  bool closedByOwner = false;  // its own machine closed it: nothing more is delivered to it
};

struct Delivery {
  enum class Kind { Open, Bytes, Close } kind;
  int machine;
  LinkId end;
  std::vector<uint8_t> bytes;
  // Fixed when queued, so a later SetDelay does not change it. The queue is not sorted: after one
  // entry with a delay of 500 ms, another queued with 0 still waits behind it, which keeps the
  // order.
  Clock::time_point due;
};

}  // namespace

// Shared by the hub, its transports and its raw peers. Lock order: a session may send from inside
// a callback, so mutex may be taken while a machine's call is held, but call must never be taken
// while mutex is held.
struct LoopbackHub::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<int, std::shared_ptr<Machine>> machines;
  // Numbers are not reused, so a number kept from a machine that is gone finds nobody, and
  // MachineCount can be derived from this.
  int nextMachine = 1;
  std::map<LinkId, End> ends;
  // Starts at 1 because a transport's Connect returns 0 for failure.
  LinkId nextEnd = 1;
  std::deque<Delivery> deliveries;
  uint32_t delayMs = 0;
  bool stop = false;
  std::thread thread;

  // With mutex held.
  std::shared_ptr<Machine> AddMachine(LinkEvents* events, bool raw) {
    auto m = std::make_shared<Machine>();
    m->number = nextMachine++;
    m->events = events;
    m->raw = raw;
    machines[m->number] = m;
    return m;
  }
  // The end given is the one that receives. The wake-up matters because the thread may be asleep
  // until the next tick.
  void Queue(Delivery::Kind kind, LinkId end, std::vector<uint8_t> bytes = {}) {
    auto it = ends.find(end);
    if (it == ends.end()) return;
    deliveries.push_back({kind, it->second.machine, end, std::move(bytes),
                          Clock::now() + std::chrono::milliseconds(delayMs)});
    changed.notify_all();
  }
  // On a new hub this makes ends 1 (the caller's) and 2 (the host's). Only the host gets an Open;
  // the caller learns of the link from the id returned.
  LinkId Connect(int from, int host, uint32_t fromAddress) {
    LinkId mine = nextEnd++;
    LinkId theirs = nextEnd++;
    ends[mine] = {from, theirs, LoopbackHub::kAddress};
    ends[theirs] = {host, mine, fromAddress};
    Queue(Delivery::Kind::Open, theirs);
    return mine;
  }
  bool Send(LinkId end, const uint8_t* data, size_t size) {
    auto it = ends.find(end);
    if (it == ends.end() || !it->second.open) return false;
    auto m = machines.find(it->second.machine);
    // Reported as sent, so the sender cannot tell that the bytes were lost.
    if (m != machines.end() && m->second->held) return true;
    Queue(Delivery::Kind::Bytes, it->second.peer, std::vector<uint8_t>(data, data + size));
    return true;
  }
  // Ends the link of this end; the other end is told. By its owner: nothing more reaches it.
  void Close(LinkId end, bool byOwner) {
    auto it = ends.find(end);
    if (it == ends.end()) return;
    // Set before the test of open, so an owner that closes after the other side did still stops
    // what is queued for it.
    if (byOwner) it->second.closedByOwner = true;
    if (!it->second.open) return;
    // Both ends close at once, so a second Close from either side queues nothing. Bytes queued
    // earlier still reach the peer ahead of the Close, unless it closes too.
    it->second.open = false;
    auto peer = ends.find(it->second.peer);
    if (peer != ends.end()) peer->second.open = false;
    Queue(Delivery::Kind::Close, it->second.peer);
  }

  void Run();
  void Deliver(Delivery& d);
  void TickAll();
};

void LoopbackHub::State::Run() {
  std::unique_lock<std::mutex> lock(mutex);
  Clock::time_point nextTick = Clock::now();
  // One delivery or one round of ticks per pass, with the mutex released meanwhile so that
  // callbacks can use the hub. Due deliveries go before ticks. Once stop is set, whatever is still
  // queued is dropped.
  while (!stop) {
    Clock::time_point now = Clock::now();
    if (!deliveries.empty() && deliveries.front().due <= now) {
      Delivery d = std::move(deliveries.front());
      deliveries.pop_front();
      lock.unlock();
      Deliver(d);
      lock.lock();
      continue;
    }
    if (now >= nextTick) {
      // Counted from now, so a late tick is not made up by a burst: one due at 100 ms but served
      // at 130 is followed by one at 150, not 120.
      nextTick = now + kTickPeriod;
      lock.unlock();
      TickAll();
      lock.lock();
      continue;
    }
    Clock::time_point until = nextTick;
    if (!deliveries.empty() && deliveries.front().due < until) until = deliveries.front().due;
    changed.wait_until(lock, until);
  }
}

void LoopbackHub::State::Deliver(Delivery& d) {
  std::shared_ptr<Machine> m;
  uint32_t address = 0;
  {
    std::lock_guard<std::mutex> guard(mutex);
    auto end = ends.find(d.end);
    auto it = machines.find(d.machine);
    // The receiver may have closed its end or left the hub since this was queued.
    if (end == ends.end() || end->second.closedByOwner || it == machines.end()) return;
    m = it->second;
    address = end->second.peerAddress;
    if (m->raw) {
      if (d.kind == Delivery::Kind::Bytes)
        m->rawReceived.insert(m->rawReceived.end(), d.bytes.begin(), d.bytes.end());
      if (d.kind == Delivery::Kind::Close) m->rawClosed = true;
      return;
    }
  }
  std::lock_guard<std::mutex> call(m->call);
  // Shutdown may have run between the two locks, so events is tested again under call.
  if (!m->events) return;
  switch (d.kind) {
    case Delivery::Kind::Open:
      m->events->LinkOpened(d.end, address);
      break;
    case Delivery::Kind::Bytes:
      m->events->LinkBytes(d.end, d.bytes.data(), d.bytes.size());
      break;
    case Delivery::Kind::Close:
      m->events->LinkClosed(d.end);
      break;
  }
}

void LoopbackHub::State::TickAll() {
  // A copy, so the mutex is free during the ticks and sessions may join or leave without upsetting
  // the loop.
  std::vector<std::shared_ptr<Machine>> all;
  {
    std::lock_guard<std::mutex> guard(mutex);
    for (auto& [number, m] : machines)
      if (!m->raw) all.push_back(m);
  }
  uint32_t now = TimeMs();
  for (auto& m : all) {
    std::lock_guard<std::mutex> call(m->call);
    if (m->events) m->events->Tick(now);
  }
}

namespace {

// A session's side of the hub.
class HubTransport : public netcore::Transport {
 public:
  HubTransport(std::shared_ptr<LoopbackHub::State> state, LinkEvents& events)
      : state_(std::move(state)) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // From here on the hub's thread may call events, even before this constructor returns.
    machine_ = state_->AddMachine(&events, false);
  }
  ~HubTransport() override { Shutdown(); }

  bool Listen() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    machine_->hosting = true;
    return true;
  }
  uint16_t SearchPort() const override { return 0; }

  void Find(const NetAppId& app, std::vector<NetSessionInfo>* found) override {
    std::vector<std::shared_ptr<Machine>> hosts;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      for (auto& [number, m] : state_->machines)
        if (m->hosting && m != machine_) hosts.push_back(m);
    }
    for (auto& m : hosts) {
      wire::Advert advert;
      // Asked under the host's call, with the mutex released, as in Deliver. A host that has gone,
      // has no advert or runs another application is passed over.
      std::lock_guard<std::mutex> call(m->call);
      if (!m->events || !m->events->CurrentAdvert(&advert) || advert.app != app) continue;
      NetSessionInfo info;
      info.name = advert.name;
      info.instance = advert.instance;
      info.players = advert.players;
      info.maxPlayers = advert.maxPlayers;
      // Carries the machine number in place of a network address; Connect turns it back into a
      // machine and does not look at the port.
      info.address = static_cast<uint32_t>(m->number);
      info.port = 1;
      found->push_back(std::move(info));
    }
  }

  LinkId Connect(const NetSessionInfo& session) override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    auto host = state_->machines.find(static_cast<int>(session.address));
    // Checked afresh, since the host may have left after Find listed it.
    if (host == state_->machines.end() || !host->second->hosting) return 0;
    return state_->Connect(machine_->number, host->first, LoopbackHub::kAddress);
  }

  bool SendBytes(LinkId link, const uint8_t* data, size_t size) override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->Send(link, data, size);
  }

  void CloseLink(LinkId link) override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->Close(link, true);
  }

  // Closes the session's links, so the peers are told, then takes it off the map. A second call
  // does nothing. It must not be called from inside one of the session's own callbacks, which
  // already hold call.
  void Shutdown() override {
    if (!machine_) return;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      for (auto& [id, end] : state_->ends)
        if (end.machine == machine_->number) state_->Close(id, true);
      state_->machines.erase(machine_->number);
    }
    {
      // Waits for a callback in progress; after this none can start, so the owner of events may be
      // destroyed.
      std::lock_guard<std::mutex> call(machine_->call);
      machine_->events = nullptr;
    }
    machine_.reset();
  }

 private:
  std::shared_ptr<LoopbackHub::State> state_;
  std::shared_ptr<Machine> machine_;
};

class HubRawPeer : public LoopbackHub::RawPeer {
 public:
  HubRawPeer(std::shared_ptr<LoopbackHub::State> state, std::shared_ptr<Machine> machine,
             LinkId end)
      : state_(std::move(state)), machine_(std::move(machine)), end_(end) {}
  ~HubRawPeer() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->Close(end_, true);
    state_->machines.erase(machine_->number);
  }
  void Send(const std::vector<uint8_t>& bytes) override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->Send(end_, bytes.data(), bytes.size());
  }
  std::vector<uint8_t> Received() const override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // A copy of everything so far; reading does not empty the buffer.
    return machine_->rawReceived;
  }
  bool Closed() const override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return machine_->rawClosed;
  }

 private:
  std::shared_ptr<LoopbackHub::State> state_;
  std::shared_ptr<Machine> machine_;
  LinkId end_;
};

std::mutex gUseMutex;
// Static because its address is handed to SetProviderOverride. Both functions that set it share
// it, so each sets none and make anew.
netcore::ProviderOverride gProvider;

}  // namespace

LoopbackHub::LoopbackHub() : state_(std::make_shared<State>()) {
  // A plain pointer is enough: the destructor joins the thread before the hub lets go of the
  // state.
  state_->thread = std::thread([state = state_.get()] { state->Run(); });
}

LoopbackHub::~LoopbackHub() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stop = true;
    state_->changed.notify_all();
  }
  // Joined with the mutex released, as Run needs it to see stop and finish.
  state_->thread.join();
}

void LoopbackHub::SetDelay(uint32_t ms) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->delayMs = ms;
}

void LoopbackHub::Hold(int machine, bool held) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto it = state_->machines.find(machine);
  if (it != state_->machines.end()) it->second->held = held;
}

void LoopbackHub::DropLinks(int machine) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  for (auto& [id, end] : state_->ends) {
    if (end.machine != machine || !end.open) continue;
    // Not by the owner, so this end stays able to receive. Close tells only the peer, hence the
    // second entry for this end; the peer's own turn in the loop is then skipped, as it is no
    // longer open.
    state_->Close(id, false);
    // Both ends hear of it.
    state_->Queue(Delivery::Kind::Close, id);
  }
}

int LoopbackHub::MachineCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->nextMachine - 1;
}

std::unique_ptr<LoopbackHub::RawPeer> LoopbackHub::ConnectRaw(int host, uint32_t from) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  int rank = 0;
  for (auto& [number, m] : state_->machines) {
    // The rank advances only on hosts, as the first test skips the others. With machine 1 not
    // hosting and 2 and 3 hosting, host = 1 passes over 2 and picks 3.
    if (!m->hosting || rank++ != host) continue;
    std::shared_ptr<Machine> raw = state_->AddMachine(nullptr, true);
    LinkId end = state_->Connect(raw->number, number, from);
    return std::make_unique<HubRawPeer>(state_, raw, end);
  }
  return nullptr;
}

void UseLoopbackNetwork(LoopbackHub* hub) {
  std::lock_guard<std::mutex> lock(gUseMutex);
  if (!hub) {
    netcore::SetProviderOverride(nullptr);
    return;
  }
  gProvider.none = false;
  gProvider.name = "Loopback";
  // The factory keeps the state alive but not its thread, which ends with the hub: a session
  // opened after that would get no ticks or deliveries.
  gProvider.make = [state =
                        hub->state_](LinkEvents& events) -> std::unique_ptr<netcore::Transport> {
    return std::make_unique<HubTransport>(state, events);
  };
  netcore::SetProviderOverride(&gProvider);
}

void UseNoNetwork(bool none) {
  std::lock_guard<std::mutex> lock(gUseMutex);
  if (!none) {
    netcore::SetProviderOverride(nullptr);
    return;
  }
  gProvider.none = true;
  // Also lets go of the hub state that an earlier factory held.
  gProvider.make = nullptr;
  netcore::SetProviderOverride(&gProvider);
}

}  // namespace plat::headless
