// TReplaceSet: new versions of several files, written in full first, then put in place together.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

// The files of one group (the files of a list) change together: every new version is
// written beside its file before any is put in place. Then, file by file in the order added,
// the old file is renamed to "<name>.old" and the new one renamed in. Should a step fail, the
// files already swapped are put back from their ".old" files, last first. Once all are in,
// the ".old" files go, in the order added.
//
// Every set of a group starts with the same file, the group's lead (the index file of a
// list): after a crash, a lead ".old" means the edit was still being put in place (put the
// group back, RecoverReplaceSet); other ".old" files without it are leftovers of an edit
// that was wholly in place. A set of one file is simply renamed over its file.
class TReplaceSet {
 public:
  static constexpr const char* kOldSuffix = ".old";

  TReplaceSet() = default;
  TReplaceSet(const TReplaceSet&) = delete;
  TReplaceSet& operator=(const TReplaceSet&) = delete;
  // An uncommitted set drops its new versions.
  ~TReplaceSet();

  // The writer of the new version of the file; files are put in place in the order added.
  plat::SafeFileWriter& Add(std::string_view name);
  bool Empty() const { return files_.empty(); }
  int Count() const { return static_cast<int>(files_.size()); }

  // Puts every new version in place; false when one was not written whole or a rename failed,
  // in which case every file is as it was (unless putting one back failed as well: its
  // ".old" then stays for RecoverReplaceSet). A set commits once.
  bool Commit();
  // Drops the new versions; every file stays as it is.
  void Abandon();
  // After a failed Commit: the position (in the order added) of the file that failed.
  int FailedFile() const { return failed_; }

 private:
  struct TEntry {
    std::string name;  // mapped onto the file system
    std::unique_ptr<plat::SafeFileWriter> writer;
  };
  bool PutBack(size_t swapped);
  void RemoveOldFiles();

  std::vector<TEntry> files_;
  bool done_ = false;
  int failed_ = -1;
};

enum class TRecovery {
  Clean,    // no ".old" file
  PutBack,  // the lead's ".old" was there: the group is as before its last edit
  Cleared,  // only leftovers of a finished edit: removed
  Failed,   // a file could not be put back or removed
};
// Brings a group of files (the lead first) back to one whole state after a crash.
TRecovery RecoverReplaceSet(const std::vector<std::string>& names);
