/*
 * Turns project files into encrypted containers that sit beside them, and back again.
 * EncryptTargets and DecryptTargets expand a rel into a sorted list of file rels; a folder is
 * walked without following links and without entering excluded folders. EachFile then checks each
 * rel and runs EncryptOne or DecryptOne on it, collecting failures in a CryptReport along with the
 * done count and the rels to list or unlist. Encrypting deletes the plain file only after
 * StreamPack succeeds. Decrypting deletes the container only after the plain file is in place or
 * already holds the same bytes.
 */
#include "kelo/resources/resource_crypt.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <system_error>

#include "kelo/codegen/kel_container.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/resources/kel_stream.hpp"

namespace kelo::resources {
namespace fs = std::filesystem;
namespace {

// Only ASCII A–Z is lowered; any other byte, including those of UTF-8 sequences, is kept as is.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  }
  return out;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// substr clamps to the text's length, so a text shorter than head simply compares unequal.
bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Folders a pass never enters: caches, version control, backups, build output, the tool's own.
bool SkippedFolder(std::string_view name) {
  // Only "backup" is compared without case. "build", "dist" and "node_modules" must match exactly,
  // and any dot-prefixed name (such as .git) is skipped.
  const std::string lower = Lower(name);
  return StartsWith(name, "__pycache__") || StartsWith(name, ".") || lower == "backup" || name == "build" ||
         name == "dist" || name == "node_modules";
}

// Returns the normalised form that CheckRel gives; callers use it only after Join has accepted the
// same rel.
std::string NormalRel(std::string_view rel) {
  auto checked = paths::CheckRel(rel);
  return checked.rel;
}

// Every rejection from SafeJoin is reported as the same illegal-path error.
Result<fs::path> Join(const fs::path& base, std::string_view rel) {
  auto joined = files::SafeJoin(base, rel);
  if (!joined) return Error("非法路径");
  return joined.path;
}

// Walks `folder` (project-relative `prefix`), calling `take` with each file's rel and name.
template <typename Take>
void Walk(const fs::path& folder, const std::string& prefix, Take&& take) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  // The folder is listed in full before any recursion. An iteration error ends the listing and
  // keeps the entries already read. The order is directory order, which is why callers sort.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  for (const auto& entry : entries) {
    const std::string name = files::PathToUtf8(entry.path().filename());
    const std::string rel = prefix.empty() ? name : prefix + "/" + name;
    std::error_code kind_ec;
    // Checked before is_directory, because directory_entry::is_directory follows links.
    if (entry.is_symlink(kind_ec)) continue;  // never follow links out of the project
    if (entry.is_directory(kind_ec)) {
      if (!SkippedFolder(name)) Walk(entry.path(), rel, take);
    } else if (entry.is_regular_file(kind_ec)) {
      take(rel, name);
    }
  }
}

std::string ErrorText(const std::error_code& ec) { return ec.message(); }

Result<void> EncryptOne(const fs::path& base, const std::string& rel, CryptReport& report) {
  auto plain_path = Join(base, rel);
  if (!plain_path) return Error(plain_path.error());
  auto kel_path = Join(base, rel + std::string(codegen::kKelExtension));
  if (!kel_path) return Error(kel_path.error());
  // An existing container only counts; the plain file beside it is left alone.
  std::error_code ec;
  // ReadFile loads the whole container just to check its magic. A file with the container's name
  // but without the magic falls through and is replaced by the new container.
  if (fs::is_regular_file(*kel_path, ec)) {
    auto head = platform::ReadFile(*kel_path);
    if (head && codegen::HasKelMagic(*head)) {
      ++report.done;
      report.listed.push_back(rel);
      return Ok();
    }
  }
  if (!fs::is_regular_file(*plain_path, ec)) return Error("文件不存在");
  // StreamPack puts the container in place only once it decrypts back to the same bytes; only
  // then does the plain file go.
  auto written = StreamPack(*plain_path, *kel_path, rel);
  if (!written) return Error(written.error());
  // remove returns false without an error when the file has already gone. On a real error the
  // container already exists, so both files stay and the rel is not counted.
  if (!fs::remove(*plain_path, ec) && ec) return Error(ErrorText(ec));
  ++report.done;
  report.listed.push_back(rel);
  return Ok();
}

Result<void> DecryptOne(const fs::path& base, const std::string& rel, CryptReport& report) {
  auto plain_path = Join(base, rel);
  if (!plain_path) return Error(plain_path.error());
  auto kel_path = Join(base, rel + std::string(codegen::kKelExtension));
  if (!kel_path) return Error(kel_path.error());
  std::error_code ec;
  // symlink_status makes even a dangling link count as an existing plain file, so it is never
  // overwritten by the unpack.
  if (fs::exists(fs::symlink_status(*plain_path, ec))) {
    auto data = platform::ReadFile(*kel_path);
    if (!data) return Error(data.error());
    auto read = codegen::ReadKel(*data);
    if (!read) return Error(read.error());
    // A container with nonzero flags is refused, just as one that fails its check.
    if (!read->valid || read->flags != 0) return Error("校验失败，文件可能被改过");
    // The same content already lies there: only the container goes. Anything else stays.
    if (!platform::FileHasContent(*plain_path, read->bytes)) return Error("原文件已经存在，内容和加密文件不同，没有覆盖");
  } else {
    // StreamUnpack checks the CRC before renaming the plain file into place, so a corrupt
    // container leaves nothing behind and keeps its container.
    auto unpacked = StreamUnpack(*kel_path, *plain_path);
    if (!unpacked) return Error(unpacked.error());
  }
  // Reached only once the plain file exists with the container's content; the rel then goes to
  // unlisted.
  if (!fs::remove(*kel_path, ec) && ec) return Error(ErrorText(ec));
  ++report.done;
  report.unlisted.push_back(rel);
  return Ok();
}

}  // namespace

