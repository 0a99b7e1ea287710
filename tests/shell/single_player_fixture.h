// The real game started headless on the sample world, for the single player's suites: ticks
// and frames on a virtual clock, the messages the road queues, requests made by hand, and the
// sample's objects and the leader's inventory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "characters/mouse_cursor.h"
#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/player_controller.h"
#include "characters/universal_inventory.h"
#include "core/debug_log.h"
#include "core/little_endian.h"
#include "core/message_box.h"
#include "net/game_messages.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "sample/sample_objects.h"
#include "shell/frames.h"
#include "shell/game_globals.h"
#include "shell/winmain.h"
#include "tests/shell/game_fixture.h"
#include "world/map.h"
#include "world/object_manager.h"

namespace testsupport {

// A message as it lies in a queue.
struct TQueued {
  int type;
  int sender;
  int receivers;
  int flags;
  std::vector<uint8_t> payload;
};

class SinglePlayerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PutSampleWorld();
    plat::SetClockSource(&clock_);
    StartGame();
    // The start's own messages have gone their way.
    Ticks(2);
    ClearDebugLogLines();
    ClearRecordedCalls();
  }
  void TearDown() override {
    ClearPendingTakes();
    GameTest::TearDown();
  }
  // Game frames 60 ms apart: one logic tick each.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      clock_.Advance(60);
      GameFrame();
    }
  }
  // One logic tick only (the send and the process pass among them).
  static void Tick() { gPlayer->Tick(); }
  static std::vector<TQueued> Queued(CNetQueue* queue) {
    std::vector<TQueued> out;
    for (int i = 0; i < queue->GetCount(); ++i) {
      const NetMessage& m = queue->GetMessage(i);
      out.push_back({m.type, m.sender, m.receivers, m.flags,
                     m.size ? std::vector<uint8_t>(m.payload, m.payload + m.size) : std::vector<uint8_t>{}});
    }
    return out;
  }
  static std::vector<TQueued> Out() { return Queued(gOutQueue); }
  // The payload of i32 words.
  static std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
    std::vector<uint8_t> bytes;
    for (int32_t w : words) {
      bytes.resize(bytes.size() + 4);
      StoreLe32(&bytes[bytes.size() - 4], static_cast<uint32_t>(w));
    }
    return bytes;
  }
  // A request of the player as the server's process pass hands it to the relay.
  static void Relay(int type, const std::vector<uint8_t>& payload, int sender = 0, int flags = kNetRequest | kNetGuaranteed) {
    std::vector<uint8_t> copy = payload;
    NetMessage m{static_cast<int16_t>(type), static_cast<uint16_t>(copy.size()), static_cast<uint8_t>(sender), 1,
                 static_cast<int16_t>(flags), copy.empty() ? nullptr : copy.data()};
    RelayClientRequest(gInQueue, &m, gOutQueue);
  }
  // A server message as the dispatcher takes it.
  static void Dispatch(int type, const std::vector<uint8_t>& payload, int receivers = 0xFF) {
    std::vector<uint8_t> copy = payload;
    NetMessage m{static_cast<int16_t>(type), static_cast<uint16_t>(copy.size()), 0, static_cast<uint8_t>(receivers),
                 kNetServerMessage | kNetGuaranteed, copy.empty() ? nullptr : copy.data()};
    DispatchClientMessage(gInQueue, &m, gOutQueue);
  }
  static bool Logged(const std::string& text) {
    auto lines = DebugLogLines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
  // The first live object of the type, null when none.
  static TObject* Find(int type) {
    for (int i = 0; i < gObjectManager->GetObjectCount(); ++i)
      if (gObjectManager->GetObject(i)->type == type) return gObjectManager->GetObject(i);
    return nullptr;
  }
  struct TAddress {
    int x, y, slot;
  };
  static TAddress AddressOf(const TObject* o) { return {gObjectManager->WorldX(*o), gObjectManager->WorldY(*o), o->slot}; }
  static CNpc* Hero() { return gNpcManager->GetNpc(0); }
  // The entries of an inventory (a copy), the store's own view of it.
  static std::vector<TInventoryEntry> Entries(int store, int id) {
    std::vector<TInventoryEntry> out;
    TInventory* held = gInventories[store]->GetInventory(id);
    for (int i = 0; i < held->GetCount(); ++i) out.push_back(held->Entry(i));
    ReleaseInventory(held, 0);
    return out;
  }
  void Press(int vk) {
    plat::headless::KeyDown(vk, gMainWindow.load());
    plat::headless::KeyUp(vk, gMainWindow.load());
    Pump();
  }
  void Mouse(uint32_t message, int x, int y) {
    gPlayer->GetInputDevice()->OnMouseMessage(message, 0, plat::MakeLParam(x, y));
  }
  // The screen point of a world point in the current view.
  static int ScreenX(int worldX) { return worldX - gPlayer->viewX; }
  static int ScreenY(int worldY) { return worldY - gPlayer->viewY; }
  plat::VirtualClock clock_{100000};
};

}  // namespace testsupport
