// The OPTIONS dialog, the picture-data conversion and the window and display set-up.
#include "shell/options.h"

#include <sstream>
#include <string>
#include <vector>

#include "core/call_log.h"
#include "core/message_box.h"
#include "core/options_record.h"
#include "net/console.h"
#include "net/receive_thread.h"
#include "platform/dialogs/dialog.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/window.h"
#include "render/debug_draw.h"
#include "render/direct_draw_display.h"
#include "render/screen_size.h"
#include "resources/dialog_templates.h"
#include "shell/external_process.h"
#include "shell/winmain.h"

namespace {

constexpr int kWantedFileHandles = 96;
constexpr int kScreenHeight = 480;

// The dialog's check boxes and the fields they edit.
struct TOptionBox {
  int id;
  int32_t OptionsRecord::*field;
};
constexpr TOptionBox kOptionBoxes[] = {
    {101, &OptionsRecord::lights},           {102, &OptionsRecord::interlacedScroll},
    {103, &OptionsRecord::rgb565},           {104, &OptionsRecord::debugMode},
    {105, &OptionsRecord::objectsEmitLight}, {106, &OptionsRecord::shroud},
};

OptionsRecord* gEdited = nullptr;

plat::LResult OptionsProc(plat::Window dialog, uint32_t message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kMsgInitDialog) {
    for (const TOptionBox& box : kOptionBoxes) plat::CheckItem(dialog, box.id, gEdited->*box.field != 0);
    return 1;
  }
  if (message == plat::kMsgCommand && plat::LowWord(static_cast<plat::LParam>(wParam)) == 1) {
    for (const TOptionBox& box : kOptionBoxes) gEdited->*box.field = plat::IsItemChecked(dialog, box.id) ? 1 : 0;
    plat::EndDialog(dialog, 1);
    return 1;
  }
  return 0;
}

// The arguments of the converter: the pixel format and the lists it rewrites.
const char* ConverterArguments(int rgb565) { return rgb565 ? "565 s0 s1 t2 s3 s4 s5" : "555 s0 s1 t2 s3 s4 s5"; }

}  // namespace

int ShowOptionsDialog(OptionsRecord* record) {
  RecordCall("ShowOptionsDialog");
  const plat::DialogTemplate* options = FindDialogTemplate("OPTIONS");
  if (!options) return -1;
  gEdited = record;
  plat::LResult result = plat::DialogBox(*options, gMainWindow.load(), OptionsProc);
  gEdited = nullptr;
  return static_cast<int>(result);
}

bool StartExternalProcess(const char* arguments) {
  std::vector<std::string> words;
  std::istringstream in(arguments);
  for (std::string word; in >> word;) words.push_back(word);
  // The converter lives in "static" and runs there (the design changes to that folder first).
  return RunExternalProcess("static\\morvex.exe", words, "static");
}

void SetupOptionsAndDisplay(plat::Window window) {
  RecordCall("SetupOptionsAndDisplay");
  plat::SeedRandom(1);
  InitReceiveLock();
  gConsole = new CConsole;
  int granted = plat::EnsureOpenFiles(kWantedFileHandles);
  if (granted < kWantedFileHandles) ErrorBox("Not enough file handles available (Only %d)", granted);

  gOptions = OptionsRecord{};
  bool existed = ReadOptionsFile(kOptionsFile, &gOptions);
  gOptions.firstPercentage = 100;
  gOptions.secondPercentage = 100;
  int old565 = gOptions.rgb565;
  if (existed) ShowOptionsDialog(&gOptions);
  if (gOptions.rgb565 != old565) {
    NoticeBox("The graphic data does not match your pixelformat. Please wait while the data is updated");
    // Unconverted data keeps its format in the record, so data and record agree.
    if (!StartExternalProcess(ConverterArguments(gOptions.rgb565))) gOptions.rgb565 = old565;
  }
  WriteOptionsFile(kOptionsFile, gOptions);

  gScreenHeight = kScreenHeight - gOptions.panelHeight;
  gViewCentreX = gScreenWidth / 2;
  gViewCentreY = gScreenHeight / 2;

  int windowed = gOptions.debugMode != 0;
  if (window)
    AttachMainWindow(window);
  else
    CreateMainWindow(windowed);
  gDisplay = new CDirectDrawDisplay(PixelFormatOf565(gOptions.rgb565));
  int code = gDisplay->Create(gMainWindow.load(), gScreenWidth, gScreenHeight + gOptions.panelHeight, 16, 0, windowed);
  if (code != 0) ErrorBox("Error setting up DirectDraw (%d)", code);
  // Full screen shows the display's picture from now on, so the loading screen can be seen.
  if (!windowed) plat::ShowWindow(gMainWindow.load(), plat::ShowMode::Normal);
}
