#include "kelo/platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>

namespace kelo::platform {

std::string SystemMessage(int error_number) { return std::strerror(error_number); }

Result<std::string> ReadFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Error(SystemMessage(errno));
  std::string content;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    content.reserve(static_cast<size_t>(info.st_size) + 1);
  }
  // Read until the end rather than trusting the size: the file may grow or shrink meanwhile.
  char buffer[65536];
  for (;;) {
    size_t room = content.capacity() - content.size();
    if (room == 0) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        int err = errno;
        ::close(fd);
        return Error(SystemMessage(err));
      }
      if (n == 0) break;
      content.append(buffer, static_cast<size_t>(n));
      continue;
    }
    size_t old_size = content.size();
    content.resize(old_size + room);
    ssize_t n = ::read(fd, content.data() + old_size, room);
    if (n < 0) {
      int err = errno;
      content.resize(old_size);
      if (err == EINTR) continue;
      ::close(fd);
      return Error(SystemMessage(err));
    }
    content.resize(old_size + static_cast<size_t>(n));
    if (n == 0) break;
  }
  ::close(fd);
  return content;
}

bool FileHasContent(const std::filesystem::path& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<uint64_t>(info.st_size) == content.size();
  char buffer[65536];
  size_t offset = 0;
  while (same) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && offset == content.size();
      break;
    }
    const auto got = static_cast<size_t>(n);
    same = offset + got <= content.size() && std::memcmp(buffer, content.data() + offset, got) == 0;
    offset += got;
  }
  ::close(fd);
  return same;
}

Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view content,
                             FileAccess access, FileSync sync) {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return Error(ec.message());
  }
  std::random_device rd;
  std::filesystem::path temp = path;
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rd() % 100000);
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return Error(SystemMessage(errno));
  if (access == FileAccess::OwnerOnly) ::fchmod(fd, 0600);  // umask may not narrow enough
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return Error(SystemMessage(err));
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  int err = sync == FileSync::NoWait || ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return Error(SystemMessage(err));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    return Error(SystemMessage(err));
  }
  return Ok();
}

}  // namespace kelo::platform
