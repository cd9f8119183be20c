/*
 * Estimates or measures the pixel size a text-fitting widget needs for its text. Prepare reads the
 * text, font size, bold and wrap flags from the effective properties. It gives nothing when the
 * type does not fit text, the text is empty, or wrapping has no positive width. FitTextSize asks
 * the supplied measure callback first and falls back to Estimate, a per-character width model;
 * EstimateTextSize uses only the model. ApplyFit then merges a fitted size with the widget's
 * current one.
 */
#include "kelo/catalog/fit_size.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kelo::catalog {
namespace {

// Rounds up, forgiving the last-bit error of sums such as 10 × 0.55 × 10 = 55.00000000000001.
int CeilPx(double value) { return static_cast<int>(std::ceil(value - 1e-9)); }

// Only a real JSON true counts; the text "true" or the number 1 is false here.
bool Truthy(const Json& effective, std::string_view key) {
  auto it = effective.find(key);
  return it != effective.end() && it->is_boolean() && it->get<bool>();
}

// `fontSize` in points; 11 when unset or not a number.
double FontPoints(const Json& effective) {
  auto it = effective.find("fontSize");
  if (it != effective.end() && it->is_number()) return it->get<double>();
  return 11;
}

std::string TextOf(const Json& effective) {
  auto it = effective.find("text");
  if (it == effective.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  // A numeric text value is shown through dump, e.g. 42 becomes "42".
  if (it->is_number()) return it->dump();
  return {};
}

// Code points of UTF-8 text; a malformed byte counts as one character of its own.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    // The sequence length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
    // gives 3 and 11110xxx gives 4. Continuation bytes and 0xF8 and above give 0.
    size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3
                                  : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      out.push_back(byte);
      ++i;
      continue;
    }
    // The mask keeps only the payload bits of the lead byte; for a 2-byte sequence, 0x7F >> 2 =
    // 0x1F.
    char32_t point = length == 1 ? byte : byte & (0x7F >> length);
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      point = (point << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(byte);
      ++i;
      continue;
    }
    out.push_back(point);
    i += length;
  }
  return out;
}

// CJK, Hangul and full-width ranges that are counted at the full pixel width of the font.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE6F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

// The inputs every way of fitting shares; none when there is nothing to fit.
struct FitInput {
  FitPadding pad;
  std::string text;
  double points = 11;
  bool bold = false;
  bool wrap = false;
};

std::optional<FitInput> Prepare(const WidgetType& type, const Json& effective,
                                double current_width) {
  if (!type.fit_text || !effective.is_object()) return std::nullopt;
  FitInput in{type.fit_pad, TextOf(effective), FontPoints(effective), Truthy(effective, "fontBold"),
              Truthy(effective, "wrap")};
  if (in.text.empty()) return std::nullopt;
  // Wrapped text needs a width to wrap into. A zero, negative or NaN width fails this test.
  if (in.wrap && !(current_width > 0)) return std::nullopt;
  return in;
}

FitSize Estimate(const FitInput& in, double current_width) {
  const double size = in.points;
  // tkinter draws a font of n points n × 96 / 72 pixels high: a wide (CJK) character is that
  // wide, others about 0.55 of it. Heights keep the point size: tkinter's line is shorter than
  // the padded height anyway.
  const double px = size * 96 / 72;
  auto char_width = [&](char32_t c) {
    return (IsWide(c) ? px : px * 0.55) * (in.bold ? 1.04 : 1.0);
  };
  std::vector<char32_t> chars = CodePoints(in.text);
  if (!in.wrap) {
    double sum = 0;
    for (char32_t c : chars) sum += char_width(c);
    // For positive sizes the 1.3 factor wins, e.g. 11 pt gives ceil(14.3) = 15. At 11 pt, px is
    // about 14.67, so "Hi" sums 2 × 8.07 = 16.13 and is 17 wide before padding.
    int height = std::max(CeilPx(size * 1.3), CeilPx(size * 1.25));
    return FitSize{CeilPx(sum) + in.pad.x, height + in.pad.y};
  }
  // The text line is at least 20 px wide even when the padding exceeds the current width.
  const double line_width = std::max(20.0, current_width - in.pad.x);
  int lines = 1;
  double used = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    // A CR followed by LF is skipped so that CRLF counts as one break.
    if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') continue;
    if (c == U'\n' || c == U'\r') {
      ++lines;
      used = 0;
      continue;
    }
    double width = char_width(c);
    // A character that would overflow starts a new line unless the line is still empty, so a
    // single over-wide character still takes one line.
    if (used > 0 && used + width > line_width + 1e-9) {
      ++lines;
      used = 0;
    }
    used += width;
  }
  // For example, 3 lines at 11 pt give ceil(42.9) = 43 before padding.
  int height = std::max(CeilPx(size * 1.3), CeilPx(lines * size * 1.3));
  // When wrapping, the width stays the current width, rounded; only the height follows the text.
  return FitSize{static_cast<int>(std::lround(current_width)), height + in.pad.y};
}

}  // namespace

std::optional<FitSize> EstimateTextSize(const WidgetType& type, const Json& effective,
                                        double current_width) {
  std::optional<FitInput> in = Prepare(type, effective, current_width);
  if (!in) return std::nullopt;
  return Estimate(*in, current_width);
}

std::optional<FitSize> FitTextSize(const WidgetType& type, const Json& effective,
                                   double current_width, const MeasureText& measure) {
  std::optional<FitInput> in = Prepare(type, effective, current_width);
  if (!in) return std::nullopt;
  // An empty callback goes straight to the estimate, and so does a callback that returns nothing.
  if (measure) {
    FontSpec font;
    if (auto it = effective.find("fontFamily"); it != effective.end() && it->is_string()) {
      font.family = it->get<std::string>();
    }
    font.px = in->points * 96 / 72;
    font.bold = in->bold;
    font.italic = Truthy(effective, "fontItalic");
    font.underline = Truthy(effective, "fontUnderline");
    std::optional<double> wrap_width;
    // The wrap width passed to the callback is at least 1 px.
    if (in->wrap) wrap_width = std::max(1.0, current_width - in->pad.x);
    if (std::optional<TextExtent> box = measure(in->text, font, wrap_width)) {
      // The measured height is never below the 1.3 × points floor that the estimate also uses.
      int height = std::max(CeilPx(box->h), CeilPx(in->points * 1.3)) + in->pad.y;
      int width = in->wrap ? static_cast<int>(std::lround(current_width))
                           : CeilPx(box->w) + in->pad.x;
      return FitSize{width, height};
    }
  }
  return Estimate(*in, current_width);
}

// A font change replaces the size outright, so the widget can shrink. Any other change only grows
// the widget, keeping a size the user enlarged. For example, current 100×30 with fitted 80×40
// gives 100×40.
FitSize ApplyFit(FitSize current, FitSize fitted, std::string_view changed_key) {
  bool font_change = changed_key == "fontSize" || changed_key == "fontBold" ||
                     changed_key == "fontItalic" || changed_key == "fontFamily";
  if (font_change) return fitted;
  return FitSize{std::max(current.w, fitted.w), std::max(current.h, fitted.h)};
}

}  // namespace kelo::catalog
