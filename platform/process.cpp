// Processes: outside programs started with posix_spawn, waited for with a time-out.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/files.h"
#include "platform/types.h"

extern char** environ;

namespace plat {
namespace {

std::atomic<ProcessStarter*> gStarter{nullptr};
// The nice value the process had before RaiseOwnPriority, so children start at it.
std::atomic<bool> gRaised{false};
std::atomic<int> gNormalNice{0};

class ChildProcess : public Process {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  ~ChildProcess() override {
    // Reap the child if it has ended; a running child is left to run on.
    if (state_ == ProcessState::Running) Poll();
  }

  ProcessState Wait(uint32_t timeoutMs) override {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto pause = std::chrono::microseconds(500);
    while (!Poll()) {
      auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      if (timeoutMs != kInfinite && elapsed.count() >= static_cast<int64_t>(timeoutMs)) break;
      std::this_thread::sleep_for(pause);
      if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
    return state_;
  }

  bool WaitIdle(uint32_t) override { return !Poll(); }
  int ExitCode() const override { return state_ == ProcessState::Exited ? code_ : -1; }
  int TermSignal() const override { return state_ == ProcessState::Signalled ? code_ : -1; }

  void Terminate() override {
    if (!Poll()) {
      kill(pid_, SIGKILL);
      Wait(kInfinite);
    }
  }

 private:
  // True once the child has ended (its state recorded).
  bool Poll() {
    if (state_ != ProcessState::Running) return true;
    int status = 0;
    pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == 0) return false;
    if (got < 0) {
      // Already reaped elsewhere: count it as ended without a code.
      state_ = ProcessState::Exited;
      code_ = -1;
      return true;
    }
    if (WIFEXITED(status)) {
      state_ = ProcessState::Exited;
      code_ = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      state_ = ProcessState::Signalled;
      code_ = WTERMSIG(status);
    } else {
      return false;
    }
    return true;
  }

  pid_t pid_;
  ProcessState state_ = ProcessState::Running;
  int code_ = -1;
};

// A child inherits the spawning thread's nice value; after RaiseOwnPriority the child
// should still run at the normal one, so the thread steps back to it around the spawn.
int SpawnAtNormalPriority(pid_t* pid, const std::string& program,
                          const posix_spawn_file_actions_t* actions, char** argv) {
  int raised = 0;
  bool stepped = false;
  if (gRaised.load()) {
    errno = 0;
    raised = getpriority(PRIO_PROCESS, 0);
    stepped = errno == 0 && raised != gNormalNice.load() &&
              setpriority(PRIO_PROCESS, 0, gNormalNice.load()) == 0;
  }
  int rc = posix_spawn(pid, program.c_str(), actions, nullptr, argv, environ);
  if (stepped) setpriority(PRIO_PROCESS, 0, raised);
  return rc;
}

std::unique_ptr<Process> SpawnChild(const ProcessSpec& spec, std::string* error) {
  std::string program = MapPath(spec.program);
  if (!program.empty() && program[0] != '/') program = CurrentFolder() + "/" + program;

  std::vector<std::string> strings;
  strings.push_back(spec.program);
  strings.insert(strings.end(), spec.args.begin(), spec.args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder = spec.folder.empty() ? std::string() : MapPath(spec.folder);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  pid_t pid = 0;
  int rc = SpawnAtNormalPriority(&pid, program, &actions, argv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (error) *error = std::strerror(rc);
    return nullptr;
  }
  return std::make_unique<ChildProcess>(pid);
}

}  // namespace

std::unique_ptr<Process> StartProcess(const ProcessSpec& spec, std::string* error) {
  if (ProcessStarter* starter = gStarter.load()) return starter->Start(spec, error);
  return SpawnChild(spec, error);
}

void SetProcessStarter(ProcessStarter* starter) { gStarter = starter; }

bool RaiseOwnPriority() {
  errno = 0;
  int now = getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return false;
  if (setpriority(PRIO_PROCESS, 0, now - 5) != 0) return false;
  if (!gRaised.load()) {
    gNormalNice = now;
    gRaised = true;
  }
  return true;
}

}  // namespace plat
