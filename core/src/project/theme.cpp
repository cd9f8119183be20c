/*
 * Loads the skin definitions from the embedded skins.json once and serves them as skin lookups and
 * project theme objects. Table parses the file on first use into a process-wide SkinTable. It
 * requires every text field of each row and a first skin with id "default". FindSkin, SkinTheme,
 * DefaultTheme and OverlayTheme all read from that table. IsDarkSkin computes brightness from a
 * skin's background colour and compares it with a threshold taken from the same file.
 */
#include "kelo/project/theme.hpp"

#include <cstdlib>
#include <stdexcept>

#include "kelo/common/embedded.hpp"

namespace kelo::project {
namespace {

struct SkinTable {
  std::vector<Skin> skins;
  // Used when the file omits "defaultFontSize"; copied into every theme as fontSize.
  int font_size = 11;
  // Used when the file omits "darkLumaBelow"; luma values below it count as dark.
  double dark_below = 96;
};

// Throws, naming the key, when the field is missing or not a string, so one bad skin row stops the
// whole table from loading.
std::string Text(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) {
    throw std::runtime_error(std::string("data/skins/skins.json: missing text ") + key);
  }
  return it->get<std::string>();
}

const SkinTable& Table() {
  static const SkinTable table = [] {
    auto text = EmbeddedFile("data/skins/skins.json");
    if (!text) throw std::runtime_error("data/skins/skins.json is not embedded");
    Json data = Json::parse(*text);
    SkinTable out;
    out.font_size = data.value("defaultFontSize", 11);
    out.dark_below = data.value("darkLumaBelow", 96.0);
    for (const Json& row : data.at("skins")) {
      Skin skin;
      skin.id = Text(row, "skinId");
      skin.name_zh = Text(row.at("name"), "zh");
      skin.name_en = Text(row.at("name"), "en");
      skin.ttk_style = Text(row, "ttkStyle");
      skin.bg = Text(row, "bg");
      skin.surface = Text(row, "surface");
      skin.fg = Text(row, "fg");
      skin.primary = Text(row, "primary");
      skin.border = Text(row, "border");
      skin.tab_bg = Text(row, "tabBg");
      skin.font = Text(row, "font");
      out.skins.push_back(std::move(skin));
    }
    // This check guarantees that Skins().front() is the default skin, which FindSkin falls back
    // to.
    if (out.skins.empty() || out.skins.front().id != "default") {
      throw std::runtime_error("data/skins/skins.json: the first skin must be \"default\"");
    }
    return out;
  }();
  return table;
}

// Reads two hex digits starting at `at`. A colour too short for that channel gives 0, and strtol
// also yields 0 for non-hex text.
int Channel(const std::string& colour, size_t at) {
  if (colour.size() < at + 2) return 0;
  return static_cast<int>(std::strtol(colour.substr(at, 2).c_str(), nullptr, 16));
}

}  // namespace

const std::vector<Skin>& Skins() { return Table().skins; }

const Skin& FindSkin(std::string_view id) {
  for (const Skin& skin : Skins()) {
    if (skin.id == id) return skin;
  }
  // Unknown ids fall back to the first skin, which Table has checked is "default".
  return Skins().front();
}

bool IsDarkSkin(const Skin& skin) {
  const std::string& bg = skin.bg;  // "#rrggbb"
  // Weighted luma on a 0 to 255 scale. For example, "#111827" gives 0.299·17 + 0.587·24 + 0.114·39
  // ≈ 23.6, which is below the default threshold of 96, so the skin is dark.
  double luma = 0.299 * Channel(bg, 1) + 0.587 * Channel(bg, 3) + 0.114 * Channel(bg, 5);
  return luma < Table().dark_below;
}

Json SkinTheme(std::string_view skin_id) {
  const Skin& skin = FindSkin(skin_id);
  Json theme = Json::object();
  theme["skinId"] = skin.id;
  theme["bg"] = skin.bg;
  theme["surface"] = skin.surface;
  theme["fg"] = skin.fg;
  theme["primary"] = skin.primary;
  theme["border"] = skin.border;
  theme["tabBg"] = skin.tab_bg;
  theme["font"] = skin.font;
  theme["fontSize"] = Table().font_size;
  theme["ttkStyle"] = skin.ttk_style;
  return theme;
}

Json DefaultTheme() { return SkinTheme("default"); }

Json OverlayTheme(const Json& stored) {
  Json theme = DefaultTheme();
  if (stored.is_object()) {
    // Stored keys replace the defaults one by one and unknown keys are kept. A non-object stored
    // value gives the plain default theme.
    for (auto it = stored.begin(); it != stored.end(); ++it) theme[it.key()] = it.value();
  }
  return theme;
}

}  // namespace kelo::project
