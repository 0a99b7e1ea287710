// A small world for the message road without the game shell, over the current folder's sample
// world: the characters' managers with the sample's object types and inventory stores, four
// characters of one class, a single-player server's queues and players list with player 0's
// party (a remote one, so no pictures), and the globals the checks and handlers read. Used by
// the benchmarks and the fuzz targets, which may not reach into the shell.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "characters/npc_manager.h"
#include "characters/party.h"
#include "characters/universal_inventory.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "platform/files.h"
#include "sample/sample_characters.h"
#include "tests/support/character_managers.h"
#include "world/object_manager.h"

namespace testsupport {

struct TMessageWorld {
  static constexpr int kCharacters = 4;

  TCharacterManagers managers;
  std::unique_ptr<CObjectManager> objects;
  CNetQueue in{0};
  CNetQueue out{0};
  std::unique_ptr<CNetPlayers> players;
  TUniversalInventory* savedStores[kInventoryStores] = {};

  // -> false when the sample's lists could not be read.
  bool Open() {
    managers.Open("static\\invent");
    objects = std::make_unique<CObjectManager>("static\\objects.000", managers.images.get(), managers.cubes.get(), nullptr);
    CNpcManager* npcs = managers.MakeNpcManager();
    const std::string classes = sample::SampleClassLines();
    if (!plat::WriteWholeFile("classes.txt", classes.data(), classes.size())) return false;
    FILE* file = plat::OpenFile("classes.txt", "rt");
    if (!file) return false;
    std::string line;
    while (plat::ReadLine(file, line))
      if (line.rfind("new class ", 0) == 0) npcs->AddClass(file, line.substr(10).c_str());
    std::fclose(file);
    const int guard = npcs->FindClass(sample::kSampleGuardClass);
    if (guard < 0) return false;
    for (int i = 0; i < kCharacters; ++i) npcs->AddNpc(nullptr, guard, 1, 0, nullptr);
    gObjectManager = objects.get();
    gNpcManager = npcs;
    for (int i = 0; i < kInventoryStores; ++i) {
      savedStores[i] = gInventories[i];
      gInventories[i] = managers.storeLinks[i];
    }
    players = std::make_unique<CNetPlayers>(nullptr, nullptr, nullptr, nullptr, nullptr, objects.get(), &in, &out, npcs,
                                            nullptr, nullptr);
    for (CNetQueue* q : {&in, &out}) {
      q->SetPlayers(players.get());
      q->playerNumber = 0;
    }
    players->AddPlayer(nullptr, 1);
    if (CParty* party = players->GetParty(0)) party->AddMember(0);
    return true;
  }
  ~TMessageWorld() {
    ClearNetQueue(&in);
    ClearNetQueue(&out);
    players.reset();
    gNpcManager = nullptr;
    gObjectManager = nullptr;
    for (int i = 0; i < kInventoryStores; ++i) gInventories[i] = savedStores[i];
    managers.npcs.reset();
    objects.reset();
    managers.Close();
  }
};

}  // namespace testsupport
