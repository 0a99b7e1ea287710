// A plain TCP connection between two sockets of this machine, with blocking sends and
// receives and nothing of the network layer: what measurements of the layer compare with.
#pragma once

#include <cstddef>

namespace plat {

class RawStreamPair {
 public:
  // Connects end 0 to end 1 over 127.0.0.1; Ok() is false when that fails.
  RawStreamPair();
  ~RawStreamPair();
  RawStreamPair(const RawStreamPair&) = delete;
  RawStreamPair& operator=(const RawStreamPair&) = delete;

  bool Ok() const { return ends_[0] >= 0 && ends_[1] >= 0; }
  // Writes all the bytes from the end (0 or 1).
  bool Send(int end, const void* data, size_t size);
  // Reads exactly that many bytes at the end.
  bool Receive(int end, void* data, size_t size);

 private:
  int ends_[2] = {-1, -1};
};

}  // namespace plat
