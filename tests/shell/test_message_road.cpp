// The road of every order in the real game on the sample world: what the server's relay makes
// of each request (to all, split, to a party, carried out, refused) byte for byte, the
// dispatcher's gating, the payload checks, and the world changes with their waiting flag.
#include "tests/shell/single_player_fixture.h"

#include "characters/npc.h"
#include "core/message_box.h"
#include "platform/dialogs/msgbox.h"
#include "world/world_file.h"

namespace {

using testsupport::TQueued;

class MessageRoad : public testsupport::SinglePlayerTest {
 protected:
  void SetUp() override {
    SinglePlayerTest::SetUp();
    // A second player, whose requests come split or echoed to it.
    remote_ = gPlayers->AddPlayer(nullptr, 77);
    // The remote player has taken the join's steps and plays.
    gPlayers->GetPlayer(remote_)->join = TPlayerJoin::Playing;
    ClearNetQueue(gOutQueue);
    plat::ClearShownBoxes();
  }
  // A valid payload of each type on the sample world.
  std::vector<uint8_t> Valid(int type) {
    const TObject* shield = Find(sample::kTypeShield);
    const TAddress at = AddressOf(shield);
    TObjectSemantics s = shield->semantics;
    std::vector<uint8_t> place = Words({at.x, at.y, 0, sample::kTypeCoin, static_cast<int32_t>(s.mask)});
    place.insert(place.end(), s.values, s.values + 16);
    std::vector<uint8_t> put = Words({1, sample::kTypeCoin, static_cast<int32_t>(s.mask), 5, 6, -1, 0, 0});
    put.insert(put.end(), s.values, s.values + 16);
    switch (type) {
      case 0: case 1: return place;
      case 2: return Words({at.x, at.y, 0, sample::kTypeCoin});
      case 3: case 4: return Words({at.x, at.y, at.slot, 0, 0, 0, 0, 0});
      case 5: case 6: return Words({1, 0, 0, 0});
      case 7: case 8: return put;
      case 9: return Words({5000, 5000, 0, 0, 0});
      case 10: return Words({-1});
      case 11: return Words({0, 1});
      case 12: return Words({at.x, at.y});
      case 13: return Words({8, 0});
      case 14: return Words({0});
      case 15: return Words({6});
      case 16: return Words({0});
      case 17: return Words({at.x, at.y, at.slot, 0});
      case 18: return Words({0, 8, 2, 0, 0, 0});
      case 19: return Words({0, 0, 0, 1});
      case 20: return Words({0, 1});
      case 21: return Words({0, 1, 0, 1});
      case 22: return Words({0, 1});
      case 23: return Words({1, 1, 0, 0, 0, 0});
      case 24: return Words({0, 0});
      case 25: return std::vector<uint8_t>(28, 0);
      case 27: return Words({at.x, at.y, at.slot});
      case 29: return Words({0, 1});
      case 30: case 31: return Words({64, 128});
      case 36: return Words({0});
      case 38: return {0, 0, 2, 0};
      case 39: return Words({0});
      default: return {};
    }
  }
  int remote_ = -1;
};

TEST_F(MessageRoad, TheRelayOfEachRequest) {
  // Relayed to every machine: sender 0, the request bit off and the server bit on, the
  // guaranteed bit kept, the payload byte for byte. The trade and the running (22, 29) name
  // NPC 0, which a remote player's requests may name only as a member of its party.
  gPlayers->GetParty(remote_)->AddMember(0);
  for (int type : {0, 2, 3, 7, 14, 17, 19, 20, 21, 22, 29}) {
    ClearNetQueue(gOutQueue);
    const std::vector<uint8_t> payload = Valid(type);
    Relay(type, payload, remote_);
    const std::vector<TQueued> out = Out();
    ASSERT_EQ(out.size(), 1u) << type;
    EXPECT_EQ(out[0].type, type);
    EXPECT_EQ(out[0].sender, 0);
    EXPECT_EQ(out[0].receivers, 0xFF);
    EXPECT_EQ(out[0].flags, kNetServerMessage | kNetGuaranteed);
    EXPECT_EQ(out[0].payload, payload) << type;
  }
  // Split: the notice to the others, the confirmation to the requester.
  const struct {
    int request, notice;
  } splits[] = {{1, 0}, {4, 3}, {6, 5}, {8, 7}};
  for (auto [request, notice] : splits) {
    ClearNetQueue(gOutQueue);
    ClearPendingTakes();
    const std::vector<uint8_t> payload = Valid(request);
    Relay(request, payload, remote_, kNetRequest);
    const std::vector<TQueued> out = Out();
    ASSERT_EQ(out.size(), 2u) << request;
    EXPECT_EQ(out[0].type, notice);
    EXPECT_EQ(out[0].receivers, 0xFD);
    EXPECT_EQ(out[1].type, request);
    EXPECT_EQ(out[1].receivers, 0x02);
    EXPECT_EQ(out[1].flags, kNetServerMessage);
    EXPECT_EQ(out[1].payload, payload);
  }
  // Refused: the server does not know what to make of these.
  for (int type : {5, 23, 25, 26, 32, 33, 34, 35, 40}) {
    plat::ClearShownBoxes();
    ClearNetQueue(gOutQueue);
    Relay(type, Valid(type), remote_);
    EXPECT_TRUE(Out().empty()) << type;
    EXPECT_EQ(testsupport::LastBoxText(), "Server doesn't know how to transform message !!!") << type;
  }
}

TEST_F(MessageRoad, SelectionsAndOrdersReachTheRequestersParty) {
  CParty* own = gPlayer->GetParty();
  CParty* theirs = gPlayers->GetParty(remote_);
  ASSERT_NE(theirs, own);
  theirs->AddMember(1);
  EXPECT_EQ(theirs->GetHeadMarkers(), nullptr);  // a remote party draws nothing
  // From the server's own player: its party and followed member, nothing sent.
  gPlayer->trackedNpc = -1;
  Relay(kMsgSelectMember, Words({0, 1}), 0, kNetRequest);
  EXPECT_EQ(own->Leader(), 0);
  EXPECT_EQ(gPlayer->trackedNpc, 0);
  EXPECT_TRUE(Out().empty());
  // From player 1: its copy of that party, then the echo to it alone.
  Relay(kMsgSelectMember, Words({1, 1}), remote_, kNetRequest);
  EXPECT_EQ(theirs->Leader(), 1);
  EXPECT_EQ(gPlayer->trackedNpc, 0);
  std::vector<TQueued> out = Out();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].receivers, 0x02);
  // A step order of player 1 moves its member, not the server's.
  const int ownX = Hero()->x;
  Relay(kMsgStep, Words({6}), remote_, kNetRequest);
  EXPECT_TRUE(gNpcManager->GetNpc(1)->InStep());
  EXPECT_EQ(Hero()->x, ownX);
  // Deselecting every member hides the member menu.
  Relay(kMsgDeselect, Words({-1}), 0, kNetRequest);
  EXPECT_EQ(own->GetSelectedCount(), 0);
  EXPECT_EQ(own->GetShownMenu(), -1);
}

