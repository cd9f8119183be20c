// Encrypting and decrypting a 50 MB resource on disk (read, container written through a
// temporary file and brought to the disk, read back and checked, plain file removed; and the
// way back) beside copying the same file with `cp`. The goal is at most twice the copy's time.
// Also the in-memory codec alone, for the share of the CPU work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "kelo/codegen/kel_container.hpp"
#include "kelo/resources/resource_crypt.hpp"

namespace {

namespace fs = std::filesystem;
// 50 MiB: 50 × 2^20 = 52,428,800 bytes.
constexpr size_t kSize = 50u << 20;

// Pseudo-random bytes from a fixed seed, built once on first use, so every run works on the same
// content. 50 MiB is a multiple of 8, so the 8-byte loop fills every byte.
const std::string& Payload() {
  static const std::string data = [] {
    std::string s(kSize, '\0');
    std::mt19937_64 gen(42);
    for (size_t i = 0; i + 8 <= s.size(); i += 8) {
      const uint64_t v = gen();
      std::memcpy(s.data() + i, &v, 8);
    }
    return s;
  }();
  return data;
}

// A temporary folder for this process with a Resources subfolder, created on first use; an atexit
// handler removes it, rebuilding the path from the pid.
fs::path Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kelo-kel-bench-" + std::to_string(::getpid()));
    fs::create_directories(d / "Resources");
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("kelo-kel-bench-" + std::to_string(::getpid()))); });
    return d;
  }();
  return dir;
}

// Writes the payload as the plain resource that the cp and encrypt benches start from.
void WritePlain() {
  std::ofstream(Folder() / "Resources/big.bin", std::ios::binary) << Payload();
}

// Baseline: each iteration starts an external cp, so process start-up is part of the measured
// time.
void BM_CopyWithCp(benchmark::State& state) {
  WritePlain();
  const std::string command = "cp '" + (Folder() / "Resources/big.bin").string() + "' '" +
                              (Folder() / "Resources/copy.bin").string() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
  fs::remove(Folder() / "Resources/copy.bin");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// The same copy followed by a sync, for comparison with the encrypt path, which also brings its
// output to disk.
void BM_CopyWithCpAndSync(benchmark::State& state) {
  WritePlain();
  const std::string command = "cp '" + (Folder() / "Resources/big.bin").string() + "' '" +
                              (Folder() / "Resources/copy.bin").string() + "' && sync '" +
                              (Folder() / "Resources/copy.bin").string() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
  fs::remove(Folder() / "Resources/copy.bin");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// Removing the old container and rewriting the plain file happen with timing paused, so only
// EncryptFiles is measured; report.done must be 1 for the single file.
void BM_EncryptFile(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(Folder() / "Resources/big.bin.kel");
    WritePlain();
    state.ResumeTiming();
    auto report = kelo::resources::EncryptFiles(Folder(), {"Resources/big.bin"});
    if (report.done != 1) state.SkipWithError("encrypt failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// Each iteration starts with the plain file removed and a fresh container from PackKel, so
// DecryptFiles always begins from the encrypted state.
void BM_DecryptFile(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(Folder() / "Resources/big.bin");
    {
      std::ofstream(Folder() / "Resources/big.bin.kel", std::ios::binary)
          << kelo::codegen::PackKel("Resources/big.bin", Payload());
    }
    state.ResumeTiming();
    auto report = kelo::resources::DecryptFiles(Folder(), {"Resources/big.bin"});
    if (report.done != 1) state.SkipWithError("decrypt failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// The pack and read benches skip the disk and measure the codec's CPU share of the file benches.
void BM_PackInMemory(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kelo::codegen::PackKel("Resources/big.bin", Payload()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_ReadInMemory(benchmark::State& state) {
  const std::string packed = kelo::codegen::PackKel("Resources/big.bin", Payload());
  for (auto _ : state) benchmark::DoNotOptimize(kelo::codegen::ReadKel(packed));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// Real time is used because the cp benches spend their time in child processes and on disk, which
// this process's CPU time would not count.
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyWithCpAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncryptFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecryptFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PackInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
