// The managers the characters are given, made as the loading rows make them over the current
// folder's "static" lists: pictures, cube templates, animation list 0 and up, a walk grid
// without objects (its borders blocked), the inventory stores, and an NPC manager over them.
// Members go in reverse order: the NPC manager first, the pictures last.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "characters/npc_manager.h"
#include "characters/universal_inventory.h"
#include "core/animation_manager.h"
#include "core/image_manager.h"
#include "platform/files.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/location_list.h"

namespace testsupport {

struct TCharacterManagers {
  std::unique_ptr<CImageManager> images;
  std::unique_ptr<CCubeManager> cubes;
  std::unique_ptr<CAnimationManager> animations;
  std::unique_ptr<CCellManager> cells;
  std::unique_ptr<CLocationList> locations;
  std::unique_ptr<TUniversalInventory> stores[kInventoryStores];
  TUniversalInventory* storeLinks[kInventoryStores] = {};
  std::unique_ptr<CNpcManager> npcs;

  // Everything but the NPC manager; the stores are read under the name, each store its own
  // files ("static\invent" names the game's three; a missing store is a fresh one), and the
  // folder's locations when it has them.
  void Open(const char* storeName) {
    images = std::make_unique<CImageManager>("static\\Packedb", "static\\Packedi", 9, 1u << 7 | 1u << 8);
    cubes = std::make_unique<CCubeManager>("static\\collide", 9, images.get(), 1u << 7 | 1u << 8, 12);
    animations = std::make_unique<CAnimationManager>("static\\aPackedb", "static\\aPackedi", images.get(), 4,
                                                     1u << 2 | 1u << 3);
    cells = std::make_unique<CCellManager>(cubes.get(), nullptr);
    const std::string base = storeName;
    const char* game[kInventoryStores] = {"static\\invent", "static\\oinvent", "static\\minvent"};
    for (int i = 0; i < kInventoryStores; ++i) {
      const std::string name = base == game[0] ? game[i] : base + std::to_string(i);
      stores[i] = std::make_unique<TUniversalInventory>(nullptr, name.c_str(), i);
      storeLinks[i] = stores[i].get();
    }
    locations = std::make_unique<CLocationList>("location.000", cells.get());
  }
  // A new NPC manager over the others and the given locations, else the folder's (the old one
  // goes first).
  CNpcManager* MakeNpcManager(CLocationList* given = nullptr) {
    npcs.reset();
    npcs = std::make_unique<CNpcManager>(images.get(), cubes.get(), animations.get(), cells.get(),
                                         given ? given : locations.get(), storeLinks);
    return npcs.get();
  }
  // The class blocks of the text ("new class ..." to "end class") added to the NPC manager,
  // read through a file as the NPC list's reader reads them.
  void AddClasses(const std::string& text) {
    plat::WriteWholeFile("classes.txt", text.data(), text.size());
    FILE* file = plat::OpenFile("classes.txt", "rt");
    if (!file) return;
    std::string line;
    while (plat::ReadLine(file, line))
      if (line.rfind("new class ", 0) == 0) npcs->AddClass(file, line.substr(10).c_str());
    std::fclose(file);
  }
  void Close() {
    npcs.reset();
    for (auto& store : stores) store.reset();
    locations.reset();
    cells.reset();
    animations.reset();
    cubes.reset();
    images.reset();
  }
};

}  // namespace testsupport