TEST_F(MessageRoad, TheDispatcherTakesOnlyWhatAReadyWorldTakes) {
  TObject* shield = Find(sample::kTypeShield);
  const TAddress at = AddressOf(shield);
  gInQueue->started = 0;
  Dispatch(kMsgObjectTaken, Words({at.x, at.y, at.slot, 0, -1, 0, 0, 0}));
  EXPECT_NE(gObjectManager->FindObjectAt(at.x, at.y, at.slot), nullptr) << "dropped without a word";
  ClearRecordedCalls();
  Dispatch(kMsgStartGame, {});
  EXPECT_EQ(Calls({"ApplyStartGame"}).size(), 1u);
  gInQueue->started = 1;
  plat::ClearShownBoxes();
  for (int type : {12, 15}) Dispatch(type, Words({0, 0}));
  EXPECT_TRUE(plat::ShownBoxes().empty());
  Dispatch(13, Words({8, 0}));
  EXPECT_EQ(testsupport::LastBoxText(), "Can't parse message cause I don't know what it is");
}

TEST_F(MessageRoad, OneBadFieldDropsTheMessageAndChangesNothing) {
  const TObject* shield = Find(sample::kTypeShield);
  const TAddress at = AddressOf(shield);
  auto withWord = [&](int type, size_t word, int32_t value) {
    std::vector<uint8_t> payload = Valid(type);
    StoreLe32(payload.data() + 4 * word, static_cast<uint32_t>(value));
    return payload;
  };
  const struct {
    int type;
    std::vector<uint8_t> payload;
    const char* field;
  } cases[] = {
      {0, withWord(0, 0, 32768), "x 32768"},
      {2, withWord(2, 1, -1), "y -1"},
      {0, withWord(0, 2, 1024), "z 1024"},
      {2, withWord(2, 3, sample::kSampleTypeCount), "object type"},
      {3, withWord(3, 2, 200), "slot 200"},
      {3, withWord(3, 3, 65), "count 65"},
      {3, withWord(3, 3, 2), "size 32"},  // two records claimed, room for one
      {3, Words({at.x, at.y, at.slot, 0, -1}), "size 20"},
      {5, withWord(5, 3, 3), "store 3"},
      {5, withWord(5, 0, 999), "inventory 999"},
      {5, withWord(5, 1, 50), "entry 50"},
      {5, withWord(5, 2, 999), "NPC 999"},
      {7, withWord(7, 5, 10), "equipment slot 10"},
      {7, withWord(7, 1, -2), "object type"},
      {14, Words({5}), "egg 5"},
      {17, withWord(17, 3, -7), "user -7"},
      {19, withWord(19, 2, 9), "entry 9"},
      {22, withWord(22, 1, 400), "partner 400"},
      {29, Words({0}), "size 4"},
      {38, {0, 0, 5, 0}, "direction 5"},
  };
  const std::vector<TInventoryEntry> heroBefore = Entries(0, 1);
  const int objects = gObjectManager->GetObjectCount();
  for (const auto& c : cases) {
    ClearDebugLogLines();
    Dispatch(c.type, c.payload);
    EXPECT_TRUE(Logged("Refused message " + std::to_string(c.type) + ": " + c.field)) << c.type << " " << c.field;
    Relay(c.type, c.payload);
    EXPECT_TRUE(Logged("Refused request " + std::to_string(c.type) + " from player 0: " + c.field)) << c.field;
  }
  EXPECT_TRUE(Out().empty());
  EXPECT_EQ(gObjectManager->GetObjectCount(), objects);
  EXPECT_EQ(Entries(0, 1).size(), heroBefore.size());
  // A take whose record names a stacked object, and a take outside the server's window.
  ClearPendingTakes();
  std::vector<uint8_t> withRecord = Words({at.x, at.y, at.slot, 1, 0, 5, 0, at.x + 32768 * at.y, 0, 0, 0});
  ASSERT_EQ(withRecord.size(), 44u);
  EXPECT_EQ(CheckGameMessage({4, 44, 0, 1, kNetRequest, withRecord.data()}), "");
  ClearPendingTakes();
  const std::vector<uint8_t> far = Valid(4);
  gPlayer->SetViewPosition(20000, 40000);
  EXPECT_EQ(gObjectManager->FindObjectAt(at.x, at.y, at.slot), nullptr);
  ClearNetQueue(gOutQueue);
  Relay(kMsgTakeObject, far, 0, kNetRequest);
  EXPECT_EQ(Out().size(), 2u) << "a take of an object the map holds outside the window";
}

