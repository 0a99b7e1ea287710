// The start-up unpacking stand-in.
#include "world/world_unpack.h"

#include "core/call_log.h"

int UnpackWorldFiles() {
  RecordCall("UnpackWorldFiles");
  return 1;
}
