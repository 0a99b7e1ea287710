// Tests that run out of memory: the core suite's operator new refuses large blocks on request.
#pragma once

#include <cstddef>

namespace testsupport {

// While it lives, every allocation of `bytes` or more through operator new fails
// (std::bad_alloc, or null from the nothrow forms) before any memory is touched.
class RefuseLargeBlocks {
 public:
  explicit RefuseLargeBlocks(size_t bytes);
  ~RefuseLargeBlocks();
  RefuseLargeBlocks(const RefuseLargeBlocks&) = delete;
  RefuseLargeBlocks& operator=(const RefuseLargeBlocks&) = delete;
};

}  // namespace testsupport
