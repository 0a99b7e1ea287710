// Fuzzes the conversation list and scripts with stepping: any list and script give
// conversations whose byte code is stepped within its length until it ends, releasing its
// partners, and that can start again.
#include <cstdint>
#include <cstring>
#include <string>

#include "characters/conversation_manager.h"
#include "characters/npc_manager.h"
#include "characters/npc_script.h"
#include "fuzz/support/fuzz_characters.h"

namespace {

using fuzzsupport::Require;

constexpr int kPartners = 3;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesAndThrowOnEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FreshFolder(fuzzsupport::ScratchPath("conversations").c_str());
  // The input up to its first zero byte is the list, the rest the script of "a".
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t listSize = zero ? size_t(zero - data) : size;
  plat::MakeFolder("dialog");
  fuzzsupport::PutFile("convlist.dat", data, listSize);
  const size_t scriptAt = zero ? listSize + 1 : size;
  fuzzsupport::PutFile("dialog/a.cnv", data + scriptAt, size - scriptAt);
  CConversationManager* manager = nullptr;
  if (!fuzzsupport::Survives([&] { manager = new CConversationManager("convlist.dat"); })) return 0;
  // The script once more, compiled straight into a conversation of its own.
  manager->LoadConversation("direct");
  const std::string script(reinterpret_cast<const char*>(data + scriptAt), size - scriptAt);
  for (size_t at = 0; at <= script.size();) {
    const size_t end = std::min(script.find('\n', at), script.size());
    manager->CompileLine(script.substr(at, end - at).c_str());
    at = end + 1;
  }
  // Three characters waiting on speak-with lines.
  CNpcManager npcs(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  fuzzsupport::AddClassFromText(npcs, "end class\n");
  int partners[kPartners];
  for (int& p : partners) p = npcs.AddNpc(nullptr, 0, 1, 0, nullptr);
  for (int index = 0; index < manager->GetCount(); ++index) {
    for (int p : partners) npcs.GetNpc(p)->SetProgram(std::vector<uint16_t>{kCodeSpeakWith, 0, 0, 0}.data(), 4);
    Require(manager->StartConversation(index, &npcs, kPartners, partners) == 1, "waiting partners start it");
    const TConversation& conversation = manager->Get(index);
    const size_t length = conversation.code.size();
    // Each says step waits 51 ticks; a step takes at least three bytes.
    const int bound = int(length / 3 + 2) * 52;
    int ticks = 0;
    while (conversation.running && ticks++ < bound) {
      manager->Tick();
      Require(size_t(conversation.position) <= length || !conversation.running, "steps stay in the byte code");
    }
    // A byte code holding an unknown step holds there; end it by hand then.
    if (conversation.running) manager->EndConversation(index);
    for (int p : partners) Require(npcs.GetNpc(p)->program[3] == 0, "every partner is released");
  }
  plat::ClearShownBoxes();
  delete manager;
  return 0;
}
