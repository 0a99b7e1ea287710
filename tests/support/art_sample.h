// The artists' sample folder written into the current folder, and snapshots of a folder's files.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sample/sample_art.h"

namespace testsupport {

// The artists' folder, generated once per test program and written into the current folder.
inline void WriteArtSample() {
  static const sample::CSampleOutput output = [] {
    sample::CSampleOutput o;
    sample::GenerateSampleArt(o);
    return o;
  }();
  int written = 0;
  output.WriteChanged(".", &written);
}

// Every regular file under the folder (links are not followed), by its path, with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::string& folder = ".") {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile(entry.path().string(), bytes);
    files[entry.path().lexically_relative(folder).string()] =
        std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return files;
}

// Puts the folder back as the snapshot holds it: changed files rewritten, new ones removed.
inline void Restore(const std::map<std::string, std::string>& before, const std::string& folder = ".") {
  const auto now = Snapshot(folder);
  for (const auto& [name, bytes] : now) {
    auto old = before.find(name);
    if (old == before.end()) {
      plat::RemoveFile(folder + "/" + name);
    } else if (old->second != bytes) {
      plat::WriteWholeFile(folder + "/" + name, old->second.data(), old->second.size());
    }
  }
  for (const auto& [name, bytes] : before) {
    if (!now.count(name)) plat::WriteWholeFile(folder + "/" + name, bytes.data(), bytes.size());
  }
}

}  // namespace testsupport
