// The inventory bundle "master.inv": shipped empty (a count of 0 files), so every start
// unpacks it without a notice and the inventories start from their own files.
#include "sample/sample_world.h"

namespace sample {

void AddInventoryBundle(CSampleOutput& output) { output.Add("master.inv", std::vector<uint8_t>(4, 0)); }

}  // namespace sample
