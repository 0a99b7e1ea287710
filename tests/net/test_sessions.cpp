// Sessions on the loopback hub through the session class: providers, creating, finding and
// joining, players and their system messages, sends and their notices, peers that go away,
// and hostile peers that the layer refuses.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/dialogs/msgbox.h"
#include "platform/net/wire.h"
#include "tests/net/net_fixture.h"

namespace {

using nettest::Machine;
using plat::NetResult;

// Adds nothing to the base fixture: hub_, NewMachine, Server and Client are all inherited from it,
// so each test builds the machines it needs itself.
class Sessions : public nettest::NetTest {};

// Lists the texts in the order ShownBoxes gives them. A test that compares the whole list clears
// the boxes first; one that wants the latest notice takes back().
std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const plat::BoxRecord& box : plat::ShownBoxes()) texts.push_back(box.text);
  return texts;
}

TEST_F(Sessions, AServerCreatesAClientFindsAndJoinsAndTheServerHearsOfItsPlayer) {
  Machine& server = NewMachine();
  // With one provider the valid index is 0, so 1 is the first index past the end and must be
  // refused without spoiling the later call with 0.
  ASSERT_EQ(server.session->GetProviderCount(), 1);
  EXPECT_STREQ(server.session->GetProviderName(0), "Loopback");
  EXPECT_EQ(server.session->InitializeConnection(1), NetResult::InvalidParams);
  ASSERT_EQ(server.session->InitializeConnection(0), NetResult::Ok);
  ASSERT_EQ(server.session->CreateSession(3, "Evening game"), NetResult::Ok);
  EXPECT_EQ(server.session->host, 1);
  EXPECT_EQ(server.session->multiplayer, 1);
  ASSERT_EQ(server.session->CreatePlayer("RYN player", &server.id), 0);
  EXPECT_EQ(server.id, plat::kNetServerPlayer);

  Machine& client = NewMachine();
  ASSERT_EQ(client.session->InitializeConnection(0), NetResult::Ok);
  ASSERT_EQ(client.session->ListSessions(), NetResult::Ok);
  ASSERT_EQ(client.session->GetSessionCount(), 1);
  EXPECT_STREQ(client.session->GetSessionName(0), "Evening game");
  ASSERT_EQ(client.session->JoinSession(0), NetResult::Ok);
  EXPECT_EQ(client.session->multiplayer, 1);
  EXPECT_EQ(client.session->host, 0);
  ASSERT_EQ(client.session->CreatePlayer("RYN player", &client.id), 0);
  // The ids are not fixed numbers here. What the test relies on is that a client's id lies above
  // the server's and differs from the other client's.
  EXPECT_GT(client.id, plat::kNetServerPlayer);

  plat::NetSystemMessage joined = SystemMessage(server, plat::kNetSysPlayerJoined);
  EXPECT_EQ(joined.playerType, plat::kNetPlayerTypePlayer);
  EXPECT_EQ(joined.id, client.id);
  EXPECT_EQ(joined.name, "RYN player");
  // The count includes the server's own player: server plus first client makes 2 of the 3 places.
  EXPECT_EQ(joined.players, 2u);

  // A second client gets an id of its own; the session is then full and no longer found.
  Machine& second = Client();
  // Server and two clients now fill the 3 places, so the search by the third machine still
  // succeeds but finds 0 sessions.
  EXPECT_NE(second.id, client.id);
  EXPECT_GT(second.id, plat::kNetServerPlayer);
  Machine& third = NewMachine();
  ASSERT_EQ(third.session->InitializeConnection(0), NetResult::Ok);
  ASSERT_EQ(third.session->ListSessions(), NetResult::Ok);
  EXPECT_EQ(third.session->GetSessionCount(), 0);
}

