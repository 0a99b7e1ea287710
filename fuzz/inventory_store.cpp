// Fuzzes the inventory store's reader: any index and data bytes as a store's two files. The
// store opens them (an index not of whole records ends the program through its box), then
// every record is read as an inventory, its entries placed, searched and arranged, and
// released unwritten; names stay within their 15 characters, entries within the data.
#include <cstdint>
#include <string>

#include "characters/universal_inventory.h"
#include "fuzz/support/fuzz_files.h"

namespace {

using fuzzsupport::PutFile;
using fuzzsupport::Require;

constexpr int kMostRecords = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  if (size < 2) return 0;
  fuzzsupport::FreshFolder("inventory-store-fuzz");
  const size_t indexSize = std::min<size_t>(size - 2, bytes[0] | bytes[1] << 8);
  const uint8_t* index = bytes + 2;
  PutFile("fzi.000", index, indexSize);
  PutFile("fzb.000", index + indexSize, size - 2 - indexSize);
  fuzzsupport::Survives([&] {
    TUniversalInventory store(nullptr, "fz", 1);
    store.SetPictureSizes({{10, 10}, {30, 10}, {0, 0}});
    const int count = std::min(store.Count(), kMostRecords);
    for (int id = 0; id < count; ++id) {
      Require(store.GetName(id).size() <= 15, "a name past 15 characters");
      TInventory* inventory = store.GetInventory(id);
      if (!inventory) continue;
      int x = 0, y = 0;
      inventory->FindFreePlace(&x, &y, id % 3);
      for (int e = 0; e < inventory->GetCount(); ++e) inventory->FindSlot(inventory->Entry(e).slot);
      inventory->Contains(id);
      inventory->Arrange();
      ReleaseInventory(inventory, 0);
    }
  });
  return 0;
}
