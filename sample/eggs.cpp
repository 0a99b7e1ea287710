// The sample world's eggs "eggs.000": one egg on the island that hatches two bored
// characters, written with the game's own egg writer.
#include "sample/sample_world.h"
#include "world/egg_manager.h"

namespace sample {

void AddEggs(CSampleOutput& output) {
  CEggManager eggs(nullptr, nullptr, nullptr, nullptr);
  eggs.AddEgg(kSampleEggX, kSampleEggY, kSampleEggClass, 2, kEggBored);
  output.Add("eggs.000", eggs.Encode());
}

}  // namespace sample
