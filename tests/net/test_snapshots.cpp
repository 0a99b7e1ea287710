// The server's corrections of its clients' guesses: snapshots only to playing clients, of the
// characters in their views whose states they would guess wrongly; none in a single-player
// game, none to a client that follows without error or that moved the character itself; the
// checks of a received snapshot; the join's master bundle with its states; the server's side
// of the join against a client of the hub; requests on another player's characters; the
// welcome's checks.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "characters/party.h"
#include "core/little_endian.h"
#include "core/time_manager.h"
#include "net/file_transfer.h"
#include "net/game_messages.h"
#include "tests/characters/character_fixture.h"
#include "tests/net/net_fixture.h"

namespace {

using testsupport::FigureClass;

class Snapshots : public testsupport::CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    clock_.SetRates(1800, 10, 10);
    savedClock_ = gTimeManager;
    gTimeManager = &clock_;
    figure_ = AddClasses(FigureClass("figure"));
    out_ = std::make_unique<CNetQueue>(0);
    in_ = std::make_unique<CNetQueue>(0);
    gOutQueue = out_.get();
  }
  void TearDown() override {
    players_.reset();
    gPlayers = nullptr;
    gTimeManager = savedClock_;
    CharacterTest::TearDown();
  }
  // The server's list: player 0 and the clients, each playing with a 640 x 480 view at (x, y).
  void ListPlayers(std::initializer_list<std::pair<int, int>> views) {
    players_ = std::make_unique<CNetPlayers>(nullptr, nullptr, images_.get(), cubes_.get(), nullptr, nullptr,
                                             in_.get(), out_.get(), npcs_.get(), animations_.get(), nullptr);
    party_ = std::make_unique<CParty>(images_.get(), cubes_.get(), animations_.get(), npcs_.get(), 0, 0);
    players_->AddPlayer(party_.get(), 0);
    uint32_t id = 2;
    for (auto [x, y] : views) {
      NetPlayer* p = players_->GetPlayer(players_->AddPlayer(nullptr, id++));
      p->join = TPlayerJoin::Playing;
      p->viewX = x;
      p->viewY = y;
      p->screenWidth = 640;
      p->screenHeight = 480;
    }
    in_->SetPlayers(players_.get());
    out_->SetPlayers(players_.get());
    gPlayers = players_.get();  // characters added later grow the snapshot arrays
  }
  struct Sent {
    uint8_t receivers;
    int16_t flags;
    NpcSnapshot snapshot;
  };
  // The snapshot messages queued since the last call.
  std::vector<Sent> TakeSent() {
    std::vector<NetMessage> batch;
    out_->TakeAll(batch);
    std::vector<Sent> sent;
    for (NetMessage& m : batch) {
      EXPECT_EQ(m.type, kMsgNpcSnapshot);
      EXPECT_EQ(m.sender, 0);
      EXPECT_EQ(m.size, NpcSnapshot::kBytes);
      sent.push_back({m.receivers, m.flags, NpcSnapshot::Decode(m.payload)});
      delete[] m.payload;
    }
    return sent;
  }
  // One server tick of the characters, as the logic tick runs it.
  void Tick() {
    clock_.Tick();
    for (int i = 0; i < npcs_->GetCount(); ++i)
      if (CNpc* npc = npcs_->GetNpc(i)) npc->Tick();
  }

  CTimeManager clock_{0};
  CTimeManager* savedClock_ = nullptr;
  int figure_ = 0;
  std::unique_ptr<CNetQueue> out_, in_;
  std::unique_ptr<CParty> party_;
  std::unique_ptr<CNetPlayers> players_;
};

