// Fuzzes the check on file names from outside: a name it lets through never maps outside the folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_files.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  std::string_view name(reinterpret_cast<const char*>(data), size);
  if (!plat::IsConfinedName(name)) return 0;
  std::string mapped = plat::MapPath(name);
  if (mapped.empty() || mapped[0] == '/') std::abort();
  size_t start = 0;
  while (start <= mapped.size()) {
    size_t end = mapped.find('/', start);
    if (end == std::string::npos) end = mapped.size();
    if (mapped.compare(start, end - start, "..") == 0 && end - start == 2) std::abort();
    start = end + 1;
  }
  return 0;
}
