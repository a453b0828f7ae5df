// The global allocation functions replaced by counting ones. They live in a file of their own so
// that no caller sees their bodies: inlined next to a new-expression, a free() of what operator
// new returned reads to the compiler as a mismatched pair.
#include "alloc/counting_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// The one counter that the replaced operators can reach; it only ever grows.
std::atomic<std::size_t> allocations{0};
}  // namespace

std::size_t dmcal::test::allocationCount() {
  return allocations.load();
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  if (void* block = std::aligned_alloc(align, (size + align - 1) / align * align)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  std::free(block);
}