TEST_F(Snapshots, OnlyPlayingClientsGetTheCharactersOfTheirViewsTheyWouldGuessWrongly) {
  CNpc* near = MakeAt(figure_, 1300, 1300);   // in player 1's view
  CNpc* far = MakeAt(figure_, 20000, 20000);  // in no view
  CNpc* both = MakeAt(figure_, 1500, 1400);   // in both clients' views
  for (CNpc* npc : {near, far, both}) npc->SetDirection(0x82);
  ListPlayers({{1000, 1000}, {1600, 1200}});
  players_->UpdatePredictions();
  // Each client's zeroed snapshots say they face up: every character in its view goes, to it
  // alone, as a server message that is not guaranteed.
  std::vector<Sent> sent = TakeSent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].receivers, 0x02);
  EXPECT_EQ(sent[0].snapshot.npc, near->GetNumber());
  EXPECT_EQ(sent[1].receivers, 0x02);
  EXPECT_EQ(sent[1].snapshot.npc, both->GetNumber());
  EXPECT_EQ(sent[2].receivers, 0x04);
  EXPECT_EQ(sent[2].snapshot.npc, both->GetNumber());
  for (const Sent& s : sent) EXPECT_EQ(s.flags, kNetServerMessage);
  EXPECT_EQ(sent[0].snapshot.x, near->x);
  EXPECT_EQ(sent[0].snapshot.stamp, clock_.GetTotalTicks());
  EXPECT_EQ(players_->GetPlayer(1)->snapshots[static_cast<size_t>(near->GetNumber())].x, near->x);
  (void)far;

  // Standing still, nobody is told again.
  Tick();
  players_->UpdatePredictions();
  EXPECT_TRUE(TakeSent().empty());
  // A change goes to whoever sees it; a client not yet playing, or gone, gets nothing.
  players_->GetPlayer(2)->join = TPlayerJoin::DeltaSent;
  both->SetAction(kActionWalk);
  players_->UpdatePredictions();
  sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].receivers, 0x02);
  EXPECT_EQ(sent[0].snapshot.action, kActionWalk);
  near->SetAction(kActionWalk);
  players_->MarkGone(players_->GetPlayerId(1));
  players_->UpdatePredictions();
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(Snapshots, ASinglePlayerGameSendsNone) {
  MakeAt(figure_, 100, 100);
  ListPlayers({});
  for (int i = 0; i < 3; ++i) {
    players_->UpdatePredictions();
    Tick();
  }
  EXPECT_TRUE(TakeSent().empty());
}

// A client that steps the character as the snapshot said counts the step down as the server
// does: the snapshot still matches, and no correction follows until the walk's next step.
TEST_F(Snapshots, AClientThatFollowsWithoutErrorGetsNone) {
  CNpc* walker = MakeAt(figure_, 1300, 1300);
  ListPlayers({{1000, 1000}});
  walker->WalkTo(1300 + 3 * 64, 1300);
  Tick();  // plans
  Tick();  // the first step begins
  ASSERT_TRUE(walker->InStep());
  players_->UpdatePredictions();
  ASSERT_EQ(TakeSent().size(), 1u);
  int quiet = 0;
  while (walker->stepTicks > 0) {
    Tick();
    players_->UpdatePredictions();
    if (TakeSent().empty()) ++quiet;
  }
  EXPECT_GE(quiet, 1);
  EXPECT_EQ(quiet, 64 / walker->walkSpeed - 1) << "every tick of the step but the first is guessed right";
}

// A client's step (38) or stop (39) of its own hero: the server does the same and notes the
// client's snapshot, so no correction goes back for what the client did itself.
TEST_F(Snapshots, TheRequestersOwnStepOrStopSendsNoCorrection) {
  MakeAt(figure_, 800, 800);                 // player 0's hero
  CNpc* hero = MakeAt(figure_, 1300, 1300);  // player 1's
  ListPlayers({{1000, 1000}});
  players_->GetParty(1)->AddMember(hero->GetNumber());
  players_->UpdatePredictions();
  TakeSent();
  for (int16_t type : {kMsgNpcStep, kMsgNpcStop}) {
    uint8_t payload[4] = {static_cast<uint8_t>(hero->GetNumber()), 0, 0x82, 0};
    NetMessage request{type, 4, 1, 0x01, static_cast<int16_t>(kNetRequest), payload};
    RelayClientRequest(in_.get(), &request, out_.get());
    EXPECT_EQ(hero->action, type == kMsgNpcStep ? kActionWalk : kActionStill);
    Tick();
    players_->UpdatePredictions();
    EXPECT_TRUE(TakeSent().empty()) << type;
  }
  // The same request for a character of another party is refused.
  const int x = hero->x;
  uint8_t payload[4] = {0, 0, 0x82, 0};
  NetMessage other{kMsgNpcStep, 4, 1, 0x01, static_cast<int16_t>(kNetRequest), payload};
  RelayClientRequest(in_.get(), &other, out_.get());
  EXPECT_EQ(npcs_->GetNpc(0)->action, kActionStill);
  EXPECT_EQ(hero->x, x);
}