TEST_F(MessageRoad, AnOrderLeavesInItsTickAndItsChangeComesInTheNext) {
  TObject* shield = Find(sample::kTypeShield);
  const TAddress at = AddressOf(shield);
  SendUseObject(gOutQueue, 0, at.x, at.y, at.slot);
  SendPlaceObject(gOutQueue, at.x + 64, at.y, 0, sample::kTypeCoin, 0, nullptr);
  const int objects = gObjectManager->GetObjectCount();
  Tick();  // sent, relayed
  EXPECT_EQ(gObjectManager->GetObjectCount(), objects);
  std::vector<TQueued> out = Out();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].type, kMsgPlaceObject);
  Tick();  // applied
  EXPECT_EQ(gObjectManager->GetObjectCount(), objects + 1);
}

TEST_F(MessageRoad, TheSendersWriteTheirPayloadsExactly) {
  auto last = [] { return Out().back(); };
  SendInventorySlotValue(gOutQueue, 0, 1, 2, -1);
  EXPECT_EQ(last().payload, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0, 0}));
  SendPartyAttackNearest(gOutQueue);
  EXPECT_EQ(last().payload, std::vector<uint8_t>(4, 0));
  SendSelectInRect(gOutQueue, 1, 9, 5, 3, 7);
  EXPECT_EQ(last().payload, Words({5, 9, 1, 3, 7}));
  RequestNpcUpdateValue(gOutQueue, 0x1234, 0x82);
  EXPECT_EQ(last().payload, (std::vector<uint8_t>{0x34, 0x12, 0x82, 0}));
  EXPECT_EQ(last().flags, kNetRequest);
  SendHatchEgg(gOutQueue, -2);
  EXPECT_EQ(last().payload, Words({-2}));
  EXPECT_EQ(last().flags, kNetRequest | kNetGuaranteed);
  const uint8_t values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  RequestInventoryMove(gOutQueue, 1, 2, 0x80000003, values, 4, 5, 6, 7, 0);
  std::vector<uint8_t> put = Words({1, 2, static_cast<int32_t>(0x80000003), 4, 5, 6, 7, 0});
  put.insert(put.end(), values, values + 16);
  EXPECT_EQ(last().payload, put);
  EXPECT_EQ(gPlayer->waiting, 1);
  SendDropHeldObject(gOutQueue, 1, 2, 3, 4, 5, nullptr);
  const std::vector<uint8_t> drop = last().payload;
  EXPECT_EQ(drop, []{ std::vector<uint8_t> w = Words({1, 2, 3, 4, 5}); w.resize(36, 0); return w; }());
  // Every request goes to the server from this player, and leaves in the next send pass.
  for (const TQueued& q : Out()) {
    EXPECT_EQ(q.receivers, 1);
    EXPECT_EQ(q.sender, 0);
  }
}