TEST_F(Sessions, JoinsThatCannotBeAreRefused) {
  // Two places: the server takes one, which leaves room for a single client.
  Machine& server = Server(2);
  // A client that found the session while it had room, then another that filled it.
  Machine& late = NewMachine();
  ASSERT_EQ(late.session->InitializeConnection(0), NetResult::Ok);
  ASSERT_EQ(late.session->ListSessions(), NetResult::Ok);
  ASSERT_EQ(late.session->GetSessionCount(), 1);
  Client();
  // The list that late holds dates from before the last place was taken, so index 0 is still valid
  // and the refusal has to come from the join itself. A failed join must leave multiplayer at 0.
  EXPECT_EQ(late.session->JoinSession(0), NetResult::Refused);
  EXPECT_EQ(late.session->multiplayer, 0);
  EXPECT_EQ(late.session->ListSessions(), NetResult::Ok);
  EXPECT_EQ(late.session->GetSessionCount(), 0) << "a full session is not offered";

  // Another game never sees a session; a server cannot search, nor create a second one.
  Server(4);
  // The Server(4) made just before still has room, so an empty result here comes from the
  // different application id and not from a full session. Finding nothing is Ok, not an error.
  auto other = plat::OpenNetProvider(0, plat::NetAppId{1, 2, 3});
  std::vector<plat::NetSessionInfo> found;
  ASSERT_EQ(other->FindSessions(&found), NetResult::Ok);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(server.session->ListSessions(), NetResult::InvalidParams);
  EXPECT_EQ(server.session->CreateSession(2, "again"), NetResult::Generic);
  // This machine is in no session, so what fails is the count of 9 players and not a second
  // creation as in the line before.
  EXPECT_EQ(late.session->CreateSession(9, "too many"), NetResult::InvalidParams);

  // No player without a session; its notice shows at once.
  Machine& idle = NewMachine();
  uint32_t id = 0;
  EXPECT_EQ(idle.session->CreatePlayer("RYN player", &id),
            static_cast<int>(NetResult::NoConnection));
  // Earlier steps may have shown boxes too, so the last one is compared. No call to
  // ShowPendingNotices is needed for it, unlike the notices of sends.
  EXPECT_EQ(BoxTexts().back(), "Can't create player. No connection");
}

TEST_F(Sessions, SendsReachTheirPlayersInOrderAndOnlyThem) {
  Machine& server = Server();
  Machine& a = Client();
  Machine& b = Client();
  // One join message per client is waiting. Both are taken first, because they stand ahead of the
  // data and the closing check expects the server's queue to be empty.
  SystemMessage(server, plat::kNetSysPlayerJoined);
  SystemMessage(server, plat::kNetSysPlayerJoined);

  // A client reaches the server alone: its send to all players arrives there and not at the other
  // client, and naming the other client is InvalidPlayer. The server's send to all leaves out the
  // server itself, and it cannot name itself or an unknown id such as 77.
  struct Case {
    Machine* sender;
    uint32_t to;
    NetResult result;
    std::vector<Machine*> receivers;
  } cases[] = {
      {&a, plat::kNetServerPlayer, NetResult::Ok, {&server}},
      {&a, plat::kNetAllPlayers, NetResult::Ok, {&server}},
      {&a, b.id, NetResult::InvalidPlayer, {}},
      {&server, plat::kNetAllPlayers, NetResult::Ok, {&a, &b}},
      {&server, b.id, NetResult::Ok, {&b}},
      {&server, plat::kNetServerPlayer, NetResult::InvalidPlayer, {}},
      {&server, 77, NetResult::InvalidPlayer, {}},
  };
  // Raised before each send, so case 1 sends {1, 1, 2, 3} and case 2 sends {2, 1, 2, 3}. A message
  // left over from an earlier case therefore cannot pass for the current one.
  uint8_t tag = 0;
  for (const Case& c : cases) {
    ++tag;
    std::vector<uint8_t> bytes = {tag, 1, 2, 3};
    EXPECT_EQ(c.sender->session->Send(bytes.data(), 4, c.to, true), c.result) << int(tag);
    // Each receiver is read before the next case sends, which ties every arrival to its case and
    // checks the order.
    for (Machine* r : c.receivers) {
      std::vector<uint8_t> got;
      uint32_t from = 0;
      ASSERT_TRUE(r->Next(&got, &from)) << int(tag);
      EXPECT_EQ(got, bytes);
      EXPECT_EQ(from, c.sender == &server ? plat::kNetServerPlayer : c.sender->id);
    }
  }
  // Nothing else arrived anywhere.
  for (Machine* m : {&server, &a, &b}) {
    std::vector<uint8_t> got(16);
    // Receive takes the room in size and may write to it, so each machine starts again from 16.
    uint32_t size = 16, from = 0;
    EXPECT_EQ(m->session->Receive(got.data(), &size, &from), NetResult::NoMessages);
  }
}

