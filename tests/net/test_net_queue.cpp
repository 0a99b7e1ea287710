// The message queues: the wire format, the send pass's routing, the single-player road from a
// request to its applied answer, the process pass, and a queue that outgrows its array.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "core/call_log.h"
#include "core/debug_log.h"
#include "net/receive_thread.h"
#include "platform/dialogs/msgbox.h"
#include "tests/net/net_fixture.h"

namespace {

// One call of the send function, kept whole so that a test can check target, guarantee flag and
// bytes together.
struct Sent {
  uint32_t to;
  bool guaranteed;
  std::vector<uint8_t> bytes;
};
// The list outlives a single test, so SetUp empties it. The send pass appends to it through
// RecordSend.
std::vector<Sent>& SentPackets() {
  static std::vector<Sent> sent;
  return sent;
}
// Stands in for the network. It copies the bytes, so a record stays valid whatever the caller does
// with its buffer afterwards, and it reports Ok, so the send pass sees each send succeed.
plat::NetResult RecordSend(const void* data, uint32_t size, uint32_t to, bool guaranteed) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  SentPackets().push_back({to, guaranteed, std::vector<uint8_t>(p, p + size)});
  return plat::NetResult::Ok;
}

// What the handlers were given, with the tick they came in.
struct Handled {
  char handler;  // 'r' relay, 'd' dispatch
  int type;
  int tick;
  uint8_t sender;
};
std::vector<Handled>& HandledMessages() {
  static std::vector<Handled> handled;
  return handled;
}
// The test's own tick count, stamped into each handled record. A test that cares about timing
// raises it itself; elsewhere it stays 0.
int gTick = 0;
// The relay of a single-player server: every request comes back as a server message to all.
void RelayToAll(CNetQueue*, NetMessage* m, CNetQueue* out) {
  // The record is made before the answer is queued, and it holds the request's sender; the answer
  // itself goes out with sender 0.
  HandledMessages().push_back({'r', m->type, gTick, m->sender});
  // Only the request bit is swapped for the server message bit; the other flags survive. A
  // guaranteed request therefore comes back as a guaranteed server message.
  QueueNetMessage(out, m->type, m->size, 0, kNetEveryone,
                  static_cast<int16_t>((m->flags & ~kNetRequest) | kNetServerMessage), m->payload);
}
void RecordDispatch(CNetQueue*, NetMessage* m, CNetQueue*) {
  HandledMessages().push_back({'d', m->type, gTick, m->sender});
}
// The order matters: the relay comes first, for requests, then the dispatch, for server messages.
const TNetHandlers kRecorders = {RelayToAll, RecordDispatch};

class Queues : public nettest::NetTest {
 protected:
  // The recorders go in after the base fixture is set up, and the shared lists are emptied so that
  // counts start at zero in each test.
  void SetUp() override {
    NetTest::SetUp();
    SentPackets().clear();
    HandledMessages().clear();
    gTick = 0;
    SetNetSendFunction(RecordSend);
    SetNetHandlers(&kRecorders);
  }
  // A machine without a network: its queues, with player number and players as given.
  nettest::Machine& Local(uint8_t playerNumber, int players) {
    // Both queues get the same player number, since each pass takes its role from it: 0 acts as
    // the server, other numbers as a client.
    nettest::Machine& m = NewMachine();
    m.in->playerNumber = playerNumber;
    m.out->playerNumber = playerNumber;
    // The count includes the server, so 1 adds nobody. With 3, the loop adds ids 11 and 12, which
    // the mask bits 0x02 and 0x04 then name. With 0 the list is left alone.
    if (players > 0) {
      m.ListPlayers({});
      for (int i = 1; i < players; ++i)
        m.players->AddPlayer(nullptr, 10 + static_cast<uint32_t>(i));
    }
    return m;
  }
};

