// A fresh temporary folder made current for one test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "platform/files.h"

namespace testsupport {

// The constructor makes a uniquely named folder under the system's temporary path and switches to
// it. The destructor returns to the folder that was current before it deletes, so the process is
// not left standing in a removed folder.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ryn-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    previous_ = plat::CurrentFolder();
    plat::SetCurrentFolder(path_);
  }
  ~TempFolder() {
    plat::SetCurrentFolder(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace testsupport
