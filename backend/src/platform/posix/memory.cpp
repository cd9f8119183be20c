#include "kelo/platform/memory.hpp"

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace kelo::platform {

void PrepareHeapForBatchWork() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kStep = std::size_t{64} << 20;
  constexpr std::size_t kLargestFromHeap = std::size_t{32} << 20;  // glibc's upper limit
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  // Large blocks stay in the heap instead of fresh mappings of their own, the heap grows by
  // 64 MiB at a time and is never trimmed.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestFromHeap));
  mallopt(M_TOP_PAD, static_cast<int>(kStep));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kStep));
  void* start = sbrk(0);
  // One allocation larger than what the heap has left makes it grow by a whole step now.
  // (Written to, so that the compiler cannot drop the pair.)
  auto* probe = static_cast<volatile char*>(std::malloc(1 << 20));
  if (probe) probe[0] = 0;
  void* end = sbrk(0);
  std::free(const_cast<char*>(probe));
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(end) & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace kelo::platform
