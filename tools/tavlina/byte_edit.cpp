// Byte-range editing on BinChunk with the first editor's limits and its reopen modes.
#include "tools/tavlina/byte_edit.h"

#include "core/bin_chunk.h"
#include "platform/files.h"

namespace tavlina {

int ReplaceBytes(FILE** file, long a, long n, const void* bytes, long count, const char* mode, const char* name) {
  BinChunk chunk("chunk.tmp", static_cast<int>(kInMemoryLimit), static_cast<int>(kBlockSize));
  if (!chunk.Replace(file, a, n, bytes, count, name)) return 0;
  if (file && *file && mode) {
    // The handle is closed before name is opened again in mode. If that opening fails, *file is
    // left null and the result is 0, although the edit itself has already been made.
    std::fclose(*file);
    *file = plat::OpenFile(name, mode);
    if (!*file) return 0;
  }
  return 1;
}

int InsertBytes(FILE** file, long a, long n, const void* bytes, const char* mode, const char* name) {
  // Nothing to insert counts as success: no copy is made and the handle is not reopened.
  if (n <= 0) return 1;
  return ReplaceBytes(file, a, 0, bytes, n, mode, name);
}

int CutBytes(FILE** file, long a, long n, const char* mode, const char* name) {
  return ReplaceBytes(file, a, n, nullptr, 0, mode, name);
}

}  // namespace tavlina
