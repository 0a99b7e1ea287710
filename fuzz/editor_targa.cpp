// Fuzzes the picture-list editor's TGA reader: any bytes as a file; a picture that comes out
// holds its size's pixels, and written back it reads the same.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_files.h"
#include "tools/tavlina2/targa_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzzsupport::AnswerBoxesAndThrowOnEnd();
  static const std::string name = fuzzsupport::ScratchPath("fz.tga");
  static const std::string again = fuzzsupport::ScratchPath("again.tga");
  fuzzsupport::PutFile(name, bytes, size);
  std::unique_ptr<tavlina2::CWindow> window = tavlina2::ReadTarga(name);
  if (window) {
    fuzzsupport::Require(window->Width() >= 1 && window->Width() <= 4096 && window->Height() >= 1 &&
                             window->Height() <= 4096,
                         "size out of bounds");
    fuzzsupport::Require(window->Pixels().size() ==
                             static_cast<size_t>(window->Width()) * window->Height() * window->BytesPerPixel(),
                         "pixels not of the size");
    if (size < 65536 && tavlina2::WriteTarga(*window, again)) {
      std::unique_ptr<tavlina2::CWindow> read = tavlina2::ReadTarga(again);
      fuzzsupport::Require(read && read->Pixels() == window->Pixels(), "written picture reads otherwise");
    }
  }
  plat::ClearShownBoxes();
  return 0;
}
