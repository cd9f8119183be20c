#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kelo/catalog/widget_type.hpp"
#include "kelo/common/json.hpp"

namespace kelo::catalog {

//! The font a widget's text is drawn in, as the measuring function needs it.
struct FontSpec {
  std::string family;  //!< empty: the default family
  double px = 0;       //!< size in pixels (points × 96 / 72)
  bool bold = false;
  bool italic = false;
  bool underline = false;
  double line_height = 1.3;  //!< multiple of the size
};

//! A measured text block in pixels.
struct TextExtent {
  double w = 0;
  double h = 0;
};

//! Measures `text` in `font`: on one line per line break when `wrap_width` is empty, else wrapped
//! inside that width. Answering nullopt makes the caller fall back to the estimate.
using MeasureText =
    std::function<std::optional<TextExtent>(std::string_view text, const FontSpec& font,
                                            std::optional<double> wrap_width)>;

//! A fitted widget size in whole pixels.
struct FitSize {
  int w = 0;
  int h = 0;
  bool operator==(const FitSize&) const = default;
};

//! The size a text-fitting widget (`fit_text`) takes for its effective properties: none for
//! other types, for an empty text, or with `wrap` on and a current width of 0 or less. Uses
//! `measure` when given and answering, else the character-width estimate.
std::optional<FitSize> FitTextSize(const WidgetType& type, const Json& effective,
                                   double current_width, const MeasureText& measure = {});

//! The estimate alone (no measuring facility).
std::optional<FitSize> EstimateTextSize(const WidgetType& type, const Json& effective,
                                        double current_width);

//! What a widget becomes after the property `changed_key` changed: a font change
//! (fontSize, fontBold, fontItalic, fontFamily) takes the fitted size exactly; any other change
//! only grows each side. Apply only to widgets whose `w` and `h` are both in pixels.
FitSize ApplyFit(FitSize current, FitSize fitted, std::string_view changed_key);

}  // namespace kelo::catalog
