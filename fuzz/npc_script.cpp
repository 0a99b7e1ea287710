// Fuzzes the script compiler with a bounded run of the program it makes: any script gives a
// program that its interpreter runs tick after tick without reading outside it, its position
// inside it, and no action or direction stored that is not one.
#include <cstdint>
#include <string>

#include "characters/conversation_manager.h"
#include "characters/npc_manager.h"
#include "characters/npc_program.h"
#include "characters/npc_script.h"
#include "fuzz/support/fuzz_characters.h"
#include "world/location_list.h"

namespace {

using fuzzsupport::Require;

constexpr int kTicks = 300;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesAndThrowOnEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FreshFolder(fuzzsupport::ScratchPath("npcscript").c_str());
  // A world of two named places, one conversation and two characters of one class.
  plat::MakeFolder("dialog");
  const std::string list = "Conversation: greet\n", greet = "Partner 0 says Hi\nPartner 1 leaves conversation\n";
  fuzzsupport::PutFile("convlist.dat", reinterpret_cast<const uint8_t*>(list.data()), list.size());
  fuzzsupport::PutFile("dialog/greet.cnv", reinterpret_cast<const uint8_t*>(greet.data()), greet.size());
  CConversationManager conversations("convlist.dat");
  gConversationManager = &conversations;
  CLocationList locations("location.000", nullptr);
  locations.AddLocation(3000, 4000, "gate");
  locations.AddLocation(3500, 4100, "well");
  CNpcManager npcs(nullptr, nullptr, nullptr, nullptr, &locations, nullptr);
  fuzzsupport::AddClassFromText(npcs, "walk 0,1,2,3,4\nend class\n");
  const int self = npcs.AddNpc("self", 0, 1, 0, nullptr), other = npcs.AddNpc("other", 0, 1, 0, nullptr);
  CNpc* npc = npcs.GetNpc(self);
  npcs.GetNpc(other)->SetProgram(std::vector<uint16_t>{kCodeSpeakWith, uint16_t(self), 0, 0}.data(), 4);
  fuzzsupport::PutFile("script.txt", data, size);
  FILE* script = plat::OpenFile("script.txt", "rt");
  const bool compiled = fuzzsupport::Survives([&] { CompileNpcScript(npc, script); });
  std::fclose(script);
  plat::ClearShownBoxes();
  if (!compiled) {
    gConversationManager = nullptr;
    return 0;
  }
  Require(npc->programLength >= 0 && npc->programLength <= kMaxProgramWords, "a script compiles to at most 4096 words");
  for (int tick = 0; tick < kTicks; ++tick) {
    RunNpcProgram(npc);
    conversations.Tick();
    // Steps and walks are the movement's: the program goes on as if they had ended.
    npc->stepTicks = 0;
    npc->FreePath();
    Require(npc->programCounter >= 0 && npc->programCounter <= npc->programLength, "the position stays in the program");
    Require(npc->programLength <= npc->programCapacity, "the program fits its storage");
    Require(npc->action < kNpcActions, "no action beyond the slots");
    Require(TDirection::IsValid(npc->direction), "no direction that is none");
  }
  plat::ClearShownBoxes();
  gConversationManager = nullptr;
  return 0;
}
