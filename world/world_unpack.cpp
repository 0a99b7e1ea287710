// Start-up unpacking of the world files and the inventory bundle.
#include "world/world_unpack.h"

#include <cstdint>
#include <vector>

#include "core/call_log.h"
#include "core/message_box.h"
#include "net/file_transfer.h"
#include "platform/files.h"
#include "platform/lz.h"

long ExpandFile(const char* source, const char* destination) {
  long result = plat::ExpandPackedFile(source, destination);
  if (result < -1) {
    if (result == -2) {
      NoticeBox("The packed file %s is damaged: %s is kept as it was", source, destination);
    } else {
      NoticeBox("Can't write %s", destination);
    }
  }
  return result;
}

int UnpackWorldFiles() {
  RecordCall("UnpackWorldFiles");
  // A missing packed file leaves its working file as it was.
  ExpandFile("world.cmp", "world.000");
  ExpandFile("objects.cmp", "objects.000");
  ExpandFile("extfree.cmp", "extfree.000");

  std::vector<uint8_t> bundle;
  if (!plat::ReadWholeFile("master.inv", bundle)) {
    NoticeBox("No inventory master file");
    return 1;
  }
  if (bundle.empty()) {
    NoticeBox("Inventory master file empty");
    return 1;
  }
  // The inventory store files; the splitter refuses any other name and a damaged table.
  UnpackFiles(bundle.data(), bundle.size(), kInventoryBundleNames);
  return 1;
}
