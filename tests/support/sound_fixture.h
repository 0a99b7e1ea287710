// Sound tests on the headless output: a virtual clock, manual timers, the output at a chosen rate,
// and small wave files written by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_sound.h"
#include "platform/sound/cd.h"
#include "platform/sound/sound.h"
#include "platform/sound/timer.h"
#include "platform/system.h"

namespace testsupport {

// Bytes of a PCM wave file (or any header fields, to make bad ones).
struct WaveSpec {
  uint16_t tag = 1, channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  uint32_t avg = 0;    // 0: rate x align
  uint16_t align = 0;  // 0: channels x bits / 8
  uint32_t fmtSize = 16;
  std::vector<uint8_t> data;
  int64_t statedData = -1;  // -1: the data's size
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline std::vector<uint8_t> WaveBytes(const WaveSpec& s) {
  uint16_t align = s.align ? s.align : uint16_t(s.channels * s.bits / 8);
  uint32_t avg = s.avg ? s.avg : s.rate * align;
  std::vector<uint8_t> fmt;
  Put16(fmt, s.tag);
  Put16(fmt, s.channels);
  Put32(fmt, s.rate);
  Put32(fmt, avg);
  Put16(fmt, align);
  Put16(fmt, s.bits);
  fmt.resize(s.fmtSize, 0);
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  Put32(out, uint32_t(4 + 8 + fmt.size() + 8 + s.data.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, uint32_t(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, s.statedData >= 0 ? uint32_t(s.statedData) : uint32_t(s.data.size()));
  out.insert(out.end(), s.data.begin(), s.data.end());
  return out;
}

inline void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

inline std::vector<uint8_t> Samples16(const std::vector<int>& values) {
  std::vector<uint8_t> out;
  for (int v : values) Put16(out, uint16_t(int16_t(v)));
  return out;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetBackend(plat::Backend::Headless);
    plat::headless::Reset();
    plat::SetClockSource(&clock);
    plat::headless::ResetSound();
    plat::SetTimerService(&timers);
  }
  void TearDown() override {
    plat::SetTimerService(nullptr);
    plat::headless::ResetSound();
    plat::SetCdService(nullptr);
    plat::SetClockSource(nullptr);
    plat::headless::Reset();
  }
  // Opens the output at the rate; the recording starts empty.
  void Open(uint32_t rate) {
    plat::headless::SetSoundRate(rate);
    ASSERT_TRUE(plat::OpenSoundOutput());
    plat::headless::ClearSoundRecording();
  }
  // Time passes: the output mixes it, then the timers that fall due run.
  void Pass(uint32_t ms) {
    for (uint32_t k = 0; k < ms; ++k) {
      clock.Advance(1);
      timers.Advance(1);
    }
  }
  plat::VirtualClock clock{1000};
  plat::ManualTimerService timers;
};

}  // namespace testsupport
