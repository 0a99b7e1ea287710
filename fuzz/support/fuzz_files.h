// Shared pieces of the fuzz targets: boxes answered at once and fatal boxes that throw instead
// of ending the process, what an input leaves behind forgotten when it ends, input bytes
// written as files in a folder kept in memory, and the check that reports a finding.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "platform/system.h"
#include "render/debug_draw.h"

namespace fuzzsupport {

// Thrown where the program would end through its fatal box.
struct Ended : std::runtime_error {
  Ended() : std::runtime_error("ended") {}
};

// Boxes are recorded and answered at once, without a window or the dialog engine, and
// ending the program throws Ended.
inline void AnswerBoxesAndThrowOnEnd() {
  plat::SetBackend(plat::Backend::Headless);
  plat::SetAnswerBoxesAtOnce(true);
  plat::SetEndProcessOverride([](int) { throw Ended(); });
}

// True when the call ran to its end, false when it ended "the program".
template <typename F>
bool Survives(F&& f) {
  try {
    f();
    return true;
  } catch (const Ended&) {
    return false;
  }
}

// Forgets what an input left in the process: the boxes it showed, the frame's graphic items
// (the game empties them every frame) and the debug logs (their files start again with the
// next line). Memory then does not grow from input to input, and libFuzzer's leak check
// after each input, which runs whenever an input ends with more allocations than frees,
// stays cheap and stays on.
inline void ForgetInput() {
  plat::ClearShownBoxes();
  gGraphicItems = TGraphicItem();
  ResetLogsForTest();
  ClearDebugLogLines();
}

// Held for the whole of one input (the first thing made in LLVMFuzzerTestOneInput, so the
// input's own objects are gone first): forgets what the input left, however it returns. The
// first one answers boxes at once and makes ending the program throw, for targets that need
// nothing else before their first input.
class TInput {
 public:
  TInput() {
    static const bool ready = (AnswerBoxesAndThrowOnEnd(), true);
    (void)ready;
  }
  ~TInput() { ForgetInput(); }
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;
};

// A finding: stops the run where a property does not hold, naming it when a name is given.
inline void Require(bool holds, const char* what = nullptr) {
  if (holds) return;
  if (what) std::fprintf(stderr, "Finding: %s\n", what);
  std::abort();
}

// The folder for the files the target writes, kept in memory where the machine allows: the
// current folder when it lies in /dev/shm already (the fuzz script runs each target in a
// folder there and removes it afterwards), else a folder of this process's own under
// /dev/shm (or, without one, under the temp folder), made on first use and removed when the
// process ends normally.
class TScratchFolder {
 public:
  TScratchFolder() {
    std::string current = plat::CurrentFolder();
    if (current.rfind("/dev/shm/", 0) == 0) {
      path_ = current;
      return;
    }
    std::error_code ignored;
    std::string parent = "/dev/shm";
    if (!plat::FolderExists(parent)) parent = std::filesystem::temp_directory_path(ignored).string();
    std::string pattern = parent + "/ryn-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    made_ = true;
  }
  ~TScratchFolder() {
    std::error_code ignored;
    if (made_) std::filesystem::remove_all(path_, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
};

inline const std::string& ScratchFolder() {
  static const TScratchFolder folder;
  return folder.Path();
}

// Boxes answered and ending thrown as above, with the scratch folder made current: for targets
// whose loaders take names confined to the working folder.
inline void AnswerBoxesInScratchFolder() {
  AnswerBoxesAndThrowOnEnd();
  plat::SetCurrentFolder(ScratchFolder());
}

// The full name of a file in the scratch folder.
inline std::string ScratchPath(const char* name) { return ScratchFolder() + "/" + name; }

// Writes the bytes as the whole file (a name from ScratchPath).
inline void PutFile(const std::string& name, const uint8_t* bytes, size_t size) {
  FILE* file = plat::OpenFile(name, "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(bytes, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// An input taken apart: parts of the lengths asked for, one after the other from 'at', each as
// far as the input reaches.
class TInputParts {
 public:
  TInputParts(const uint8_t* bytes, size_t size, size_t at) : bytes_(bytes), size_(size), at_(at) {}
  std::vector<uint8_t> Take(size_t wanted) {
    size_t n = std::min(wanted, size_ - std::min(at_, size_));
    std::vector<uint8_t> part(bytes_ + at_, bytes_ + at_ + n);
    at_ += n;
    return part;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_;
};

// Makes the named folder (with its "static" folder) current on the first call and empties both
// before each input.
inline void FreshFolder(const char* name) {
  static bool entered = false;
  if (!entered) {
    plat::MakeFolder(name);
    plat::SetCurrentFolder(name);
    plat::MakeFolder("static");
    entered = true;
  }
  for (const char* folder : {".", "static"})
    for (const std::string& file : plat::ListFolder(folder))
      if (file != "static") plat::RemoveFile(std::string(folder) + "/" + file);
}

}  // namespace fuzzsupport