TEST_F(Queues, TheWireHoldsTheHeaderThePayloadAndZeroPadding) {
  uint8_t payload[3] = {0xAA, 0xBB, 0xCC};
  NetMessage m{17, 3, 2, 0x81, kNetRequest | kNetGuaranteed, payload};
  uint8_t buffer[32];
  // The fill is not zero, so the zero padding expected below must have been written by
  // WriteNetMessage.
  std::memset(buffer, 0xEE, sizeof buffer);
  // 8 bytes of header, 3 of payload and 4 of padding make 15. The two-byte fields go low byte
  // first: type 17 is written as 17, 0.
  ASSERT_EQ(WriteNetMessage(m, buffer), 15u);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 15),
            (std::vector<uint8_t>{17, 0, 3, 0, 2, 0x81, 6, 0, 0xAA, 0xBB, 0xCC, 0, 0, 0, 0}));

  // The header's size must fit what came; the padding may be missing.
  NetMessage read;
  // 11 is the header plus the payload without any padding, the shortest length that still passes.
  // 10 cuts off the last payload byte, and 7 cuts the header itself.
  EXPECT_TRUE(ReadNetMessage(buffer, 11, &read));
  EXPECT_EQ(read.size, 3);
  // The payload that was read points into the buffer and is no copy, so the buffer must outlive
  // the message.
  EXPECT_EQ(read.payload, buffer + 8);
  EXPECT_FALSE(ReadNetMessage(buffer, 10, &read));
  EXPECT_FALSE(ReadNetMessage(buffer, 7, &read));
  NetMessage empty{26, 0, 0, 1, kNetServerMessage, nullptr};
  // Without a payload the padding is still written: 8 + 4 = 12. Reading the header alone is enough
  // then, and the payload comes back null.
  ASSERT_EQ(WriteNetMessage(empty, buffer), 12u);
  ASSERT_TRUE(ReadNetMessage(buffer, 8, &read));
  EXPECT_EQ(read.payload, nullptr);
}

TEST_F(Queues, TheSendPassRoutesByRoleMaskAndPlayers) {
  constexpr int16_t S = kNetServerMessage, R = kNetRequest, G = kNetGuaranteed;
  constexpr int kNone = -1;
  struct Case {
    const char* what;
    uint8_t playerNumber;
    int players;
    // Bit n stands for player n, bit 0 being the server: 0x06 names players 1 and 2, and 0xFE
    // everyone but the server.
    uint8_t mask;
    int16_t flags;
    bool ownCopy;
    // Wider than a player id, so that -1 can't be mistaken for one of the unsigned 32-bit ids.
    int64_t to;  // kNone: nothing sent
    bool guaranteed;
  } cases[] = {
      {"to all, two players", 0, 2, 0xFF, S | G, true, plat::kNetAllPlayers, true},
      {"to the others", 0, 2, 0xFE, S, false, plat::kNetAllPlayers, false},
      {"to player 1 alone", 0, 3, 0x02, S, false, 11, false},
      {"to player 2 alone", 0, 3, 0x04, S | G, false, 12, true},
      {"to players 1 and 2", 0, 3, 0x06, S, false, plat::kNetAllPlayers, false},
      {"to the server alone", 0, 2, 0x01, S, true, kNone, false},
      {"the server's own request", 0, 3, 0x01, R | G, true, kNone, false},
      {"a single player", 0, 1, 0xFF, S | G, true, kNone, false},
      {"to a player not in the list", 0, 2, 0x08, S, false, kNone, false},
      {"a client's guaranteed request", 2, 0, 0x01, R | G, false, plat::kNetServerPlayer, true},
      {"a client's request", 2, 0, 0x01, R, false, plat::kNetServerPlayer, false},
      {"a client's message that is no request", 2, 0, 0xFF, S, false, kNone, false},
  };
  for (const Case& c : cases) {
    SentPackets().clear();
    // A new machine for each case, so no message or player is left over from the one before.
    nettest::Machine& m = Local(c.playerNumber, c.players);
    uint8_t payload[2] = {7, 9};
    QueueNetMessage(m.out.get(), 19, 2, c.playerNumber, c.mask, c.flags, payload);
    SendNetMessages(m.out.get(), m.in.get());
    // The out queue is emptied even when the message had nowhere to go.
    EXPECT_EQ(m.out->GetCount(), 0) << c.what;
    EXPECT_EQ(m.in->GetCount(), c.ownCopy ? 1 : 0) << c.what;
    if (c.to == kNone) {
      EXPECT_TRUE(SentPackets().empty()) << c.what;
      continue;
    }
    // One packet is expected even for two named players. A failure ends the test here, because the
    // next line reads the first record.
    ASSERT_EQ(SentPackets().size(), 1u) << c.what;
    const Sent& s = SentPackets()[0];
    EXPECT_EQ(s.to, static_cast<uint32_t>(c.to)) << c.what;
    EXPECT_EQ(s.guaranteed, c.guaranteed) << c.what;
    // The packet keeps the mask it was queued with, even when it goes to one player.
    EXPECT_EQ(s.bytes, nettest::Message(19, c.playerNumber, c.mask, c.flags, {7, 9})) << c.what;
  }
}

