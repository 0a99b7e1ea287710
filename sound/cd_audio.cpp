// The music side of the sound manager: CD tracks, the CD volume and its fades, region music and
// the fight stream. This machine has no CD drive, and start-up turns CD audio off, so all of it
// stays inert in the game; tests drive it over a scripted CD.
#include "sound/cd_audio.h"

#include "core/call_log.h"
#include "core/message_box.h"
#include "platform/sound/cd.h"
#include "sound/sound_channels.h"
#include "sound/sound_manager.h"
#include "world/region_manager.h"

namespace {

// Requests only set targets and steps; Update, called repeatedly, moves the CD and fight volumes
// towards them and carries out what waits for a fade to end, such as a track switch or stopping
// the fight stream. SelectRegionMusic turns a position into a track and hands it to
// PlayMusicTrack, which starts it, ignores it or leaves it pending. cdDevice_ is used for the
// volume, while mciDevice_ holds the open play device, -1 for none.
constexpr int kFadeStep = 1024;
constexpr int kSwitchStep = -512;
constexpr int kFightTarget = -1500;
constexpr int kFightStep = -40;
constexpr int kHighTrack = 2;  // above y 32768
constexpr int kOtherAreaTrack = 5;
constexpr int kNoRegionTrack = 6;

struct RegionTrack {
  const char* name;
  int track;
};
// Order matters: where regions overlap, the first entry that contains the point wins. The index k
// is shared with regionNumbers_.
constexpr RegionTrack kRegionMusic[CSoundManager::kRegionMusicCount] = {
    {"mstone", 3}, {"malduin", 7}, {"mlrak", 7},  {"marmo", 7}, {"mrow", 7},
    {"mswamp", 8}, {"mdeath", 1},  {"mblack", 2}, {"mmage", 4}, {"mtemple", 2}};

// The game's regions, read through gRegions (none before the regions are loaded).
class GameRegions : public CMusicRegions {
 public:
  int FindByName(const char* name) override { return gRegions ? gRegions->FindByName(name) : -1; }
  int Contains(int region, int x, int y) override {
    return gRegions && region >= 0 ? gRegions->Contains(region, x, y) : 0;
  }
};

GameRegions gGameRegions;
CMusicRegions* gMusicRegions = nullptr;

// A null gMusicRegions means the game's own regions, so SetMusicRegions(nullptr) goes back to
// them.
CMusicRegions& Regions() { return gMusicRegions ? *gMusicRegions : gGameRegions; }

}  // namespace

void SetMusicRegions(CMusicRegions* regions) { gMusicRegions = regions; }

int SendCdCommand(const char* command) {
  RecordCall("SendCdCommand(%s)", command);
  return plat::ActiveCdService().SendString(command);
}

void CSoundManager::WriteCdVolume(int volume) {
  // The multiplication copies the low 16 bits into both halves, one for each stereo side: 0x8000
  // becomes 0x80008000.
  if (!plat::ActiveCdService().SetVolume(cdDevice_, uint32_t(volume & 0xFFFF) * 0x10001u))
    NoticeBox("Error setting cd volume to %d", volume);
}

void CSoundManager::SetAudioEnabled(int cd, int sound) {
  RecordCall("CSoundManager::SetAudioEnabled(%d,%d)", cd, sound);
  if (cd && cdDevice_ >= 0) {
    uint32_t volume = 0;
    if (!plat::ActiveCdService().GetVolume(cdDevice_, &volume)) {
      NoticeBox("Error obtaining CD volume");
      cdDevice_ = -1;
      cd = 0;
    } else {
      cdSaved_ = int(volume & 0xFFFF);
      cdStep_ = 0;
      // Volume and target are set equal so that Update has no fade to run.
      cdVolume_ = cdTarget_ = defaultCdVolume_;
      WriteCdVolume(defaultCdVolume_);
    }
  } else if (!cd && cdDevice_ >= 0 && cdOn_) {
    // Must come before cdOn_ is cleared below, since RestoreCdVolume writes nothing once the CD is
    // off.
    RestoreCdVolume();
  }
  cdOn_ = cd != 0;
  soundOn_ = sound != 0;
}

void CSoundManager::RestoreCdVolume() {
  RecordCall("CSoundManager::RestoreCdVolume");
  if (cdOn_ && cdDevice_ >= 0) WriteCdVolume(cdSaved_);
}

void CSoundManager::FadeOutCd() {
  if (!cdOn_) return;
  cdTarget_ = 0;
  cdStep_ = -kFadeStep;
}

void CSoundManager::FadeInCd() {
  if (!cdOn_) return;
  cdTarget_ = defaultCdVolume_;
  cdStep_ = kFadeStep;
}

int CSoundManager::PlayCdTrack(plat::Window window, int from, int to) {
  RecordCall("CSoundManager::PlayCdTrack(%d,%d)", from, to);
  if (!cdOn_) return 0;
  plat::CdService& cd = plat::ActiveCdService();
  // The open of the previous play is closed first.
  if (mciDevice_ >= 0) cd.Close(uint32_t(mciDevice_));
  uint32_t device = 0;
  int error = cd.Open("cdaudio", &device);
  if (error) {
    mciDevice_ = -1;
    return error;
  }
  // A from of -1 toggles. The close above left mciDevice_ unchanged, so it still tells whether a
  // device was open on entry: if none was, the new one stays open and 1 is returned; otherwise the
  // CD is stopped and closed and 0 is returned.
  if (from == -1) {
    if (mciDevice_ == -1) {
      mciDevice_ = long(device);
      return 1;
    }
    mciDevice_ = long(device);
    cd.Stop(device);
    cd.Close(device);
    mciDevice_ = -1;
    return 0;
  }
  mciDevice_ = long(device);
  // Makes from and to count as track numbers; PlayMusicTrack sends track 3 as 3 to 4.
  error = cd.SetTimeFormatTracks(device);
  if (!error) error = cd.Play(device, from, to, window);
  if (error) {
    cd.Close(device);
    mciDevice_ = -1;
    return error;
  }
  cdTrack_ = from;
  return 0;
}

