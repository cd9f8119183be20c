/*
 * Checks and fills in the user's publish settings, then turns them into the options the Python
 * packaging driver reads and into the driver script itself. NormalizePublishOptions has to run
 * first, because DriverOptions copies its keys without checking and reads name, version and desc
 * as strings. PublishEntry picks the entry script that DriverOptions is given. DriverScript then
 * embeds the whole option object as base64 JSON into the bundled script. PublishOutputPath works
 * out where the executable should land, and AppIconModule writes a tkinter module that sets the
 * window icon.
 */
#include "kelo/packaging/publish_options.hpp"

#include <cctype>

#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/base64.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/common/names.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/packaging/publish_files.hpp"

namespace kelo::packaging {
namespace {

// A missing key or a value that is not a string gives the fallback; an empty string stays empty.
std::string Text(const Json& options, std::string_view key, std::string_view fallback = "") {
  auto it = options.find(key);
  if (it == options.end() || !it->is_string()) return std::string(fallback);
  return it->get<std::string>();
}

// Only real JSON booleans count; "true" as a string or 1 gives the fallback.
bool Flag(const Json& options, std::string_view key, bool fallback) {
  auto it = options.find(key);
  return it != options.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

bool IsConsole(const PublishProject& project) { return project.runtime == "console"; }

// Trims, drops the characters Windows forbids in file names, and trims again. For example " my/app
// " becomes "myapp".
std::string CleanAppName(std::string_view typed) {
  std::string out;
  for (char ch : names::TrimSpace(typed)) {
    if (std::string_view("\\/:*?\"<>|").find(ch) == std::string_view::npos) out.push_back(ch);
  }
  return names::TrimSpace(out);
}

}  // namespace

Result<Json> NormalizePublishOptions(const Json& options, const PublishProject& project) {
  Json out = Json::object();
  // An absent name falls back to the project name; a name made only of forbidden characters ends
  // up empty and is refused.
  const std::string name = CleanAppName(Text(options, "name", project.name));
  if (name.empty()) return Error("应用名称不能为空，且不能包含路径符号");
  out["name"] = name;
  const std::string version = names::TrimSpace(Text(options, "version"));
  out["version"] = version.empty() ? "1.0.0" : version;
  out["desc"] = names::TrimSpace(Text(options, "desc", project.name));
  // Any tool other than "nuitka", an absent one included, becomes "pyinstaller"; the compiler is
  // treated the same way.
  out["tool"] = Text(options, "tool") == "nuitka" ? "nuitka" : "pyinstaller";
  out["compiler"] = Text(options, "compiler") == "msvc" ? "msvc" : "mingw64";
  out["onefile"] = Flag(options, "onefile", false);
  // A console-runtime project always keeps its console, whatever the option says.
  out["console"] = IsConsole(project) ? true : Flag(options, "console", false);
  out["upx"] = Flag(options, "upx", true);
  out["excludes"] = Text(options, "excludes");
  out["icon"] = names::TrimSpace(Text(options, "icon"));
  const std::string outdir = names::TrimSpace(Text(options, "outdir"));
  out["outdir"] = outdir.empty() ? "dist" : outdir;
  Json bundle = Json::array();
  // Items that are not strings are skipped, but one bad path string fails the whole normalization.
  if (auto it = options.find("bundleFiles"); it != options.end() && it->is_array()) {
    for (const Json& item : *it) {
      if (!item.is_string()) continue;
      const std::string rel = item.get<std::string>();
      // The checked relative form is stored, not the text as typed, and a path that reduces to
      // empty is refused.
      auto checked = paths::CheckRel(rel, paths::DotDot::Segment);
      if (!checked || checked.rel.empty()) return Error("非法路径: " + rel);
      bundle.push_back(checked.rel);
    }
  }
  out["bundleFiles"] = std::move(bundle);
  // Encryption defaults to on only for the avg runtime.
  out["encrypt"] = Flag(options, "encrypt", project.runtime == "avg");
  out["pure"] = Flag(options, "pure", false);
  out["packages"] = Text(options, "packages");
  return out;
}

Result<std::string> PublishEntry(const PublishProject& project) {
  // Projects of the avg runtime cannot be packaged; every other runtime gets main.py, or
  // console_main.py for console projects.
  if (project.runtime == "avg") return Error("暂不支持打包互动剧工程");
  return std::string(IsConsole(project) ? "console_main.py" : "main.py");
}

Json DriverOptions(const Json& options, const PublishProject& project, std::string_view dir, std::string_view python,
                   std::string_view entry) {
  Json opt = Json::object();
  opt["dir"] = dir;
  opt["python"] = python;
  for (const char* key : {"name", "version", "desc", "tool", "compiler", "onefile"}) opt[key] = options[key];
  // The driver takes the inverse flag; console projects never hide the console.
  opt["noconsole"] = IsConsole(project) ? false : !options.value("console", false);
  for (const char* key : {"upx", "excludes", "icon", "outdir"}) opt[key] = options[key];
  opt["entry"] = entry;
  for (const char* key : {"encrypt", "pure", "packages", "bundleFiles"}) opt[key] = options[key];
  opt["versionInfo"] = VersionInfoText(options["name"].get<std::string>(), options["version"].get<std::string>(),
                                       options["desc"].get<std::string>());
  opt["drama"] = project.runtime == "avg";
  return opt;
}

// Fails when the script is not embedded or lacks the placeholder; only the first placeholder is
// replaced.
Result<std::string> DriverScript(const Json& driver_options) {
  auto text = EmbeddedFile("runtime/_kelo_publish.py");
  if (!text) return Error("缺少打包脚本 _kelo_publish.py");
  std::string script(*text);
  const size_t at = script.find(kDriverOptionsPlaceholder);
  if (at == std::string::npos) return Error("打包脚本里没有选项位置");
  // Base64 lets the JSON go into a Python string literal without any escaping.
  const std::string line = "OPTIONS_B64 = \"" + Base64Encode(driver_options.dump()) + "\"";
  script.replace(at, kDriverOptionsPlaceholder.size(), line);
  return script;
}

// A leading "/" or a drive prefix such as "C:\" or "C:/" counts as absolute; any other outdir is
// joined to dir. For example dir "/p", outdir "dist", name "App" and suffix ".exe" give
// "/p/dist/App.exe" in onefile mode and "/p/dist/App/App.exe" otherwise.
std::string PublishOutputPath(std::string_view dir, const Json& options, std::string_view exe_suffix) {
  std::string outdir = options.value("outdir", std::string("dist"));
  const bool absolute = outdir.starts_with("/") ||
                        (outdir.size() >= 3 && std::isalpha(static_cast<unsigned char>(outdir[0])) &&
                         outdir[1] == ':' && (outdir[2] == '\\' || outdir[2] == '/'));
  if (!absolute) outdir = std::string(dir) + "/" + outdir;
  while (outdir.size() > 1 && (outdir.back() == '/' || outdir.back() == '\\')) outdir.pop_back();
  const std::string name = options.value("name", std::string("MyApp"));
  if (options.value("onefile", false)) return outdir + "/" + name + std::string(exe_suffix);
  return outdir + "/" + name + "/" + name + std::string(exe_suffix);
}

// Any error while setting the icon is swallowed. The image is kept on root so that tkinter's
// PhotoImage is not garbage-collected while the window shows it.
std::string AppIconModule(std::string_view png) {
  std::string out;
  out += "# -*- coding: utf-8 -*-\n";
  out += "# 程序图标（打包时由 Kelo 生成，可以删除）\n";
  out += "import tkinter as tk\n\n";
  out += "PNG_BASE64 = " + codegen::PyStr(Base64Encode(png)) + "\n\n\n";
  out += "def apply_icon(root):\n";
  out += "    try:\n";
  out += "        image = tk.PhotoImage(data=PNG_BASE64, master=root)\n";
  out += "        root.iconphoto(True, image)\n";
  out += "        root._kelo_app_icon = image\n";
  out += "    except Exception:\n";
  out += "        pass\n";
  return out;
}

}  // namespace kelo::packaging
