#include "kelo/resources/kel_stream.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kelo/codegen/kel_container.hpp"
#include "kelo/common/crc32.hpp"
#include "kelo/platform/files.hpp"

namespace kelo::resources {
namespace fs = std::filesystem;
namespace {

constexpr size_t kPiece = 1 << 20;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const fs::path& path, const char* mode) { return File(std::fopen(path.c_str(), mode)); }

std::string Le32(uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

uint32_t GetLe32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

std::string Header(std::string_view name, uint64_t size) {
  return std::string(codegen::kKelMagic) + Le32(codegen::kKelVersion) + Le32(static_cast<uint32_t>(name.size())) +
         std::string(name) + Le32(static_cast<uint32_t>(size));
}

fs::path TempBeside(const fs::path& target) {
  std::random_device rd;
  return target.parent_path() / ("." + target.filename().string() + ".part-" + std::to_string(rd()));
}

// Starts writing to the disk what has been written so far, without waiting for it: the final
// flush then finds most of the file already there, and the disk works while the CPU packs.
void StartWriteback(std::FILE* out, uint64_t& started) {
#ifdef __linux__
  if (std::fflush(out) != 0) return;
  const off_t end = ::ftello(out);
  if (end > static_cast<off_t>(started)) {
    ::sync_file_range(fileno(out), static_cast<off_t>(started), end - static_cast<off_t>(started),
                      SYNC_FILE_RANGE_WRITE);
    started = static_cast<uint64_t>(end);
  }
#else
  (void)out;
  (void)started;
#endif
}

// Writes what `fill` produces to a temporary file, lets `check` read it back (while the disk is
// still taking it), brings it to the disk and renames it to `target`. Nothing is left behind on
// failure.
template <typename Fill, typename Check>
Result<void> WriteThroughTemp(const fs::path& target, Fill&& fill, Check&& check) {
  const fs::path temp = TempBeside(target);
  File out = Open(temp, "wbx");
  if (!out) return Error(platform::SystemMessage(errno));
  Result<void> done = fill(out.get());
  bool ok = done.ok() && std::fflush(out.get()) == 0;
  int error = errno;
  if (ok) {
    uint64_t started = 0;
    StartWriteback(out.get(), started);
    done = check(temp);
    ok = done.ok() && ::fsync(fileno(out.get())) == 0;
    error = errno;
  }
  out.reset();
  std::error_code ec;
  if (!ok) {
    fs::remove(temp, ec);
    return done.ok() ? Error(platform::SystemMessage(error)) : done;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return Error(ec.message());
  }
  return Ok();
}

std::string Normal(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    if (ch == '\\') ch = '/';
  }
  return out;
}

}  // namespace

Result<uint32_t> StreamPack(const fs::path& plain, const fs::path& target, std::string_view name_in) {
  const std::string name = Normal(name_in);
  File in = Open(plain, "rb");
  if (!in) return Error(platform::SystemMessage(errno));
  std::error_code ec;
  const uint64_t size = fs::file_size(plain, ec);
  if (ec) return Error(ec.message());
  if (size > 0xFFFFFFFFull) return Error("文件太大（超过 4 GB）");
  uint32_t crc = 0;
  auto fill = [&](std::FILE* out) -> Result<void> {
    const std::string header = Header(name, size);
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size()) return Error(platform::SystemMessage(errno));
    std::vector<char> piece(kPiece);
    uint64_t done = 0;
    uint64_t started = 0;
    for (;;) {
      const size_t n = std::fread(piece.data(), 1, piece.size(), in.get());
      if (n == 0) break;
      crc = Crc32(std::string_view(piece.data(), n), crc);
      codegen::KelXor(piece.data(), n, static_cast<size_t>(done % 16));
      if (std::fwrite(piece.data(), 1, n, out) != n) return Error(platform::SystemMessage(errno));
      done += n;
      StartWriteback(out, started);
    }
    if (std::ferror(in.get()) || done != size) return Error("读文件时大小变了");
    const std::string tail = Le32(0) + Le32(crc);
    if (std::fwrite(tail.data(), 1, tail.size(), out) != tail.size()) return Error(platform::SystemMessage(errno));
    return Ok();
  };
  // The container must decrypt back to the plain bytes before it takes its place.
  auto check = [&](const fs::path& written) -> Result<void> {
    if (!StreamHolds(written, plain, name, crc)) return Error("写入的加密文件校验不通过");
    return Ok();
  };
  auto written = WriteThroughTemp(target, fill, check);
  if (!written) return Error(written.error());
  return crc;
}

