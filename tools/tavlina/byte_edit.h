// The first editor's byte-range editing of its data, icon and animation files.
#pragma once

#include <cstdio>

namespace tavlina {

// Files below this size are copied with one buffer; bigger ones in pieces of kBlockSize.
constexpr long kInMemoryLimit = 4194304;
constexpr long kBlockSize = 16384;

// Each edit copies the file to a temporary file beside it and renames that over it, so a
// failure leaves the file as it was (and no temporary file behind). 'file' may be null or
// hold null (the named file is then opened for the copy); a handle given comes back reopened
// in 'mode' after success, and stays open where it stood after a failure. 1 or 0.

// The file becomes [0, a) + the n bytes + [a, size); inserting into an empty file works.
int InsertBytes(FILE** file, long a, long n, const void* bytes, const char* mode, const char* name);
// The file becomes [0, a) + [a + n, size); cutting everything leaves it empty.
int CutBytes(FILE** file, long a, long n, const char* mode, const char* name);
// [a, a + n) replaced by 'count' bytes in one copy.
int ReplaceBytes(FILE** file, long a, long n, const void* bytes, long count, const char* mode, const char* name);

}  // namespace tavlina
