/*
 * POSIX file primitives: reading a whole file, comparing a file with expected content, replacing a
 * file atomically, and removing temporary files left by dead processes. PendingReplace owns a
 * temporary file and its descriptor: Begin writes the content into a temporary file next to the
 * target. Commit optionally syncs, closes and renames it over the target, while Discard or the
 * destructor removes it if it was never committed. Temporary names carry the writer's pid, which
 * RemoveStaleWriteTemps reads back through WriteTempOwner to decide which files are stale.
 */
#include "kelo/platform/files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>

#include "kelo/common/paths.hpp"

namespace kelo::platform {

std::string SystemMessage(int error_number) { return std::strerror(error_number); }

// For a regular file of N bytes, capacity is reserved for N+1, so reads fill the spare capacity in
// place and the last single byte of room lets end-of-file be seen without the stack buffer. Once
// capacity runs out, for example because the file grew, reads go through the buffer and are
// appended.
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
    // Resizing within the capacity does not reallocate, so the read goes straight into the string;
    // the size is then cut back to the bytes actually read.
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

// Compares sizes first, so a file of a different length is never read. A directory, or a file that
// cannot be opened, gives false.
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
      // End-of-file matches only when every byte of content was seen; a read error gives false.
      same = n == 0 && offset == content.size();
      break;
    }
    const auto got = static_cast<size_t>(n);
    // Checking offset + got guards against a file that grew after fstat.
    same = offset + got <= content.size() && std::memcmp(buffer, content.data() + offset, got) == 0;
    offset += got;
  }
  ::close(fd);
  return same;
}

namespace {

// Signal 0 only tests that the process exists; EPERM means it exists under another user. A pid of
// 0 or less, or our own pid, counts as running, so such files are kept.
bool ProcessRunning(long pid) {
  if (pid <= 0) return true;  // not a process of its own: leave the file alone
  if (pid == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

int RemoveStaleWriteTemps(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code item_ec;
    // is_regular_file follows links, so symlinks are excluded separately and never deleted
    // through.
    if (!it->is_regular_file(item_ec) || it->is_symlink(item_ec)) continue;
    auto owner = paths::WriteTempOwner(it->path().filename().native());
    if (!owner || ProcessRunning(*owner)) continue;
    if (fs::remove(it->path(), item_ec)) ++removed;
  }
  return removed;
}

// The temporary file sits in the target's folder, so the final rename stays on one filesystem. Its
// name combines the pid with a random number from 0 to 99999.
Result<PendingReplace> PendingReplace::Begin(const std::filesystem::path& path, std::string_view content,
                                             FileAccess access, FileSync sync) {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return Error(ec.message());
  }
  PendingReplace pending;
  pending.path_ = path;
  pending.sync_ = sync;
  std::random_device rd;
  pending.temp_ = path.parent_path() /
                  paths::WriteTempName(path.filename().native(), ::getpid(), rd() % 100000);
  // The mode passed to open is narrowed by the umask; fchmod then sets 0600 exactly for owner-only
  // files.
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
  pending.fd_ = ::open(pending.temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (pending.fd_ < 0) return Error(SystemMessage(errno));
  if (access == FileAccess::OwnerOnly) ::fchmod(pending.fd_, 0600);  // umask may not narrow enough
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(pending.fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The failure leaves fd_ and temp_ in `pending`, whose destructor closes the descriptor and
      // removes the temporary file on return.
      return Error(SystemMessage(errno));  // the destructor removes the temporary file
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
#if defined(__linux__)
  // Start writing now; `Commit` only waits for what is left.
  if (sync == FileSync::Wait) (void)::sync_file_range(pending.fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  return pending;
}

// May be called only once: afterwards fd_ is -1 and a second call reports EBADF. Errors from
// fsync, close or rename are kept in order of first occurrence, and on any failure the temporary
// file is removed and the target is left as it was.
Result<void> PendingReplace::Commit() {
  if (fd_ < 0) return Error(SystemMessage(EBADF));
  int err = sync_ == FileSync::NoWait || ::fsync(fd_) == 0 ? 0 : errno;
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err == 0 && ::rename(temp_.c_str(), path_.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return Error(SystemMessage(err));
  }
  // Clearing temp_ after the rename keeps Discard from unlinking a path that no longer names our
  // file.
  temp_.clear();
  return Ok();
}

// Safe to call twice: it only acts on a descriptor that is open and a temporary file that has not
// been committed.
void PendingReplace::Discard() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
  fd_ = -1;
  temp_.clear();
}

// The moved-from object is left with no descriptor and no temporary file, so its destructor does
// nothing.
PendingReplace::PendingReplace(PendingReplace&& other) noexcept
    : path_(std::move(other.path_)), temp_(std::move(other.temp_)), fd_(other.fd_), sync_(other.sync_) {
  other.fd_ = -1;
  other.temp_.clear();
}

PendingReplace& PendingReplace::operator=(PendingReplace&& other) noexcept {
  if (this != &other) {
    // Any temporary file this object still owns is discarded before taking over the other's.
    Discard();
    path_ = std::move(other.path_);
    temp_ = std::move(other.temp_);
    fd_ = other.fd_;
    sync_ = other.sync_;
    other.fd_ = -1;
    other.temp_.clear();
  }
  return *this;
}

PendingReplace::~PendingReplace() { Discard(); }

// If Commit fails, the pending object's destructor finds nothing left to clean, because Commit
// already closed and removed the temporary file.
Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view content, FileAccess access,
                             FileSync sync) {
  auto pending = PendingReplace::Begin(path, content, access, sync);
  if (!pending) return Error(pending.error());
  return pending->Commit();
}

}  // namespace kelo::platform
