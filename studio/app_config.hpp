#pragma once

#include <optional>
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
};

//! The one configuration of this build.
const AppConfig& Config();

//! A file of the built UI by its path in the bundle ("index.html", "app.js").
std::optional<std::string_view> UiAsset(std::string_view path);

//! The MIME type served for a bundle path.
std::string_view MimeType(std::string_view path);

}  // namespace kelo::studio
