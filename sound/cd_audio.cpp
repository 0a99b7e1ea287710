// The CD audio stand-in: a machine without a CD drive.
#include "sound/cd_audio.h"

#include "core/call_log.h"

int SendCdCommand(const char* command) {
  RecordCall("SendCdCommand(%s)", command);
  return 1;
}
