// The benchmarks' sample world: generated afresh into a new temporary folder that becomes the
// current one.
#pragma once

#include <stdlib.h>

#include "core/options_record.h"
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

// A new sample world entered, with the options a start leaves (percentages 100, RGB565).
inline bool EnterNewSampleWorldAsStarted() {
  if (!EnterNewSampleWorld()) return false;
  gOptions.firstPercentage = 100;
  gOptions.secondPercentage = 100;
  gOptions.rgb565 = 1;
  return true;
}

// The benchmark's world of type W (managers with Open and an `ok` mark), opened once over a new
// started sample world and its stores; `ok` stays false when the world could not be written.
template <class W>
W& OpenedSampleWorld() {
  static W world = [] {
    W made;
    if (!EnterNewSampleWorldAsStarted()) return made;
    made.Open("static\\store");
    made.ok = true;
    return made;
  }();
  return world;
}

}  // namespace benchsupport