TEST_F(Snapshots, ASnapshotRequestIsAnsweredOnlyWhenTheRequestersSnapshotIsStale) {
  CNpc* npc = MakeAt(figure_, 30000, 30000);  // out of every view
  npc->SetDirection(0x82);
  ListPlayers({{1000, 1000}});
  const uint8_t payload[8] = {static_cast<uint8_t>(npc->GetNumber()), 0, 0, 0, 0, 0, 0, 0};
  players_->HandleSnapshotRequest(1, payload);
  std::vector<Sent> sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].receivers, 0x02);
  players_->HandleSnapshotRequest(1, payload);
  EXPECT_TRUE(TakeSent().empty());
  // Every character to one player at once.
  MakeAt(figure_, 100, 100);
  players_->SendAllSnapshots(1);
  EXPECT_EQ(TakeSent().size(), 2u);
}

TEST_F(Snapshots, BadSnapshotMessagesAreRefused) {
  CNpc* npc = MakeAt(figure_, 500, 600);
  const int x = npc->x;
  NpcSnapshot good;
  TakeNpcSnapshot(npc, &good);
  good.x = 700;
  good.action = kActionWalk;
  good.frame = 200;  // beyond the walk: read as 0
  good.direction = 0x82;
  struct Case {
    const char* what;
    void (*change)(NpcSnapshot&);
  } cases[] = {
      {"action 14", [](NpcSnapshot& s) { s.action = 14; }},
      {"direction 5", [](NpcSnapshot& s) { s.direction = 5; }},
      {"direction 0x84", [](NpcSnapshot& s) { s.direction = 0x84; }},
      {"x -1", [](NpcSnapshot& s) { s.x = -1; }},
      {"x 32768", [](NpcSnapshot& s) { s.x = 32768; }},
      {"y 65536", [](NpcSnapshot& s) { s.y = 65536; }},
      {"z -1", [](NpcSnapshot& s) { s.z = -1; }},
      {"z 1024", [](NpcSnapshot& s) { s.z = 1024; }},
      {"no such npc", [](NpcSnapshot& s) { s.npc = 9; }},
  };
  for (const Case& c : cases) {
    NpcSnapshot bad = good;
    c.change(bad);
    uint8_t bytes[NpcSnapshot::kBytes];
    bad.Encode(bytes);
    ApplySnapshotMessage(bytes);
    EXPECT_EQ(npc->x, x) << c.what;
    EXPECT_EQ(npc->action, kActionStill) << c.what;
  }
  uint8_t bytes[NpcSnapshot::kBytes];
  good.Encode(bytes);
  EXPECT_FALSE(DecodeSnapshotMessage(bytes, NpcSnapshot::kBytes - 1));
  ApplySnapshotMessage(bytes);
  EXPECT_EQ(npc->x, 700);
  EXPECT_EQ(npc->action, kActionWalk);
  EXPECT_EQ(npc->frame, 0);
  EXPECT_EQ(npc->direction, 0x82);
}

