// The null CD service of a machine without a CD drive, and the scripted CD of the tests.
#include "platform/sound/cd.h"

#include <atomic>
#include <cstdio>

#include "platform/messages.h"

namespace plat {

namespace {

// Routes CD calls to whichever CdService is installed, falling back to a stateless one that
// refuses the device. ActiveCdService looks the pointer up afresh on each call, so a test can swap
// in a ScriptedCd and restore the fallback with null. Except in FindVolumeDevice, the scripted
// service logs a command before choosing its answer, so refused commands appear in the list too.
// Play keeps the window that PostNotify later posts to.
class NoCdDrive : public CdService {
 public:
  int FindVolumeDevice() override { return -1; }
  bool GetVolume(int, uint32_t*) override { return false; }
  bool SetVolume(int, uint32_t) override { return false; }
  int Open(const char*, uint32_t*) override { return kCdErrorNoDevice; }
  int SetTimeFormatTracks(uint32_t) override { return kCdErrorNoDevice; }
  int Play(uint32_t, int, int, Window) override { return kCdErrorNoDevice; }
  int Stop(uint32_t) override { return kCdErrorNoDevice; }
  int Close(uint32_t) override { return kCdErrorNoDevice; }
  int SendString(const char*) override { return 0; }
};

NoCdDrive gNoDrive;
std::atomic<CdService*> gInstalled{nullptr};

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

}  // namespace

CdService& ActiveCdService() {
  // One load into a local, so the null test and the dereference see the same pointer even if
  // SetCdService runs in between.
  CdService* installed = gInstalled.load();
  return installed ? *installed : gNoDrive;
}

// Takes no ownership: the service must outlive its time as the installed one.
void SetCdService(CdService* service) { gInstalled = service; }

int ScriptedCd::FindVolumeDevice() { return hasVolumeDevice ? 0 : -1; }

bool ScriptedCd::GetVolume(int, uint32_t* out) {
  commands.push_back("getvolume");
  if (volumeReadFails) return false;
  *out = volume;
  return true;
}

bool ScriptedCd::SetVolume(int, uint32_t value) {
  commands.push_back("setvolume " + Hex(value));
  if (volumeWriteFails) return false;
  volume = value;
  return true;
}

int ScriptedCd::Open(const char* deviceType, uint32_t* device) {
  commands.push_back(std::string("open ") + deviceType);
  // A scripted failure leaves *device untouched and uses up no id.
  if (openError) return openError;
  *device = nextDevice_++;
  return 0;
}

int ScriptedCd::SetTimeFormatTracks(uint32_t) {
  commands.push_back("timeformat tmsf");
  return 0;
}

int ScriptedCd::Play(uint32_t, int fromTrack, int toTrack, Window notify) {
  commands.push_back("play " + std::to_string(fromTrack) + " " + std::to_string(toTrack));
  // A refused play leaves the window of the last accepted one in place for PostNotify.
  if (playError) return playError;
  notify_ = notify;
  return 0;
}

int ScriptedCd::Stop(uint32_t) {
  commands.push_back("stop");
  return 0;
}

int ScriptedCd::Close(uint32_t) {
  commands.push_back("close");
  return 0;
}

int ScriptedCd::SendString(const char* command) {
  commands.push_back(command);
  return 0;
}

void ScriptedCd::PostNotify() {
  if (notify_) PostMessage(notify_, kMsgCdNotify, 1, 0);
}

}  // namespace plat
