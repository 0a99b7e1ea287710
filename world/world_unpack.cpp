// Start-up unpacking of the world files and the inventory bundle.
#include "world/world_unpack.h"

#include "core/call_log.h"
#include "core/message_box.h"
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
  return 1;
}
