/*
 * Makes the active form's window icon from an image path or from raw bytes. SetFormIcon resolves
 * the path, reads the file and hands its bytes to SetFormIconBytes. That function keeps bytes that
 * already look like .ico data as they are and converts anything else through ico::PngToIco. It
 * then writes the result under the project folder and stores the relative path in the form's icon
 * field.
 */
#include "form_icon.hpp"

#include "kelo/common/ico.hpp"
#include "kelo/common/names.hpp"
#include "kelo/common/paths.hpp"
#include "store_util.hpp"

namespace kelo::project {

Result<Json> SetFormIcon(ProjectStore& store, std::string_view path) {
  const bool en = store.lang() == text::Lang::En;
  Fs& fs = store.fs();
  std::string source(path);
  // A leading slash, or a drive letter such as C:, counts as absolute. Any other path is joined
  // inside the project folder, and a path that JoinInside refuses gives the same read error.
  if (!source.starts_with('/') && !(source.size() > 1 && source[1] == ':')) {
    const paths::JoinedRel inside = paths::JoinInside(fs, store.dir(), source);
    if (!inside) return Error(en ? "Cannot read this image" : "读不到这个图片");
    source = inside.path;
  }
  auto bytes = fs.Exists(source) && !fs.IsDir(source) ? fs.ReadFile(source) : Result<std::string>(Error(""));
  if (!bytes) return Error(en ? "Cannot read this image" : "读不到这个图片");
  return SetFormIconBytes(store, *bytes);
}

Result<Json> SetFormIconBytes(ProjectStore& store, std::string_view bytes) {
  const bool en = store.lang() == text::Lang::En;
  Fs& fs = store.fs();
  std::optional<std::string> icon;
  if (ico::LooksLikeIco(bytes)) icon = std::string(bytes);
  else icon = ico::PngToIco(bytes);
  if (!icon) return Error(en ? "Icon failed — try a .ico file" : "图标生成失败，请换一张 .ico 图片");

  const std::string rel = names::FormIconRel(store_util::Str(store.ActiveForm(), "name"));
  if (auto made = fs.MakeDirs(JoinPath(store.dir(), "Resources")); !made) return Error(made.error());
  // The Resources folder is made before this write. The form is updated only after the file is
  // written, so a failed write leaves the form's icon field unchanged.
  if (auto written = fs.WriteFile(JoinPath(store.dir(), rel), *icon); !written) return Error(written.error());
  if (auto done = store.UpdateForm(Json{{"icon", rel}}, "f.icon"); !done) return Error(done.error());
  return Json{{"icon", rel}};
}

}  // namespace kelo::project
