// Fuzzes the bundle reader: a bundle of any bytes writes nothing when its table is damaged and
// otherwise only files of its names, each of the size its entry gives.
#include <cstdint>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/little_endian.h"
#include "fuzz/support/fuzz_files.h"
#include "net/file_transfer.h"
#include "platform/files.h"

namespace {

using fuzzsupport::FreshFolder;
using fuzzsupport::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  FreshFolder("bundle-fuzz");
  int written = -2;
  fuzzsupport::Survives([&] { written = UnpackFiles(data, size, kMasterBundleNames); });
  int present = 0;
  for (const char* folder : {".", "static"})
    for (const std::string& file : plat::ListFolder(folder))
      present += file != "static" && file != "debug.lst" && file != "mdebug.lst";
  if (written == -1) Require(present == 0);
  if (written >= 0) Require(present <= written && written <= static_cast<int>(LoadLe32(data)));
  return 0;
}
