// CVideoMem: the 16-bit back buffer the game draws every frame into, over a display surface
// (CDirectXVideoMem) or over plain memory (CSoftwareVideoMem).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
class Surface;
}

// Users lock, take GetBuffer and PixelAddress as often as needed, and unlock. Locks nest:
// only the outermost pair touches the surface.
class CVideoMem {
 public:
  CVideoMem(int width, int height, int bytesPerPixel)
      : width_(width), height_(height), bytesPerPixel_(bytesPerPixel) {}
  CVideoMem(const CVideoMem&) = delete;
  CVideoMem& operator=(const CVideoMem&) = delete;
  virtual ~CVideoMem() = default;

  // True when the pixels may be used until the matching Unlock.
  virtual bool Lock() = 0;
  virtual void Unlock() = 0;
  // The pixel pointer (null while a surface buffer is unlocked).
  virtual uint8_t* GetBuffer() = 0;
  virtual uint8_t* PixelAddress(int x, int y) = 0;
  // The display surface behind the buffer; null for plain memory.
  virtual plat::Surface* GetSurface() const { return nullptr; }

  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }
  int GetBytesPerPixel() const { return bytesPerPixel_; }
  // Bytes from one row to the next (0 while a surface buffer is unlocked).
  int GetPitch() const { return pitch_; }

 protected:
  int width_;
  int height_;
  int bytesPerPixel_;
  int pitch_ = 0;
  uint8_t* pixels_ = nullptr;
};

// A system-memory surface of the display (gDisplay). The pixel pointer and pitch are valid only
// while locked. A surface that could not be made leaves every lock failing.
class CDirectXVideoMem : public CVideoMem {
 public:
  CDirectXVideoMem(int width, int height, int bytesPerPixel);
  ~CDirectXVideoMem() override;

  // At the outermost lock: locks the surface, retrying while it is still drawing (each retry
  // logged and counted) and restoring it once when lost. On failure the pointer and pitch are
  // null and 0 and the count stays.
  bool Lock() override;
  void Unlock() override;
  uint8_t* GetBuffer() override { return pixels_; }
  uint8_t* PixelAddress(int x, int y) override;
  plat::Surface* GetSurface() const override { return surface_.get(); }
  int GetLockCount() const { return lockCount_; }

 private:
  std::unique_ptr<plat::Surface> surface_;
  int lockCount_ = 0;
};

// Plain memory, 32-byte aligned, with a table of row offsets; locking does nothing.
class CSoftwareVideoMem : public CVideoMem {
 public:
  CSoftwareVideoMem(int width, int height, int bytesPerPixel);

  bool Lock() override { return true; }
  void Unlock() override {}
  uint8_t* GetBuffer() override { return pixels_; }
  uint8_t* PixelAddress(int x, int y) override;

 private:
  std::vector<uint8_t> allocation_;
  std::vector<int> rows_;
};

// The game's back buffer, made by the loading sequence.
extern CVideoMem* gVideoMem;
// How often a lock of a surface buffer found it still drawing (a statistic).
extern std::atomic<int> gVideoMemWaits;
