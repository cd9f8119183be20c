/*
 * Turns the stored geometry of widgets into pixels and back. Each axis holds either pixels or a
 * fraction of the parent's size. ParentSize walks a widget's ancestors from the outermost one
 * inwards, resolving each against its own parent's size, starting from the form size.
 * ResolveGeometry and AbsolutePosition build on that walk. SetStoredGeometry goes the other way:
 * it turns a pixel rectangle back into stored values and keeps each axis relative or absolute as
 * it was.
 */
#include "kelo/project/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kelo/project/document.hpp"

namespace kelo::project {
namespace {

constexpr Axis kAxes[] = {Axis::X, Axis::Y, Axis::W, Axis::H};

// Falls back when the key is missing, is not a number, is not finite, or is zero or negative. This
// keeps every parent size used as a divisor greater than zero.
double SizeOf(const Json& form, const char* key, double fallback) {
  auto it = form.find(key);
  if (it == form.end() || !it->is_number()) return fallback;
  double v = it->get<double>();
  return std::isfinite(v) && v > 0 ? v : fallback;
}

// The ancestors of `widget`, nearest first, at most kMaxParentLevels.
std::vector<const Json*> Ancestors(const Json& form, const Json& widget) {
  std::vector<const Json*> chain;
  const Json* current = &widget;
  // The cap bounds the walk, so parentId links that form a cycle stop after kMaxParentLevels
  // steps. A missing or unknown parent ends the chain early.
  while (static_cast<int>(chain.size()) < kMaxParentLevels) {
    auto parent = current->find("parentId");
    if (parent == current->end() || !parent->is_string()) break;
    const Json* next = FindWidget(form, parent->get_ref<const std::string&>());
    if (next == nullptr) break;
    chain.push_back(next);
    current = next;
  }
  return chain;
}

// A relative X or W scales with the parent's width, and a relative Y or H with its height. For
// example, x 0.25 inside a parent 400 wide resolves to 100.
Rect Resolve(const Json& widget, Size parent) {
  auto value = [&](Axis axis) {
    double v = AxisValue(widget, axis);
    if (!IsRelative(widget, axis)) return v;
    return v * (axis == Axis::X || axis == Axis::W ? parent.w : parent.h);
  };
  return {value(Axis::X), value(Axis::Y), value(Axis::W), value(Axis::H)};
}

// Clamping to at least 1 keeps a zero or negative size from becoming the base of the children's
// fractions, which SetStoredGeometry divides by.
Size Inner(const Rect& rect) { return {std::max(1.0, rect.w), std::max(1.0, rect.h)}; }

}  // namespace

std::string_view AxisKey(Axis axis) {
  switch (axis) {
    case Axis::X: return "x";
    case Axis::Y: return "y";
    case Axis::W: return "w";
    case Axis::H: return "h";
  }
  return "x";
}

// Uses floor, so halves always go up, negatives included: 2.5 becomes 3 and -2.5 becomes -2. NaN
// and infinities pass through unchanged.
double RoundHalfUp(double value) {
  if (!std::isfinite(value)) return value;
  double floor = std::floor(value);
  return value - floor >= 0.5 ? floor + 1 : floor;
}

// Keeps four decimal places: 0.123456 becomes 1234.56, then 1235, then 0.1235.
double RoundFraction(double value) { return RoundHalfUp(value * 10000) / 10000; }

// Only non-integers in [0, 1] qualify, so 0 and 1 read as pixels and 0.5 reads as a fraction.
bool ReadsAsFraction(double value) {
  return std::isfinite(value) && value != std::floor(value) && value >= 0 && value <= 1;
}

double AxisValue(const Json& widget, Axis axis) {
  auto it = widget.find(std::string(AxisKey(axis)));
  if (it == widget.end() || !it->is_number()) return 0;
  double v = it->get<double>();
  return std::isfinite(v) ? v : 0;
}

// An explicit boolean in rel wins over the guess from the value. This is how a relative axis
// stored as exactly 1, meaning the full parent size, stays relative.
bool IsRelative(const Json& widget, Axis axis) {
  auto rel = widget.find("rel");
  if (rel != widget.end() && rel->is_object()) {
    auto mark = rel->find(std::string(AxisKey(axis)));
    if (mark != rel->end() && mark->is_boolean()) return mark->get<bool>();
  }
  return ReadsAsFraction(AxisValue(widget, axis));
}

Size FormSize(const Json& form) {
  return {SizeOf(form, "width", kLoadedFormWidth), SizeOf(form, "height", kLoadedFormHeight)};
}

Size ParentSize(const Json& form, const Json& widget) {
  std::vector<const Json*> chain = Ancestors(form, widget);
  Size size = FormSize(form);
  // The chain lists the nearest ancestor first, so it is walked in reverse to start from the form.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) size = Inner(Resolve(**it, size));
  return size;
}

Rect ResolveGeometry(const Json& form, const Json& widget) {
  return Resolve(widget, ParentSize(form, widget));
}

// Adds up the resolved offsets of every ancestor, outermost first, then the widget's own offset.
// Each level is resolved against the inner size of the level above it.
Point AbsolutePosition(const Json& form, const Json& widget) {
  std::vector<const Json*> chain = Ancestors(form, widget);
  Size size = FormSize(form);
  Point at;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Rect rect = Resolve(**it, size);
    at.x += rect.x;
    at.y += rect.y;
    size = Inner(rect);
  }
  Rect own = Resolve(widget, size);
  at.x += own.x;
  at.y += own.y;
  return at;
}

// Whole numbers below 2^53 are stored as integers, the range where a double holds every integer
// exactly. So a stored 12 stays 12 in the JSON rather than 12.0.
Json NumberValue(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9007199254740992.0) {
    return static_cast<int64_t>(value);
  }
  return value;
}

void SetStoredGeometry(const Json& form, Json& widget, const Rect& pixels) {
  const Size parent = ParentSize(form, widget);
  bool relative[4];
  // The relative flags are read before any axis is written, because a newly written value would
  // change what IsRelative infers from it.
  for (Axis axis : kAxes) relative[static_cast<int>(axis)] = IsRelative(widget, axis);
  const double px[4] = {pixels.x, pixels.y, pixels.w, pixels.h};
  Json marks = widget.contains("rel") && widget["rel"].is_object() ? widget["rel"] : Json::object();
  for (Axis axis : kAxes) {
    const int i = static_cast<int>(axis);
    const std::string key(AxisKey(axis));
    double stored;
    if (relative[i]) {
      double base = axis == Axis::X || axis == Axis::W ? parent.w : parent.h;
      stored = RoundFraction(px[i] / base);
    } else {
      stored = RoundHalfUp(px[i]);
    }
    widget[key] = NumberValue(stored);
    // A mark is needed only when the stored fraction would not read as one by itself. For example,
    // with a parent 400 wide, a width of 400 px is stored as 1 and gets rel.w true, while 200 px
    // is stored as 0.5 and its mark is dropped.
    if (relative[i] && !ReadsAsFraction(stored)) {
      marks[key] = true;
    } else {
      marks.erase(key);
    }
  }
  // A rel object with no marks left is removed rather than kept empty.
  if (marks.empty()) {
    widget.erase("rel");
  } else {
    widget["rel"] = std::move(marks);
  }
}

}  // namespace kelo::project
