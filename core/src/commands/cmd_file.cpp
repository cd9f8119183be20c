// File commands: paths are project-relative and checked by the one safe rule; inside a batch,
// writes and deletions wait for the batch's save (later commands of the batch see them).
#include <algorithm>

#include "handlers.hpp"
#include "kelo/commands/listing.hpp"
#include "kelo/common/utf8.hpp"

namespace kelo::commands::handlers {
namespace {

using Overlay = std::map<std::string, std::optional<std::string>>;

// Only batch runs have an overlay: it maps a project-relative path to its pending text, with
// nullopt for a pending deletion.
Overlay* OverlayOf(Invocation& inv) {
  return inv.place() == RunPlace::Batch ? &inv.binding()->overlay : nullptr;
}

// The file's text as the command sees it (a pending batch write or deletion counts); none when
// there is no such file.
std::optional<std::string> ReadProjectFile(Invocation& inv, const std::string& rel) {
  // The overlay is consulted first, so a pending deletion hides a file still on disk and a pending
  // write is seen before it reaches disk.
  if (Overlay* overlay = OverlayOf(inv)) {
    auto it = overlay->find(rel);
    if (it != overlay->end()) return it->second;
  }
  Fs& fs = *inv.env().fs;
  const std::string path = JoinPath(inv.store().dir(), rel);
  // A directory is not a file here, so reading one gives none.
  if (!fs.Exists(path) || fs.IsDir(path)) return std::nullopt;
  auto text = fs.ReadFile(path);
  if (!text) return std::nullopt;
  return *text;
}

}  // namespace

Outcome FileList(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  std::string rel;
  if (inv.args().Text("rel")) {
    // RelFlag rejects an empty or blank path; that case is then let through as the project folder.
    auto checked = inv.RelFlag("缺少 --rel（相对路径）");
    if (!checked) {
      // An empty --rel lists the project folder itself.
      if (inv.args().Text("rel")->find_first_not_of("/\\ ") != std::string::npos) return checked.failure();
    } else {
      rel = *checked;
    }
  }
  auto listing = ListProjectDir(*inv.env().fs, inv.store().dir(), rel);
  if (!listing) return Fail("NO_FILE", "工程里没有 " + (rel.empty() ? std::string("这个目录") : rel), "kelo file list 看目录");
  // Only direct children of `rel` are merged: with rel "data", "data/a.txt" gives entry "a.txt"
  // while "data/sub/b.txt" is skipped because the rest still holds a slash.
  if (Overlay* overlay = OverlayOf(inv)) {
    const std::string prefix = rel.empty() ? "" : rel + "/";
    for (const auto& [path, text] : *overlay) {
      if (path.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = path.substr(prefix.size());
      if (rest.empty() || rest.find('/') != std::string::npos) continue;
      auto it = std::find_if(listing->begin(), listing->end(), [&](const DirEntry& e) { return e.name == rest; });
      if (!text) {
        if (it != listing->end()) listing->erase(it);
      } else if (it == listing->end()) {
        // A file written only in the batch is listed as a plain file sized by its pending text.
        listing->push_back({rest, path, false, text->size()});
      } else {
        it->size = text->size();
      }
    }
  }
  return Json{{"rel", rel}, {"entries", DirEntriesJson(*listing)}};
}

Outcome FileRead(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  auto rel = inv.RelFlag("缺少 --rel（相对路径）");
  if (!rel) return rel.failure();
  auto text = ReadProjectFile(inv, *rel);
  if (!text) return Fail("NO_FILE", "工程里没有 " + *rel, "kelo file list 看目录");
  // Invalid UTF-8 is replaced lossily, and `bytes` counts the converted text, not the raw file.
  std::string content = Utf8Lossy(*text);
  const size_t bytes = content.size();
  return Json{{"rel", *rel}, {"bytes", bytes}, {"content", std::move(content)}};
}

Outcome FileWrite(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  auto rel = inv.RelFlag("缺少 --rel（相对路径）");
  if (!rel) return rel.failure();
  std::optional<std::string> content;
  // Content is taken from --from (a file, or "-" for standard input), else --content, else piped
  // input; only the last can leave content missing, which is refused below.
  if (auto from = inv.args().Text("from")) {
    if (*from == "-") {
      content = inv.ReadStdin(true).value_or("");
    } else {
      auto read = inv.ReadNamedFile(*from);
      if (!read) return read.failure();
      content = *read;
    }
  } else if (auto text = inv.args().Text("content")) {
    content = *text;
  } else {
    content = inv.ReadStdin(false);
  }
  if (!content) {
    return Fail("NO_CONTENT", "没给内容", "用 --content '…' 或者 --from 文件 或者管道喂进来");
  }
  std::string text = *content;
  if (inv.args().Bool("append").value_or(false)) {
    // Reads through the overlay, so several appends to one file inside a batch build on each
    // other.
    if (auto existing = ReadProjectFile(inv, *rel)) text = *existing + text;
  }
  const size_t bytes = text.size();
  // The overlay is updated before the write is deferred, so later commands in the batch read the
  // new text.
  if (Overlay* overlay = OverlayOf(inv)) (*overlay)[*rel] = text;
  Fs* fs = inv.env().fs;
  const std::string path = JoinPath(inv.store().dir(), *rel);
  // The closure captures the Fs pointer, path and text by value, because in a batch it runs only
  // at the batch's save, after this call has returned.
  auto written = inv.Defer([fs, path, text = std::move(text)]() { return fs->WriteFile(path, text); });
  if (!written) return Fail("ERROR", "写不进 " + *rel + "：" + written.error());
  return Json{{"rel", *rel}, {"bytes", bytes}};
}

Outcome FileDelete(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  auto rel = inv.RelFlag("缺少 --rel");
  if (!rel) return rel.failure();
  Fs& fs = *inv.env().fs;
  const std::string path = JoinPath(inv.store().dir(), *rel);
  // Existence comes from disk, then the overlay overrides it both ways: a pending write makes the
  // file exist, a pending deletion makes it gone.
  bool exists = fs.Exists(path);
  if (Overlay* overlay = OverlayOf(inv)) {
    auto it = overlay->find(*rel);
    if (it != overlay->end()) exists = it->second.has_value();
  }
  if (!exists) return Fail("NO_FILE", "工程里没有 " + *rel);
  // The directory check looks at disk only; a listing that fails is refused the same way as a
  // folder that is not empty.
  if (fs.IsDir(path)) {
    auto entries = fs.List(path);
    if (!entries || !entries->empty()) return Fail("NOT_EMPTY", "目录不是空的：" + *rel, "只能删除文件或空目录");
  }
  if (Overlay* overlay = OverlayOf(inv)) (*overlay)[*rel] = std::nullopt;
  Fs* fsp = &fs;
  auto removed = inv.Defer([fsp, path]() { return fsp->Remove(path); });
  if (!removed) return Fail("ERROR", "删不掉 " + *rel + "：" + removed.error());
  return Json{{"rel", *rel}, {"deleted", true}};
}

}  // namespace kelo::commands::handlers
