#pragma once

// Skins and the project theme. The skins are data (data/skins/skins.json), shared with the UI.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/text.hpp"

namespace kelo::project {

//! One built-in skin: the colours, font and ttk theme a project theme is made from.
struct Skin {
  std::string id;
  std::string name_zh;
  std::string name_en;
  std::string ttk_style;  //!< "clam" or "alt"
  std::string bg;
  std::string surface;
  std::string fg;
  std::string primary;
  std::string border;
  std::string tab_bg;
  std::string font;

  const std::string& Name(text::Lang lang) const { return lang == text::Lang::En ? name_en : name_zh; }
};

//! The skins in picker order.
const std::vector<Skin>& Skins();

//! The skin of that id; an unknown id gives "default".
const Skin& FindSkin(std::string_view id);

//! Dark when the luma 0.299·R + 0.587·G + 0.114·B of `bg` is below 96.
bool IsDarkSkin(const Skin& skin);

//! The theme object made from a skin (unknown ids give "default"), font size 11:
//! skinId, bg, surface, fg, primary, border, tabBg, font, fontSize, ttkStyle.
Json SkinTheme(std::string_view skin_id);

//! The theme of a new project and the base every stored theme is overlaid on.
Json DefaultTheme();

//! The default theme overlaid by the keys of `stored` (not an object: nothing to overlay).
Json OverlayTheme(const Json& stored);

}  // namespace kelo::project
