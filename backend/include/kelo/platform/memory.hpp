#pragma once

namespace kelo::platform {

//! Prepares the allocator of a short-lived process that builds large documents (the command
//! line): allocations come from one heap that is grown in large steps and backed by huge pages
//! where the system allows it, and nothing is given back before exit. On virtual machines a
//! first touch of a 4 KiB page is expensive, and opening a large project touches thousands.
//! Call once, first thing in main. Does nothing where unsupported.
void PrepareHeapForBatchWork();

}  // namespace kelo::platform
