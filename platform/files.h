// Files: game file names mapped onto the working folder, confined opens, text lines, safe replace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Maps a game file name such as "static\Packedb.3" onto the file system: '\' becomes '/',
// and where a component does not exist under its exact name, the folder is searched for
// one that matches it ignoring letter case. Components that match nothing stay as given,
// so the result also names files that are about to be created.
std::string MapPath(std::string_view name);

// True when a name that came from outside (network, scripts, data files) stays inside the
// working folder: not empty, not absolute, no drive letter, no ".." component, no NUL.
bool IsConfinedName(std::string_view name);

// fopen through MapPath. Modes are the C library's ("rb", "wb+", "rt", ...).
FILE* OpenFile(std::string_view name, const char* mode);
// As OpenFile, for names from outside: refuses (null) any name that is not confined.
FILE* OpenConfined(std::string_view name, const char* mode);

// Reads one text line into 'line' without its line end ("\n" or "\r\n").
// Returns false at the end of the file when nothing was read.
bool ReadLine(FILE* file, std::string& line);
// fgets for text files written on either system: reads at most size - 1 characters and keeps
// the line end as a single '\n' (a "\r\n" pair becomes "\n"). Returns null at the end of the file.
char* ReadTextLine(char* buffer, int size, FILE* file);

bool FileExists(std::string_view name);
bool FolderExists(std::string_view name);
bool RemoveFile(std::string_view name);
bool RenameFile(std::string_view from, std::string_view to);
// Creates the folder (and its parents); true when it exists afterwards.
bool MakeFolder(std::string_view name);
// Size of an open file in bytes; the position is kept. -1 on failure.
long FileSize(FILE* file);
// Names in a folder (files and folders, without "." and ".."), sorted.
std::vector<std::string> ListFolder(std::string_view folder);
// The same with what each is (a link counts as what it leads to); false, with nothing
// listed, when the folder cannot be read.
struct FolderEntry {
  std::string name;
  bool folder = false;
};
bool ReadFolder(std::string_view folder, std::vector<FolderEntry>* entries);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(std::string_view name, std::vector<uint8_t>& bytes);
// Replaces a whole file through a temporary file in the same folder and a rename.
bool WriteWholeFile(std::string_view name, const void* data, size_t size);

// Writes a new version of a file: everything goes to a temporary file beside the target
// (".<name>.part-XXXXXX", locked while the writer lives), and Commit renames it over the
// target in one step. Until then (and whenever a step fails) the old file stays whole; an
// uncommitted writer deletes its temporary file, and one that a crash left behind is removed
// by RemoveAbandonedWrites.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(std::string_view target);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // The temporary file, open for binary writing; null when it could not be created.
  FILE* File() const { return file_; }
  bool Write(const void* data, size_t size);
  // Flushes the temporary file to the disk, renames it over the target and closes it. False on
  // any failure, in which case the target is unchanged and the temporary file is gone.
  bool Commit();
  // Drops the new version: the temporary file is deleted, the target unchanged.
  void Abandon();

 private:
  std::string target_;
  std::string temp_;
  FILE* file_ = nullptr;
  bool failed_ = false;
};

// Deletes the temporary files of SafeFileWriters that ended without a commit or an abandon
// (the process died) in the folder and the folders directly in it; a file that a live writer,
// of any process, still holds is kept. Gives the names removed.
std::vector<std::string> RemoveAbandonedWrites(std::string_view folder);

// Test hook: makes a SafeFileWriter::Commit fail at the given step (1 = writing,
// 2 = renaming): the next one, or the commit-th from now; step 0 clears it.
void SetReplaceFaultForTest(int step, int commit = 1);

// Raises the number of files the process may hold open to at least 'wanted' where the
// system allows it; returns the number now granted.
int EnsureOpenFiles(int wanted);

bool SetCurrentFolder(std::string_view name);
std::string CurrentFolder();

}  // namespace plat
