// Message boxes and the beep: every box is recorded; the headless backend answers from a script.
#include "platform/msgbox.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/system.h"

namespace plat {
namespace {

// Records each box under one mutex and picks its answer at once, without waiting for a user.
// Queued answers are used oldest first; when none is left, the button set decides. The beep
// counter is atomic and stays outside the mutex.
std::mutex gMutex;
std::vector<BoxRecord> gShown;
std::deque<int> gAnswers;
std::atomic<int> gBeeps{0};

int DefaultAnswer(BoxButtons buttons) { return buttons == BoxButtons::YesNo ? kBoxYes : kBoxOk; }

}  // namespace

int ShowMessageBox(Window, std::string_view text, std::string_view caption, BoxButtons buttons) {
  std::lock_guard<std::mutex> guard(gMutex);
  gShown.push_back({std::string(caption), std::string(text), buttons});
  int answer = DefaultAnswer(buttons);
  // A queued answer wins on every backend and is not matched against the buttons: with 7 queued,
  // even an Ok box returns 7.
  if (!gAnswers.empty()) {
    answer = gAnswers.front();
    gAnswers.pop_front();
  }
  if (CurrentBackend() != Backend::Headless) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
  }
  return answer;
}

void Beep() { ++gBeeps; }

std::vector<BoxRecord> ShownBoxes() {
  std::lock_guard<std::mutex> guard(gMutex);
  return gShown;
}

// Drops the unused answers as well, so answers must be queued after this call.
void ClearShownBoxes() {
  std::lock_guard<std::mutex> guard(gMutex);
  gShown.clear();
  gAnswers.clear();
}

void QueueBoxAnswer(int result) {
  std::lock_guard<std::mutex> guard(gMutex);
  gAnswers.push_back(result);
}

int BeepCount() { return gBeeps.load(); }

}  // namespace plat
