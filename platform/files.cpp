// Files: game file names mapped onto the working folder, confined opens, text lines, safe replace.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace plat {
namespace {

// Marks a SafeFileWriter's temporary file, between the target's name and mkstemp's six
// characters.
constexpr const char* kTempMark = ".part-";

// The step that is to fail (0: none) and the number of commits left until it does.
std::atomic<int> gReplaceFault{0};
std::atomic<int> gReplaceFaultCommit{0};

// The step at which this commit is to fail, 0 for none.
int TakeReplaceFault() {
  // fetch_sub returns the value before the subtraction: with a count of 3, two commits see 3 and 2
  // and go on, and the third sees 1 and takes the step. The exchange clears it, so it strikes
  // once.
  if (gReplaceFault.load() == 0 || gReplaceFaultCommit.fetch_sub(1) != 1) return 0;
  return gReplaceFault.exchange(0);
}

// lstat does not follow links, so a link whose target is gone still counts as an existing name.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Splits "a/b//c" into components, dropping empty ones.
std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Leading and trailing slashes leave no trace in the parts, so callers that need them put them
  // back.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The entry of 'folder' whose name equals 'name' ignoring case; the first in byte order
// when several do, empty when none does.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    // readdir promises no order, so the smallest name is kept to make the choice the same on each
    // run.
    if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
  }
  closedir(dir);
  return best;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

// A name that exists as written wins without reading any folder. Otherwise each part is matched
// ignoring case: "DATA\Maps\New.txt" becomes "data/maps/New.txt" when only data/maps exists, so a
// new file goes into the existing folder under the name asked for.
std::string MapPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || Exists(path)) return path;

  const bool absolute = path[0] == '/';
  std::string result = absolute ? "/" : "";
  bool matching = true;
  for (const std::string& part : SplitComponents(path)) {
    std::string next = result;
    if (!next.empty() && next.back() != '/') next += '/';
    if (matching && part != "." && part != ".." && !Exists(next + part)) {
      std::string found = FindIgnoringCase(result, part);
      if (found.empty()) {
        // Below a part that was not found there is nothing to search, so the remaining parts are
        // taken as given.
        matching = false;
      } else {
        next += found;
        result = next;
        continue;
      }
    }
    next += part;
    result = next;
  }
  if (!path.empty() && path.back() == '/' && !result.empty() && result.back() != '/') result += '/';
  return result;
}

bool IsConfinedName(std::string_view name) {
  // A NUL would end the name early in the C calls, and the file opened would not be the one tested
  // here.
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  std::string path(name);
  // Backslashes are turned first, as MapPath does, so that "..\x" is seen to hold a ".." part.
  // Only whole parts count: "a..b" passes.
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path[0] == '/') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  for (const std::string& part : SplitComponents(path)) {
    if (part == "..") return false;
  }
  return true;
}

FILE* OpenFile(std::string_view name, const char* mode) {
  return std::fopen(MapPath(name).c_str(), mode);
}

FILE* OpenConfined(std::string_view name, const char* mode) {
  if (!IsConfinedName(name)) {
    // Set so that a caller who reports errno after a null result finds a reason, as after a failed
    // fopen.
    errno = EACCES;
    return nullptr;
  }
  return OpenFile(name, mode);
}

bool ReadLine(FILE* file, std::string& line) {
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // True for an empty line too; false only when the file ended before any character. A last line
  // without a newline is still returned.
  return any;
}

char* ReadTextLine(char* buffer, int size, FILE* file) {
  if (!std::fgets(buffer, size, file)) return nullptr;
  size_t len = std::strlen(buffer);
  if (len >= 2 && buffer[len - 2] == '\r' && buffer[len - 1] == '\n') {
    buffer[len - 2] = '\n';
    buffer[len - 1] = '\0';
  } else if (len >= 1 && buffer[len - 1] == '\r') {
    // The buffer ended between the two characters of a "\r\n" pair.
    int next = std::fgetc(file);
    // With size 5 and "abc\r\n" in the file, fgets stops after "abc\r"; the newline is taken here
    // and the result is "abc\n". Left unread, it would come back as an extra empty line.
    if (next == '\n') {
      buffer[len - 1] = '\n';
    } else if (next != EOF) {
      std::ungetc(next, file);
    }
  }
  return buffer;
}

