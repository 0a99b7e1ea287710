// Processes: outside programs started with an argument vector in a folder of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

enum class ProcessState { Running, Exited, Signalled };

// A started outside program. The caller's own current folder never changes for it.
class Process {
 public:
  virtual ~Process() = default;
  // Waits up to timeoutMs (kInfinite: no limit) for the program to end; the state after it.
  virtual ProcessState Wait(uint32_t timeoutMs) = 0;
  // Waits until the program is ready for input: a child here has no such state, so this
  // returns at once with true while it runs.
  virtual bool WaitIdle(uint32_t timeoutMs) = 0;
  // Exit code once Exited, the signal number once Signalled, else -1.
  virtual int ExitCode() const = 0;
  virtual int TermSignal() const = 0;
  // Ends the program at once (tests and clean-up).
  virtual void Terminate() = 0;
};

struct ProcessSpec {
  std::string program;            // path of the program, relative to the caller's folder
  std::vector<std::string> args;  // arguments after the program name, passed as they are
  std::string folder;             // the child's working folder; empty: the caller's
};

// Starts a program without a shell and without inherited descriptors beyond the standard
// three. On failure returns null and puts the system's text for the error in *error.
std::unique_ptr<Process> StartProcess(const ProcessSpec& spec, std::string* error);

// Stands in for real process starts (the headless backend records them).
class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  virtual std::unique_ptr<Process> Start(const ProcessSpec& spec, std::string* error) = 0;
};
// Installs a starter for every later StartProcess; null restores real starts.
void SetProcessStarter(ProcessStarter* starter);

// Tries to raise the calling process's scheduling priority; false when refused. Programs
// started afterwards still run at the priority the process had before.
bool RaiseOwnPriority();

}  // namespace plat
