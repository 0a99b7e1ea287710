// BinChunk: removes a byte range from a file or inserts bytes into it, by copying the file.
#pragma once

#include <cstdio>

namespace plat {
class SafeFileWriter;
}

// Every edit writes the new contents to a temporary file beside the edited one and renames
// it over the file, so a failed edit (or a crash) leaves the file as it was. Files below the
// small-file limit are copied with one buffer holding the larger of head and tail; bigger
// ones in pieces of the buffer size.
class BinChunk {
 public:
  // The temporary file is made by the safe writer beside the edited file; the name is
  // accepted for callers that pass one.
  explicit BinChunk(const char* tempName = "chunk.tmp", int smallFileLimit = 0x400000,
                    int bufferSize = 0x10000);

  // Each edit works on the file 'name'. 'file' may be null or hold null; the file is then
  // opened "rb" for the copy. When it holds an open handle, that handle is read, and after
  // success it holds the rewritten file reopened "rb+" (position unspecified: seek before
  // use). On failure the file is unchanged and a given handle stays open. 1 or 0.

  // Removes 'length' bytes from 'start'; start and length must lie inside the file.
  int Cut(FILE** file, long start, long length, const char* name);
  // Inserts 'length' bytes at 'position' (0 to the file size); length <= 0 does nothing.
  int Insert(FILE** file, long position, long length, const void* bytes, const char* name);
  // Replaces 'length' bytes from 'start' with 'count' new bytes in one copy.
  int Replace(FILE** file, long start, long length, const void* bytes, long count, const char* name);

  // The copying step alone: writes the first 'size' bytes of 'source' to 'out' with
  // [start, start + length) replaced by the count new bytes. The caller commits.
  bool CopyEdited(FILE* source, long size, long start, long length, const void* bytes, long count,
                  plat::SafeFileWriter& out) const;

 private:
  bool CopyRange(FILE* source, long from, long length, long piece, plat::SafeFileWriter& out,
                 unsigned char* buffer) const;

  int smallFileLimit_;
  int bufferSize_;
};
