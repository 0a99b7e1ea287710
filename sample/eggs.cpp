// The sample world's eggs "eggs.000": one egg on the island that hatches two alert guards,
// written with the game's own egg writer.
#include "sample/sample_map.h"
#include "sample/sample_world.h"
#include "world/egg_manager.h"

namespace sample {

void AddEggs(CSampleOutput& output) {
  CEggManager eggs(nullptr, nullptr, nullptr, nullptr);
  const TSampleNamedPoint* egg = FindSampleNamedPoint("egg");
  eggs.AddEgg(egg->X(), egg->Y(), kSampleEggClass, 2, kEggAlert);
  output.Add("eggs.000", eggs.Encode());
}

}  // namespace sample
