// Fuzzes the sound table reader: any "wav\sound.dat" leaves tables inside their sizes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "platform/dialogs/msgbox.h"
#include "sound/sound_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzsupport::TInput thisInput;
  std::string text(reinterpret_cast<const char*>(data), size);
  CSoundManager manager(8, 8);
  manager.SetAudioEnabled(0, 1);
  if (!manager.Init(reinterpret_cast<plat::Window>(1))) return 0;
  size_t at = 0;
  // The <= also parses the empty line after a final newline, or of an empty input. For "a\nb",
  // 'at' goes 0, 2, 4 and stops past the size of 3.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // A line is cut to 1023 characters, and through c_str() the parser sees it only up to its
    // first zero byte.
    manager.ParseSoundLine(text.substr(at, std::min<size_t>(end - at, 1023)).c_str());
    at = end + 1;
  }
  // Each stored sample number must be below the size of its sample list; negative numbers pass.
  for (int tile = 0; tile < 8; ++tile)
    for (int foot = 0; foot < 2; ++foot)
      if (manager.FootstepOf(tile, foot) >= int(manager.FootstepSamples().size())) std::abort();
  for (int picture = 0; picture < 8; ++picture)
    for (int action = 0; action < CSoundManager::kActions; ++action)
      if (manager.ObjectSoundOf(picture, action) >= int(manager.ObjectSamples().size()))
        std::abort();
  return 0;
}