TEST_F(MessageRoad, TakingAnObjectAndTheStackOnIt) {
  // Nothing on the shield: 32 bytes, no record.
  TObject* shield = Find(sample::kTypeShield);
  const TAddress at = AddressOf(shield);
  SendTakeObject(gOutQueue, shield, 0);
  TQueued take = Out().back();
  EXPECT_EQ(take.type, kMsgTakeObject);
  EXPECT_EQ(take.payload, Words({at.x, at.y, at.slot, 0, 0, 0, 0, 0}));
  EXPECT_EQ(gPlayer->waiting, 1);
  ClearNetQueue(gOutQueue);
  gPlayer->waiting = 0;
  // The table holds the jug and a loaf: two records, and this world keeps its heights until
  // the answer comes.
  TObject* table = Find(sample::kTypeTable);
  const TAddress tableAt = AddressOf(table);
  TObject* jug = Find(sample::kTypeJug);
  const int jugZ = jug->z;
  SendTakeObject(gOutQueue, table, 0);
  take = Out().back();
  ASSERT_EQ(take.payload.size(), 44u);
  EXPECT_EQ(LoadLe32(take.payload.data() + 12), 2u);
  EXPECT_EQ(jug->targetZ, jugZ);
  // Its notice lowers the stack, then removes the table.
  ClearNetQueue(gOutQueue);
  Dispatch(kMsgObjectTaken, take.payload);
  EXPECT_EQ(gObjectManager->FindObjectAt(tableAt.x, tableAt.y, tableAt.slot), nullptr);
  EXPECT_EQ(Find(sample::kTypeJug)->targetZ, 0);
}

