// The picture-list editor on a list of 20,000 pictures (about 100 MB of data, 160 MB of icons):
// opening it to the first strip against reading its index file's bytes; an insert at entry 0
// and a delete of 50 entries against one plain copy of its data file (divide the times for the
// ratios); and a drag of the selection over a 4096 x 4096 picture against the same drag over a
// 640 x 480 one. One run each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialogs/msgbox.h"
#include "platform/files.h"
#include "tools/lists/master_file.h"
#include "tools/tavlina2/icon_list.h"
#include "tools/tavlina2/window.h"

namespace {

constexpr int kPictures = 20000;
constexpr int kSide = 50;  // 50 x 50 pixels: 5000 bytes a picture

const std::string& Folder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "ryn-bench-picture-list").string();
    plat::MakeFolder(path);
    plat::SetCurrentFolder(path);
    plat::SetAnswerBoxesAtOnce(true);
    const lists::TPictureListNames names{"big", "big.bin", "big.idx", "big.ico", "big.cub"};
    std::string master = lists::PictureMasterText({names});
    plat::WriteWholeFile("tavlina.ini", master.data(), master.size());
    // Written straight, as the list files hold them.
    std::vector<uint8_t> data(static_cast<size_t>(kPictures) * kSide * kSide * 2, 0x5A);
    std::vector<uint8_t> index(static_cast<size_t>(kPictures) * lists::kIndexRecordBytes);
    std::vector<uint8_t> icons(static_cast<size_t>(kPictures) * lists::kIconBytes, 0x33);
    std::vector<uint8_t> cubes(static_cast<size_t>(kPictures) * lists::kCubeBytes);
    for (int i = 0; i < kPictures; ++i) {
      lists::TPictureIndex record;
      record.offset = i * kSide * kSide * 2;
      record.xSize = record.ySize = kSide;
      lists::EncodePictureIndex(record, index.data() + static_cast<size_t>(i) * lists::kIndexRecordBytes);
      lists::EncodeCube(lists::DefaultCube(kSide, kSide), cubes.data() + static_cast<size_t>(i) * lists::kCubeBytes);
    }
    plat::WriteWholeFile("big.bin", data.data(), data.size());
    plat::WriteWholeFile("big.idx", index.data(), index.size());
    plat::WriteWholeFile("big.ico", icons.data(), icons.size());
    plat::WriteWholeFile("big.cub", cubes.data(), cubes.size());
    // 260 MB: gone when the program ends.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / "ryn-bench-picture-list", ignored);
    });
    return path;
  }();
  plat::SetCurrentFolder(folder);
  return folder;
}

void BM_ReadIndexBytes(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile("big.idx", bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_ReadIndexBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenToFirstStrip(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    tavlina2::CIconListSet set;
    plat::PixelMap16 screen(680, 64);
    plat::DrawContext dc(screen);
    set.GetList(0)->DrawStrip(dc, 0, 0);
    benchmark::DoNotOptimize(screen.At(600, 10));
  }
}
BENCHMARK(BM_OpenToFirstStrip)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainCopyOfTheData(benchmark::State& state) {
  Folder();
  for (auto _ : state) {
    std::vector<uint8_t> bytes;
    plat::ReadWholeFile("big.bin", bytes);
    plat::WriteWholeFile("copy.bin", bytes.data(), bytes.size());
  }
  plat::RemoveFile("copy.bin");
}
BENCHMARK(BM_PlainCopyOfTheData)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InsertAtZero(benchmark::State& state) {
  Folder();
  tavlina2::CIconListSet set;
  tavlina2::CWindow16 picture;
  picture.SetSize(kSide, kSide);
  picture.SelectAll();
  for (auto _ : state) {
    if (!set.GetList(0)->InsertFromWindow(0, picture)) state.SkipWithError("insert failed");
  }
  set.GetList(0)->Delete(0);
}
BENCHMARK(BM_InsertAtZero)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DeleteRangeOf50(benchmark::State& state) {
  Folder();
  tavlina2::CIconListSet set;
  tavlina2::CWindow16 picture;
  picture.SetSize(kSide, kSide);
  picture.SelectAll();
  for (int k = 0; k < 50; ++k) set.GetList(0)->InsertFromWindow(set.GetList(0)->Count(), picture);
  for (auto _ : state) {
    if (!set.GetList(0)->Delete(kPictures, 50)) state.SkipWithError("delete failed");
  }
}
BENCHMARK(BM_DeleteRangeOf50)->Iterations(1)->Unit(benchmark::kMillisecond);

// A drag of 200 mouse moves: each sets the selection's second corner and draws the view.
void BM_Drag(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  tavlina2::CWindow16 picture;
  picture.SetSize(side, side == 4096 ? 4096 : 480);
  picture.SetViewSize(640, 480);
  picture.ViewPixels();
  picture.SetSelectionStart(10, 10);
  for (auto _ : state) {
    for (int move = 0; move < 200; ++move) {
      picture.SetSelectionEnd(20 + move, 20 + move);
      benchmark::DoNotOptimize(picture.ViewPixels().data());
    }
  }
}
BENCHMARK(BM_Drag)->Arg(640)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
