/*
 * Splits list text typed into properties and normalises scrollbar settings. SplitItems cuts on
 * ASCII commas, full-width commas and line breaks, trims ASCII and common wide spaces from each
 * piece, and drops empty pieces. For example, "a， b,,\n c" gives a, b and c. ScrollbarMode maps
 * true to vertical and false to none, keeps the four known mode names, and gives vertical for
 * anything else.
 */
#include "kelo/catalog/values.hpp"

namespace kelo::catalog {
namespace {

// Length of the white space at `text[at]`: ASCII space, or U+00A0, U+3000, U+FEFF (which
// people paste along with Chinese text); 0 when there is none.
size_t SpaceAt(std::string_view text, size_t at) {
  constexpr std::string_view kWide[] = {"\xC2\xA0", "\xE3\x80\x80", "\xEF\xBB\xBF"};
  // Reads the byte at `at`; both callers in Trim pass a position inside the text.
  if (std::string_view(" \t\r\n\f\v").find(text[at]) != std::string_view::npos) return 1;
  for (std::string_view space : kWide) {
    if (text.substr(at, space.size()) == space) return space.size();
  }
  return 0;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty()) {
    size_t length = SpaceAt(text, 0);
    if (length == 0) break;
    text.remove_prefix(length);
  }
  bool trimmed = true;
  while (!text.empty() && trimmed) {
    trimmed = false;
    // Each candidate length must match a space that ends exactly at the end of the text. For
    // example, a trailing U+3000 is found with length 3, while the last byte of another multi-byte
    // character matches no length.
    for (size_t length : {size_t{1}, size_t{2}, size_t{3}}) {
      if (length <= text.size() && SpaceAt(text, text.size() - length) == length) {
        text.remove_suffix(length);
        trimmed = true;
        break;
      }
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> SplitItems(std::string_view text) {
  constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C";  // "，"
  std::vector<std::string> items;
  size_t start = 0;
  auto flush = [&](size_t end) {
    std::string_view item = Trim(text.substr(start, end - start));
    if (!item.empty()) items.emplace_back(item);
  };
  for (size_t i = 0; i < text.size();) {
    size_t separator = 0;
    if (text[i] == ',' || text[i] == '\n' || text[i] == '\r') {
      separator = 1;
    } else if (text.substr(i, kFullWidthComma.size()) == kFullWidthComma) {
      separator = kFullWidthComma.size();
    }
    if (separator == 0) {
      ++i;
      continue;
    }
    flush(i);
    i += separator;
    start = i;
  }
  flush(text.size());
  return items;
}

std::string ScrollbarMode(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "vertical" : "none";
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "none" || text == "vertical" || text == "horizontal" || text == "both") return text;
  }
  // Numbers, null and unknown texts also fall back to vertical.
  return "vertical";
}

}  // namespace kelo::catalog