// The master bundle a joining client takes: "master.ini" of the NPC list, stores 1, 0 and 2
// (data file, then index file) and the states, each character's snapshot taken fresh into the
// player's array; "predict.tmp" is gone afterwards and the bundle goes as kind 0 to the player.
class JoinData : public Snapshots {
 protected:
  void SetUp() override {
    Snapshots::SetUp();
    plat::headless::UseLoopbackNetwork(&hub_);
    for (int i = 0; i < kInventoryStores; ++i) {
      savedStores_[i] = gInventories[i];
      gInventories[i] = storeLinks_[i];
    }
  }
  void TearDown() override {
    StopReceiveThread();
    gTransferList = nullptr;
    gDirectPlay = nullptr;
    server_.reset();
    client_.reset();
    plat::headless::UseLoopbackNetwork(nullptr);
    for (int i = 0; i < kInventoryStores; ++i) gInventories[i] = savedStores_[i];
    Snapshots::TearDown();
  }
  // A server and a client of the hub in one session; the server's session and transfer list
  // in the globals.
  void Connect() {
    server_ = std::make_unique<nettest::Machine>();
    ASSERT_EQ(server_->session->InitializeConnection(0), plat::NetResult::Ok);
    ASSERT_EQ(server_->session->CreateSession(2, "Join"), plat::NetResult::Ok);
    ASSERT_EQ(server_->session->CreatePlayer("RYN player", &server_->id), 0);
    client_ = std::make_unique<nettest::Machine>();
    ASSERT_EQ(client_->session->InitializeConnection(0), plat::NetResult::Ok);
    ASSERT_EQ(client_->session->ListSessions(), plat::NetResult::Ok);
    ASSERT_EQ(client_->session->JoinSession(0), plat::NetResult::Ok);
    ASSERT_EQ(client_->session->CreatePlayer("RYN player", &client_->id), 0);
    gDirectPlay = server_->session.get();
    gTransferList = server_->transfer.get();
  }
  plat::headless::LoopbackHub hub_;
  std::unique_ptr<nettest::Machine> server_, client_;
  TUniversalInventory* savedStores_[kInventoryStores] = {};
};

TEST_F(JoinData, TheMasterBundleHoldsTheEightFilesAndFreshStatesAndGoesToThePlayer) {
  ASSERT_NO_FATAL_FAILURE(Connect());

  ASSERT_TRUE(testsupport::Put("npclist.dat", "new class figure\n"));
  CNpc* a = MakeAt(figure_, 700, 800);
  CNpc* b = MakeAt(figure_, 900, 1000);
  ListPlayers({});
  const int player = players_->AddPlayer(nullptr, client_->id);
  b->SetAction(kActionWalk);
  for (int i = 0; i < 5; ++i) clock_.Tick();
  players_->SendJoinData(player);

  EXPECT_FALSE(plat::FileExists("predict.tmp"));
  const std::string master = testsupport::Slurp("master.ini");
  ASSERT_GE(master.size(), 4u + 8 * kBundleEntrySize);
  const auto* bytes = reinterpret_cast<const uint8_t*>(master.data());
  EXPECT_EQ(LoadLe32(bytes), 8u);
  const std::vector<std::string> expected = {
      "npclist.dat",
      storeLinks_[1]->DataFileName(), storeLinks_[1]->IndexFileName(),
      storeLinks_[0]->DataFileName(), storeLinks_[0]->IndexFileName(),
      storeLinks_[2]->DataFileName(), storeLinks_[2]->IndexFileName(),
      "predict.tmp"};
  std::vector<std::string> names;
  size_t at = 4 + 8 * kBundleEntrySize;
  std::string states;
  for (int i = 0; i < 8; ++i) {
    const uint8_t* entry = bytes + 4 + kBundleEntrySize * static_cast<size_t>(i);
    names.emplace_back(reinterpret_cast<const char*>(entry + 8));
    const size_t size = LoadLe32(entry);
    if (i == 7) states = master.substr(at, size);
    at += size;
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(at, master.size());
  // One snapshot per character, taken now.
  ASSERT_EQ(states.size(), 2u * NpcSnapshot::kBytes);
  for (CNpc* npc : {a, b}) {
    const NpcSnapshot s = NpcSnapshot::Decode(reinterpret_cast<const uint8_t*>(states.data()) +
                                              NpcSnapshot::kBytes * static_cast<size_t>(npc->GetNumber()));
    EXPECT_EQ(s.npc, npc->GetNumber());
    EXPECT_EQ(s.x, npc->x);
    EXPECT_EQ(s.action, npc->action);
    EXPECT_EQ(s.stamp, 5);
    EXPECT_EQ(players_->GetPlayer(player)->snapshots[static_cast<size_t>(npc->GetNumber())].action, npc->action);
  }
  // It goes to that player as the master bundle.
  server_->transfer->Pump();
  std::vector<uint8_t> packet;
  uint32_t from = 0;
  ASSERT_TRUE(client_->Next(&packet, &from));
  EXPECT_EQ(from, plat::kNetServerPlayer);
  EXPECT_EQ(LoadLe16(packet.data()), kMsgTransferFirst);
  EXPECT_EQ(LoadLe32(packet.data() + 4), static_cast<uint32_t>(kTransferMasterBundle));
  EXPECT_EQ(LoadLe32(packet.data() + 12), master.size());
}

}  // namespace

