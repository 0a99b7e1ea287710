// The plain TCP connection of measurements.
#include "platform/net/raw_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

// Builds a connected pair through a temporary listener on loopback, then moves whole buffers over
// it with blocking loops. The port is left 0 so the system picks one, and getsockname reads it
// back. One thread can do both ends because the backlog completes the connect before accept4 runs.
// A failed step leaves at least one end negative, which Ok() reports.
RawStreamPair::RawStreamPair() {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof at;
  if (bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      listen(listener, 1) == 0 &&
      getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length) == 0) {
    ends_[0] = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ends_[0] >= 0 && connect(ends_[0], reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
      ends_[1] = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    int on = 1;
    for (int fd : ends_)
      if (fd >= 0) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  close(listener);
}

RawStreamPair::~RawStreamPair() {
  for (int fd : ends_)
    if (fd >= 0) close(fd);
}

bool RawStreamPair::Send(int end, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a closed connection
    // into an error return instead of SIGPIPE.
    ssize_t n = send(ends_[end], p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool RawStreamPair::Receive(int end, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = recv(ends_[end], p, size, 0);
    // 0 means the other end closed before all the bytes came.
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace plat
