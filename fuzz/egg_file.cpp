// Fuzzes the egg file reader: any bytes as "eggs.000". Only whole records are kept (a count
// beyond them is a notice and what is whole), every used egg may hatch again, the names end
// in their field, the editor's positions, adds and removes stay inside the list, and the list
// saves and loads back the same.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "world/egg_manager.h"

namespace {

using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string name = fuzzsupport::ScratchPath("eggs.000");
  fuzzsupport::PutFile(name, data, size);
  std::unique_ptr<CEggManager> eggs;
  Require(fuzzsupport::Survives([&] {
            eggs = std::make_unique<CEggManager>(name.c_str(), nullptr, nullptr, nullptr);
          }),
          "an egg file that exists ended the program");
  const int count = eggs->GetCount();
  Require(size_t(count) * TEgg::kStoredSize + 4 <= (size < 4 ? 4 : size),
          "no more eggs than whole records");
  for (int i = 0; i < count; ++i) {
    const TEgg& egg = eggs->Get(i);
    Require(std::strlen(egg.name) <= TLocation::kNameLength, "names end in their field");
    Require(egg.free || !(egg.flags & kEggHatched), "a used egg loaded as hatched");
    const int found = eggs->FindByName(egg.name);
    Require(found >= 0 && found <= i, "an egg not found by its own name");
    int x = 0, y = 0;
    eggs->GetCellPosition(x, y, 320, 240, i);
  }
  eggs->DrawNames(0, 0);
  eggs->HatchAll();  // without a character manager: nothing hatches

  // The editor's changes: the first free slot is taken, else the list grows by one.
  int firstFree = 0;
  while (firstFree < count && !eggs->Get(firstFree).free) ++firstFree;
  Require(eggs->AddEgg(100, 200, "Bandit", 2, kEggRabbit) == firstFree,
          "an egg not in the first free slot");
  eggs->RemoveEgg(firstFree);
  Require(eggs->Get(firstFree).free && std::strcmp(eggs->Get(firstFree).name, "Unused") == 0,
          "a removed egg not free");

  // Saved and loaded again, the same list.
  const std::vector<uint8_t> bytes = eggs->Encode();
  Require(fuzzsupport::Survives([&] { eggs->Save(); }), "saving the eggs ended the program");
  CEggManager again(name.c_str(), nullptr, nullptr, nullptr);
  Require(again.Encode() == bytes, "a saved egg list loads back otherwise");
  return 0;
}
