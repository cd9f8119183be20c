#include "kelo/projects/editor_mark.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "kelo/common/json.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/process.hpp"

namespace kelo::projects {
namespace fs = std::filesystem;

namespace {

fs::path MarkPath(const std::string& dir) { return files::PathFromUtf8(dir) / kEditorMarkFile; }

// The pid a mark names, when the file is one.
std::optional<long> ReadMark(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const Json mark = Json::parse(text.str(), nullptr, false);
  if (!mark.is_object() || !mark.contains("pid") || !mark["pid"].is_number_integer()) return std::nullopt;
  const long pid = mark["pid"].get<long>();
  return pid > 0 ? std::optional<long>(pid) : std::nullopt;
}

// How many marks of this process name each folder: reopening a project makes the new mark before
// the old one goes, and the file must stay until the last one goes.
std::mutex marks_mutex;
std::map<std::string, int> marks;

}  // namespace

EditorMark::EditorMark(std::string dir) : dir_(std::move(dir)) {
  {
    std::lock_guard lock(marks_mutex);
    ++marks[dir_];
  }
  std::error_code ec;
  const fs::path path = MarkPath(dir_);
  // Never through a link: the mark stays inside the project.
  if (fs::is_symlink(path.parent_path(), ec) || fs::is_symlink(path, ec)) return;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return;
  const fs::path temp = path.parent_path() / ("editor.json." + std::to_string(platform::CurrentProcessId()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << Json{{"pid", platform::CurrentProcessId()}}.dump() << "\n";
    if (!out) {
      fs::remove(temp, ec);
      return;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) fs::remove(temp, ec);
}

EditorMark::~EditorMark() {
  {
    std::lock_guard lock(marks_mutex);
    if (--marks[dir_] > 0) return;
    marks.erase(dir_);
  }
  // Only our own mark goes: another editor may have opened the project since.
  const fs::path path = MarkPath(dir_);
  if (ReadMark(path) == platform::CurrentProcessId()) {
    std::error_code ec;
    fs::remove(path, ec);
  }
}

std::optional<long> EditorHolding(const std::string& dir) {
  const std::optional<long> pid = ReadMark(MarkPath(dir));
  if (!pid || *pid == platform::CurrentProcessId() || !platform::ProcessRunning(*pid)) return std::nullopt;
  return pid;
}

}  // namespace kelo::projects
