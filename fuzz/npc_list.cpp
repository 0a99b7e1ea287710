// Fuzzes the NPC list reader: any list gives characters of classes the list made, each once,
// with their names; the editor's rewrite of the first character keeps a list that reads back
// to the same characters.
#include <cstdint>
#include <string>

#include "characters/npc_manager.h"
#include "fuzz/support/fuzz_files.h"

namespace {

using fuzzsupport::Require;

// The characters a list makes: their names and class names.
std::string Characters(const CNpcManager& npcs) {
  std::string out;
  for (int i = 0; i < npcs.GetCount(); ++i) {
    const CNpc* npc = npcs.GetNpc(i);
    Require(npc != nullptr, "the list leaves no free slot");
    Require(npc->GetClass() != nullptr, "every character has its class");
    out += npc->name + "|" + npc->GetClass()->name + "\n";
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesAndThrowOnEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FreshFolder(fuzzsupport::ScratchPath("npclist").c_str());
  fuzzsupport::PutFile("npclist.dat", data, size);
  CNpcManager npcs(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  npcs.SetObjectTypeCount(8);
  // A clothing set that is not there ends the program, as the game does.
  if (!fuzzsupport::Survives([&] { npcs.ReadNpcList(); })) return 0;
  plat::ClearShownBoxes();
  for (int c = 0; c < npcs.GetClassCount(); ++c) {
    const CNpcClass* npcClass = npcs.GetClass(c);
    for (const auto& action : npcClass->animations)
      for (int32_t animation : action) Require(animation >= -1, "negative animations are none");
    Require(npcClass->walkSpeed >= 1 && npcClass->walkSpeed <= CNpcClass::kMaxWalkSpeed, "walk speeds 1 to 32");
    Require(npcClass->objectRangeMin >= 0 && npcClass->objectRangeMin <= npcClass->objectRangeMax, "a range in order");
    for (const TDefaultObject& object : npcClass->defaultObjects)
      Require(object.type >= 0 && object.type < 8, "default objects of known types");
    for (size_t i = 1; i < npcClass->sounds.size(); ++i)
      Require(npcClass->sounds[i - 1].kind <= npcClass->sounds[i].kind, "sounds sorted by kind");
  }
  const std::string made = Characters(npcs);
  if (npcs.GetCount() == 0) return 0;
  npcs.GetNpc(0)->kitchenColumn = 3;
  npcs.SaveKitchenLine(0);
  npcs.SaveShootPositions(0);
  CNpcManager again(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  again.SetObjectTypeCount(8);
  if (!fuzzsupport::Survives([&] { again.ReadNpcList(); })) return 0;
  Require(Characters(again) == made, "a rewritten list reads back to the same characters");
  return 0;
}
