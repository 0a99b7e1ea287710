// The console builder over a 500-entry script of 640 x 480 grabs, ten entries a grab, against
// reading the grabs' bytes once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/targa.h"
#include "platform/files.h"
#include "tools/tavlinabuild/builder.h"

namespace {

// Times whole builds from a script against plain reads of the same grabs. The folder with its
// grabs and script is made once per process, while the list files are emptied before every build,
// so each build meets the same starting state. Both benchmarks count script entries as items,
// which makes their rates comparable.
constexpr int kGrabs = 50;
constexpr int kEntriesPerGrab = 10;

std::string Grab(int g) { return "grab" + std::to_string(g) + ".tga"; }

// The folder: one picture list and one animation list (empty), the grabs, the script; made
// once, and the working folder while the benchmarks run.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "ryn-bench-tavlinabuild").string();
    plat::MakeFolder(f + "/grabs");
    plat::SetCurrentFolder(f);
    std::string ini = "pictures p.bin p.idx p.ico p.cub\n", ani = "animations a.bin a.idx\n";
    plat::WriteWholeFile("tavlina.ini", ini.data(), ini.size());
    plat::WriteWholeFile("tavlina.ani", ani.data(), ani.size());
    std::vector<uint8_t> bgr(640 * 480 * 3);
    std::string script = "0 0 639 479\n" + std::to_string(kGrabs * kEntriesPerGrab) + "\n";
    for (int g = 0; g < kGrabs; ++g) {
      // The grab number shifts every byte, so the grabs differ: byte 100 of grab 3 is 703 mod 256
      // = 191.
      for (size_t k = 0; k < bgr.size(); ++k) bgr[k] = static_cast<uint8_t>(k * 7 + g);
      std::vector<uint8_t> tga = EncodeTarga(bgr.data(), 640, 480);
      plat::WriteWholeFile("grabs/" + Grab(g), tga.data(), tga.size());
      for (int e = 0; e < kEntriesPerGrab; ++e) {
        // Entries step 64 pixels to the right; the tenth starts at 576 and ends at 640, just
        // filling the grab's width.
        script += std::to_string(64 * e) + " 0 64 96 " + (e == 0 ? "* " : "- ") + "- - " + Grab(g) + "\n";
      }
    }
    script += "32 90\n40 32 32\n";
    plat::WriteWholeFile("grabs/targabox.asc", script.data(), script.size());
    return f;
  }();
  plat::SetCurrentFolder(folder);
  return folder;
}

// Relative names, so the folder must be current first. They are the same six files that the two
// list descriptions name.
void EmptyLists() {
  for (const char* name : {"p.bin", "p.idx", "p.ico", "p.cub", "a.bin", "a.idx"}) plat::WriteWholeFile(name, "", 0);
}

void BM_BuildFromScript(benchmark::State& state) {
  Folder();
  std::string answers = "grabs\nn\nn\n";
  for (auto _ : state) {
    state.PauseTiming();
    EmptyLists();
    // Reopened for each build so that the answers are read from the start; the stream reads the
    // string's own storage, which has to outlive it.
    FILE* in = fmemopen(answers.data(), answers.size(), "r");
    FILE* sink = std::fopen("/dev/null", "w");
    state.ResumeTiming();
    if (tavlinabuild::BuildFromScript({in, sink, sink}) != 0) state.SkipWithError("build failed");
    state.PauseTiming();
    // The sink was passed twice but is one stream, so it is closed once.
    std::fclose(in);
    std::fclose(sink);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kGrabs * kEntriesPerGrab);
}
BENCHMARK(BM_BuildFromScript)->Unit(benchmark::kMillisecond);

// The reference: every grab's bytes read once.
void BM_ReadGrabsOnce(benchmark::State& state) {
  Folder();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    for (int g = 0; g < kGrabs; ++g) {
      plat::ReadWholeFile("grabs/" + Grab(g), bytes);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
  // Only 50 files are read, yet 500 items are counted, to match the build's entries.
  state.SetItemsProcessed(state.iterations() * kGrabs * kEntriesPerGrab);
}
BENCHMARK(BM_ReadGrabsOnce)->Unit(benchmark::kMillisecond);

}  // namespace
