// Fuzzes the traps file reader: any file gives traps 0 to 4095 at most, and every trap set to
// every frame its file could name and ticked runs its actions without end or harm.
#include <algorithm>
#include <cstdint>
#include <string>

#include "characters/npc.h"
#include "characters/trap_manager.h"
#include "characters/weapon_manager.h"
#include "core/debug_log.h"
#include "effects/path_object_list.h"
#include "fuzz/support/fuzz_files.h"
#include "world/location_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesAndThrowOnEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The debug log keeps its lines: an input's lines go with it, so the heap stays that of one.
  ClearDebugLogLines();
  static const std::string name = fuzzsupport::ScratchPath("traps.dat");
  fuzzsupport::PutFile(name, data, size);
  CLocationList locations(fuzzsupport::ScratchPath("location.000").c_str(), nullptr);
  locations.AddLocation(1000, 2000, "start");
  TPathObjectList paths;
  CWeaponManager weapons(nullptr, nullptr, nullptr, &paths, nullptr, nullptr);
  CTrapManager traps(nullptr, &weapons, &locations, nullptr, name.c_str());
  fuzzsupport::Require(traps.GetCount() <= CTrapManager::kMaxTrap + 1, "trap numbers stay within 0 to 4095");
  CNpc user(0);
  // Each of the first 32 traps at each frame its actions name up to 16 (and one either side),
  // then ticked: every tick of a shooter's frame fires, and the shots are what an input costs.
  for (int i = 0; i < std::min(traps.GetCount(), 32); ++i) {
    CTrap* trap = traps.GetTrap(i);
    int last = 1;
    for (const TTrapAction& action : trap->actions) last = std::max(last, std::min(action.frame, 16));
    for (int frame = -1; frame <= last + 1; ++frame) {
      trap->Trigger(frame, frame % 2 ? &user : nullptr);
      const bool within = trap->frame >= 0 && trap->frame < trap->frameCount;
      const int next = trap->Toggled();
      fuzzsupport::Require(!within || (next >= 0 && next < trap->frameCount), "a toggle stays within the trap's frames");
      trap->Trigger(next, &user);
      for (int t = 0; t < 4; ++t) trap->Tick(10, 20, 30, 0);
    }
  }
  for (int t = 0; t < 4; ++t) weapons.Update();
  return 0;
}