bool StreamHolds(const fs::path& container, const fs::path& plain, std::string_view name_in, uint32_t plain_crc) {
  const std::string name = Normal(name_in);
  File kel = Open(container, "rb");
  File in = Open(plain, "rb");
  std::error_code ec;
  const uint64_t size = fs::file_size(plain, ec);
  if (!kel || !in || ec || fs::file_size(container, ec) != codegen::kKelHeaderBytes + name.size() + size) return false;
  const std::string header = Header(name, size);
  std::string got(header.size(), '\0');
  if (std::fread(got.data(), 1, got.size(), kel.get()) != got.size() || got != header) return false;
  // The payload decrypts to exactly the plain bytes, so the stored checksum must be the one
  // taken of those bytes while packing: no second checksum pass is needed.
  std::vector<char> a(kPiece), b(kPiece);
  for (uint64_t done = 0; done < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, size - done));
    if (std::fread(a.data(), 1, n, kel.get()) != n || std::fread(b.data(), 1, n, in.get()) != n) return false;
    codegen::KelXor(a.data(), n, static_cast<size_t>(done % 16));
    if (std::memcmp(a.data(), b.data(), n) != 0) return false;
    done += n;
  }
  unsigned char tail[8];
  return std::fread(tail, 1, 8, kel.get()) == 8 && GetLe32(tail) == 0 && GetLe32(tail + 4) == plain_crc;
}

Result<void> StreamUnpack(const fs::path& container, const fs::path& target) {
  File kel = Open(container, "rb");
  if (!kel) return Error(platform::SystemMessage(errno));
  std::error_code ec;
  const uint64_t size = fs::file_size(container, ec);
  if (ec) return Error(ec.message());
  unsigned char head[12];
  if (size < codegen::kKelHeaderBytes || std::fread(head, 1, 12, kel.get()) != 12) {
    return Error("不是有效的加密资源文件（太短）");
  }
  // The same checks, in the same order, as the reader of a container held in memory.
  auto whole = [&](uint64_t bytes) -> Result<codegen::KelContents> {
    std::string data(static_cast<size_t>(bytes), '\0');
    std::rewind(kel.get());
    if (std::fread(data.data(), 1, data.size(), kel.get()) != data.size()) return Error("加密资源数据损坏");
    return codegen::ReadKel(data);
  };
  if (std::memcmp(head, codegen::kKelMagic.data(), 4) != 0 || GetLe32(head + 4) != codegen::kKelVersion) {
    auto read = whole(codegen::kKelHeaderBytes);
    return Error(read ? "加密资源数据损坏" : read.error());
  }
  const uint64_t name_len = GetLe32(head + 8);
  if (name_len > size || 12 + name_len + 4 > size) return Error("加密资源文件名损坏");
  if (std::fseek(kel.get(), static_cast<long>(12 + name_len), SEEK_SET) != 0) return Error("加密资源文件名损坏");
  unsigned char len[4];
  if (std::fread(len, 1, 4, kel.get()) != 4) return Error("加密资源文件名损坏");
  const uint64_t payload = GetLe32(len);
  if (payload > size || 16 + name_len + payload + 8 > size) return Error("加密资源数据损坏");
  const long payload_at = static_cast<long>(16 + name_len);
  unsigned char tail[8];
  if (std::fseek(kel.get(), payload_at + static_cast<long>(payload), SEEK_SET) != 0 || std::fread(tail, 1, 8, kel.get()) != 8) {
    return Error("加密资源数据损坏");
  }
  if (GetLe32(tail) != 0) return Error("校验失败，文件可能被改过");
  const uint32_t stored_crc = GetLe32(tail + 4);
  std::fseek(kel.get(), payload_at, SEEK_SET);
  auto fill = [&](std::FILE* out) -> Result<void> {
    std::vector<char> piece(kPiece);
    uint32_t crc = 0;
    uint64_t started = 0;
    for (uint64_t done = 0; done < payload;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, payload - done));
      if (std::fread(piece.data(), 1, n, kel.get()) != n) return Error("加密资源数据损坏");
      codegen::KelXor(piece.data(), n, static_cast<size_t>(done % 16));
      crc = Crc32(std::string_view(piece.data(), n), crc);
      if (std::fwrite(piece.data(), 1, n, out) != n) return Error(platform::SystemMessage(errno));
      done += n;
      StartWriteback(out, started);
    }
    if (crc != stored_crc) return Error("校验失败，文件可能被改过");
    return Ok();
  };
  return WriteThroughTemp(target, fill, [](const fs::path&) { return Ok(); });
}

}  // namespace kelo::resources
