// The generated sample world for tests: rynsample writes it once per build of the generator into
// a cached folder of the build tree, and each test copies it into its own folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/files.h"
#include "platform/pixels.h"
#include "tests/support/file_text.h"

namespace testsupport {

namespace sample_detail {

inline std::string Generator() { return std::string(RYN_BINARY_DIR) + "/rynsample"; }

// What identifies the generator's build: its size and time of writing.
inline std::string GeneratorStamp() {
  std::error_code error;
  auto size = std::filesystem::file_size(Generator(), error);
  auto time = std::filesystem::last_write_time(Generator(), error);
  if (error) return "";
  return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

// Writes the world into the folder afresh; false when the generator fails. The generator is
// started directly, past any process starter a test installed.
inline bool Generate(const std::string& folder, plat::PixelFormat format) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::string command = "'" + Generator() + "' '" + folder + "'" +
                        (format == plat::PixelFormat::Rgb555 ? " --555" : "") + " > /dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace sample_detail

// The cached sample world of the pixel format, generated when the generator was built since
// the cache was made. Test programs running at once take turns (a lock on the generator).
// Empty when it cannot be had.
inline std::string SampleWorldCache(plat::PixelFormat format) {
  static std::map<plat::PixelFormat, std::string> ready;
  auto known = ready.find(format);
  if (known != ready.end()) return known->second;
  const std::string folder = std::string(RYN_BINARY_DIR) + "/tests/sample-world-" +
                             (format == plat::PixelFormat::Rgb565 ? "565" : "555");
  const std::string stampFile = folder + ".stamp";
  const std::string stamp = sample_detail::GeneratorStamp();
  int lock = ::open(sample_detail::Generator().c_str(), O_RDONLY);
  if (lock < 0 || stamp.empty()) {
    ADD_FAILURE() << "no sample world generator at " << sample_detail::Generator();
    if (lock >= 0) ::close(lock);
    return "";
  }
  ::flock(lock, LOCK_EX);
  bool current = Slurp(stampFile) == stamp;
  if (!current && sample_detail::Generate(folder, format)) current = Put(stampFile, stamp);
  ::close(lock);
  if (!current) {
    ADD_FAILURE() << "the sample world generator failed for " << folder;
    return "";
  }
  ready[format] = folder;
  return folder;
}

// Copies the sample world of the pixel format into the current folder (files there of the
// same names are replaced). False when it cannot be had.
inline bool PutSampleWorld(plat::PixelFormat format = plat::PixelFormat::Rgb565) {
  std::string cache = SampleWorldCache(format);
  if (cache.empty()) return false;
  std::error_code error;
  std::filesystem::copy(
      cache, plat::CurrentFolder(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
      error);
  EXPECT_FALSE(error) << error.message();
  return !error;
}

}  // namespace testsupport
