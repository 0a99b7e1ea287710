// CSoundManager: the only sound object the game calls (a stand-in until sound is built: silent).
#pragma once

#include "platform/types.h"

class CSoundManager {
 public:
  // Sized by the pictures of the tile list and of the object list.
  CSoundManager(int tileCount, int objectCount);
  void SetAudioEnabled(int cd, int sound);
  void PlayCdTrack(plat::Window window, int from, int to);
  // 0 when no sound can be had.
  int Init(plat::Window window);
  void SetListener(int x, int y, int z);
  void Update();
  // Puts back the CD volume saved at start.
  void RestoreCdVolume();
  int GetCurrentCdTrack() const { return cdTrack_; }
  void PlaySampleByName(const char* name);
  // An object's sound of an action (0 open, trap, transform; 1 close; 3 unlock; 4 use
  // animation) at a position; owner key = the object's record number + 1000.
  void PlayObjectSound(int ownerKey, int type, int action, int x, int y, int z);

 private:
  int cdTrack_ = 0;
};

// The game's sound manager, made by the loading sequence (null until then).
extern CSoundManager* gSoundManager;