namespace {

// The join on the server, against a client of the hub that the test drives: the welcome and
// its clock, the steps 28, 37 and 36 taken once each and in order, what a player may ask
// before it plays, a client that came while the server loaded, and a player gone.
class ServerJoin : public JoinData {
 protected:
  void SetUp() override {
    JoinData::SetUp();
    ASSERT_NO_FATAL_FAILURE(Connect());
    gConsole = &console_;
    ASSERT_TRUE(testsupport::Put("npclist.dat", "new class figure\n"));
    for (int i = 0; i < 3; ++i) MakeAt(figure_, 700 + 200 * i, 800);
    clock_.SetHour(9);
    clock_.SetDay(2);
  }
  void TearDown() override {
    gConsole = nullptr;
    JoinData::TearDown();
  }
  void Joined(uint32_t id) {
    const std::vector<uint8_t> joined =
        plat::EncodeNetSystemMessage({plat::kNetSysPlayerJoined, plat::kNetPlayerTypePlayer, id});
    HandleSystemMessage(in_.get(), joined.data(), joined.size(), out_.get());
  }
  void Gone(uint32_t id) {
    const std::vector<uint8_t> gone = plat::EncodeNetSystemMessage({plat::kNetSysPlayerGone, 0, id});
    HandleSystemMessage(in_.get(), gone.data(), gone.size(), out_.get());
  }
  // A request of player 1 with its payload words, through the server's relay.
  void Request(int16_t type, std::vector<int32_t> words = {}, int sender = 1) {
    std::vector<uint8_t> payload;
    for (int32_t w : words)
      for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
    NetMessage m{type, static_cast<uint16_t>(payload.size()), static_cast<uint8_t>(sender), 0x01,
                 static_cast<int16_t>(kNetRequest), payload.empty() ? nullptr : payload.data()};
    RelayClientRequest(in_.get(), &m, out_.get());
  }
  // The types queued on the server since the last call.
  std::vector<int> Queued() {
    std::vector<NetMessage> batch;
    out_->TakeAll(batch);
    std::vector<int> types;
    for (NetMessage& m : batch) {
      types.push_back(m.type);
      delete[] m.payload;
    }
    return types;
  }
  CConsole console_;
};

TEST_F(ServerJoin, TheWelcomeTellsTheIndexAndClockAndTheStepsComeOnceAndInOrder) {
  ListPlayers({});
  players_->PublishClock();
  Joined(client_->id);
  ASSERT_EQ(players_->GetCount(), 2);
  std::vector<uint8_t> packet;
  uint32_t from = 0;
  ASSERT_TRUE(client_->Next(&packet, &from));
  ASSERT_EQ(packet.size(), 36u);
  EXPECT_EQ(LoadLe16(packet.data()), kMsgWelcome);
  EXPECT_EQ(packet[5], 1) << "the receiver byte holds the index";
  const std::optional<TWelcome> welcome = DecodeWelcome(packet.data() + kNetHeaderSize, kWelcomeSize);
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->index, 1);
  EXPECT_EQ(welcome->partyNpc, 1);
  EXPECT_EQ(welcome->day, 2);
  EXPECT_EQ(welcome->hour, 9);
  EXPECT_EQ(welcome->ticksPerHour, 1800);
  EXPECT_EQ(welcome->ticksLeft, clock_.GetTicksLeft());
  // The hero's flag comes with the main thread's next prediction pass.
  EXPECT_FALSE(npcs_->GetNpc(1)->flags & kNpcMarksNoCells);
  players_->UpdatePredictions();
  EXPECT_TRUE(npcs_->GetNpc(1)->flags & kNpcMarksNoCells);

