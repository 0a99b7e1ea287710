// The benchmarks' sample world: generated afresh into a new temporary folder that becomes the
// current one.
#pragma once

#include <stdlib.h>

#include "platform/files.h"
#include "sample/sample_world.h"

namespace benchsupport {

// -> false when no folder could be made or the world could not be written into it.
inline bool EnterNewSampleWorld() {
  char folder[] = "/tmp/ryn-bench-XXXXXX";
  if (!mkdtemp(folder)) return false;
  sample::TSampleOptions options;
  options.folder = folder;
  sample::CSampleOutput output;
  sample::GenerateSampleWorld(output, options);
  int written = 0;
  return output.WriteChanged(folder, &written) && plat::SetCurrentFolder(folder);
}

}  // namespace benchsupport
