// The headless sound output: mixes by the layer's clock into a recording, and notes the calls.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/clock.h"
#include "platform/headless/headless_sound.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound_driver.h"

namespace plat {

void ResetSoundOutput();
void ForgetBeepTone();
void ForEachVoice(void (*visit)(SoundVoice&));

namespace {

using headless::kMaxRecordedFrames;

// A catch-up mixes at most this much at once; a clock that leaps further skips the rest.
constexpr uint32_t kMaxCatchUpMs = 10000;
using headless::kMaxSoundCalls;

struct Settings {
  uint32_t rate = 44100;
  SoundCaps caps;
  bool refuse = false;
};

class HeadlessSoundDriver : public SoundDriver {
 public:
  bool Open(uint32_t* rate) override {
    std::lock_guard<std::recursive_mutex> guard(AudioLock());
    if (settings.refuse || settings.rate == 0) return false;
    rate_ = settings.rate;
    *rate = rate_;
    openMs_ = TimeMs();
    mixed_ = 0;
    open_ = true;
    return true;
  }

  void Close() override {
    std::lock_guard<std::recursive_mutex> guard(AudioLock());
    open_ = false;
  }

  void CatchUp() override {
    if (!open_) return;
    uint32_t elapsed = TimeMs() - openMs_;
    uint64_t due = uint64_t(elapsed) * rate_ / 1000;
    if (due <= mixed_) return;
    uint64_t frames = due - mixed_;
    uint64_t most = uint64_t(kMaxCatchUpMs) * rate_ / 1000;
    if (frames > most) {
      mixed_ += frames - most;
      frames = most;
    }
    while (frames > 0) {
      int chunk = int(std::min<uint64_t>(frames, 4096));
      size_t at = recording.size();
      recording.resize(at + size_t(chunk) * 2);
      MixOutput(recording.data() + at, chunk, rate_);
      frames -= chunk;
      mixed_ += chunk;
    }
    // Older frames go in large steps, once twice the kept frames are there: moving the
    // recording at every call would cost a long run more than its mixing.
    if (recording.size() >= 2 * kMaxRecordedFrames * 2)
      recording.erase(
          recording.begin(),
          recording.begin() + static_cast<long>(recording.size() - kMaxRecordedFrames * 2));
  }

  // The newest frames of the recording, at most kMaxRecordedFrames.
  std::vector<int16_t> Newest() const {
    const size_t kept = std::min(recording.size(), kMaxRecordedFrames * 2);
    return std::vector<int16_t>(recording.end() - static_cast<long>(kept), recording.end());
  }

  void Entered() override {
    if (hook && !inHook_) {
      inHook_ = true;
      hook();
      inHook_ = false;
    }
  }

  bool Records() const override { return true; }
  void Note(const std::string& text) override {
    // The newest notes, in a ring whose strings are reused: once it is full a long run takes
    // no more memory and (a note no longer than the one it replaces) no allocation.
    if (calls.size() < kMaxSoundCalls) {
      calls.push_back(text);
      return;
    }
    calls[nextCall] = text;
    nextCall = (nextCall + 1) % kMaxSoundCalls;
  }
  SoundCaps Caps() override { return settings.caps; }

  uint64_t Mixed() const { return mixed_; }

  Settings settings;
  std::vector<int16_t> recording;
  std::vector<std::string> calls;  // a ring once full, its oldest note at nextCall
  size_t nextCall = 0;
  std::function<void()> hook;

 private:
  bool inHook_ = false;
  bool open_ = false;
  uint32_t rate_ = 44100;
  uint32_t openMs_ = 0;
  uint64_t mixed_ = 0;
};

HeadlessSoundDriver* gHeadless = nullptr;

HeadlessSoundDriver& Driver() {
  if (!gHeadless) gHeadless = new HeadlessSoundDriver;
  return *gHeadless;
}

}  // namespace

SoundDriver* MakeHeadlessSoundDriver() { return &Driver(); }

namespace headless {

void SetSoundRate(uint32_t rate) {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().settings.rate = rate;
}

void SetSoundCaps(const SoundCaps& caps) {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().settings.caps = caps;
}

void RefuseSoundOutput(bool refuse) {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().settings.refuse = refuse;
}

std::vector<int16_t> SoundRecording() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().CatchUp();
  return Driver().Newest();
}

void ClearSoundRecording() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().CatchUp();
  Driver().recording.clear();
}

uint64_t MixedFrames() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().CatchUp();
  return Driver().Mixed();
}

std::vector<std::string> SoundCalls() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  const HeadlessSoundDriver& d = Driver();
  std::vector<std::string> inOrder(d.calls.begin() + static_cast<long>(d.nextCall), d.calls.end());
  inOrder.insert(inOrder.end(), d.calls.begin(), d.calls.begin() + static_cast<long>(d.nextCall));
  return inOrder;
}

void ClearSoundCalls() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().calls.clear();
  Driver().nextCall = 0;
}

void OnSoundCall(std::function<void()> hook) {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().hook = std::move(hook);
}

void LoseSoundBuffers() {
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  Driver().CatchUp();
  ForEachVoice([](SoundVoice& voice) {
    voice.lost = true;
    voice.playing = false;
    std::fill(voice.data.begin(), voice.data.end(),
              uint8_t(voice.format.bitsPerSample == 8 ? 0x80 : 0));
  });
}

void ResetSound() {
  ForgetBeepTone();
  ResetSoundOutput();
  std::lock_guard<std::recursive_mutex> guard(AudioLock());
  HeadlessSoundDriver& d = Driver();
  d.settings = Settings{};
  d.recording.clear();
  d.calls.clear();
  d.nextCall = 0;
  d.hook = nullptr;
}

}  // namespace headless

}  // namespace plat
