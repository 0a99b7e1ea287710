// The inventory bundle "master.inv": the three inventory stores made afresh by the game's own
// store code in the world's folder, then packed (stores 0, 1, 2, each index file before its
// data) with the game's bundle writer. Every start unpacks it over the stores.
#include <cstdio>
#include <string>

#include "characters/universal_inventory.h"
#include "net/file_transfer.h"
#include "platform/files.h"
#include "sample/sample_characters.h"
#include "sample/sample_objects.h"
#include "sample/sample_world.h"

namespace sample {

namespace {

constexpr const char* kBases[kInventoryStores] = {"static\\invent", "static\\oinvent", "static\\minvent"};
// The records of store 0 after "Root": one per character of the list (character n's is
// n + 1), the later issues' characters too.
constexpr const char* kCharacters[] = {"The vessa", "The orlin", "The brask", "Hero 3",      "Hero 4",
                                       "Hero 5",    "Hero 6",    "Hero 7",    "guard1",      "guard2",
                                       "villager1", "villager2", "lamplighter", "keeper",    "poacher"};

// "Root": one entry of every object type, with the type's attributes.
void FillRoot(TUniversalInventory& store, const std::vector<TObjectType>& types) {
  TInventory* root = store.GetInventory(0);
  for (size_t t = 0; t < types.size(); ++t) root->AddEntry(0, 0, static_cast<int>(t), types[t].semantics, -1, 0);
  ReleaseInventory(root, 1);
}

// A new record of the store, named, holding the objects (type, equipment slot).
void AddRecord(TUniversalInventory& store, const std::vector<TObjectType>& types, const char* name,
               std::initializer_list<std::pair<int, int>> objects) {
  TInventory* made = store.GetInventory(store.Count());
  const int id = made->GetId();
  ReleaseInventory(made, 0);
  // Written again under its name, with its objects laid out in a row.
  TInventory named(id, store.GetFile(), name, nullptr);
  int x = 0;
  for (auto [type, slot] : objects) {
    named.AddEntry(x, 0, type, types[static_cast<size_t>(type)].semantics, slot, 0);
    x += 48;
  }
  named.Write();
}

std::vector<uint8_t> Slurp(const std::string& path) {
  std::vector<uint8_t> bytes;
  plat::ReadWholeFile(path, bytes);
  return bytes;
}

}  // namespace

void AddInventoryBundle(CSampleOutput& output, const std::string& world) {
  const std::string folder = world + "/";
  plat::MakeFolder(folder + "static");
  std::vector<std::string> paths, names;
  for (const char* base : kBases)
    for (const char* kind : {"i.000", "b.000"}) {
      names.push_back(std::string(base) + kind);
      paths.push_back(plat::MapPath(folder + base + kind));
      plat::RemoveFile(paths.back());
    }
  const std::vector<TObjectType> types = SampleObjectTypes();
  {
    TUniversalInventory characters(nullptr, (folder + kBases[0]).c_str(), 0);
    TUniversalInventory containers(nullptr, (folder + kBases[1]).c_str(), 1);
    TUniversalInventory spawned(nullptr, (folder + kBases[2]).c_str(), 2);
    for (TUniversalInventory* store : {&characters, &containers, &spawned}) FillRoot(*store, types);
    // The heroes wear a sword; the others start with nothing.
    for (int n = 0; n < static_cast<int>(std::size(kCharacters)); ++n) {
      if (n < kSampleHeroes)
        AddRecord(characters, types, kCharacters[n], {{kTypeSword, kSampleSwordSlot}});
      else
        AddRecord(characters, types, kCharacters[n], {});
    }
    // The chest's contents: the gate's key and a coin.
    AddRecord(containers, types, "Chest", {{kTypeKey, -1}, {kTypeCoin, -1}});
  }
  FILE* files[6] = {};
  const char* storedNames[6] = {};
  for (size_t i = 0; i < paths.size(); ++i) {
    files[i] = plat::OpenFile(paths[i], "rb");
    storedNames[i] = names[i].c_str();
  }
  const std::string bundle = folder + "master.inv";
  PackFiles(bundle.c_str(), files, storedNames, 6);
  for (FILE* file : files)
    if (file) std::fclose(file);
  output.Add("master.inv", Slurp(bundle));
  // The stores stay in the world as the game would unpack them.
  for (size_t i = 0; i < paths.size(); ++i) output.Add(names[i], Slurp(paths[i]));
}

}  // namespace sample
