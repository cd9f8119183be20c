#pragma once

// The publish dialog's answer checked and completed, and the build driver made from it. The
// options reach the driver as base64 JSON read with json.loads, never as Python source, so no
// text a user typed can become code in it.

#include <string>
#include <string_view>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::packaging {

//! The driver's file name in the project folder.
inline constexpr std::string_view kDriverFile = "_kelo_publish.py";
//! The line of runtime/_kelo_publish.py that receives the options.
inline constexpr std::string_view kDriverOptionsPlaceholder = "OPTIONS_B64 = \"@KELO_PUBLISH_OPTIONS@\"";

//! Facts about the project the options depend on.
struct PublishProject {
  std::string name;  //!< the project's name (default app name and description)
  std::string runtime;  //!< "tk", "console", "avg", …
};

//! Checks and completes the dialog's options: name trimmed with \ / : * ? " < > | removed
//! (empty → "应用名称不能为空，且不能包含路径符号"); version (default "1.0.0"), desc (default the
//! project name); tool "pyinstaller" or "nuitka"; compiler "mingw64" or "msvc"; a console
//! project always keeps its console; outdir (default "dist"); every bundle file a safe
//! project-relative path ("非法路径: {rel}" otherwise).
Result<Json> NormalizePublishOptions(const Json& options, const PublishProject& project);

//! The entry script by runtime: console_main.py for console projects, else main.py;
//! "暂不支持打包互动剧工程" for interactive-drama projects.
Result<std::string> PublishEntry(const PublishProject& project);

//! The driver's option record: dir, python, the normalised options with noconsole (false for
//! console projects), entry, and the version resource text.
Json DriverOptions(const Json& options, const PublishProject& project, std::string_view dir,
                   std::string_view python, std::string_view entry);

//! The driver's text: runtime/_kelo_publish.py with the options as base64 JSON.
Result<std::string> DriverScript(const Json& driver_options);

//! Where the program lands: outdir (absolute when it starts with "/" or a drive letter and a
//! separator, else below `dir`), then name/name(.exe) in folder mode or name(.exe) in
//! single-file mode. `exe_suffix` is ".exe" on Windows, empty elsewhere.
std::string PublishOutputPath(std::string_view dir, const Json& options, std::string_view exe_suffix);

//! The module written as _appicon.py for a PNG icon: it carries the picture as base64 and sets it
//! as the window icon (`apply_icon(root)`, called by the generated main.py).
std::string AppIconModule(std::string_view png);

}  // namespace kelo::packaging
