// CSoundManager: the only sound object the game calls: the sample registry, the footstep, object
// and general sound tables of "wav\sound.dat", positions relative to the listener, voices, and
// the music side (CD audio, volume fades, region music, the fight stream).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class CSoundChannels;

// Where region music finds its regions: by name, and whether a region holds a point.
class CMusicRegions {
 public:
  virtual ~CMusicRegions() = default;
  // The region's number, or -1 when there is none of that name.
  virtual int FindByName(const char* name) = 0;
  virtual int Contains(int region, int x, int y) = 0;
};
// The game's regions (gRegions); tests put their own in place. Null restores the game's.
void SetMusicRegions(CMusicRegions* regions);

class CSoundManager {
 public:
  static constexpr int kActions = 5;
  static constexpr int kHearingDistance = 50;
  static constexpr int kDefaultCdVolume = 25000;
  static constexpr int kRegionMusicCount = 10;

  // Sized by the pictures of the tile list and of the object list.
  CSoundManager(int tileCount, int objectCount);
  ~CSoundManager();
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  void SetAudioEnabled(int cd, int sound);
  int PlayCdTrack(plat::Window window, int from, int to);
  // 0 when no sound can be had: sound counts as off from then on.
  int Init(plat::Window window);
  void SetListener(int x, int y, int z);
  void Update();
  // Puts back the CD volume saved at start.
  void RestoreCdVolume();
  int GetCurrentCdTrack() const { return cdTrack_; }

  int RegisterSample(const char* name);
  int RegisterFootstepSample(const char* name);
  int RegisterObjectSample(const char* name);
  void AddGeneralSound(int key, int chance, const char* name);
  void LoadSoundDat();
  void ParseSoundLine(const char* line);
  void PlaySampleAt(int owner, int sample, int x, int y, int z);
  void PlaySampleByNameAt(int owner, const char* name, int x, int y, int z);
  void PlaySampleByName(const char* name);
  int PlayGeneralSound(int owner, int key, int x, int y, int z, int force);
  void PlayFootstep(int owner, int tile, int leftFoot, int x, int y, int z);
  void PlayObjectSound(int owner, int objectPicture, int action, int x, int y, int z);
  int PlayVoice(const char* fileName);

  // Music.
  void FadeOutCd();
  void FadeInCd();
  void PlayMusicTrack(int track);
  void SelectRegionMusic(int x, int y, int otherArea);
  void StartFightMusic();
  void FadeOutFightMusic();

  // What the tables hold, for tests and tools.
  struct Entry {
    std::string name;
    int slot = -1;
    bool loaded = false;
  };
  struct General {
    int sample = -1, key = 0, chance = 0;
  };
  bool SoundOn() const { return soundOn_; }
  bool CdOn() const { return cdOn_; }
  const std::vector<Entry>& Samples() const { return samples_; }
  const std::vector<Entry>& FootstepSamples() const { return footstepNames_; }
  const std::vector<Entry>& ObjectSamples() const { return objectNames_; }
  const std::vector<General>& GeneralSounds() const { return general_; }
  // Footstep names of a tile (-1 none), object sample name of a picture's action (-1 none).
  int FootstepOf(int tile, int leftFoot) const;
  int ObjectSoundOf(int picture, int action) const;
  CSoundChannels* Channels() const { return channels_.get(); }
  int CdVolume() const { return cdVolume_; }
  int CdTarget() const { return cdTarget_; }
  int CdStep() const { return cdStep_; }
  int PendingCdTrack() const { return pendingTrack_; }
  int FightStream() const { return fightStream_; }
  int FightVolume() const { return fightVolume_; }
  int VoiceStream() const { return voiceStream_; }
  int MusicRegion() const { return musicRegion_; }

 private:
  int RegisterTableSample(std::vector<Entry>& table, const char* name, bool noticeFailure);
  int LoadSlot(Entry& entry);
  void PlayLoaded(int slot, int owner, int x, int y, int z);
  void WriteCdVolume(int volume);
  int FindSample(const char* name) const;

  int tileCount_;
  int objectCount_;
  std::vector<Entry> samples_;
  std::vector<Entry> footstepNames_;
  std::vector<int> footsteps_;  // per tile: left, right
  std::vector<Entry> objectNames_;
  std::vector<int> objectSounds_;  // per picture: kActions entries
  std::vector<General> general_;
  int rangeFirst_ = 0;
  int rangeLast_ = 0;
  bool rangeEmpty_ = false;
  bool soundOn_ = false;
  bool cdOn_ = false;
  int listener_[3] = {0, 0, 0};
  plat::Window window_ = nullptr;
  std::unique_ptr<CSoundChannels> channels_;
  int voiceStream_ = -1;

  // Music.
  int cdDevice_ = -1;
  int cdVolume_ = kDefaultCdVolume;
  int cdTarget_ = kDefaultCdVolume;
  int cdStep_ = 0;
  int cdSaved_ = 0;
  int defaultCdVolume_ = kDefaultCdVolume;
  int pendingTrack_ = -1;
  int cdTrack_ = -1;
  int fightStream_ = -1;
  bool fightStop_ = false;
  int fightVolume_ = 0;
  int fightTarget_ = 0;
  int fightStep_ = 0;
  long mciDevice_ = -1;
  int regionNumbers_[kRegionMusicCount];
  bool regionsLooked_ = false;
  int musicRegion_ = -1;
};

// The game's sound manager, made by the loading sequence (null until then).
extern CSoundManager* gSoundManager;
