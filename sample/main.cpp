// rynsample: writes the project's own sample world into a working folder, or the artists'
// folder of the picture-list tools.
// Usage: rynsample <output folder> [--555] | rynsample --art <output folder>
#include <cstdio>
#include <cstring>
#include <exception>

#include "sample/sample_art.h"
#include "sample/sample_world.h"

int main(int argc, char** argv) {
  sample::TSampleOptions options;
  int folders = 0;
  bool art = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--art") == 0) {
      art = true;
    } else if (std::strcmp(argv[i], "--555") == 0) {
      options.format = plat::PixelFormat::Rgb555;
    } else if (argv[i][0] != '-') {
      options.folder = argv[i];
      ++folders;
    } else {
      folders = 0;
      break;
    }
  }
  if (folders != 1) {
    std::fprintf(stderr, "Usage: rynsample <output folder> [--555] | rynsample --art <output folder>\n");
    return 2;
  }
  sample::CSampleOutput output;
  if (art) {
    sample::GenerateSampleArt(output);
  } else {
    sample::GenerateSampleWorld(output, options);
  }
  int written = 0;
  if (!output.WriteChanged(options.folder, &written)) {
    std::fprintf(stderr, "rynsample: cannot write into %s\n", options.folder.c_str());
    return 1;
  }
  std::printf("rynsample: %d of %d files written to %s (%s)\n", written,
              static_cast<int>(output.Files().size()), options.folder.c_str(),
              art ? "artists' folder" : options.format == plat::PixelFormat::Rgb555 ? "RGB555" : "RGB565");
  return 0;
}
