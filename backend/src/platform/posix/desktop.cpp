// The desktop opener on Linux: xdg-open, started as a child of its own that is reaped in the
// background so that it never lingers as a zombie.
#include "kelo/platform/desktop.hpp"

#include <thread>
#include <vector>

#include "kelo/platform/process.hpp"

namespace kelo::platform {
namespace {

// An argument that begins with "-" would be read as an option; paths are made absolute first.
std::string AsArgument(const std::filesystem::path& path) {
  std::string text = path.string();
  if (!text.empty() && text[0] == '-') {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (!ec) text = absolute.string();
  }
  return text;
}

Result<void> StartOpener(const std::string& target) {
  SpawnOptions options;
  options.argv = {"xdg-open", target};
  options.pipe_stdin = false;
  options.pipe_stdout = false;
  options.pipe_stderr = false;
  auto started = Spawn(options);
  if (!started) return Error(started.error());
  std::shared_ptr<Process> child(std::move(*started));
  std::thread([child] { child->Wait(); }).detach();
  return Ok();
}

}  // namespace

Result<void> OpenWithDefault(const std::filesystem::path& path) { return StartOpener(AsArgument(path)); }

Result<void> ShowInFileManager(const std::filesystem::path& folder) {
  return StartOpener(AsArgument(folder));
}

Result<void> OpenUrlInBrowser(const std::string& url) { return StartOpener(url); }

}  // namespace kelo::platform