  // Out of turn, repeated, or an order before it plays: dropped. Its view and screen are
  // taken at once.
  Request(kMsgClientReady, {0});
  Request(kMsgWorldRequest);
  Request(kMsgWalkTo, {900, 900});
  Request(kMsgViewPosition, {640, 320});
  Request(kMsgScreenSize, {2000, 100});
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(players_->GetPlayer(1)->viewX, 640);
  EXPECT_EQ(players_->GetPlayer(1)->screenWidth, 640) << "a screen is at most 640 x 480";
  EXPECT_EQ(players_->GetPlayer(1)->screenHeight, 100);
  EXPECT_EQ(players_->GetParty(1)->GetCount(), 0);

  for (int round = 0; round < 2; ++round) {
    Request(kMsgInitAck);
    Request(kMsgWorldRequest);
    Request(kMsgClientReady, {0});
  }
  EXPECT_EQ(server_->transfer->GetOutgoingCount(), 1) << "one master bundle";
  EXPECT_EQ(Queued(), std::vector<int>{kMsgStartGame}) << "one start signal";
  ASSERT_EQ(players_->GetParty(1)->GetCount(), 1);
  EXPECT_EQ(players_->GetParty(1)->GetMember(0).npc, 1) << "the server's copy of its party has its hero";
  EXPECT_EQ(players_->GetPlayer(1)->join, TPlayerJoin::Playing);
  // Playing, its orders act on its hero.
  Request(kMsgSetRunning, {1, 1});
  EXPECT_EQ(Queued(), std::vector<int>{kMsgSetRunning});
}

TEST_F(ServerJoin, AClientThatCameWhileTheServerLoadedIsWelcomedOnceTheListExists) {
  Joined(client_->id);
  std::vector<uint8_t> packet;
  uint32_t from = 0;
  EXPECT_FALSE(client_->Next(&packet, &from)) << "no welcome while there is no players list";
  ListPlayers({});
  WelcomeWaitingPlayers(in_.get());
  ASSERT_TRUE(client_->Next(&packet, &from));
  EXPECT_EQ(LoadLe16(packet.data()), kMsgWelcome);
  EXPECT_EQ(players_->GetCount(), 2);
  WelcomeWaitingPlayers(in_.get());
  EXPECT_EQ(players_->GetCount(), 2) << "welcomed once";
}

TEST_F(ServerJoin, APlayerWhoseIndexNamesNoCharacterIsNotTaken) {
  ListPlayers({});
  players_->AddPlayer(nullptr, 90);
  players_->AddPlayer(nullptr, 91);  // indexes 0-2 taken: there are three characters
  Joined(client_->id);
  EXPECT_EQ(players_->GetCount(), 3);
  const std::vector<std::string> lines = console_.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Player (id=" + std::to_string(client_->id) + ") cannot join: there is no character 3 for it");
}

