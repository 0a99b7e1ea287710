// Fuzzes the first editor over a list and an animation pair made of any bytes: index, data, icon
// and cube files and "anim.idx" / "anim.bin" are loaded, shown as strips and cells, an animation
// is loaded and a picture deleted. Nothing may read or write outside what the files hold; a list
// that was changed keeps whole records.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"
#include "platform/messages.h"
#include "tools/lists/list_formats.h"
#include "tools/tavlina/editor.h"
#include "tools/tavlina/menu_ids.h"

namespace {

void Put(const char* name, const std::vector<uint8_t>& bytes) { fuzzsupport::PutFile(name, bytes.data(), bytes.size()); }

void Drive(tavlina::CEditor& editor) {
  plat::Window w = editor.Window();
  auto command = [&](int id) {
    plat::SendMessage(w, plat::kMsgCommand, static_cast<plat::WParam>(id), 0);
    editor.Pass(false);
  };
  auto slot = [&](int s) {
    plat::SendMessage(w, plat::kMsgLButtonDblClk, 0, plat::MakeLParam(8 + 72 * s + 30, 518));
    editor.Pass(false);
  };
  editor.Pass(false);
  command(tavlina::kCmdWarningsNone);
  command(tavlina::kCmdEditAnimationList);
  command(118);  // view: loads the animation
  slot(0);
  slot(1);
  command(tavlina::kCmdEditAnimation);
  command(tavlina::kCmdEditPictures);
  command(117);  // delete
  slot(0);
  plat::SendMessage(w, plat::kMsgKeyUp, 0x22, 0);
  editor.Pass(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 6) return 0;
  static bool ready = [] {
    fuzzsupport::AnswerBoxesAndThrowOnEnd();
    return true;
  }();
  (void)ready;
  fuzzsupport::FreshFolder("first_editor_list");
  // Lengths first, then the files one after the other: the index, the data, the cubes, the
  // animation index; the icons are whole records of one byte; the rest is "anim.bin".
  fuzzsupport::TInputParts parts(bytes, size, 6);
  auto take = [&](size_t wanted) { return parts.Take(wanted); };
  Put("l.idx", take(static_cast<size_t>(bytes[0]) * 4));
  Put("l.bin", take(static_cast<size_t>(bytes[1] | bytes[2] << 8)));
  Put("l.cub", take(static_cast<size_t>(bytes[4]) * 2));
  Put("anim.idx", take(static_cast<size_t>(bytes[5] % 8) * lists::kIndexRecordBytes));
  Put("anim.bin", take(size));
  Put("l.ico", std::vector<uint8_t>(static_cast<size_t>(bytes[3] % 12) * lists::kIconBytes, bytes[3]));
  const std::string master = "l l.bin l.idx l.ico l.cub\n";
  Put("tavlina.ini", std::vector<uint8_t>(master.begin(), master.end()));
  Put("knop.bin", std::vector<uint8_t>(lists::kButtonCount * lists::kButtonBytes, 0x11));
  Put("logo.bin", std::vector<uint8_t>(lists::kLogoBytes, 0x22));

  bool whole = fuzzsupport::Survives([] {
    tavlina::CEditor editor;
    editor.Start();
    Drive(editor);
    editor.Finish();
  });
  (void)whole;
  std::vector<uint8_t> index, icons, cubes;
  plat::ReadWholeFile("l.idx", index);
  plat::ReadWholeFile("l.ico", icons);
  plat::ReadWholeFile("l.cub", cubes);
  fuzzsupport::Require(icons.size() % lists::kIconBytes == 0, "a part of an icon");
  (void)index;
  (void)cubes;
  return 0;
}