TEST_F(Sessions, AMessageLongerThanTheRoomStaysAndTooLongASendIsRefusedWithOneNotice) {
  // Set before the machines exist, so that both sides work with 548 bytes: a send of 548 is then
  // the longest that fits and 549 the first that does not.
  plat::SetNetMaxMessageForTest(548);
  Machine& server = Server();
  Machine& client = Client();
  EXPECT_EQ(client.session->GetMaxMessageSize(), 548u);
  SystemMessage(server, plat::kNetSysPlayerJoined);
  std::vector<uint8_t> bytes(548, 7);
  ASSERT_EQ(client.session->Send(bytes.data(), 548, plat::kNetServerPlayer, true), NetResult::Ok);
  std::vector<uint8_t> got(100);
  uint32_t size = 100, from = 0;
  // Polls until the message has crossed the hub; NoMessages just means another try. The size goes
  // back to 100 each time because Receive overwrites it with the length needed.
  ASSERT_TRUE(nettest::WaitFor([&] {
    size = 100;
    return server.session->Receive(got.data(), &size, &from) == NetResult::BufferTooSmall;
  }));
  EXPECT_EQ(size, 548u);
  got.resize(548);
  // The size still holds the 548 written by the failed call and now serves as the room. The whole
  // message comes out, which shows that BufferTooSmall left it in the queue.
  EXPECT_EQ(server.session->Receive(got.data(), &size, &from), NetResult::Ok);
  EXPECT_EQ(got, bytes);

  // Too long: refused each time, the notice kept for the main thread once.
  bytes.push_back(0);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(client.session->Send(bytes.data(), 549, plat::kNetServerPlayer, true),
              NetResult::SendTooBig);
  // Three refused sends leave one notice. Reading the pending notices does not remove them, as the
  // calls below still have it to show.
  EXPECT_EQ(client.session->PendingNotices(),
            std::vector<std::string>{"Packet too big in SendPacket()"});
  // Boxes shown earlier would otherwise be part of the full list compared below.
  plat::ClearShownBoxes();
  client.session->ShowPendingNotices();
  // The second call finds nothing left, since showing a notice also takes it off the pending list.
  client.session->ShowPendingNotices();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Packet too big in SendPacket()"});
}

TEST_F(Sessions, NoticeTextsFollowTheResults) {
  // A null text means that the result gives no notice in that call. InvalidPlayer, for instance,
  // gives none on creating a player but has its own text for receiving and for sending. PlayerGone
  // has none in any column, which the test of dropped connections depends on.
  struct Case {
    NetResult result;
    const char* create;
    const char* receive;
    const char* send;
  } cases[] = {
      {NetResult::Ok, nullptr, nullptr, nullptr},
      {NetResult::NoMessages, nullptr, nullptr, nullptr},
      {NetResult::CantCreatePlayer, "Can't create player", nullptr, nullptr},
      {NetResult::InvalidFlags, "Invalid flags. Possible wrong version of directplay", nullptr,
       nullptr},
      {NetResult::NoConnection, "Can't create player. No connection", nullptr, nullptr},
      {NetResult::InvalidParams, "Invalid paramaters. Possible wrong version of directplay",
       nullptr, "SendPacket():Invalid parameters. Possible wrong version of directplay"},
      {NetResult::CantAddPlayer, "Can't add player", nullptr, nullptr},
      {NetResult::BufferTooSmall, nullptr, "Buffer too small in ReceivePackets()", nullptr},
      {NetResult::Generic, nullptr, "Generic error in ReceivePackets()", nullptr},
      {NetResult::InvalidObject, nullptr, "Invalid object in ReceivePackets()", nullptr},
      {NetResult::InvalidPlayer, nullptr, "Invalid player in ReceivePackets()",
       "Invalid player in SendPacket()"},
      {NetResult::Busy, nullptr, nullptr, "Transmission medium busy in SendPacket(). Retrying."},
      {NetResult::SendTooBig, nullptr, nullptr, "Packet too big in SendPacket()"},
      {NetResult::NotLoggedIn, nullptr, nullptr, "Not logged in in SendPacket()"},
      {NetResult::PlayerGone, nullptr, nullptr, nullptr},
  };
  // Turns null into a text of its own. Building a std::string from null is undefined, and
  // comparing the raw pointers would compare addresses instead of characters.
  auto text = [](const char* s) { return std::string(s ? s : "(none)"); };
  for (const Case& c : cases) {
    EXPECT_EQ(text(CreatePlayerNotice(c.result)), text(c.create)) << static_cast<int>(c.result);
    EXPECT_EQ(text(ReceiveNotice(c.result)), text(c.receive)) << static_cast<int>(c.result);
    EXPECT_EQ(text(SendNotice(c.result)), text(c.send)) << static_cast<int>(c.result);
  }
}

