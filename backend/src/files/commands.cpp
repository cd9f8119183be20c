/*
 * JSON command handlers for files, folders, project writes, assets, opening paths and links,
 * native pickers and the saved-function store. Path arguments arrive as UTF-8 text and are
 * converted through PathFromUtf8 where a path object is needed. Most handlers delegate to the
 * project_files or platform helpers; they map a failed Result to an Error and success to null or a
 * JSON value. Text and byte writes go straight to the target file, while write_project hands its
 * files to WriteProject. The pickers depend on ctx.dialogs.
 */
#include "kelo/files/commands.hpp"

#include <fstream>
#include <system_error>

#include "kelo/common/utf8.hpp"
#include "kelo/editor/my_functions.hpp"
#include "kelo/files/disk_fs.hpp"
#include "kelo/files/project_files.hpp"
#include "kelo/files/safe_path.hpp"
#include "kelo/platform/desktop.hpp"
#include "kelo/platform/files.hpp"

namespace kelo::files {
namespace fs = std::filesystem;

namespace {

// at() throws when the key is missing, and get throws when the value is not a string.
std::string Text(const Json& args, const char* key) { return args.at(key).get<std::string>(); }

fs::path PathArg(const Json& args, const char* key) { return PathFromUtf8(Text(args, key)); }

std::vector<std::string> Strings(const Json& args, const char* key) {
  return args.at(key).get<std::vector<std::string>>();
}

// A path with no parent, such as "a.txt", needs no folders. create_directories also succeeds when
// the folders already exist.
Result<void> CreateParents(const fs::path& path) {
  if (!path.has_parent_path()) return Ok();
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return Error(ec.message());
  return Ok();
}

// Creates or truncates the file and writes it in place (the plain write of write_text and
// write_file_bytes; whole projects go through write_project's temporary files).
Result<void> WriteInPlace(const fs::path& path, std::string_view content) {
  if (auto made = CreateParents(path); !made) return made;
  // Binary mode writes the bytes without newline translation, and trunc discards any previous
  // content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return Error(platform::SystemMessage(errno));
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Flushing before the state check makes buffered write failures show up as an error here.
  out.flush();
  if (!out) return Error(platform::SystemMessage(errno));
  return Ok();
}

// Maps a successful void result to JSON null.
Result<Json> Done(Result<void> result) {
  if (!result) return Error(result.error());
  return Json(nullptr);
}

// Accepts both the object form {rel, content} and the pair form [rel, content]. The first bad
// entry aborts with an error naming its zero-based index, so nothing is written from a partly
// valid list.
Result<std::vector<OutFile>> DecodeOutFiles(const Json& files) {
  std::vector<OutFile> out;
  for (size_t i = 0; i < files.size(); ++i) {
    const Json& item = files[i];
    if (item.is_object() && item.contains("rel") && item["rel"].is_string() && item.contains("content") &&
        item["content"].is_string()) {
      out.push_back({item["rel"].get<std::string>(), item["content"].get<std::string>()});
    } else if (item.is_array() && item.size() == 2 && item[0].is_string() && item[1].is_string()) {
      out.push_back({item[0].get<std::string>(), item[1].get<std::string>()});
    } else {
      return Error("invalid args `files` for command `write_project`: entry " + std::to_string(i) +
                   " is neither {rel, content} nor [rel, content]");
    }
  }
  return out;
}

}  // namespace

Result<Json> PathExistsCommand(host::CommandContext&, const Json& args) {
  std::error_code ec;
  // The error_code overload makes an unreadable path answer false instead of throwing.
  return Json(fs::exists(PathArg(args, "path"), ec));
}

Result<Json> ProjectFileExistsCommand(host::CommandContext&, const Json& args) {
  JoinedPath joined = SafeJoin(PathArg(args, "base"), Text(args, "rel"));
  std::error_code ec;
  // When SafeJoin rejects the relative path, the answer is false rather than an error.
  return Json(joined && fs::exists(joined.path, ec));
}

Result<Json> MakeDirCommand(host::CommandContext&, const Json& args) {
  std::error_code ec;
  fs::create_directories(PathArg(args, "path"), ec);
  if (ec) return Error(ec.message());
  return Json(nullptr);
}

Result<Json> ReadTextCommand(host::CommandContext&, const Json& args) {
  auto bytes = platform::ReadFile(PathArg(args, "path"));
  if (!bytes) return Error(bytes.error());
  // Utf8Lossy keeps invalid byte sequences from failing the read.
  return Json(Utf8Lossy(*bytes));
}

Result<Json> WriteTextCommand(host::CommandContext&, const Json& args) {
  return Done(WriteInPlace(PathArg(args, "path"), Text(args, "content")));
}

Result<Json> ReadFileBytesCommand(host::CommandContext&, const Json& args) {
  auto bytes = platform::ReadFile(PathArg(args, "path"));
  if (!bytes) return Error(bytes.error());
  Json out = Json::array();
  // Reading through unsigned char gives each byte as 0..255, so 0xFF becomes 255 and not -1.
  for (unsigned char c : *bytes) out.push_back(static_cast<int>(c));
  return out;
}

Result<Json> WriteFileBytesCommand(host::CommandContext&, const Json& args) {
  std::string bytes;
  // Each number is cast to char, so 255 is written as the byte 0xFF.
  for (const Json& b : args.at("data")) bytes += static_cast<char>(b.get<int>());
  return Done(WriteInPlace(PathArg(args, "path"), bytes));
}

Result<Json> WriteProjectCommand(host::CommandContext&, const Json& args) {
  auto files = DecodeOutFiles(args.at("files"));
  if (!files) return Error(files.error());
  return Done(WriteProject(Text(args, "base"), *files));
}

Result<Json> ListDirCommand(host::CommandContext&, const Json& args) {
  auto entries = ListDir(Text(args, "base"), Text(args, "rel"));
  if (!entries) return Error(entries.error());
  Json out = Json::array();
  for (const DirEntry& e : *entries) {
    // The modification time goes out in milliseconds under the key "mtime".
    out.push_back({{"name", e.name}, {"rel", e.rel}, {"isDir", e.is_dir}, {"size", e.size}, {"mtime", e.mtime_ms}});
  }
  return out;
}

Result<Json> RemovePathCommand(host::CommandContext&, const Json& args) {
  return Done(RemovePath(Text(args, "path")));
}

Result<Json> RenamePathCommand(host::CommandContext&, const Json& args) {
  return Done(RenamePath(Text(args, "old"), Text(args, "new")));
}

Result<Json> CopyProjectTreeCommand(host::CommandContext&, const Json& args) {
  auto copied = CopyProjectTree(Text(args, "src"), Text(args, "dst"));
  if (!copied) return Error(copied.error());
  return Json(*copied);
}

Result<Json> ImportAssetsCommand(host::CommandContext&, const Json& args) {
  auto imported = ImportFiles(Text(args, "dir"), Strings(args, "files"), ImportTarget::Resources);
  if (!imported) return Error(imported.error());
  return Json(*imported);
}

Result<Json> ImportFilesToCommand(host::CommandContext&, const Json& args) {
  auto imported = ImportFiles(Text(args, "dir"), Strings(args, "files"), ImportTarget::Folder);
  if (!imported) return Error(imported.error());
  return Json(*imported);
}

Result<Json> ListAssetsCommand(host::CommandContext&, const Json& args) {
  auto assets = ListAssets(Text(args, "dir"));
  if (!assets) return Error(assets.error());
  Json out = Json::array();
  for (const AssetEntry& a : *assets) {
    out.push_back({{"name", a.name}, {"rel", a.rel}, {"size", a.size}});
  }
  return out;
}

Result<Json> DeleteAssetCommand(host::CommandContext&, const Json& args) {
  return Done(DeleteAsset(Text(args, "dir"), Text(args, "rel")));
}

Result<Json> OpenPathCommand(host::CommandContext&, const Json& args) {
  return Done(platform::OpenWithDefault(PathArg(args, "path")));
}

Result<Json> OpenInExplorerCommand(host::CommandContext&, const Json& args) {
  fs::path path = PathArg(args, "path");
  std::error_code ec;
  // Walks up to the nearest existing ancestor and stops at the root, since the root has no
  // relative path. If only "C:\proj" exists, "C:\proj\missing\a.txt" becomes "C:\proj".
  while (!fs::exists(path, ec) && path.has_relative_path() && path.has_parent_path()) {
    path = path.parent_path();
  }
  // A file is shown by opening the folder that holds it (the file manager has no "select" here).
  if (fs::exists(path, ec) && !fs::is_directory(path, ec) && path.has_parent_path()) path = path.parent_path();
  return Done(platform::ShowInFileManager(path));
}

Result<Json> OpenUrlCommand(host::CommandContext&, const Json& args) {
  const std::string url = Text(args, "url");
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return Error("只允许 http/https 链接");
  if (auto opened = platform::OpenUrlInBrowser(url); !opened) {
    // The opener could not be started: the link has no program to go to (code 2, "not found").
    return Error("系统没能打开这个链接（ShellExecute 返回 2）");
  }
  return Json(nullptr);
}

Result<Json> PickDirectoryCommand(host::CommandContext& ctx, const Json& args) {
  // Without a dialog provider the picker answers null instead of an error.
  if (ctx.dialogs == nullptr) return Json(nullptr);
  auto picked = ctx.dialogs->PickDirectory(Text(args, "title"));
  return picked ? Json(*picked) : Json(nullptr);
}

Result<Json> PickFilesCommand(host::CommandContext& ctx, const Json& args) {
  if (ctx.dialogs == nullptr) return Json(nullptr);
  // Multiple selection is on only when "multiple" is boolean true.
  const bool multiple = args.contains("multiple") && args["multiple"].is_boolean() && args["multiple"].get<bool>();
  std::vector<host::FileFilter> filters;
  if (args.contains("filters") && args["filters"].is_array()) {
    for (const Json& f : args["filters"]) {
      if (!f.is_object()) continue;
      host::FileFilter filter;
      filter.name = f.value("name", std::string());
      if (f.contains("extensions") && f["extensions"].is_array()) {
        for (const Json& ext : f["extensions"]) {
          // Each string extension becomes a "*.ext" pattern, so {"extensions":["png",3]} gives
          // only "*.png". A filter left with no patterns is dropped.
          if (ext.is_string()) filter.patterns.push_back("*." + ext.get<std::string>());
        }
      }
      if (!filter.patterns.empty()) filters.push_back(std::move(filter));
    }
  }
  auto picked = ctx.dialogs->PickFiles(Text(args, "title"), filters, multiple);
  // With multiple selection the reply is every picked path, or an empty array when nothing was
  // picked. Otherwise it is the first path, or null.
  if (multiple) return picked ? Json(*picked) : Json::array();
  return picked && !picked->empty() ? Json(picked->front()) : Json(nullptr);
}

Result<Json> MyFunctionsCommand(host::CommandContext&, const Json& args) {
  DiskFs disk;
  const std::string dir = Text(args, "dir");
  const std::string op = Text(args, "op");
  // A missing or non-string optional field becomes an empty string.
  auto opt = [&](const char* key) { return args.contains(key) && args[key].is_string() ? args[key].get<std::string>() : ""; };
  // The list starts as an error, so an op matching none of the exact names below is reported as
  // unknown.
  Result<std::vector<editor::MyFunction>> list = Error("未知操作: " + op);
  if (op == "list") list = editor::ReadMyFunctions(disk, dir);
  if (op == "save") list = editor::SaveMyFunction(disk, dir, opt("name"), opt("code"));
  if (op == "remove") list = editor::RemoveMyFunction(disk, dir, opt("name"));
  if (!list) return Error(list.error());
  Json out = Json::array();
  for (const editor::MyFunction& f : *list) out.push_back(Json{{"name", f.name}, {"code", f.code}});
  return out;
}

}  // namespace kelo::files
