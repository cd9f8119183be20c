#pragma once

// Widget geometry. Each of `x`, `y`, `w`, `h` is pixels or a fraction of the parent's size
// (the form, or the container widget named by `parentId`). The `rel` object marks axes
// explicitly; an unmarked axis is relative exactly when its number reads as a fraction.

#include <string_view>

#include "kelo/common/json.hpp"

namespace kelo::project {

enum class Axis { X, Y, W, H };

//! "x", "y", "w" or "h".
std::string_view AxisKey(Axis axis);

//! Deepest ancestor chain followed when resolving a widget (longer chains, and cycles, are cut).
inline constexpr int kMaxParentLevels = 32;

struct Size {
  double w = 1;
  double h = 1;
};

//! A rectangle in pixels.
struct Rect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

struct Point {
  double x = 0;
  double y = 0;
};

//! Math.round of a browser: halves go up (-2.5 gives -2).
double RoundHalfUp(double value);
//! A stored fraction: rounded to 4 decimals.
double RoundFraction(double value);

//! True when a number alone reads as a fraction: finite, not whole, between 0 and 1 inclusive.
bool ReadsAsFraction(double value);

//! The stored number of an axis (0 when it is not a number).
double AxisValue(const Json& widget, Axis axis);

//! The axis is relative when `rel` marks it true, absolute when `rel` marks it false, and
//! otherwise when its number reads as a fraction.
bool IsRelative(const Json& widget, Axis axis);

//! The form's client size, each side at least 1 (a size that is missing, zero, negative or not a
//! number counts as the loaded default 900 × 600).
Size FormSize(const Json& form);

//! The size of the widget's parent in pixels: the form's size, resolved down through the
//! ancestor chain (at most `kMaxParentLevels`), each level at least 1 × 1.
Size ParentSize(const Json& form, const Json& widget);

//! The widget's `x`, `y`, `w`, `h` in pixels, relative to its parent (not rounded).
Rect ResolveGeometry(const Json& form, const Json& widget);

//! The widget's position on the form: its resolved `x`, `y` plus those of all its ancestors
//! (at most `kMaxParentLevels`).
Point AbsolutePosition(const Json& form, const Json& widget);

//! Stores a pixel rectangle in the widget, each axis keeping its mode: a relative axis gets
//! pixel ÷ parent size rounded to 4 decimals, an absolute one the rounded pixel value. `rel`
//! keeps a true mark only for relative axes whose number would not read as a fraction (whole,
//! or outside 0–1); other marks of x, y, w, h are dropped, and `rel` goes when it is empty.
void SetStoredGeometry(const Json& form, Json& widget, const Rect& pixels);

//! A number as the document stores it: whole values as integers (so 2.0 is written 2), -0 as 0.
Json NumberValue(double value);

}  // namespace kelo::project