// The receive thread grows the players list (players join) while the send pass routes
// messages to a named player: the pass reads the list under the receive lock.
TEST_F(Queues, TheSendPassRoutesWhileThePlayersListGrows) {
  nettest::Machine& m = Local(0, 2);  // player 1 has id 11
  std::atomic<bool> stop{false};
  std::thread joins([&] {
    for (uint32_t id = 100; id < 3000 && !stop; ++id) {
      // The lock is taken anew for each player, so the send pass can get in between two additions
      // while the list grows.
      std::lock_guard<plat::RecursiveLock> guard(gReceiveLock);
      m.players->AddPlayer(nullptr, id);
    }
  });
  uint8_t payload[1] = {1};
  for (int i = 0; i < 1000; ++i) {
    QueueNetMessage(m.out.get(), 19, 1, 0, 0x02, kNetServerMessage, payload);
    SendNetMessages(m.out.get(), m.in.get());
  }
  stop = true;
  // The join comes before the first ASSERT: a fatal failure returns from the test, and destroying
  // a thread that is still joinable would end the program.
  joins.join();
  ASSERT_EQ(SentPackets().size(), 1000u);
  EXPECT_TRUE(std::all_of(SentPackets().begin(), SentPackets().end(),
                          [](const Sent& s) { return s.to == 11; }));
}

TEST_F(Queues, ASinglePlayerRequestIsRelayedInItsTickAndAppliedInTheNext) {
  nettest::Machine& m = Local(0, 1);
  // The send pass runs before the process pass, so a message queued before the tick is handled
  // within it, while an answer queued by a handler waits in the out queue for the next tick.
  auto tick = [&] {
    ++gTick;
    SendNetMessages(m.out.get(), m.in.get());
    ProcessNetMessages(m.in.get(), m.out.get());
  };
  uint8_t payload[4] = {1, 2, 3, 4};
  QueueNetMessage(m.out.get(), 17, 4, 0, 0x01, kNetRequest | kNetGuaranteed, payload);
  tick();
  ASSERT_EQ(HandledMessages().size(), 1u);
  EXPECT_EQ(HandledMessages()[0].handler, 'r');
  EXPECT_EQ(HandledMessages()[0].tick, 1);
  tick();
  ASSERT_EQ(HandledMessages().size(), 2u);
  EXPECT_EQ(HandledMessages()[1].handler, 'd');
  EXPECT_EQ(HandledMessages()[1].type, 17);
  EXPECT_EQ(HandledMessages()[1].tick, 2);
  // A third tick shows that the answer was applied once and set off nothing further.
  tick();
  EXPECT_EQ(HandledMessages().size(), 2u);
  // With a single player the whole road runs from the out queue to the in queue of one machine,
  // without the network.
  EXPECT_TRUE(SentPackets().empty());
}

