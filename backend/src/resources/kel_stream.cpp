#include "kelo/resources/kel_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Pieces small enough that the plain bytes, the packed bytes and the bytes read back stay in
// the processor's cache between the steps that touch them.
constexpr size_t kPiece = 256 << 10;
// How much is handed to the disk at a time while the next pieces are packed.
constexpr uint64_t kWritebackStep = 4 << 20;

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  //! Closes now; false (with errno) when the close reports an error.
  bool Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const fs::path& path, const char* mode) { return File(std::fopen(path.c_str(), mode)); }

Fd OpenRead(const fs::path& path) { return Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

// Reads up to `size` bytes, fewer only at the end of the file; -1 on an error.
ssize_t ReadUpTo(int fd, char* data, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool ReadAt(int fd, char* data, size_t size, uint64_t at) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, data + got, size - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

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

// The output file: written in order, handed to the disk a few MB at a time without waiting, so
// that the final flush finds most of the file already there and the disk works while the CPU
// packs the next pieces.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  int fd() const { return fd_; }
  uint64_t size() const { return written_; }
  bool Write(const char* data, size_t size) {
    if (!WriteAll(fd_, data, size)) return false;
    written_ += size;
    if (written_ - started_ >= kWritebackStep) StartWriteback();
    return true;
  }
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  void StartWriteback() {
#ifdef __linux__
    if (written_ > started_) {
      ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                        SYNC_FILE_RANGE_WRITE);
    }
#endif
    started_ = written_;
  }

 private:
  int fd_;
  uint64_t written_ = 0;
  uint64_t started_ = 0;
};

// Writes what `fill` produces to a temporary file, brings it to the disk and renames it to
// `target`. Nothing is left behind on failure.
template <typename Fill>
Result<void> WriteThroughTemp(const fs::path& target, Fill&& fill) {
  const fs::path temp = TempBeside(target);
  Fd out(::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out) return Error(platform::SystemMessage(errno));
  Output output(out.get());
  Result<void> done = fill(output);
  int error = errno;
  bool ok = done.ok();
  if (ok) {
    output.StartWriteback();
    ok = ::fsync(out.get()) == 0;
    error = errno;
  }
  if (!out.Close() && ok) {
    ok = false;
    error = errno;
  }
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
  Fd in = OpenRead(plain);
  if (!in) return Error(platform::SystemMessage(errno));
  struct stat info {};
  if (::fstat(in.get(), &info) != 0) return Error(platform::SystemMessage(errno));
  const auto size = static_cast<uint64_t>(info.st_size);
  if (size > 0xFFFFFFFFull) return Error("文件太大（超过 4 GB）");
#ifdef POSIX_FADV_SEQUENTIAL
  (void)::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  constexpr std::string_view kBadWrite = "写入的加密文件校验不通过";
  uint32_t crc = 0;
  // One pass: each piece is read, added to the checksum, packed, written, and read back from
  // the file and compared with the plain bytes while both are still in the cache. Every byte of
  // the container has been read back and checked before it takes its place.
  auto fill = [&](Output& out) -> Result<void> {
    std::vector<char> plain_piece(kPiece);
    std::vector<char> packed(std::max(kPiece, codegen::kKelHeaderBytes + name.size()));
    auto check_written = [&](std::string_view expected) {
      const uint64_t at = out.size() - expected.size();
      return ReadAt(out.fd(), packed.data(), expected.size(), at) &&
             std::memcmp(packed.data(), expected.data(), expected.size()) == 0;
    };
    const std::string header = Header(name, size);
    if (!out.Write(header)) return Error(platform::SystemMessage(errno));
    if (!check_written(header)) return Error(std::string(kBadWrite));
    uint64_t done = 0;
    for (;;) {
      const ssize_t got = ReadUpTo(in.get(), plain_piece.data(), kPiece);
      if (got < 0) return Error(platform::SystemMessage(errno));
      if (got == 0) break;
      const auto n = static_cast<size_t>(got);
      if (done + n > size) return Error("读文件时大小变了");
      const size_t phase = static_cast<size_t>(done % 16);
      crc = Crc32(std::string_view(plain_piece.data(), n), crc);
      codegen::KelXorCopy(plain_piece.data(), packed.data(), n, phase);
      if (!out.Write(packed.data(), n)) return Error(platform::SystemMessage(errno));
      if (!ReadAt(out.fd(), packed.data(), n, out.size() - n) ||
          !codegen::KelXorMatches(packed.data(), plain_piece.data(), n, phase)) {
        return Error(std::string(kBadWrite));
      }
      done += n;
    }
    if (done != size) return Error("读文件时大小变了");
    const std::string tail = Le32(0) + Le32(crc);
    if (!out.Write(tail)) return Error(platform::SystemMessage(errno));
    if (!check_written(tail)) return Error(std::string(kBadWrite));
    struct stat written {};
    if (::fstat(out.fd(), &written) != 0 ||
        static_cast<uint64_t>(written.st_size) != codegen::kKelHeaderBytes + name.size() + size) {
      return Error(std::string(kBadWrite));
    }
    return Ok();
  };
  auto written = WriteThroughTemp(target, fill);
  if (!written) return Error(written.error());
  return crc;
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
  auto fill = [&](Output& out) -> Result<void> {
    std::vector<char> piece(kPiece);
    uint32_t crc = 0;
    for (uint64_t done = 0; done < payload;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, payload - done));
      if (std::fread(piece.data(), 1, n, kel.get()) != n) return Error("加密资源数据损坏");
      codegen::KelXor(piece.data(), n, static_cast<size_t>(done % 16));
      crc = Crc32(std::string_view(piece.data(), n), crc);
      if (!out.Write(piece.data(), n)) return Error(platform::SystemMessage(errno));
      done += n;
    }
    if (crc != stored_crc) return Error("校验失败，文件可能被改过");
    return Ok();
  };
  return WriteThroughTemp(target, fill);
}

}  // namespace kelo::resources
