#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo::studio {

//! The application configuration compiled into the host; never read from disk.
struct AppConfig {
  std::string_view product_name = "Kelo";
  std::string_view version = KELO_VERSION;
  std::string_view identifier = "com.kelo.designer";
  std::string_view entry = "index.html";
  std::string_view window_label = "main";
  std::string_view window_title = "Kelo - Python 可视化开发工具";
  int width = 980;
  int height = 640;
  int min_width = 820;
  int min_height = 520;
  //! The page's `--bg` of each theme: the window is painted in it before the page has drawn.
  std::string_view light_background = "#f5f7fb";
  std::string_view dark_background = "#111827";
};

//! The one configuration of this build.
const AppConfig& Config();

//! A file of the built UI by its path in the bundle ("index.html", "app.js").
std::optional<std::string_view> UiAsset(std::string_view path);

//! The entry page as the window serves it: the dark theme is on the root element from the
//! first paint, before the page's script has read the settings.
std::string ThemedEntryPage(std::string_view html, bool dark);

//! The MIME type served for a bundle path.
std::string_view MimeType(std::string_view path);

}  // namespace kelo::studio
