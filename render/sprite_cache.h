// CSpriteCache: the cache of lit object sprites (a stand-in until the sprite cache is built).
#pragma once

class CSpriteCache {
 public:
  CSpriteCache() = default;
  // How many frames apart each cached sprite is lit again (a power of two).
  void SetRefreshPeriod(int period);
  int GetRefreshPeriod() const { return period_; }

 private:
  int period_ = -1;
};