TEST_F(ServerJoin, AGonePlayerKeepsItsHeroAndPlaceAndGetsNothingMore) {
  ListPlayers({{500, 500}});
  npcs_->GetNpc(0)->SetDirection(0x82);
  players_->UpdatePredictions();
  EXPECT_FALSE(Queued().empty()) << "the characters in its view went to it";
  const uint32_t id = players_->GetPlayerId(1);
  Gone(id);
  Gone(id);
  int lines = 0;
  for (const std::string& line : console_.Lines()) lines += line == "Player 1 (id=" + std::to_string(id) + ") has left the session";
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(players_->GetCount(), 2);
  npcs_->GetNpc(0)->SetDirection(0x86);
  players_->UpdatePredictions();
  EXPECT_TRUE(Queued().empty());
}

// A client acts on its own party alone: the acting character of 18, 22, 29, 38 and 39 and
// the member of 11 must be one of its members; the same requests on its hero go through.
TEST_F(ServerJoin, RequestsOnAnotherPlayersCharacterAreRefused) {
  ListPlayers({{0, 0}});
  players_->GetParty(1)->AddMember(1);
  party_->AddMember(0);
  CNpc* other = npcs_->GetNpc(0);
  const int x = other->x;
  struct Case {
    int16_t type;
    std::vector<int32_t> words;
  } cases[] = {
      {kMsgSelectMember, {0, 1}}, {kMsgNpcAction, {0, 2, 0, 0, 0, 0}}, {kMsgTrade, {0, 2}},
      {kMsgSetRunning, {0, 1}},   {kMsgNpcStep, {0x00020000}},         {kMsgNpcStop, {0}},
  };
  for (const Case& c : cases) {
    Request(c.type, c.words);
    EXPECT_TRUE(Queued().empty()) << c.type;
    EXPECT_EQ(other->x, x) << c.type;
    EXPECT_EQ(other->action, kActionStill) << c.type;
    EXPECT_EQ(players_->GetParty(1)->GetSelectedCount(), 0) << c.type;
  }
  // Its own hero: taken.
  Request(kMsgNpcStep, {0x00020001});
  EXPECT_EQ(npcs_->GetNpc(1)->action, kActionWalk);
  Request(kMsgSetRunning, {1, 1});
  EXPECT_EQ(Queued(), std::vector<int>{kMsgSetRunning});
  // The server's own requests name any character (its programs move them all).
  Request(kMsgSetRunning, {2, 1}, 0);
  EXPECT_EQ(Queued(), std::vector<int>{kMsgSetRunning});
}

// A welcome a client can take; every other is ignored.
TEST(Welcome, OnlyAWelcomeAClientCanTakeIsDecoded) {
  struct Case {
    const char* what;
    std::vector<int32_t> words;
    bool taken;
  } cases[] = {
      {"good", {1, 1, 900, 0, 8, 1800}, true},
      {"player 7, last hour, no ticks left", {7, 7, 0, 5, 23, 1}, true},
      {"index 0", {0, 0, 900, 0, 8, 1800}, false},
      {"index 8", {8, 8, 900, 0, 8, 1800}, false},
      {"party NPC not the index", {2, 3, 900, 0, 8, 1800}, false},
      {"no ticks an hour", {1, 1, 0, 0, 8, 0}, false},
      {"too many ticks an hour", {1, 1, 900, 0, 8, 100001}, false},
      {"hour 24", {1, 1, 900, 0, 24, 1800}, false},
      {"hour -1", {1, 1, 900, 0, -1, 1800}, false},
      {"more ticks left than the hour has", {1, 1, 1801, 0, 8, 1800}, false},
      {"ticks left -1", {1, 1, -1, 0, 8, 1800}, false},
  };
  for (const Case& c : cases) {
    uint8_t bytes[kWelcomeSize];
    for (size_t i = 0; i < 6; ++i) StoreLe32(bytes + 4 * i, static_cast<uint32_t>(c.words[i]));
    EXPECT_EQ(DecodeWelcome(bytes, kWelcomeSize).has_value(), c.taken) << c.what;
    EXPECT_FALSE(DecodeWelcome(bytes, kWelcomeSize - 1)) << c.what;
  }
}

}  // namespace
