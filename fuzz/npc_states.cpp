// Fuzzes the reader of the snapshot file "predict.tmp": any file leaves every character in a
// state the game can draw and move (an action and a direction it knows, a place on the plane).
#include <cstdint>
#include <string>

#include "characters/npc_manager.h"
#include "fuzz/support/fuzz_files.h"
#include "platform/files.h"

namespace {
using fuzzsupport::Require;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesAndThrowOnEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FreshFolder(fuzzsupport::ScratchPath("npcstates").c_str());
  static CNpcManager* npcs = [] {
    auto* made = new CNpcManager(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    plat::WriteWholeFile("class.txt", "end class\n", 10);
    FILE* file = plat::OpenFile("class.txt", "rt");
    const int plain = made->AddClass(file, "plain");
    std::fclose(file);
    for (int i = 0; i < 6; ++i) made->AddNpc(nullptr, plain, 0, 0, nullptr);
    made->RemoveNpc(3);
    return made;
  }();
  fuzzsupport::PutFile("predict.tmp", data, size);
  npcs->LoadNpcStates("predict.tmp");
  for (int i = 0; i < npcs->GetCount(); ++i) {
    const CNpc* npc = npcs->GetNpc(i);
    if (!npc) continue;
    Require(npc->action < kNpcActions, "a known action");
    Require(TDirection::IsValid(npc->direction), "a known direction");
    Require(npc->x >= 0 && npc->x <= 32767 && npc->y >= 0 && npc->y <= 65535 && npc->z >= 0 && npc->z <= 1023,
            "a place on the plane");
  }
  return 0;
}
