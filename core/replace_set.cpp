// TReplaceSet: a group of new file versions put in place through ".old" files, and the recovery.
#include "core/replace_set.h"

#include <cstdio>

TReplaceSet::~TReplaceSet() { Abandon(); }

plat::SafeFileWriter& TReplaceSet::Add(std::string_view name) {
  TEntry entry;
  entry.name = plat::MapPath(name);
  entry.writer = std::make_unique<plat::SafeFileWriter>(entry.name);
  files_.push_back(std::move(entry));
  return *files_.back().writer;
}

void TReplaceSet::Abandon() {
  for (TEntry& entry : files_) {
    if (entry.writer) entry.writer->Abandon();
  }
  files_.clear();
}

bool TReplaceSet::Commit() {
  if (done_) return false;
  done_ = true;
  if (files_.empty()) return true;
  // A single file needs no ".old": one rename replaces it.
  if (files_.size() == 1) {
    bool ok = files_[0].writer->Commit();
    if (!ok) failed_ = 0;
    files_.clear();
    return ok;
  }
  for (size_t k = 0; k < files_.size(); ++k) {
    TEntry& entry = files_[k];
    std::string old = entry.name + kOldSuffix;
    bool existed = plat::FileExists(entry.name);
    if (existed && std::rename(entry.name.c_str(), old.c_str()) != 0) {
      failed_ = static_cast<int>(k);
      PutBack(k);
      Abandon();
      return false;
    }
    if (!entry.writer->Commit()) {
      failed_ = static_cast<int>(k);
      PutBack(existed ? k + 1 : k);
      Abandon();
      return false;
    }
  }
  RemoveOldFiles();
  files_.clear();
  return true;
}

// Files [0, swapped) were renamed to ".old" (the last one's new version perhaps not in
// place); each goes back over whatever stands at its name, last first.
bool TReplaceSet::PutBack(size_t swapped) {
  bool ok = true;
  for (size_t k = swapped; k-- > 0;) {
    std::string old = files_[k].name + kOldSuffix;
    if (!plat::FileExists(old)) {
      // The file did not exist before the edit: its new version goes.
      std::remove(files_[k].name.c_str());
      continue;
    }
    if (std::rename(old.c_str(), files_[k].name.c_str()) != 0) ok = false;
  }
  return ok;
}

// The lead's ".old" goes first; should it stay, the others stay too, so that a recovery puts
// the whole group back rather than a part of it.
void TReplaceSet::RemoveOldFiles() {
  for (const TEntry& entry : files_) {
    std::string old = entry.name + kOldSuffix;
    if (plat::FileExists(old) && std::remove(old.c_str()) != 0) return;
  }
}

TRecovery RecoverReplaceSet(const std::vector<std::string>& names) {
  if (names.empty()) return TRecovery::Clean;
  std::vector<std::string> mapped;
  for (const std::string& name : names) mapped.push_back(plat::MapPath(name));
  bool leadOld = plat::FileExists(mapped[0] + TReplaceSet::kOldSuffix);
  bool any = false;
  bool ok = true;
  for (size_t k = mapped.size(); k-- > 0;) {
    std::string old = mapped[k] + TReplaceSet::kOldSuffix;
    if (!plat::FileExists(old)) continue;
    any = true;
    if (leadOld) {
      if (std::rename(old.c_str(), mapped[k].c_str()) != 0) ok = false;
    } else if (std::remove(old.c_str()) != 0) {
      ok = false;
    }
  }
  if (!ok) return TRecovery::Failed;
  if (!any) return TRecovery::Clean;
  return leadOld ? TRecovery::PutBack : TRecovery::Cleared;
}
