// Starting an outside program and waiting for its end.
#include "shell/external_process.h"

#include "core/call_log.h"
#include "core/message_box.h"
#include "platform/process.h"

bool RunExternalProcess(const std::string& program, const std::vector<std::string>& args,
                        const std::string& folder) {
  if (CallRecording()) {
    std::string joined;
    for (const std::string& arg : args) joined += " " + arg;
    RecordCall("RunExternalProcess(%s%s in %s)", program.c_str(), joined.c_str(), folder.empty() ? "." : folder.c_str());
  }
  std::string error;
  std::unique_ptr<plat::Process> process = plat::StartProcess({program, args, folder}, &error);
  if (!process) {
    NoticeBox("Can't start external process:%s", error.c_str());
    return false;
  }
  // The wait has no end sentinel: the program's own exit code can be anything.
  process->WaitIdle(3000);
  plat::ProcessState state;
  while ((state = process->Wait(1000)) == plat::ProcessState::Running) {
  }
  return state == plat::ProcessState::Exited && process->ExitCode() == 0;
}
