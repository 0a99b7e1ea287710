// A stand-in for the game that tests start under its name: it takes what to do from a file,
// records each run in another, and ends with the chosen code or signal.
//
// "standin-codes.txt", one line per run (the last line serves every later run):
//   [sleep MS] exit CODE   or   [sleep MS] signal NUMBER
// "standin-runs.txt" gets "start RUN nice N cwd PATH mark VALUE argc N" when a run begins and
// "end RUN" just before it ends.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const char* name) {
  std::vector<std::string> lines;
  std::ifstream in(name);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void Append(const std::string& text) {
  FILE* out = std::fopen("standin-runs.txt", "a");
  if (!out) return;
  std::fputs(text.c_str(), out);
  std::fclose(out);
}

int CountRuns() {
  int runs = 0;
  for (const std::string& line : ReadLines("standin-runs.txt")) runs += line.rfind("start ", 0) == 0;
  return runs;
}

}  // namespace

int main(int argc, char**) {
  int run = CountRuns();
  std::vector<std::string> codes = ReadLines("standin-codes.txt");
  std::string action = codes.empty() ? "exit 0" : codes[std::min<size_t>(run, codes.size() - 1)];

  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);
  char cwd[PATH_MAX];
  const char* mark = std::getenv("RYN_STANDIN_MARK");
  std::ostringstream start;
  start << "start " << run << " nice " << nice << " cwd " << (getcwd(cwd, sizeof cwd) ? cwd : "?")
        << " mark " << (mark ? mark : "-") << " argc " << argc << "\n";
  Append(start.str());

  std::istringstream words(action);
  std::string word;
  int value = 0;
  words >> word;
  if (word == "sleep") {
    words >> value;
    usleep(static_cast<useconds_t>(value) * 1000);
    words >> word;
  }
  words >> value;
  Append("end " + std::to_string(run) + "\n");
  if (word == "signal") {
    signal(value, SIG_DFL);
    raise(value);
  }
  return word == "exit" ? value : 99;
}
