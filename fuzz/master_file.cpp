// Fuzzes the picture-list tools' master-file reader: any bytes as "tavlina.ini" and
// "tavlina.ani"; every word kept is shorter than the limit and every list whole.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "tools/lists/master_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const fuzzsupport::TInput thisInput;
  static const std::string name = fuzzsupport::ScratchPath("master.ini");
  fuzzsupport::PutFile(name, bytes, size);
  lists::TPictureMaster pictures = lists::ReadPictureMaster(name.c_str());
  lists::TAnimationMaster animations = lists::ReadAnimationMaster(name.c_str());
  fuzzsupport::Require(pictures.opened && animations.opened);
  fuzzsupport::Require(pictures.lists.size() * 5 <= size / 2 + 5, "more lists than words");
  fuzzsupport::Require(animations.lists.size() >= pictures.lists.size(), "groups of three fewer than of five");
  for (const auto& l : pictures.lists) {
    for (const std::string* word : {&l.name, &l.data, &l.index, &l.icon, &l.cube}) {
      fuzzsupport::Require(!word->empty() && word->size() < lists::kMasterWordTooLong, "word length");
      fuzzsupport::Require(word->find_first_of(" \t\r\n") == std::string::npos, "blank in a word");
    }
  }
  return 0;
}
