// The sample world generator's order of work: each kind of content adds its files.
#include "sample/sample_world.h"

namespace sample {

void GenerateSampleWorld(CSampleOutput& output, const TSampleOptions& options) {
  AddPictureLists(output, options);
  AddLoadingScreen(output);
  AddOptionsRecord(output, options);
  AddSounds(output);
}

}  // namespace sample