TEST_F(Sessions, ADroppedConnectionIsReportedOnceAndLaterSendsFailQuietly) {
  Machine& server = Server();
  Machine& client = Client();
  SystemMessage(server, plat::kNetSysPlayerJoined);
  hub_.DropLinks(2);
  plat::NetSystemMessage gone = SystemMessage(server, plat::kNetSysPlayerGone);
  EXPECT_EQ(gone.id, client.id);
  uint8_t byte = 1;
  // Repeated sends to the departed player keep failing with the same result, and the server
  // collects no notice for them.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(server.session->Send(&byte, 1, client.id, true), NetResult::PlayerGone);
  EXPECT_TRUE(server.session->PendingNotices().empty());

  // The client hears that its session is lost: one notice, however often it sends.
  client.Use();
  std::vector<uint8_t> got(64);
  // The sends below must meet a session already known to be lost, so this first waits for the
  // layer's own message, told from a player's data by the sender kNetSystem.
  EXPECT_TRUE(nettest::WaitFor([&] {
    uint32_t size = 64, from = 0;
    return ReceivePackets(got.data(), &size, &from) == NetResult::Ok && from == plat::kNetSystem;
  }));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(client.session->Send(&byte, 1, plat::kNetServerPlayer, true), NetResult::PlayerGone);
  // This notice is not one of SendNotice's texts, which has none for PlayerGone; it stands for the
  // loss of the session and is kept once for all three sends.
  EXPECT_EQ(client.session->PendingNotices(), std::vector<std::string>{"Session lost"});
}

TEST_F(Sessions, APeerThatFallsSilentIsGoneAfterTheTimeOut) {
  // Time starts at 1000 and moves on by Advance alone. It is installed before the machines are
  // made, so that their times come from the same clock.
  plat::VirtualClock clock(1000);
  plat::SetClockSource(&clock);
  Machine& server = Server();
  Machine& client = Client();
  SystemMessage(server, plat::kNetSysPlayerJoined);
  hub_.Hold(2, true);
  clock.Advance(9000);
  // A real pause while the virtual clock stands still: it gives the network's threads a chance to
  // act on the 9 seconds, so that a time-out that came too early would show up below.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<uint8_t> got(64);
  uint32_t size = 64, from = 0;
  EXPECT_EQ(server.session->Receive(got.data(), &size, &from), NetResult::NoMessages)
      << "not yet gone after 9 s";
  // Brings the silence to 9000 + 1500 = 10500 ms. The two checks together place the time-out after
  // 9 s and no later than 10.5 s.
  clock.Advance(1500);
  plat::NetSystemMessage gone = SystemMessage(server, plat::kNetSysPlayerGone);
  EXPECT_EQ(gone.id, client.id);
  // The clock is a local of this test, so the layer must stop using it before it is destroyed.
  plat::SetClockSource(nullptr);
}

