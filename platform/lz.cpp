// SZDD expansion through libmspack, onto a temporary file renamed over the destination.
#include "platform/lz.h"

#include <mspack.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace plat {

namespace {

// Chooses between a plain copy and libmspack by the file's first eight bytes. Packed data is
// extracted to a temporary file beside the destination, and only a result whose size on disk
// matches the header's length is renamed into place. The deleter frees the decompressor on
// whichever return is taken; the header is closed by hand before that, because closing it needs
// the decompressor.
struct DecompressorDeleter {
  void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};

long SizeOf(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// A file shorter than eight bytes counts as not packed, so it is copied as it stands.
bool IsSzdd(const std::string& path) {
  static const unsigned char kSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  unsigned char head[8];
  bool packed = std::fread(head, 1, 8, file) == 8 && std::equal(head, head + 8, kSignature);
  std::fclose(file);
  return packed;
}

}  // namespace

long ExpandPackedFile(std::string_view source, std::string_view destination) {
  const std::string from = MapPath(source);
  FILE* probe = std::fopen(from.c_str(), "rb");
  if (!probe) return -1;
  std::fclose(probe);

  if (!IsSzdd(from)) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(source, bytes)) return -1;
    return WriteWholeFile(destination, bytes.data(), bytes.size()) ? static_cast<long>(bytes.size()) : -3;
  }

  std::unique_ptr<msszdd_decompressor, DecompressorDeleter> lz(mspack_create_szdd_decompressor(nullptr));
  if (!lz) return -3;
  msszddd_header* header = lz->open(lz.get(), from.c_str());
  if (!header) return -2;
  // Read before close(), which frees the header.
  const long wanted = static_cast<long>(header->length);
  const std::string to = MapPath(destination);
  const std::string temp = to + ".expanding";
  int error = lz->extract(lz.get(), header, temp.c_str());
  lz->close(lz.get(), header);
  long written = SizeOf(temp);
  // The source is already open here, so an open error concerns the temporary file and gives -3; a
  // wrong size without an error gives -2.
  if (error != MSPACK_ERR_OK || written != wanted) {
    std::remove(temp.c_str());
    return error == MSPACK_ERR_OPEN || error == MSPACK_ERR_WRITE ? -3 : -2;
  }
  if (std::rename(temp.c_str(), to.c_str()) != 0) {
    std::remove(temp.c_str());
    return -3;
  }
  return written;
}

}  // namespace plat
