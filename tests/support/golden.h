// Golden pictures: a hash of a presented frame or a 16-bit surface, checked against the goldens
// stored beside the test ("test_font.cpp" keeps its goldens in "test_font.golden"). With
// RYN_UPDATE_GOLDENS=1 the goldens are rewritten from what the tests draw, for a change that
// is meant; review the diff of the .golden file before committing it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/frame.h"
#include "platform/system.h"

namespace testsupport {

// A picture's size and the FNV-1a hash of its pixels' bytes, row after row, low byte first.
struct TPictureHash {
  int width = 0;
  int height = 0;
  uint64_t hash = 0;
  std::string Text() const {
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d %016llx", width, height,
                  static_cast<unsigned long long>(hash));
    return text;
  }
};

namespace golden_detail {

constexpr uint64_t kFnvStart = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

inline void Fold(uint64_t& hash, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    hash ^= (value >> (8 * i)) & 0xFF;
    hash *= kFnvPrime;
  }
}

// The goldens file of a test source: its name with ".golden" for the extension.
inline std::string GoldenPath(const std::string& testFile) {
  std::string path = testFile;
#ifdef RYN_SOURCE_DIR
  if (!path.empty() && path[0] != '/') path = std::string(RYN_SOURCE_DIR) + "/" + path;
#endif
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".golden";
}

// "name = 640x480 0123456789abcdef" lines; '#' starts a comment line.
inline std::map<std::string, std::string> ReadGoldens(const std::string& path) {
  std::map<std::string, std::string> goldens;
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(path, bytes)) return goldens;
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(lines, line);) {
    size_t at = line.find(" = ");
    if (line.empty() || line[0] == '#' || at == std::string::npos) continue;
    goldens[line.substr(0, at)] = line.substr(at + 3);
  }
  return goldens;
}

inline bool WriteGoldens(const std::string& path,
                         const std::map<std::string, std::string>& goldens) {
  std::string text = "# Golden pictures (size and hash); RYN_UPDATE_GOLDENS=1 rewrites them.\n";
  for (const auto& [name, value] : goldens) text += name + " = " + value + "\n";
  return plat::WriteWholeFile(path, text.data(), text.size());
}

inline bool UpdatingGoldens() {
  std::optional<std::string> setting = plat::GetSetting("RYN_UPDATE_GOLDENS");
  return setting && *setting == "1";
}

}  // namespace golden_detail

// A presented frame (32-bit pixels).
inline TPictureHash HashFrame(const plat::Frame& frame) {
  TPictureHash picture{frame.width, frame.height, golden_detail::kFnvStart};
  for (uint32_t pixel : frame.pixels) golden_detail::Fold(picture.hash, pixel, 4);
  return picture;
}

// A 16-bit surface: its rows are pitchBytes apart; the bytes past each row's width are not
// part of the picture.
inline TPictureHash HashSurface16(const void* pixels, int width, int height, int pitchBytes) {
  TPictureHash picture{width, height, golden_detail::kFnvStart};
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(pixels) +
                                                        static_cast<size_t>(y) * pitchBytes);
    for (int x = 0; x < width; ++x) golden_detail::Fold(picture.hash, row[x], 2);
  }
  return picture;
}

// Checks the picture against the golden of that name kept beside the test file; with
// RYN_UPDATE_GOLDENS=1 records it instead (other goldens of the file are kept).
inline ::testing::AssertionResult MatchesGolden(const std::string& testFile,
                                                const std::string& name,
                                                const TPictureHash& picture) {
  const std::string path = golden_detail::GoldenPath(testFile);
  if (golden_detail::UpdatingGoldens()) {
    // Tests of one file may run at once: each rewrites the goldens in turn, holding a lock on
    // the test's own source (which, unlike the goldens file, is never replaced).
    int lock = ::open(testFile.c_str(), O_RDONLY);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    std::map<std::string, std::string> goldens = golden_detail::ReadGoldens(path);
    goldens[name] = picture.Text();
    bool written = golden_detail::WriteGoldens(path, goldens);
    if (lock >= 0) ::close(lock);
    if (!written) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  std::map<std::string, std::string> goldens = golden_detail::ReadGoldens(path);
  auto found = goldens.find(name);
  if (found == goldens.end())
    return ::testing::AssertionFailure() << "no golden \"" << name << "\" in " << path << " (drawn "
                                         << picture.Text() << "; RYN_UPDATE_GOLDENS=1 records it)";
  if (found->second != picture.Text())
    return ::testing::AssertionFailure()
           << "\"" << name << "\" drew " << picture.Text() << ", its golden in " << path << " is "
           << found->second << " (when the change is meant, RYN_UPDATE_GOLDENS=1 rewrites it)";
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport

// Checks a picture hash against the golden of that name beside the calling test file.
#define EXPECT_GOLDEN(name, picture) \
  EXPECT_TRUE(::testsupport::MatchesGolden(__FILE__, name, picture))
