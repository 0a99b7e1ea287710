// Fuzzes the TGA reader: any file gives either no image or a whole buffer of the size it reports.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/targa.h"
#include "fuzz/support/fuzz_files.h"
#include "platform/dialogs/msgbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string name = fuzzsupport::ScratchPath("fuzz.tga");
  fuzzsupport::PutFile(name, data, size);

  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  int result = LoadTarga(pixels, width, height, name.c_str());
  if (width < 0 || height < 0) {
    if (width != -1 || height != -1 || !pixels.empty() || result == 0) std::abort();
    return 0;
  }
  if (pixels.size() != size_t(width) * size_t(height) * 3) std::abort();
  if (pixels.size() / 3 > kMaxTargaPixels) std::abort();
  if (result == 0 && pixels.size() + 18 > size) std::abort();
  return 0;
}