TEST_F(Queues, TheProcessPassHandsOnWhatIsAddressedHereAndComplainsOfTheRest) {
  constexpr int16_t S = kNetServerMessage, R = kNetRequest;
  struct Case {
    const char* what;
    uint8_t playerNumber;
    uint8_t mask;
    int16_t flags;
    char handler;        // 0: none
    const char* notice;  // null: none
  } cases[] = {
      {"a server message on the server", 0, 0x01, S, 'd', nullptr},
      {"a request on the server", 0, 0x01, R, 'r', nullptr},
      {"neither on the server", 0, 0x01, 0, 0, "Don't know what to do with message !!!"},
      {"not for the server", 0, 0x02, S, 0, nullptr},
      {"a server message for client 2", 2, 0x04, S, 'd', nullptr},
      {"a request on a client", 2, 0x04, R, 0, "!!!Client received a request !!!"},
      {"not for client 2", 2, 0x02, S, 0, nullptr},
      {"a client not yet welcomed", kNoPlayerNumber, 0xFF, S, 0, nullptr},
  };
  for (const Case& c : cases) {
    HandledMessages().clear();
    // Boxes shown by an earlier case would otherwise count towards this one.
    plat::ClearShownBoxes();
    nettest::Machine& m = Local(c.playerNumber, 0);
    // The message goes straight into the in queue, so the process pass is tested without the send
    // pass.
    QueueNetMessage(m.in.get(), 20, 0, 0, c.mask, c.flags, nullptr);
    ProcessNetMessages(m.in.get(), m.out.get());
    // A message is taken off the queue whether it was handled, complained of or passed over in
    // silence.
    EXPECT_EQ(m.in->GetCount(), 0) << c.what;
    EXPECT_EQ(HandledMessages().size(), c.handler ? 1u : 0u) << c.what;
    if (c.handler && !HandledMessages().empty()) {
      EXPECT_EQ(HandledMessages()[0].handler, c.handler) << c.what;
    }
    auto boxes = plat::ShownBoxes();
    EXPECT_EQ(boxes.size(), c.notice ? 1u : 0u) << c.what;
    if (c.notice && !boxes.empty()) {
      EXPECT_EQ(boxes[0].text, c.notice) << c.what;
    }
  }
}

TEST_F(Queues, AFullQueueGrowsByItsStepWithANoticeEachTimeAndKeepsEveryMessage) {
  nettest::Machine& m = Local(0, 1);
  auto growthLines = [] {
    int n = 0;
    for (const plat::BoxRecord& box : plat::ShownBoxes())
      n += box.text == "Problem. Message queue will be reallocated. Your system might crash.";
    return n;
  };
  // 1024 messages fit at first and each growth adds 256. The message with index 1024 causes the
  // first notice, and the one with index 1280, the last of the loop, the second.
  for (int i = 0; i < 1281; ++i) {
    int32_t value = i;
    QueueNetMessage(m.out.get(), 9, 4, 0, 1, kNetRequest, &value);
    if (i == 1023 || i == 1024 || i == 1279) {
      EXPECT_EQ(growthLines(), i == 1023 ? 0 : 1) << i;
    }
  }
  EXPECT_EQ(growthLines(), 2);
  ASSERT_EQ(m.out->GetCount(), 1281);
  // These are the first message and those on either side of the growth, to show that reallocation
  // kept contents and order.
  for (int i : {0, 1023, 1024, 1280}) {
    int32_t value;
    std::memcpy(&value, m.out->GetMessage(i).payload, 4);
    EXPECT_EQ(value, i);
  }
  // The queue keeps its own copy of a payload; one longer than a message is refused.
  uint8_t payload[2] = {5, 6};
  QueueNetMessage(m.in.get(), 9, 2, 0, 1, kNetRequest, payload);
  payload[0] = 0;
  EXPECT_EQ(m.in->GetMessage(0).payload[0], 5);
  std::vector<uint8_t> huge(kNetMaxPayload + 1);
  QueueNetMessage(m.in.get(), 9, static_cast<uint16_t>(huge.size()), 0, 1, kNetRequest,
                  huge.data());
  EXPECT_EQ(m.in->GetCount(), 1);
  ClearNetQueue(m.in.get());
  EXPECT_EQ(m.in->GetCount(), 0);

  // A queue that fills inside a receive pass shows no box there: the notice goes to the log.
  SetReceiveBusy(true);
  // The in queue has not grown yet, so 1025 messages make it grow exactly once. The box count
  // stays at the 2 from the out queue.
  for (int i = 0; i < 1025; ++i)
    QueueNetMessage(m.in.get(), 9, 0, 0, 1, kNetServerMessage, nullptr);
  SetReceiveBusy(false);
  EXPECT_EQ(growthLines(), 2);
  auto threadLines = ThreadLogLines();
  EXPECT_EQ(std::count(threadLines.begin(), threadLines.end(),
                       "Problem. Message queue will be reallocated. Your system might crash."),
            1);
  EXPECT_EQ(m.in->GetCount(), 1025);
}

}  // namespace
