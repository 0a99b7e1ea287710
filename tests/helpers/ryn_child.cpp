// A small program that tests start as a child: ends with a chosen code or signal, reports its
// folder and its open descriptors, sleeps, or sleeps in the middle of a whole-file write (to be
// ended there, as by a crash).
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 3;
  std::string what = argv[1];
  if (what == "exit" && argc > 2) return std::atoi(argv[2]);
  if (what == "signal" && argc > 2) {
    raise(std::atoi(argv[2]));
    return 99;
  }
  if (what == "sleep" && argc > 2) {
    usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000);
    return 0;
  }
  if (what == "write-and-sleep" && argc > 2) {
    // Writes half a new version of the named file, says so in "<name>.begun", then sleeps.
    plat::SafeFileWriter writer(argv[1 + 1]);
    writer.Write("half", 4);
    std::fflush(writer.File());
    plat::WriteWholeFile(std::string(argv[2]) + ".begun", "", 0);
    usleep(60 * 1000 * 1000);
    return 0;
  }
  if (what == "report" && argc > 2) {
    // Writes the working folder, the open descriptors and the arguments to the named file.
    FILE* out = std::fopen(argv[2], "w");
    if (!out) return 4;
    char cwd[PATH_MAX];
    std::fprintf(out, "cwd %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    if (DIR* dir = opendir("/proc/self/fd")) {
      int own = dirfd(dir);
      while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        int fd = std::atoi(entry->d_name);
        if (fd != own && fd != fileno(out)) std::fprintf(out, "fd %d\n", fd);
      }
      closedir(dir);
    }
    for (int i = 3; i < argc; ++i) std::fprintf(out, "arg %s\n", argv[i]);
    std::fclose(out);
    return 0;
  }
  return 3;
}
