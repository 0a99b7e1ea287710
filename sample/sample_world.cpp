// The sample world generator's order of work: each kind of content adds its files.
#include "sample/sample_world.h"

#include "sample/sample_objects.h"

namespace sample {

void GenerateSampleWorld(CSampleOutput& output, const TSampleOptions& options) {
  AddPictureLists(output, options);
  AddLoadingScreen(output);
  AddTwilightRamp(output);
  AddInventoryBundle(output);
  AddOptionsRecord(output, options);
  AddObjectTypes(output);
  // No object is placed yet: the attribute file and its free list start empty.
  CSampleObjects().Store(output);
  AddRegions(output);
  AddSounds(output);
  AddEggs(output);
}

}  // namespace sample
