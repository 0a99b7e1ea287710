// The first editor's insert at picture 0 of a 10 MB list (the data and icon files rewritten and
// the list state written back) against one plain copy of the list's data file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "core/targa.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "tools/lists/list_formats.h"
#include "tools/tavlina/editor.h"
#include "tools/tavlina/menu_ids.h"

namespace {

// Times a picture insert driven through the headless editor by window messages, and a whole-file
// copy as its yardstick. Both benchmarks call the same folder builder, which makes the list once
// per process and then only re-enters the folder. The insert changes that shared list on disk, so
// each timed insert is followed by an untimed delete.
constexpr int kPictures = 160;
constexpr int kSide = 128;  // 160 pictures of 256 x 128: 10 MB of data

// The folder with the list, the buttons, the logo and a grab; made once, then current.
void Folder() {
  // The static initializer runs on the first call alone and first removes what an earlier run left
  // behind.
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "ryn-bench-tavlina").string();
    std::filesystem::remove_all(f);
    plat::MakeFolder(f);
    plat::SetCurrentFolder(f);
    std::vector<uint8_t> data, index, icons(kPictures * lists::kIconBytes, 3), cubes;
    for (int k = 0; k < kPictures; ++k) {
      lists::TPictureIndex record;
      // Taken before the data grows, so it is the picture's first byte: each picture adds 4 * 128
      // * 128 = 65,536 bytes, and picture 2 starts at 131,072.
      record.offset = static_cast<int32_t>(data.size());
      record.xSize = 2 * kSide;
      record.ySize = kSide;
      uint8_t head[lists::kIndexRecordBytes];
      lists::EncodePictureIndex(record, head);
      index.insert(index.end(), head, head + sizeof head);
      data.resize(data.size() + 4 * kSide * kSide, static_cast<uint8_t>(k));
      uint8_t cube[lists::kCubeBytes];
      lists::EncodeCube(lists::DefaultCube(2 * kSide, kSide), cube);
      cubes.insert(cubes.end(), cube, cube + sizeof cube);
    }
    plat::WriteWholeFile("big.bin", data.data(), data.size());
    plat::WriteWholeFile("big.idx", index.data(), index.size());
    plat::WriteWholeFile("big.ico", icons.data(), icons.size());
    plat::WriteWholeFile("big.cub", cubes.data(), cubes.size());
    // The names must match the four files written above, since this line is what ties them into
    // one list.
    std::string ini = "big big.bin big.idx big.ico big.cub\n";
    plat::WriteWholeFile("tavlina.ini", ini.data(), ini.size());
    std::vector<uint8_t> buttons(lists::kButtonCount * lists::kButtonBytes, 9), logo(lists::kLogoBytes, 7);
    plat::WriteWholeFile("knop.bin", buttons.data(), buttons.size());
    plat::WriteWholeFile("logo.bin", logo.data(), logo.size());
    std::vector<uint8_t> bgr(64 * 48 * 3, 0x5A);
    std::vector<uint8_t> tga = EncodeTarga(bgr.data(), 64, 48);
    plat::WriteWholeFile("g.tga", tga.data(), tga.size());
    return f;
  }();
  // Later calls skip the initializer, and the benchmarks open their files by relative names.
  plat::SetCurrentFolder(folder);
}

void Send(tavlina::CEditor& editor, uint32_t message, plat::WParam wParam, plat::LParam lParam) {
  plat::SendMessage(editor.Window(), message, wParam, lParam);
  editor.Pass(false);
}

void BM_InsertAtPictureZero(benchmark::State& state) {
  plat::SetBackend(plat::Backend::Headless);
  plat::headless::Reset();
  Folder();
  auto editor = std::make_unique<tavlina::CEditor>();
  editor->Start();
  // Queued before the open command is sent, so that the answers are waiting when the file dialog
  // asks for them.
  plat::QueueDialogScript(plat::kFileDialogTemplate, {{plat::DialogAction::Kind::Type, plat::kFileName, 0, "g.tga"},
                                                      {plat::DialogAction::Kind::Press, 1, 0, ""}});
  Send(*editor, plat::kMsgCommand, tavlina::kCmdOpenTarga, 0);
  Send(*editor, plat::kMsgCommand, tavlina::kCmdSelectAll, 0);
  Send(*editor, plat::kMsgCommand, tavlina::kCmdGrabSelection, 0);
  Send(*editor, plat::kMsgCommand, tavlina::kCmdWarningsNone, 0);
  // One point, x 30 and y 518, serves both the insert and the delete, so both aim at the same
  // slot.
  const plat::LParam slot0 = plat::MakeLParam(30, 518);
  for (auto _ : state) {
    Send(*editor, plat::kMsgCommand, 114, 0);  // insert before
    Send(*editor, plat::kMsgLButtonDblClk, 0, slot0);
    // The check and the delete stay off the clock; the delete brings the count from 161 back to
    // 160, which the next pass's check relies on.
    state.PauseTiming();
    if (editor->List().count != kPictures + 1) state.SkipWithError("no insert");
    Send(*editor, plat::kMsgCommand, 117, 0);  // delete it again
    Send(*editor, plat::kMsgLButtonDblClk, 0, slot0);
    state.ResumeTiming();
  }
  // Destroyed here by hand, because at the end of the scope it would outlive the headless reset
  // below.
  editor.reset();
  plat::headless::Reset();
  // Counts the original 10,485,760 data bytes per insert, the same figure as the copy, so the two
  // rates compare directly.
  state.SetBytesProcessed(state.iterations() * kPictures * 4 * kSide * kSide);
}
BENCHMARK(BM_InsertAtPictureZero)->Unit(benchmark::kMillisecond);

// The reference: the data file read and written once.
void BM_CopyDataFile(benchmark::State& state) {
  Folder();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    plat::ReadWholeFile("big.bin", bytes);
    plat::WriteWholeFile("copy.bin", bytes.data(), bytes.size());
  }
  state.SetBytesProcessed(state.iterations() * kPictures * 4 * kSide * kSide);
}
BENCHMARK(BM_CopyDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
