// SZDD packing: greedy LZSS with hash chains over three-byte prefixes.
#include "sample/szdd_writer.h"

#include <algorithm>

#include "core/little_endian.h"

namespace sample {

namespace {

// Builds the whole packed file in memory in one pass over the input. At each position PackSzdd
// walks the chain of earlier positions with the same hash, newest first, and writes either the
// longest match found or one literal byte. The head and previous arrays hold these chains, and
// each position joins them only after its own search, so it never finds itself.
constexpr int kWindow = 4096;
constexpr int kStart = kWindow - 16;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 18;
// Matches reach back no further than this, so the window byte a match reads is never one that
// the match itself has overwritten.
constexpr int kMaxDistance = kWindow - kMaxMatch;
constexpr int kChainDepth = 64;
constexpr int kHashSize = 1 << 14;

int Hash(const uint8_t* p) { return ((p[0] << 6) ^ (p[1] << 3) ^ p[2]) & (kHashSize - 1); }

}  // namespace

std::vector<uint8_t> PackSzdd(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0, 0, 0, 0, 0};
  StoreLe32(&out[10], static_cast<uint32_t>(bytes.size()));

  const int size = static_cast<int>(bytes.size());
  std::vector<int> head(kHashSize, -1);
  std::vector<int> previous(size, -1);
  // An index and not a pointer, because later push_back calls may move the buffer. Starting items
  // at 8 makes the first item open a flag byte, so empty input gives the bare header.
  size_t flagAt = 0;
  int items = 8;
  auto insert = [&](int at) {
    // The hash reads three bytes, so the last two positions are never entered.
    if (at + kMinMatch > size) return;
    int h = Hash(&bytes[at]);
    previous[at] = head[h];
    head[h] = at;
  };

  for (int at = 0; at < size;) {
    if (items == 8) {
      flagAt = out.size();
      out.push_back(0);
      items = 0;
    }
    int bestLength = 0, bestFrom = 0;
    if (at + kMinMatch <= size) {
      const int limit = std::min(kMaxMatch, size - at);
      int depth = 0;
      for (int from = head[Hash(&bytes[at])]; from >= 0 && at - from <= kMaxDistance && depth < kChainDepth;
           from = previous[from], ++depth) {
        int length = 0;
        while (length < limit && bytes[from + length] == bytes[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestFrom = from;
          if (length == limit) break;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      // The window starts writing at 4080, so input offset 20 lies at 4100 & 4095 = 4.
      const int position = (bestFrom + kStart) & (kWindow - 1);
      out.push_back(static_cast<uint8_t>(position & 0xFF));
      out.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (bestLength - kMinMatch)));
      for (int i = 0; i < bestLength; ++i) insert(at + i);
      at += bestLength;
    } else {
      out[flagAt] |= static_cast<uint8_t>(1 << items);
      out.push_back(bytes[at]);
      insert(at);
      ++at;
    }
    ++items;
  }
  return out;
}

}  // namespace sample
