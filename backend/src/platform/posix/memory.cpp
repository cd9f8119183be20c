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
  // 64 MiB at a time and is never trimmed, and worker threads share it rather than each
  // touching a fresh arena of its own.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestFromHeap));
  mallopt(M_TOP_PAD, static_cast<int>(kStep));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kStep));
  mallopt(M_ARENA_MAX, 1);
  // One allocation larger than what the heap has left makes it grow by a whole step now.
  // (Written to, so that the compiler cannot drop the pair.)
  constexpr std::size_t kProbe = std::size_t{1} << 20;
  auto* probe = static_cast<volatile char*>(std::malloc(kProbe));
  if (!probe) return;
  probe[0] = 0;
  const auto start = reinterpret_cast<std::uintptr_t>(probe);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::free(const_cast<char*>(probe));
  // Only whole aligned 2 MiB blocks that nothing has touched yet can become huge pages; the
  // allocator has already written its bookkeeping just past the probe.
  constexpr std::uintptr_t kHeaderRoom = 64;
  const std::uintptr_t first = (start + kProbe + kHeaderRoom + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = end & ~(kHuge - 1);
  if (last <= first) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  // The heap's free space begins where the probe was, short of the first such block: that
  // stretch is taken by a block that is never used (nor touched), so that what the process
  // allocates next lands in huge pages. (Kept in a volatile, so that the compiler keeps the
  // allocation.)
  [[maybe_unused]] static void* volatile skipped = nullptr;
  skipped = std::malloc(first - start - kHeaderRoom);
#endif
}

}  // namespace kelo::platform
