// Message boxes and the beep: a box is a small dialog of the layer's own, run on the caller's
// thread over every other window; without a user to answer it the layer answers it itself.
// Every box is recorded.
#include "platform/dialogs/msgbox.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/dialogs/canvas.h"
#include "platform/dialogs/dialog_engine.h"
#include "platform/dialogs/font.h"
#include "platform/internal.h"
#include "platform/sound/sound.h"
#include "platform/system.h"
#include "platform/window.h"

namespace plat {
namespace {

std::mutex gMutex;
std::vector<BoxRecord> gShown;
std::deque<int> gAnswers;
std::atomic<int> gBeeps{0};
std::atomic<bool> gAnswerAtOnce{false};

int DefaultAnswer(BoxButtons buttons) { return buttons == BoxButtons::YesNo ? kBoxYes : kBoxOk; }

// Records the box and takes the answer the layer gives when it answers the box itself.
int RecordBox(std::string_view text, std::string_view caption, BoxButtons buttons) {
  std::lock_guard<std::mutex> guard(gMutex);
  gShown.push_back({std::string(caption), std::string(text), buttons});
  int answer = DefaultAnswer(buttons);
  if (!gAnswers.empty()) {
    answer = gAnswers.front();
    gAnswers.pop_front();
  }
  return answer;
}

void LogBox(std::string_view text, std::string_view caption) {
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(text.size()), text.data());
}

// Pixels of the box's layout.
constexpr int kMargin = 16;
constexpr int kButtonGap = 8;
// Of the desktop's height, what the caption, the margins and the buttons keep from the text.
constexpr int kBesideText = 160;

// The text broken to fit the desktop: lines of at most 480 pixels while it fits in height,
// else as wide as the desktop allows.
std::vector<std::string> BoxLines(std::string_view text, Size desktop) {
  int widest = std::max(desktop.width - 80, 200);
  std::vector<std::string> lines = WrapText(text, std::min(480, widest));
  if (static_cast<int>(lines.size()) * kFontLineHeight > desktop.height - kBesideText)
    lines = WrapText(text, widest);
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();  // trailing line breaks
  return lines;
}

detail::DialogSpec BoxSpec(std::string_view text, std::string_view caption, BoxButtons buttons) {
  Size desktop = ActiveWindowDriver().Desktop();
  std::vector<std::string> lines = BoxLines(text, desktop);
  int textWidth = 0;
  std::string shown;
  for (size_t i = 0; i < lines.size(); ++i) {
    textWidth = std::max(textWidth, TextWidth(lines[i]));
    if (i > 0) shown += '\n';
    shown += lines[i];
  }
  int rows = static_cast<int>(lines.size());
  int textHeight = std::min(rows * kFontLineHeight, std::max(desktop.height - kBesideText, kFontLineHeight));
  struct Choice {
    int id;
    const char* label;
  };
  std::vector<Choice> choices;
  if (buttons == BoxButtons::YesNo)
    choices = {{kBoxYes, "&Yes"}, {kBoxNo, "&No"}};
  else
    choices = {{kBoxOk, "OK"}};
  int buttonWidth = detail::DialogUnitsToPixelsX(50), buttonHeight = detail::DialogUnitsToPixelsY(14);
  int row = static_cast<int>(choices.size()) * (buttonWidth + kButtonGap) - kButtonGap;

  detail::DialogSpec spec;
  spec.caption = std::string(caption);
  spec.closeBox = buttons == BoxButtons::Ok;
  spec.ownMessagesOnly = true;
  int width = std::max({textWidth, row, TextWidth(caption) + 40, 160}) + 2 * kMargin;
  spec.area = {width, kMargin + textHeight + kMargin + buttonHeight + 14};
  spec.controls.push_back({ControlKind::Static, -1, shown,
                           {kMargin, kMargin, width - kMargin, kMargin + textHeight}, kStaticNoPrefix});
  int x = (width - row) / 2, y = spec.area.height - 14 - buttonHeight;
  for (const Choice& c : choices) {
    ControlKind kind = c.id == choices.front().id ? ControlKind::DefaultButton : ControlKind::PushButton;
    spec.controls.push_back({kind, c.id, c.label, {x, y, x + buttonWidth, y + buttonHeight}, 0});
    x += buttonWidth + kButtonGap;
  }
  return spec;
}

// The box's procedure: its buttons end it with their answer; Escape and the close box end
// an OK box with OK (a Yes/No box has neither).
LResult BoxProcedure(Window box, uint32_t message, WParam wParam, LParam lParam) {
  if (message == kMsgInitDialog) {
    SetWindowData(box, reinterpret_cast<void*>(lParam));
    return 0;
  }
  auto* buttons = static_cast<const BoxButtons*>(WindowData(box));
  if (message == kMsgClose) {
    EndDialog(box, kBoxOk);
    return 1;
  }
  if (message != kMsgCommand || HighWord(static_cast<LParam>(wParam)) != kNotifyClicked) return 0;
  int id = LowWord(static_cast<LParam>(wParam));
  if (id == kBoxOk || id == kBoxYes || id == kBoxNo) EndDialog(box, id);
  if (id == kBoxCancel && buttons && *buttons == BoxButtons::Ok) EndDialog(box, kBoxOk);
  return 1;
}

}  // namespace

int ShowMessageBox(Window owner, std::string_view text, std::string_view caption, BoxButtons buttons) {
  int answer = RecordBox(text, caption, buttons);
  if (gAnswerAtOnce.load()) return answer;
  WindowDriver& driver = ActiveWindowDriver();
  bool headless = CurrentBackend() == Backend::Headless;
  // Without a user (no display, or SDL's dummy one) the box is logged and answered at once;
  // the headless backend runs the box and answers it when nothing is left for it to do.
  if (!driver.Available() || (!driver.Interactive() && !headless)) {
    if (!headless) LogBox(text, caption);
    return answer;
  }
  LResult result = detail::RunDialog(BoxSpec(text, caption, buttons), owner, BoxProcedure,
                                     reinterpret_cast<LParam>(&buttons), {},
                                     [answer](Window box) { EndDialog(box, answer); });
  if (result == kDialogClosed) {
    // No window could be had.
    if (!headless) LogBox(text, caption);
    return answer;
  }
  return static_cast<int>(result);
}

void Beep() {
  ++gBeeps;
  // A tone on the sound output (opened here when nothing opened it yet); without one, a note.
  if (!PlayBeepTone()) std::fprintf(stderr, "(beep)\n");
}

std::vector<BoxRecord> ShownBoxes() {
  std::lock_guard<std::mutex> guard(gMutex);
  return gShown;
}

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

void SetAnswerBoxesAtOnce(bool on) { gAnswerAtOnce = on; }

}  // namespace plat