TEST_F(MessageRoad, TheWaitingFlagAndItsEnds) {
  // The confirmation of a take puts the object onto the pointer and ends the waiting.
  TObject* shield = Find(sample::kTypeShield);
  const TAddress at = AddressOf(shield);
  SendTakeObject(gOutQueue, shield, 0);
  ASSERT_EQ(gPlayer->waiting, 1);
  Tick();
  EXPECT_EQ(gPlayer->waiting, 1) << "the answer comes a tick later";
  Tick();
  EXPECT_EQ(gPlayer->waiting, 0);
  EXPECT_EQ(gPlayer->GetInputDevice()->mode, kCursorCarrying);
  EXPECT_EQ(gPlayer->GetInputDevice()->carriedType, sample::kTypeShield);
  // A second take of it finds nothing: a line in the log, no fatal end, no more waiting.
  gPlayer->StartWaiting();
  Dispatch(kMsgTakeObject, Words({at.x, at.y, at.slot, 0, -1, 0, 0, 0}));
  EXPECT_EQ(gPlayer->waiting, 0);
  EXPECT_TRUE(Logged("I was told to take an object, but I can't find it"));
  // Two takes of one object in one tick: the second is refused.
  TObject* coin = Find(sample::kTypeCoin);
  SendTakeObject(gOutQueue, coin, 0);
  SendTakeObject(gOutQueue, coin, 0);
  Tick();
  EXPECT_EQ(Out().size(), 2u);  // one split
  EXPECT_TRUE(Logged("Refused the take of"));
  Tick();
  // An equipment put the character refuses: the object stays on the pointer, the waiting ends.
  gPlayer->GetInputDevice()->CarryObject(sample::kTypeCoin, TObjectSemantics{});
  RequestInventoryMove(gOutQueue, 1, sample::kTypeCoin, 0, nullptr, 0, 0, 4, 0, 0);
  Tick();
  Tick();
  EXPECT_EQ(gPlayer->waiting, 0);
  EXPECT_EQ(gPlayer->GetInputDevice()->mode, kCursorCarrying);
  gPlayer->GetInputDevice()->DropObject();
  // A request the server drops never answers: the waiting ends after 100 ticks.
  gPlayer->StartWaiting();
  for (int i = 0; i < CPlayerController::kWaitingTicks - 1; ++i) Tick();
  EXPECT_EQ(gPlayer->waiting, 1);
  Tick();
  EXPECT_EQ(gPlayer->waiting, 0);
}

TEST_F(MessageRoad, EquipmentPutIntoAHeldSlotDisplacesTheOldEntry) {
  // The hero wears a sword in slot 3; another sword goes into that slot.
  std::vector<TInventoryEntry> before = Entries(0, 1);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(before[0].slot, sample::kSampleSwordSlot);
  const int damage = Hero()->stats.weaponDamage.current;
  const TObjectSemantics sword = gObjectManager->GetType(sample::kTypeSword)->semantics;
  RequestInventoryMove(gOutQueue, 1, sample::kTypeSword, sword.mask, sword.values, 0, 0, sample::kSampleSwordSlot, 0, 0);
  Ticks(2);
  std::vector<TInventoryEntry> now = Entries(0, 1);
  ASSERT_EQ(now.size(), 1u) << "the old one left the slot";
  EXPECT_EQ(now[0].slot, sample::kSampleSwordSlot);
  Ticks(2);  // the server's notice goes the road of a request
  now = Entries(0, 1);
  ASSERT_EQ(now.size(), 2u) << "and came back unequipped";
  EXPECT_EQ(now[1].slot, -1);
  EXPECT_GE(now[1].x, 0);
  EXPECT_LT(now[1].x, 256);
  EXPECT_EQ(Hero()->stats.weaponDamage.current, damage);
  // The store on disk holds what changed.
  TUniversalInventory disk(nullptr, "static\\invent", 0);
  TInventory* read = disk.GetInventory(1);
  EXPECT_EQ(read->GetCount(), 2);
  ReleaseInventory(read, 0);
}

TEST_F(MessageRoad, AnInventoryEntryIsUsedUpOrStays) {
  // A coin kept in the hero's inventory waits to be used on something: it stays.
  TInventory* held = gInventories[0]->GetInventory(1);
  const TObjectSemantics coin = gObjectManager->GetType(sample::kTypeCoin)->semantics;
  TObjectSemantics food = gObjectManager->GetType(sample::kTypeFood)->semantics;
  SetAttribute(food, kAttrDisappears, 0);
  held->AddEntry(0, 0, sample::kTypeCoin, coin, -1, 0);
  held->AddEntry(0, 0, sample::kTypeFood, food, -1, 0);
  ReleaseInventory(held, 1);
  EXPECT_EQ(ApplyInventoryUse(gInQueue, {0, 0, 1, 1}), 1);
  EXPECT_TRUE(Hero()->HasPendingUse());
  Hero()->ClearPendingUse();
  // Food that disappears is eaten: its entry goes.
  EXPECT_EQ(ApplyInventoryUse(gInQueue, {0, 0, 2, 1}), 0);
  EXPECT_EQ(Entries(0, 1).size(), 2u);
}

}  // namespace
