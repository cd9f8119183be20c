// Geometry of generated `place` calls: each axis is a sum of pixels and fractions of the parent.

#include <algorithm>

#include "kelo/catalog/values.hpp"
#include "kelo/codegen/form_writer.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/project/geometry.hpp"

namespace kelo::codegen::form {
namespace {

using project::Axis;

// The scrollbar thickness in pixels. It is subtracted from the scrolled widget's width or height
// and also used as the bar's own place() size, so it must stay equal to the `width=14` written
// into the vertical Scrollbar call.
constexpr double kBar = 14;  // scrollbar thickness

// One place() axis, held as a pixel part plus a fraction of the parent. has_fraction, not a
// nonzero fraction, decides whether Render writes the rel key, so a relative 0 still produces
// `relx=0`.
struct AxisSum {
  bool has_fraction = false;
  double fraction = 0;
  double pixels = 0;

  AxisSum& Px(double v) {
    pixels += v;
    return *this;
  }
  // has_fraction is ORed, so the sum stays relative if either side is relative. ScrolledPlacement
  // uses this to put a bar at x + w while keeping both the fraction and the pixel parts.
  AxisSum& Add(const AxisSum& other) {
    has_fraction = has_fraction || other.has_fraction;
    fraction += other.fraction;
    pixels += other.pixels;
    return *this;
  }
};

// `relx=0.25, x=-4`, `x=10`.
std::string Render(const AxisSum& a, std::string_view px_key, std::string_view rel_key) {
  // On a pure pixel axis only the pixel key is written, through form::Px, and fraction is ignored.
  if (!a.has_fraction) return std::string(px_key) + "=" + form::Px(a.pixels);
  std::string out = std::string(rel_key) + "=" + PyNumber(project::RoundFraction(a.fraction));
  // On a relative axis the pixel offset is rounded half up and left out when it rounds to 0. For
  // example, fraction 0.25 and pixels -4 render as `relx=0.25, x=-4`, while fraction 0.5 and
  // pixels 0 render as `relx=0.5`.
  double px = project::RoundHalfUp(a.pixels);
  if (px != 0) out += ", " + std::string(px_key) + "=" + PyNumber(px);
  return out;
}

struct Geometry {
  AxisSum x, y, w, h;
  // This is true if at least one of the four axes is relative. PixelRect returns nothing when it
  // is set, and ScrolledPlacement picks its branch by it.
  bool any_relative = false;
};

// The widget's own axes; a child of a LabelFrame moves by the frame's border and caption.
Geometry OwnGeometry(const WidgetView& view) {
  Geometry g;
  const Json& widget = view.json();
  // Each axis is either all fraction or all pixels, depending on project::IsRelative for that
  // axis.
  auto axis = [&](Axis a) {
    AxisSum sum;
    double value = project::AxisValue(widget, a);
    if (project::IsRelative(widget, a)) {
      sum.has_fraction = true;
      sum.fraction = value;
      g.any_relative = true;
    } else {
      sum.pixels = value;
    }
    return sum;
  };
  g.x = axis(Axis::X);
  g.y = axis(Axis::Y);
  g.w = axis(Axis::W);
  g.h = axis(Axis::H);
  const Json* parent = view.parent();
  // The shift applies only to pixel x and y; relative axes and sizes are unchanged. For example,
  // x=10, y=30 inside a LabelFrame become x=9, y=11.
  if (parent && parent->value("type", "") == "LabelFrame") {
    if (!g.x.has_fraction) g.x.pixels -= 1;
    if (!g.y.has_fraction) g.y.pixels -= 19;
  }
  return g;
}

std::string Join(const AxisSum& x, const AxisSum& y, const AxisSum& w, const AxisSum& h) {
  return Render(x, "x", "relx") + ", " + Render(y, "y", "rely") + ", " + Render(w, "width", "relwidth") +
         ", " + Render(h, "height", "relheight");
}

}  // namespace

// Builds the text that goes inside `place(...)`, in the order x, y, width, height.
std::string PlaceArgs(const WidgetView& w) {
  Geometry g = OwnGeometry(w);
  return Join(g.x, g.y, g.w, g.h);
}

// Returns nullopt if any one axis is relative. Otherwise it returns x, y, w, h unrounded, with the
// LabelFrame shift already applied.
std::optional<std::array<double, 4>> PixelRect(const WidgetView& w) {
  Geometry g = OwnGeometry(w);
  if (g.any_relative) return std::nullopt;
  return std::array<double, 4>{g.x.pixels, g.y.pixels, g.w.pixels, g.h.pixels};
}

void ScrolledPlacement(const WidgetView& view, WidgetCode& code, bool always) {
  // When the widget has no scrollbar property, a null Json is handed to ScrollbarMode.
  std::string mode = catalog::ScrollbarMode(view.Prop("scrollbar") ? *view.Prop("scrollbar") : Json());
  bool vertical = mode == "vertical" || mode == "both";
  bool horizontal = mode == "horizontal" || mode == "both";
  // If no bar is wanted and `always` is false, `code` is left untouched.
  if (!vertical && !horizontal && !always) return;
  code.self_placed = true;
  const std::string& n = view.n();
  const std::string& p = view.p();
  Geometry g = OwnGeometry(view);
  AxisSum x = g.x, y = g.y, w = g.w, h = g.h;
  // In the relative case the bar width becomes a negative pixel offset on top of the fraction. For
  // example, relwidth 0.5 becomes `relwidth=0.5, width=-14`.
  if (g.any_relative) {
    // Relative: the widget keeps its share, less the bars; the bars sit at its far edges.
    if (vertical) w.Px(-kBar);
    if (horizontal) h.Px(-kBar);
  } else {
    // In the pixel case the size is rounded, reduced by the bar, and kept at least 20. For
    // example, width 200 becomes 186, and width 30 becomes max(20, 16) = 20.
    w.pixels = std::max(20.0, project::RoundHalfUp(w.pixels) - (vertical ? kBar : 0));
    h.pixels = std::max(20.0, project::RoundHalfUp(h.pixels) - (horizontal ? kBar : 0));
  }
  // The widget is placed using the reduced width and height, not its stored ones.
  code.place.push_back(n + ".place(" + Join(x, y, w, h) + ")");
  if (vertical) {
    code.after.push_back(n + "_vsb = tk.Scrollbar(" + p +
                         ", orient=\"vertical\", width=14, command=" + n + ".yview)");
    code.after.push_back(n + ".configure(yscrollcommand=" + n + "_vsb.set)");
    // The vertical bar's x is the widget's x plus its reduced width, and the bar reuses the
    // widget's y and h. For example, x=10 and width 200 give the widget width 186 and the bar
    // x=196, width=14.
    AxisSum bar_x = x;
    bar_x.Add(w);
    AxisSum bar_w;
    bar_w.pixels = kBar;
    code.deferred.push_back(n + "_vsb.place(" + Join(bar_x, y, bar_w, h) + ")");
  }
  if (horizontal) {
    code.after.push_back(n + "_hsb = tk.Scrollbar(" + p + ", orient=\"horizontal\", command=" + n +
                         ".xview)");
    code.after.push_back(n + ".configure(xscrollcommand=" + n + "_hsb.set)");
    // The horizontal bar sits at y + reduced h and spans only the widget's reduced width, so it
    // does not run under the vertical bar.
    AxisSum bar_y = y;
    bar_y.Add(h);
    AxisSum bar_h;
    bar_h.pixels = kBar;
    code.deferred.push_back(n + "_hsb.place(" + Join(x, bar_y, w, bar_h) + ")");
  }
}

}  // namespace kelo::codegen::form
