// The core suite's replacement of operator new and delete: plain C library blocks, with
// large ones refused while a RefuseLargeBlocks lives.
#include "tests/core/allocation_limit.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Blocks of at least this many bytes are refused (SIZE_MAX: none).
std::atomic<size_t> gRefuseFrom{SIZE_MAX};

void* Allocate(size_t size) {
  if (size >= gRefuseFrom.load()) return nullptr;
  return std::malloc(size ? size : 1);
}

}  // namespace

namespace testsupport {

RefuseLargeBlocks::RefuseLargeBlocks(size_t bytes) { gRefuseFrom = bytes; }
RefuseLargeBlocks::~RefuseLargeBlocks() { gRefuseFrom = SIZE_MAX; }

}  // namespace testsupport

// The replacements pair operator new with free, as the C library blocks they are.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
