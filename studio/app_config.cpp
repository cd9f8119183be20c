/*
 * Hands out the compiled-in configuration, marks the entry page dark when asked, and picks a MIME
 * type by file extension.
 */
#include "app_config.hpp"

namespace kelo::studio {

// Constructed once on the first call; every field takes its in-class default.
const AppConfig& Config() {
  static const AppConfig config;
  return config;
}

std::string ThemedEntryPage(std::string_view html, bool dark) {
  std::string page(html);
  if (!dark) return page;
  const std::size_t at = page.find("<html");
  // The attribute goes right after the first "<html", ahead of the tag's own attributes. A page
  // without that text is returned unchanged.
  if (at != std::string::npos) page.insert(at + 5, " data-theme=\"dark\"");
  return page;
}

std::string_view MimeType(std::string_view path) {
  auto ends = [&](std::string_view suffix) {
    return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  // Not "text/…": the serve mode's HTTP library would spend long on compressing the bundle.
  if (ends(".js")) return "application/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".json")) return "application/json";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  if (ends(".woff2")) return "font/woff2";
  // Suffixes are matched case-sensitively, so ".HTML" or an unlisted extension gets this generic
  // type.
  return "application/octet-stream";
}

}  // namespace kelo::studio
