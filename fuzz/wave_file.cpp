// Fuzzes the wave reader: any file opens or fails with a kept code; an open one reads no more than
// its data.
#include "sound/wave_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_files.h"

// Wave names are confined to the working folder: the scratch folder is made current.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::AnswerBoxesInScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string name = fuzzsupport::ScratchPath("fuzz.wav");
  fuzzsupport::PutFile(name, data, size);
  for (int loop = 0; loop < 2; ++loop) {
    WaveFile file;
    if (!file.Open("fuzz.wav", loop)) {
      if (file.Error() == 0) std::abort();
      continue;
    }
    if (file.DataSize() > size || file.DataSize() % file.Format().blockAlign != 0) std::abort();
    std::vector<uint8_t> out(4096);
    uint32_t got = file.Read(out.data(), uint32_t(out.size()));
    if (!loop && got > file.DataSize()) std::abort();
    if (loop && file.DataSize() > 0 && got != out.size()) std::abort();
  }
  return 0;
}
