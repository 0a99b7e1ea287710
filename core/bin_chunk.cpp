// BinChunk: byte-range cut, insert and replace through a temporary file and a rename.
#include "core/bin_chunk.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"

// Edits a file by streaming it into a safe writer: the head before the edit, the new bytes, then
// the tail after it. Cut and Insert are both forms of Replace, which checks the range, opens the
// file if no handle was given, has CopyEdited build the new contents and then commits them. The
// source handle is closed after a commit, as it belongs to the old contents.
BinChunk::BinChunk(const char*, int smallFileLimit, int bufferSize)
    : smallFileLimit_(smallFileLimit), bufferSize_(bufferSize > 0 ? bufferSize : 0x10000) {}

int BinChunk::Cut(FILE** file, long start, long length, const char* name) {
  return Replace(file, start, length, nullptr, 0, name);
}

int BinChunk::Insert(FILE** file, long position, long length, const void* bytes, const char* name) {
  if (length <= 0) return 1;
  return Replace(file, position, 0, bytes, length, name);
}

int BinChunk::Replace(FILE** file, long start, long length, const void* bytes, long count,
                      const char* name) {
  if (!name || start < 0 || length < 0 || count < 0 || (count > 0 && !bytes)) return 0;
  FILE* given = file ? *file : nullptr;
  FILE* source = given ? given : plat::OpenFile(name, "rb");
  if (!source) return 0;
  long here = given ? std::ftell(given) : 0;
  long size = plat::FileSize(source);
  // Subtracting keeps start + length from overflowing: in a file of 100 bytes with start 90,
  // length 10 passes and 11 fails.
  bool ok = size >= 0 && start <= size && length <= size - start;
  if (ok && length == 0 && count == 0) {
    if (!given) std::fclose(source);
    return 1;
  }
  if (ok) {
    plat::SafeFileWriter out(name);
    ok = CopyEdited(source, size, start, length, bytes, count, out) && out.Commit();
  }
  if (!ok) {
    // Copying moved the caller's handle, so it goes back to where it stood on entry.
    if (given) std::fseek(given, here, SEEK_SET);
    else std::fclose(source);
    return 0;
  }
  std::fclose(source);
  if (file) {
    *file = plat::OpenFile(name, "rb+");
    if (!*file) return 0;
  }
  return 1;
}

bool BinChunk::CopyEdited(FILE* source, long size, long start, long length, const void* bytes,
                          long count, plat::SafeFileWriter& out) const {
  if (!source || !out.File() || start < 0 || length < 0 || start > size || length > size - start) {
    return false;
  }
  long tail = size - start - length;
  long piece = size < smallFileLimit_ ? std::max(start, tail) : bufferSize_;
  // Cutting a whole small file leaves head and tail at 0, and the buffer still needs one byte.
  piece = std::max(piece, 1L);
  // Caps the buffer for big files that keep little: with a piece of 65536 and a longest part of 10
  // bytes, 11 are allocated.
  std::vector<unsigned char> buffer(static_cast<size_t>(std::min(piece, std::max(start, tail) + 1)));
  piece = static_cast<long>(buffer.size());
  return CopyRange(source, 0, start, piece, out, buffer.data()) &&
         (count <= 0 || out.Write(bytes, static_cast<size_t>(count))) &&
         CopyRange(source, start + length, tail, piece, out, buffer.data());
}

bool BinChunk::CopyRange(FILE* source, long from, long length, long piece, plat::SafeFileWriter& out,
                         unsigned char* buffer) const {
  if (length <= 0) return true;
  if (std::fseek(source, from, SEEK_SET) != 0) return false;
  // A length of 150000 with pieces of 65536 copies 65536, 65536 and 18928 bytes. A short read
  // fails the whole edit.
  while (length > 0) {
    size_t chunk = static_cast<size_t>(std::min(length, piece));
    if (std::fread(buffer, 1, chunk, source) != chunk || !out.Write(buffer, chunk)) return false;
    length -= static_cast<long>(chunk);
  }
  return true;
}
