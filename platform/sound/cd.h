// CD audio: the drive's commands and its volume. There is no CD drive here: the null service
// has no volume device, "cdaudio" does not open, the command strings do nothing and no
// notification comes. Tests install a scripted CD.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

constexpr int kCdToEnd = 255;          // a play to the end of the disc
constexpr int kCdErrorNoDevice = 275;  // "cdaudio" cannot be opened

class CdService {
 public:
  virtual ~CdService() = default;
  // The CD volume device, or -1 when there is none.
  virtual int FindVolumeDevice() = 0;
  // Low word left, high word right.
  virtual bool GetVolume(int device, uint32_t* volume) = 0;
  virtual bool SetVolume(int device, uint32_t volume) = 0;
  // 0 and the device id, or an error.
  virtual int Open(const char* deviceType, uint32_t* device) = 0;
  virtual int SetTimeFormatTracks(uint32_t device) = 0;
  // From the start of a track to the start of another (kCdToEnd: the end of the disc); the
  // window gets kMsgCdNotify when the play ends or is interrupted.
  virtual int Play(uint32_t device, int fromTrack, int toTrack, Window notify) = 0;
  virtual int Stop(uint32_t device) = 0;
  virtual int Close(uint32_t device) = 0;
  // A command string such as "stop cdaudio"; 0 on success.
  virtual int SendString(const char* command) = 0;
};

// The installed service (the null one unless a test installed another).
CdService& ActiveCdService();
// Null puts the null service back.
void SetCdService(CdService* service);

// A CD for tests: it records every command, holds the aux volume (0xFFFFFFFF at start) and
// answers what the test scripts. PostNotify sends the notification a play would.
class ScriptedCd : public CdService {
 public:
  int FindVolumeDevice() override;
  bool GetVolume(int device, uint32_t* volume) override;
  bool SetVolume(int device, uint32_t volume) override;
  int Open(const char* deviceType, uint32_t* device) override;
  int SetTimeFormatTracks(uint32_t device) override;
  int Play(uint32_t device, int fromTrack, int toTrack, Window notify) override;
  int Stop(uint32_t device) override;
  int Close(uint32_t device) override;
  int SendString(const char* command) override;
  // Posts kMsgCdNotify to the window of the last play.
  void PostNotify();

  bool hasVolumeDevice = true;
  bool volumeReadFails = false;
  bool volumeWriteFails = false;
  int openError = 0;
  int playError = 0;
  uint32_t volume = 0xFFFFFFFF;
  std::vector<std::string>
      commands;  // "open cdaudio", "play 3 4", "stop", "close", "setvolume 0x..."...

 private:
  uint32_t nextDevice_ = 1;
  Window notify_ = nullptr;
};

}  // namespace plat