// Hand-made frames from a hostile peer: each is refused, and the connection ends.
TEST_F(Sessions, HostileFramesAreRefusedAndEndTheirConnection) {
  // One place is left for a client. The real player joining at the end therefore also shows that
  // no hand-made hello kept that place.
  Machine& server = Server(2);
  // A hello has to name the session's instance id, which this search supplies.
  auto probe = plat::OpenNetProvider(0, kApplicationId);
  std::vector<plat::NetSessionInfo> found;
  ASSERT_EQ(probe->FindSessions(&found), NetResult::Ok);
  ASSERT_EQ(found.size(), 1u);
  auto frame = [](plat::wire::FrameKind kind, std::vector<uint8_t> body) {
    std::vector<uint8_t> out;
    plat::wire::AppendFrame(out, kind, body.data(), body.size());
    return out;
  };
  // Takes the three fields that are checked as parameters, so that a case can get one wrong while
  // the other two stay right.
  auto hello = [&](plat::NetAppId app, plat::NetInstanceId instance, uint16_t version) {
    plat::wire::SystemFrame f;
    f.type = plat::wire::SystemType::Hello;
    f.hello.app = app;
    f.hello.instance = instance;
    f.hello.version = version;
    return frame(plat::wire::FrameKind::System, plat::wire::EncodeSystem(f));
  };
  auto good = hello(kApplicationId, found[0].instance, plat::wire::kVersion);
  // The first four bytes are the length, low byte first: 1 + 0 * 256 + 1 * 65536 = 65537. The
  // fifth is the kind. No body follows, so the refusal has to come from the header.
  std::vector<uint8_t> oversize = {0x01, 0x00, 0x01, 0x00, 0x00};  // 65537 bytes of data
  // A case with a refusal number expects a Refuse frame with that reason before the close: 2 for
  // the wrong game, 3 for the wrong session, 4 for the wrong version. With 0 only the close is
  // checked, not what was received.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int refusal;  // the reason of the refusal frame, 0: none
  } cases[] = {
      {"data before any hello", frame(plat::wire::FrameKind::Data, {1, 2, 3}), 0},
      {"another game", hello(plat::NetAppId{9}, found[0].instance, plat::wire::kVersion), 2},
      {"another session", hello(kApplicationId, plat::NetInstanceId{7}, plat::wire::kVersion), 3},
      {"another version", hello(kApplicationId, found[0].instance, 99), 4},
      {"a frame of an unknown kind", {1, 0, 0, 0, 9, 0}, 0},
      {"a system frame too long for one", {200, 0, 0, 0, 1}, 0},
      {"a system frame of no known type", frame(plat::wire::FrameKind::System, {42}), 0},
      {"a hello with a byte too many",
       [&] {
         auto h = good;
         // Raises the low byte of the length to match the byte added below. The frame itself stays
         // well formed, and it is the hello inside that is one byte too long.
         h[0] += 1;
         h.push_back(0);
         return h;
       }(),
       0},
      {"data before the player is made",
       [&] {
         // Hello and data go out in a single send. The hello is valid, so what ends the connection
         // is data from a peer that has no player yet.
         auto h = good;
         auto d = frame(plat::wire::FrameKind::Data, {5});
         h.insert(h.end(), d.begin(), d.end());
         return h;
       }(),
       0},
      {"a data frame longer than a message",
       [&] {
         // The valid hello comes first so that the case gets past the check for data before any
         // hello.
         auto h = good;
         h.insert(h.end(), oversize.begin(), oversize.end());
         return h;
       }(),
       0},
  };
  for (const Case& c : cases) {
    // Each case needs a connection of its own, as the one before it has been closed.
    auto peer = hub_.ConnectRaw();
    ASSERT_NE(peer, nullptr);
    peer->Send(c.bytes);
    // Waits for the close before reading, so that an answer sent ahead of it has arrived.
    ASSERT_TRUE(nettest::WaitFor([&] { return peer->Closed(); })) << c.what;
    std::vector<uint8_t> received = peer->Received();
    if (c.refusal) {
      plat::wire::SystemFrame answer;
      ASSERT_GE(received.size(), 5u) << c.what;
      // Skips the 5 bytes of frame header, four of length and one of kind; ParseSystem takes the
      // body alone.
      ASSERT_TRUE(plat::wire::ParseSystem(received.data() + 5, received.size() - 5, &answer))
          << c.what;
      EXPECT_EQ(answer.type, plat::wire::SystemType::Refuse) << c.what;
      EXPECT_EQ(static_cast<int>(answer.reason), c.refusal) << c.what;
    }
  }
  // None of it reached the game, and the session still takes a real player.
  std::vector<uint8_t> got(64);
  uint32_t size = 64, from = 0;
  // Not even a join message may be waiting, although some of the peers sent a valid hello.
  EXPECT_EQ(server.session->Receive(got.data(), &size, &from), NetResult::NoMessages);
  Machine& client = Client();
  // The first join the server hears of belongs to the real client.
  EXPECT_EQ(SystemMessage(server, plat::kNetSysPlayerJoined).id, client.id);
}

}  // namespace
