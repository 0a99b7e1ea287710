// The sample world generator's order of work: each kind of content adds its files.
#include "sample/sample_world.h"

#include "sample/sample_characters.h"
#include "sample/sample_map.h"

namespace sample {

void GenerateSampleWorld(CSampleOutput& output, const TSampleOptions& options) {
  AddPictureLists(output, options);
  AddEffectAnimations(output, options);
  // The class figures (picture list 4, animation list 0), NPC 0's clothing, the NPC list.
  AddCharacterPictures(output, options);
  AddSpriteSet(output);
  AddNpcList(output);
  AddConversations(output);
  AddLoadingScreen(output);
  AddTwilightRamp(output);
  AddInventoryBundle(output, options.folder);
  AddOptionsRecord(output, options);
  AddObjectTypes(output);
  // The map with the objects it places and their attribute records, and the locations.
  AddMap(output);
  AddRegions(output);
  AddSounds(output);
  AddEggs(output);
  AddTraps(output);
  AddNetworkSetups(output);
}

}  // namespace sample
