// Fuzzes the location file reader: any file gives whole records only, and a list that saves
// and loads back the same.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "platform/dialogs/msgbox.h"
#include "world/location_list.h"

// Writes the input to a scratch file and loads it as a list, then saves that list and loads a
// second one from the same path to compare them field by field.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string name = fuzzsupport::ScratchPath("location.000");
  fuzzsupport::PutFile(name, data, size);
  CLocationList list(name.c_str(), nullptr);
  // Four bytes are counted besides the records, and a shorter input is treated as four: at size 3
  // the bound is 4, so only an empty list passes.
  fuzzsupport::Require(size_t(list.GetCount()) * TLocation::kStoredSize + 4 <= (size < 4 ? 4 : size),
                       "no more locations than whole records");
  for (int i = 0; i < list.GetCount(); ++i) {
    fuzzsupport::Require(std::strlen(list.Get(i).name) <= TLocation::kNameLength, "names end in their field");
    // The result goes unchecked; the lookup only has to cope with whatever name was loaded.
    list.FindByName(list.Get(i).name);
  }
  list.Save();
  CLocationList again(name.c_str(), nullptr);
  // Must come before the loop, which indexes both lists by the first one's count.
  fuzzsupport::Require(again.GetCount() == list.GetCount(), "a saved list loads back whole");
  for (int i = 0; i < list.GetCount(); ++i) {
    const TLocation& a = list.Get(i);
    const TLocation& b = again.Get(i);
    fuzzsupport::Require(a.x == b.x && a.y == b.y && a.free == b.free && std::strcmp(a.name, b.name) == 0,
                         "a saved location loads back the same");
  }
  return 0;
}
