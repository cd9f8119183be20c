#include "kelo/common/memory_fs.hpp"

#include <algorithm>

#include "kelo/common/paths.hpp"

namespace kelo {
namespace {

std::string Normalize(std::string_view path) {
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsBelow(const std::string& path, const std::string& folder) {
  if (folder.empty() || folder == "/") return path != folder && (folder.empty() || path[0] == '/');
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

}  // namespace

std::string JoinPath(std::string_view base, std::string_view rel) {
  if (base.empty()) return std::string(rel);
  if (rel.empty()) return std::string(base);
  std::string out(base);
  if (out.back() != '/' && out.back() != '\\') out += '/';
  size_t skip = 0;
  while (skip < rel.size() && (rel[skip] == '/' || rel[skip] == '\\')) ++skip;
  out += rel.substr(skip);
  return out;
}

bool MemoryFs::Exists(std::string_view path) {
  std::string p = Normalize(path);
  return files_.count(p) > 0 || IsDir(p);
}

bool MemoryFs::IsDir(std::string_view path) {
  std::string p = Normalize(path);
  return p.empty() || p == "/" || dirs_.count(p) > 0;
}

Result<std::string> MemoryFs::ReadFile(std::string_view path) {
  auto it = files_.find(Normalize(path));
  if (it == files_.end()) return Error("No such file or directory");
  return it->second;
}

Result<void> MemoryFs::MakeDirs(std::string_view path) {
  std::string p = Normalize(path);
  std::vector<std::string> chain;
  for (std::string at = p; !at.empty() && at != "/"; at = Parent(at)) chain.push_back(at);
  for (const std::string& dir : chain) {
    if (files_.count(dir)) return Error("File exists");
  }
  dirs_.insert(chain.begin(), chain.end());
  return Ok();
}

Result<void> MemoryFs::WriteFile(std::string_view path, std::string_view content) {
  std::string p = Normalize(path);
  if (p.empty() || p == "/" || dirs_.count(p)) return Error("Is a directory");
  if (auto made = MakeDirs(Parent(p)); !made) return made;
  files_[p] = std::string(content);
  ++write_count_;
  return Ok();
}

Result<void> MemoryFs::WriteProject(std::string_view base, std::span<const OutFile> files) {
  if (auto made = MakeDirs(base); !made) return made;
  for (const OutFile& file : files) {
    std::string slashed = file.rel;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    paths::RelPath rel = paths::CheckRel(file.rel);
    if (!rel) return Error("非法路径: " + file.rel);
    if (auto written = WriteFile(JoinPath(base, rel.rel), file.content); !written) {
      return Error(slashed + ": " + written.error());
    }
  }
  return Ok();
}

Result<void> MemoryFs::Remove(std::string_view path) {
  std::string p = Normalize(path);
  files_.erase(p);
  dirs_.erase(p);
  std::erase_if(files_, [&](const auto& entry) { return IsBelow(entry.first, p); });
  std::erase_if(dirs_, [&](const std::string& dir) { return IsBelow(dir, p); });
  return Ok();
}

Result<std::vector<FsEntry>> MemoryFs::List(std::string_view path) {
  std::string p = Normalize(path);
  if (!IsDir(p)) return Error("No such file or directory");
  std::vector<FsEntry> out;
  auto direct = [&](const std::string& child) { return IsBelow(child, p) && Parent(child) == p; };
  for (const std::string& dir : dirs_) {
    if (direct(dir)) out.push_back({dir.substr(dir.rfind('/') + 1), true, 0});
  }
  for (const auto& [file, content] : files_) {
    if (direct(file)) out.push_back({file.substr(file.rfind('/') + 1), false, content.size()});
  }
  return out;
}

}  // namespace kelo