void CSoundManager::PlayMusicTrack(int track) {
  if (!cdOn_) return;
  if (cdTrack_ == -1) {
    cdTrack_ = track;
    PlayCdTrack(window_, track, track + 1);
    return;
  }
  if (track == cdTrack_) return;
  // The CD is silent or giving way to the fight stream, so no fade is needed before the switch.
  // During a fight the CD stays down until FadeOutFightMusic raises it.
  if (fightStream_ >= 0 || cdVolume_ == 0) {
    cdTrack_ = track;
    pendingTrack_ = -1;
    SendCdCommand("stop cdaudio");
    SendCdCommand("close cdaudio");
    if (fightStream_ < 0) FadeInCd();
    return;
  }
  FadeOutCd();
  // Must follow FadeOutCd, which sets the faster step: from 32768, a switch takes 64 updates
  // instead of 32.
  cdStep_ = kSwitchStep;
  pendingTrack_ = track;
}

void CSoundManager::SelectRegionMusic(int x, int y, int otherArea) {
  if (y > 32768) {
    PlayMusicTrack(kHighTrack);
    return;
  }
  if (otherArea) {
    PlayMusicTrack(kOtherAreaTrack);
    return;
  }
  CMusicRegions& regions = Regions();
  if (!regionsLooked_) {
    for (int k = 0; k < kRegionMusicCount; ++k) {
      // An unknown name keeps -1, which GameRegions::Contains answers with 0, so its entry never
      // matches.
      regionNumbers_[k] = regions.FindByName(kRegionMusic[k].name);
      if (regionNumbers_[k] < 0) ErrorBox("Undefined region %s", kRegionMusic[k].name);
    }
    regionsLooked_ = true;
  }
  // Staying inside the current region keeps its music, even where an earlier table entry overlaps
  // it.
  if (musicRegion_ >= 0 && regions.Contains(musicRegion_, x, y)) return;
  for (int k = 0; k < kRegionMusicCount; ++k) {
    if (!regions.Contains(regionNumbers_[k], x, y)) continue;
    musicRegion_ = regionNumbers_[k];
    PlayMusicTrack(kRegionMusic[k].track);
    return;
  }
  musicRegion_ = -1;
  PlayMusicTrack(kNoRegionTrack);
}

void CSoundManager::StartFightMusic() {
  if (fightStream_ >= 0 || !cdOn_ || !channels_) return;
  FadeOutCd();
  int stream = -1;
  if (!channels_->PlayStream("wav\\fight1.wav", &stream, 1)) return;
  fightStream_ = stream;
  // An earlier fight may have left both at kFightTarget; equal values keep Update from changing
  // the volume until the fade-out.
  fightVolume_ = fightTarget_ = 0;
  fightStep_ = 0;
  channels_->SetStreamVolume(fightStream_, 0);
  fightStop_ = false;
}

void CSoundManager::FadeOutFightMusic() {
  if (fightStream_ < 0 || !cdOn_) return;
  FadeInCd();
  fightTarget_ = kFightTarget;
  fightStep_ = kFightStep;
  // Update stops the stream when the fade ends: from 0 in steps of -40 that is the 38th update,
  // where -1520 is held at -1500. Until then fightStream_ stays set and StartFightMusic does
  // nothing.
  fightStop_ = true;
}

void CSoundManager::Update() {
  RecordCall("CSoundManager::Update");
  if (cdDevice_ >= 0 && cdOn_) {
    if (cdVolume_ != cdTarget_) {
      cdVolume_ += cdStep_;
      // An overshoot is pulled back before the write, because WriteCdVolume keeps only 16 bits:
      // 1000 - 1024 = -24 would go out as 65512, nearly full volume. A step of 0 jumps straight to
      // the target.
      if ((cdStep_ < 0 && cdVolume_ < cdTarget_) || (cdStep_ > 0 && cdVolume_ > cdTarget_) ||
          cdStep_ == 0)
        cdVolume_ = cdTarget_;
      WriteCdVolume(cdVolume_);
    }
    // The exact test for 0 works because the step above ends on the target itself.
    if (pendingTrack_ >= 0 && cdVolume_ == 0) {
      cdTrack_ = pendingTrack_;
      SendCdCommand("stop cdaudio");
      SendCdCommand("close cdaudio");
      FadeInCd();
      pendingTrack_ = -1;
    }
  }
  if (fightStream_ >= 0 && cdOn_ && channels_) {
    if (fightVolume_ != fightTarget_) {
      fightVolume_ += fightStep_;
      if ((fightStep_ < 0 && fightVolume_ < fightTarget_) ||
          (fightStep_ > 0 && fightVolume_ > fightTarget_) || fightStep_ == 0)
        fightVolume_ = fightTarget_;
      channels_->SetStreamVolume(fightStream_, fightVolume_);
    }
    if (fightStop_ && fightVolume_ == fightTarget_) {
      channels_->StopStream(fightStream_);
      fightStream_ = -1;
      fightStop_ = false;
    }
  }
}