// The extension is the text after the last dot, lowered. For example, "a.PNG" matches, "png"
// without a dot does not, and "x.tar.gz" is judged by "gz".
bool IsEncryptableExtension(std::string_view name) {
  static constexpr std::array<std::string_view, 15> kExtensions = {
      "png", "jpg", "jpeg", "gif", "bmp", "webp", "ico", "txt", "json", "sql", "csv", "xml", "yaml", "yml", "db"};
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string ext = Lower(name.substr(dot + 1));
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

// Covers the project file, any dot-prefixed name, Python sources, and names beginning with _kelo_
// or _appicon. The dot test uses the name as given.
bool IsProjectOrToolFile(std::string_view name) {
  const std::string lower = Lower(name);
  return lower == "project.kelo.json" || StartsWith(name, ".") || EndsWith(lower, ".py") || EndsWith(lower, ".pyw") ||
         StartsWith(lower, "_kelo_") || StartsWith(lower, "_appicon");
}

// For a folder, only files with an encryptable extension are kept, and containers and project or
// tool files are skipped without comment. A single file is refused only if it is a project or tool
// file or already a container; its extension is not checked. A missing file still goes into the
// list, and EncryptOne then reports it.
Result<std::vector<std::string>> EncryptTargets(const fs::path& base, std::string_view rel) {
  auto path = Join(base, rel);
  if (!path) return Error(path.error());
  const std::string root = NormalRel(rel);
  std::vector<std::string> out;
  std::error_code ec;
  if (fs::is_directory(*path, ec)) {
    Walk(*path, root, [&](const std::string& file_rel, const std::string& name) {
      if (EndsWith(Lower(name), codegen::kKelExtension) || IsProjectOrToolFile(name)) return;
      if (IsEncryptableExtension(name)) out.push_back(file_rel);
    });
  } else {
    // With no '/', find_last_of returns npos, and npos + 1 wraps to 0, so the whole rel becomes
    // the name.
    const std::string name = root.substr(root.find_last_of('/') + 1);
    if (IsProjectOrToolFile(name)) return Error("工程文件不能加密");
    if (EndsWith(Lower(name), codegen::kKelExtension)) return Error("已经是加密资源");
    out.push_back(root);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Returns plain-file rels. In a folder, each container found is turned into the rel of its plain
// file by cutting off the container extension's length, so the extension's case does not matter.
Result<std::vector<std::string>> DecryptTargets(const fs::path& base, std::string_view rel) {
  auto path = Join(base, rel);
  if (!path) return Error(path.error());
  std::string root = NormalRel(rel);
  std::vector<std::string> out;
  std::error_code ec;
  if (fs::is_directory(*path, ec)) {
    Walk(*path, root, [&](const std::string& file_rel, const std::string& name) {
      if (EndsWith(Lower(name), codegen::kKelExtension)) {
        out.push_back(file_rel.substr(0, file_rel.size() - codegen::kKelExtension.size()));
      }
    });
  } else {
    // A single rel may name either the container or its plain file; both give the same plain rel.
    if (EndsWith(Lower(root), codegen::kKelExtension)) root.resize(root.size() - codegen::kKelExtension.size());
    out.push_back(root);
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// One pass over the named files: each path checked, then handed to `one`; failures collected.
template <typename One>
CryptReport EachFile(const fs::path& base, const std::vector<std::string>& rels, One one) {
  // Each rel is normalised before it reaches `one`, but a failure is recorded under the rel
  // exactly as given.
  CryptReport report;
  for (const auto& rel : rels) {
    const auto checked = paths::CheckRel(rel);
    // Rejects an empty normalised rel (the project folder itself) as well as any rel that fails
    // the check.
    if (!checked || checked.rel.empty()) {
      report.failures.push_back({rel, "非法路径"});
      continue;
    }
    auto done = one(base, checked.rel, report);
    if (!done) report.failures.push_back({rel, done.error()});
  }
  return report;
}

}  // namespace

// Files already held as containers are counted and listed without being packed again.
CryptReport EncryptFiles(const fs::path& base, const std::vector<std::string>& rels) {
  return EachFile(base, rels, &EncryptOne);
}

// A plain file that already exists with different content is left alone and recorded as a failure.
CryptReport DecryptFiles(const fs::path& base, const std::vector<std::string>& rels) {
  return EachFile(base, rels, &DecryptOne);
}

}  // namespace kelo::resources
