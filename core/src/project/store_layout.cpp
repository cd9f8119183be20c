// Layout operations of the store that the design surface commits once per gesture: moving,
// resizing and re-parenting many widgets as one step, and setting a property with text fitting.
#include <algorithm>
#include <set>

#include "kelo/catalog/catalog.hpp"
#include "kelo/catalog/fit_size.hpp"
#include "kelo/project/geometry.hpp"
#include "kelo/project/project_store.hpp"
#include "store_util.hpp"

namespace kelo::project {
namespace {

using store_util::Str;

constexpr double kMinSide = 8;
constexpr std::string_view kFontKeys[] = {"fontSize", "fontBold", "fontItalic", "fontFamily"};

std::optional<std::string> ParentOf(const Json& widget) {
  const auto it = widget.find("parentId");
  if (it == widget.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
  return it->get<std::string>();
}

// True when `candidate` is `id` or lies inside it (a cycle or a too deep chain counts as inside).
bool InsideOf(const Json& form, std::string_view candidate, std::string_view id) {
  std::string at(candidate);
  for (int level = 0; level <= kMaxParentLevels; ++level) {
    if (at == id) return true;
    const Json* widget = FindWidget(form, at);
    if (!widget) return false;
    auto parent = ParentOf(*widget);
    if (!parent) return false;
    at = *parent;
  }
  return true;
}

// The parent a move asks for, when it may be taken: the form (empty), or a container of the
// form that is neither the widget nor inside it.
bool ParentAllowed(const Json& form, std::string_view id, const std::string& parent) {
  if (parent.empty()) return true;
  const Json* target = FindWidget(form, parent);
  if (!target) return false;
  const catalog::WidgetType* def = catalog::Catalog::Builtin().Find(Str(*target, "type"));
  if (!def || !def->container) return false;
  return !InsideOf(form, parent, id);
}

}  // namespace

size_t ProjectStore::MoveWidgets(const std::vector<WidgetMove>& moves, std::string_view key) {
  std::vector<const WidgetMove*> valid;
  for (const WidgetMove& move : moves) {
    if (FindActiveWidget(move.id)) valid.push_back(&move);
  }
  if (valid.empty()) return 0;
  // The moves are worked out on a copy so that a gesture ending where it began records no step.
  Json form = ActiveForm();
  for (const WidgetMove* move : valid) {
    Json& widget = *FindWidget(form, move->id);
    const Rect now = ResolveGeometry(form, widget);
    if (move->parent_id) {
      const std::string wanted = *move->parent_id;
      if (wanted != ParentOf(widget).value_or("") && ParentAllowed(form, move->id, wanted)) {
        widget["parentId"] = wanted.empty() ? Json(nullptr) : Json(wanted);
      }
    }
    Rect pixels;
    pixels.x = std::max(0.0, move->x);
    pixels.y = std::max(0.0, move->y);
    pixels.w = std::max(kMinSide, move->w.value_or(now.w));
    pixels.h = std::max(kMinSide, move->h.value_or(now.h));
    SetStoredGeometry(form, widget, pixels);
    PinStatusBar(widget, form);
  }
  if (form == ActiveForm()) return 0;
  BeginEdit(key);
  ActiveFormMutable() = std::move(form);
  MarkDirty();
  return valid.size();
}

void ProjectStore::ApplyProp(std::string_view id, std::string_view key, const Json& value) {
  if (!FindActiveWidget(id)) return;
  SetProp(id, key, value);
  Json& widget = *FindActiveWidget(id);
  const catalog::WidgetType* type = catalog::Catalog::Builtin().Find(Str(widget, "type"));
  if (!type || !type->fit_text) return;
  if (IsRelative(widget, Axis::W) || IsRelative(widget, Axis::H)) return;
  const catalog::FitSize current{static_cast<int>(AxisValue(widget, Axis::W)),
                                 static_cast<int>(AxisValue(widget, Axis::H))};
  const auto fitted = catalog::FitTextSize(*type, EffectiveProps(widget), current.w);
  if (!fitted) return;
  const bool font = std::find(std::begin(kFontKeys), std::end(kFontKeys), key) != std::end(kFontKeys);
  const catalog::FitSize size = catalog::ApplyFit(current, *fitted, font ? "fontSize" : "text");
  FitWidgetSize(id, size.w, size.h);
}

}  // namespace kelo::project