bool FileExists(std::string_view name) {
  struct stat st;
  return stat(MapPath(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view name) {
  struct stat st;
  return stat(MapPath(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(std::string_view name) {
  return std::remove(MapPath(name).c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  return std::rename(MapPath(from).c_str(), MapPath(to).c_str()) == 0;
}

bool MakeFolder(std::string_view name) {
  std::string path = MapPath(name);
  std::string sofar = !path.empty() && path[0] == '/' ? "/" : "";
  for (const std::string& part : SplitComponents(path)) {
    if (!sofar.empty() && sofar.back() != '/') sofar += '/';
    sofar += part;
    // EEXIST is passed over for files as well as folders; the check at the end finds a file
    // standing in the way.
    if (mkdir(sofar.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return FolderExists(path);
}

// Leaves the reading position where it was. Answers -1 for a stream that cannot seek, such as a
// pipe.
long FileSize(FILE* file) {
  long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return size;
}

std::vector<std::string> ListFolder(std::string_view folder) {
  std::vector<FolderEntry> entries;
  // The result is not looked at: a folder that cannot be read gives an empty list. Callers who
  // must tell the two apart use ReadFolder.
  ReadFolder(folder, &entries);
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (FolderEntry& entry : entries) names.push_back(std::move(entry.name));
  return names;
}

bool ReadFolder(std::string_view folder, std::vector<FolderEntry>* entries) {
  entries->clear();
  std::string path = MapPath(folder);
  if (path.empty()) path = ".";
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    bool isFolder = entry->d_type == DT_DIR;
    // Some file systems do not report the type, and a link reports itself, so stat decides: a link
    // to a folder counts as a folder, a broken link does not.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      isFolder = stat((path + "/" + entry->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries->push_back({entry->d_name, isFolder});
  }
  closedir(dir);
  std::sort(entries->begin(), entries->end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

bool ReadWholeFile(std::string_view name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  FILE* file = OpenFile(name, "rb");
  if (!file) return false;
  long size = FileSize(file);
  bool ok = size >= 0;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    // A short read counts as failure, and the bytes are then cleared, so false always comes with
    // an empty vector.
    ok = size == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

bool WriteWholeFile(std::string_view name, const void* data, size_t size) {
  SafeFileWriter writer(name);
  // When Write fails, Commit is skipped and the writer's destructor deletes the temporary file;
  // the target keeps its old content.
  return writer.Write(data, size) && writer.Commit();
}

SafeFileWriter::SafeFileWriter(std::string_view target) : target_(MapPath(target)) {
  std::string folder = FolderOf(target_);
  size_t slash = target_.rfind('/');
  std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  // The file lies in the target's own folder because rename cannot cross file systems.
  // "saves/a.sav" gives "saves/.a.sav.part-" and six characters, the form RemoveAbandonedWrites
  // looks for.
  std::string pattern = folder + "/." + base + kTempMark + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) {
    // The constructor cannot answer, so the failure shows later: without an open file, Write and
    // Commit return false.
    failed_ = true;
    return;
  }
  // Held until the file is renamed or deleted: a start of the game removes only what no
  // live writer holds.
  flock(fd, LOCK_EX);
  // mkstemp makes the file readable by its owner alone, and the rename would carry that over to
  // the target.
  fchmod(fd, 0644);
  temp_ = buffer.data();
  file_ = fdopen(fd, "wb");
  if (!file_) {
    // Without a stream the descriptor still belongs to this code; after a successful fdopen,
    // fclose closes it.
    close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    failed_ = true;
  }
}

SafeFileWriter::~SafeFileWriter() { Abandon(); }

bool SafeFileWriter::Write(const void* data, size_t size) {
  if (!file_) return false;
  // A failure sticks: later writes answer false and Commit will not replace the target with
  // partial data.
  if (size > 0 && std::fwrite(data, 1, size, file_) != size) failed_ = true;
  return !failed_;
}

bool SafeFileWriter::Commit() {
  if (!file_) return false;
  int fault = TakeReplaceFault();
  bool ok = !failed_ && fault != 1 && std::fflush(file_) == 0 && !std::ferror(file_);
  // Must come before the rename; otherwise a crash could leave the target's name on a file whose
  // data never reached the disk.
  if (ok) ok = fsync(fileno(file_)) == 0;
  // Renamed while still open (and locked): the data is on the disk already.
  if (ok && fault != 2) ok = std::rename(temp_.c_str(), target_.c_str()) == 0;
  else ok = false;
  if (!ok) unlink(temp_.c_str());
  // Closing also gives up the lock, by now on a file that is renamed or deleted. With both members
  // cleared, a second Commit answers false and the destructor has nothing left to do.
  std::fclose(file_);
  file_ = nullptr;
  temp_.clear();
  return ok;
}

void SafeFileWriter::Abandon() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}

std::vector<std::string> RemoveAbandonedWrites(std::string_view folder) {
  std::vector<std::string> removed;
  std::string root = MapPath(folder);
  if (root.empty()) root = ".";
  std::vector<std::string> folders = {root};
  // Looks one level down only, and leaves out folders whose names begin with a dot.
  for (const std::string& name : ListFolder(folder))
    if (name[0] != '.' && FolderExists(root + "/" + name)) folders.push_back(root + "/" + name);
  for (const std::string& at : folders) {
    for (const std::string& name : ListFolder(at)) {
      // ".<name>.part-XXXXXX": mkstemp's six characters at the end.
      size_t mark = name.rfind(kTempMark);
      // For ".a.sav.part-Ab12Cd" the mark is at 6, and 6 + 6 + 6 is the full length of 18. Names
      // with more or fewer characters after the mark are left alone.
      if (name[0] != '.' || mark == std::string::npos ||
          mark + std::strlen(kTempMark) + 6 != name.size())
        continue;
      std::string path = at + "/" + name;
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0) continue;
      struct stat st;
      // The lock is tried without waiting: a live writer holds it, so its file stays, while the
      // system drops the lock of a program that has ended. It must be won before the unlink.
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
          unlink(path.c_str()) == 0)
        removed.push_back(path);
      close(fd);
    }
  }
  return removed;
}

void SetReplaceFaultForTest(int step, int commit) {
  // The step is cleared first and set last, so a commit on another thread cannot pair the old step
  // with the new count.
  gReplaceFault = 0;
  gReplaceFaultCommit = commit > 0 ? commit : 1;
  gReplaceFault = step;
}

int EnsureOpenFiles(int wanted) {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < static_cast<rlim_t>(wanted)) {
    rlimit raised = limit;
    raised.rlim_cur = static_cast<rlim_t>(wanted);
    // An ordinary process cannot go past the hard limit: with 256 in force, a hard limit of 1024
    // and 4096 wanted, the result is 1024. Callers must use the returned number, which may be less
    // than they asked for.
    if (limit.rlim_max != RLIM_INFINITY && raised.rlim_cur > limit.rlim_max) raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > static_cast<rlim_t>(INT_MAX)) return INT_MAX;
  return static_cast<int>(limit.rlim_cur);
}

// Changes the folder for the whole process. A SafeFileWriter given a relative name keeps relative
// paths, so the folder must not change between its making and its Commit.
bool SetCurrentFolder(std::string_view name) {
  return chdir(MapPath(name).c_str()) == 0;
}

std::string CurrentFolder() {
  std::vector<char> buffer(PATH_MAX);
  if (!getcwd(buffer.data(), buffer.size())) return {};
  return buffer.data();
}

}  // namespace plat
