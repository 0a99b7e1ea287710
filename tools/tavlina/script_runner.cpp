// The first editor's script runner: the older "targabox.asc" of a folder of grabs appended to the
// current list with its cubes, and one animation per run stored after the last.
#include <cstdio>

#include "platform/dialogs/dialog.h"
#include "platform/files.h"
#include "tools/lists/targabox_script.h"
#include "tools/tavlina/editor.h"
#include "tools/tavlina/menu_ids.h"
#include "tools/tavlina/resources.h"

namespace tavlina {
namespace {

// Asks for a folder, parses the script found there, then turns each entry into a picture at the
// end of the list and each run into a stored animation. Entry i becomes picture first + i, and the
// animations count on that, so the first entry that fails ends the import and no animation is
// made. Pictures appended before the failure stay in the list.
constexpr size_t kMaxFolder = 400;
// Carries the folder to the dialog procedure, which has no object of its own. It points at the
// editor's scriptFolder_ only while the box is up and is null otherwise.
std::string* gFolder = nullptr;

plat::LResult ScriptDirProc(plat::Window dialog, uint32_t message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kMsgInitDialog) {
    // The field opens with the folder of the previous run, and Cancel leaves that text unchanged.
    plat::SetItemLimit(dialog, kIdListName, kMaxFolder);
    plat::SetItemText(dialog, kIdListName, *gFolder);
    return 1;
  }
  if (message != plat::kMsgCommand) return 0;
  const int id = plat::LowWord(static_cast<plat::LParam>(wParam));
  if (id == kIdOk) {
    *gFolder = plat::ItemText(dialog, kIdListName, kMaxFolder);
    plat::EndDialog(dialog, kIdOk);
    return 1;
  }
  if (id == kIdCancel) {
    plat::EndDialog(dialog, kIdCancel);
    return 1;
  }
  return 0;
}

}  // namespace

void CEditor::RunTargaBoxScript() {
  gFolder = &scriptFolder_;
  const plat::LResult answer = plat::DialogBox(ScriptDirTemplate(), window_, ScriptDirProc);
  gFolder = nullptr;
  if (answer != kIdOk) return;
  // The folder is taken as typed: "pics" reads "picstargabox.asc".
  std::vector<uint8_t> bytes;
  if (!plat::ReadWholeFile(scriptFolder_ + lists::kScriptName, bytes)) {
    Box("Script not found", "Error");
    return;
  }
  lists::TargaBoxScript script;
  lists::TScriptError error;
  if (!lists::ReadTargaBoxScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 lists::TScriptForm::Older, scriptFolder_.size(), script, error)) {
    char text[600];
    std::snprintf(text, sizeof text, "Script error at line %d: %s", error.line, error.text.c_str());
    Box(text, "Error");
    return;
  }
  if (!list_.usable || !list_.editable) return;

  // The three settings are put back after the loops, so a failure below must break out and reach
  // that point; a return would leave the warnings switched off.
  const int mode = mode_, operation = operation_, warnings = warnings_;
  warnings_ = kWarnNone;
  const int first = list_.count;
  bool whole = true;
  for (size_t i = 0; i < script.entries.size() && whole; ++i) {
    const lists::TargaBoxEntry& e = script.entries[i];
    const std::string path = scriptFolder_ + e.name;
    ReleaseImage();
    int w = 0, h = 0;
    // The grab's rows stand as the file stores them: the script counts them so.
    if (!ReadTargaImage(path, image_.pixels, w, h, 1)) {
      whole = false;
      break;
    }
    image_.width = w;
    image_.height = h;
    // Summed in 64 bits so that large script numbers cannot wrap round and pass the bounds test.
    const int64_t x = int64_t{script.x1} + e.x, y = int64_t{script.y1} + e.y;
    if (e.w < 1 || e.h < 1 || x < 0 || y < 0 || x + e.w > w || y + e.h > h) {
      char text[600];
      std::snprintf(text, sizeof text, "Rectangle of entry %d lies outside %s", static_cast<int>(i), path.c_str());
      Box(text, "Error");
      whole = false;
      break;
    }
    image_.x1 = static_cast<int16_t>(x);
    image_.y1 = static_cast<int16_t>(y);
    // The corners are inclusive: x = 30 with a width of 32 gives x2 = 61.
    image_.x2 = static_cast<int16_t>(x + e.w - 1);
    image_.y2 = static_cast<int16_t>(y + e.h - 1);
    image_.selectionValid = true;
    GrabSelection();
    const int before = list_.count;
    InsertPicture(before);
    // The growth of the count is the sign that the insert worked; only then does slot 'before'
    // belong to the new picture.
    if (list_.count != before + 1) {
      whole = false;
      break;
    }
    // The reference point is made relative to the picture: rx = 50 with e.x = 20 gives 30.
    list_.cubes[before] = {script.cubeWidth, script.cubeHeight, static_cast<int32_t>(int64_t{script.rx} - e.x),
                           static_cast<int32_t>(int64_t{script.ry} - e.y), script.cubeDepth};
    SaveListState();
    ReadFirstIcons();
    FullRedraw();
  }
  for (const lists::TScriptRun& run : lists::AnimationRuns(script)) {
    if (!whole) break;
    if (run.count > kMaxFrames) {
      Box("Animation is maxed out", "Sorry");
      break;
    }
    ClearAnimation();
    animation_.list = list_.number;
    for (int k = 0; k < run.count; ++k) {
      const lists::TargaBoxEntry& e = script.entries[static_cast<size_t>(run.first + k)];
      // With first = 12, run.first = 3 and k = 2 the frame shows picture 17.
      const int picture = first + run.first + k;
      const lists::TPictureIndex& r = list_.records[picture];
      animation_.frames.push_back({picture, e.x, e.y, r.xSize, r.ySize, 0, 0});
    }
    // An index equal to the record count lies one past the last animation, so this appends.
    if (!StoreAnimation(static_cast<int>(anims_.records.size()), false)) break;
    SaveListState();
  }
  mode_ = mode;
  operation_ = operation;
  warnings_ = warnings;
  RebuildStrips();
  FullRedraw();
}

}  // namespace tavlina
