// The tools' drawing and file dialog on the headless backend: a rubber-band drag (each mouse
// move redraws a 640 x 480 565 view with its outline and shows it) against converting the same
// pixels to 32 bits as often (the reference), and the file dialog opening a folder of 10,000
// files against listing that folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/pixel_map.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/messages.h"
#include "platform/pixels.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

using namespace plat;

constexpr int kMoves = 1000;
constexpr int kFiles = 10000;

PixelMap16& View() {
  static PixelMap16* view = [] {
    auto* map = new PixelMap16(640, 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) map->Row(y)[x] = static_cast<uint16_t>(x * 97 + y * 31);
    return map;
  }();
  return *view;
}

Point gCorner{100, 100};

// The editor's picture window: a move redraws the view and the selection outline.
LResult ViewProc(Window w, uint32_t message, WParam wParam, LParam lParam) {
  if (message != kMsgMouseMove) return DefaultWindowProc(w, message, wParam, lParam);
  DrawContext dc(w);
  dc.Blit(0, 0, 640, 480, View(), 0, 0);
  dc.SetClip({0, 0, 640, 480});
  dc.SetPen(0x00FF00);
  dc.Frame({gCorner.x, gCorner.y, LowWord(lParam) + 1, HighWord(lParam) + 1});
  return 0;
}

double Seconds(uint64_t from) { return static_cast<double>(PerfCounter() - from) / PerfFrequency(); }

// The reference: the same pixels converted to 32 bits, once a move.
double ConvertSeconds() {
  static std::vector<uint32_t> target(640 * 480);
  uint64_t start = PerfCounter();
  for (int i = 0; i < kMoves; ++i) {
    ConvertTo32(View().Bits(), View().Pitch() * 2, PixelFormat::Rgb565, target.data(), 640, 640, 480);
    benchmark::DoNotOptimize(target.data());
  }
  return Seconds(start);
}

void BM_RubberBandDrag(benchmark::State& state) {
  SetBackend(Backend::Headless);
  headless::Reset();
  RegisterWindowClass({"View", ViewProc, 0, Background::None, ""});
  Window w = CreateWindow("View", "View", kStyleOverlapped, 0, 0, 640, 480);
  ShowWindow(w, ShowMode::Normal);
  double drag = 0, passes = 0, presents = 0;
  for (auto _ : state) {
    uint64_t frames = headless::FrameCount(w);
    uint64_t start = PerfCounter();
    for (int i = 0; i < kMoves; ++i) {
      headless::MouseMove(w, {200 + i % 400, 150 + i % 300});
      Message m;
      while (PeekMessage(&m)) DispatchMessage(m);
      passes += 1;
    }
    drag += Seconds(start);
    presents += static_cast<double>(headless::FrameCount(w) - frames);
  }
  state.counters["presents_per_pass"] = presents / passes;
  state.counters["x_convert"] = drag / state.iterations() / ConvertSeconds();
  headless::Reset();
}
BENCHMARK(BM_RubberBandDrag)->Unit(benchmark::kMillisecond);

void BM_ConvertReference(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ConvertSeconds());
}
BENCHMARK(BM_ConvertReference)->Unit(benchmark::kMillisecond);

// A folder of 10,000 targa files, made once.
const std::string& BigFolder() {
  static std::string* folder = [] {
    auto* path = new std::string((std::filesystem::temp_directory_path() / "ryn-bench-files").string());
    MakeFolder(*path);
    if (ListFolder(*path).size() != static_cast<size_t>(kFiles))
      for (int i = 0; i < kFiles; ++i) {
        std::string name = *path + "/picture" + std::to_string(i) + ".tga";
        if (FILE* f = OpenFile(name, "wb")) std::fclose(f);
      }
    return path;
  }();
  return *folder;
}

double ListSeconds() {
  uint64_t start = PerfCounter();
  benchmark::DoNotOptimize(ListFolder(BigFolder()).size());
  return Seconds(start);
}

// The dialog opens on the folder, lists it and (answered by the layer) closes.
void BM_FileDialogOpen(benchmark::State& state) {
  SetBackend(Backend::Headless);
  headless::Reset();
  FileDialogOptions o;
  o.title = "Load Targa";
  o.filters = {{"Targa Files", "*.tga"}};
  o.folder = BigFolder();
  double open = 0;
  for (auto _ : state) {
    uint64_t start = PerfCounter();
    benchmark::DoNotOptimize(ChooseFile(nullptr, o));
    open += Seconds(start);
  }
  state.counters["x_list_folder"] = open / state.iterations() / ListSeconds();
  headless::Reset();
}
BENCHMARK(BM_FileDialogOpen)->Unit(benchmark::kMillisecond);

void BM_ListFolderReference(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ListFolder(BigFolder()).size());
}
BENCHMARK(BM_ListFolderReference)->Unit(benchmark::kMillisecond);

}  // namespace
