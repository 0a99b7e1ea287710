// The sound manager stand-in.
#include "sound/sound_manager.h"

#include "core/call_log.h"

CSoundManager* gSoundManager = nullptr;

CSoundManager::CSoundManager(int tileCount, int objectCount) {
  RecordCall("CSoundManager(%d,%d)", tileCount, objectCount);
}
void CSoundManager::SetAudioEnabled(int cd, int sound) { RecordCall("CSoundManager::SetAudioEnabled(%d,%d)", cd, sound); }
void CSoundManager::PlayCdTrack(plat::Window, int from, int to) {
  RecordCall("CSoundManager::PlayCdTrack(%d,%d)", from, to);
}
int CSoundManager::Init(plat::Window) {
  RecordCall("CSoundManager::Init");
  return 1;
}
void CSoundManager::SetListener(int x, int y, int z) { RecordCall("CSoundManager::SetListener(%d,%d,%d)", x, y, z); }
void CSoundManager::Update() { RecordCall("CSoundManager::Update"); }
void CSoundManager::RestoreCdVolume() { RecordCall("CSoundManager::RestoreCdVolume"); }
void CSoundManager::PlaySampleByName(const char* name) { RecordCall("CSoundManager::PlaySampleByName(%s)", name); }
void CSoundManager::PlayObjectSound(int ownerKey, int type, int action, int x, int y, int z) {
  RecordCall("CSoundManager::PlayObjectSound(%d,%d,%d,%d,%d,%d)", ownerKey, type, action, x, y, z);
}
