// Widget operations of the store: adding, presets, patches, renames, deletion, copies, the
// clipboard and stacking. All act on the active form.
#include <algorithm>
#include <cmath>
#include <set>

#include "kelo/catalog/catalog.hpp"
#include "kelo/catalog/naming.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/geometry.hpp"
#include "kelo/project/project_store.hpp"
#include "store_util.hpp"

namespace kelo::project {
namespace {

using store_util::Act;
using store_util::ActText;
using store_util::SameParent;
using store_util::Str;

// Every widget-type lookup in this file goes to the built-in catalog.
const catalog::Catalog& Cat() { return catalog::Catalog::Builtin(); }

catalog::NameSet NameSetOf(const std::vector<std::string>& names) {
  return catalog::NameSet(names.begin(), names.end());
}

// These types take the theme's tabBg instead of surface in ThemedDefaults.
bool IsContainerBackground(std::string_view type) {
  return type == "Frame" || type == "LabelFrame" || type == "PanedWindow";
}

// Stores a pixel position on one axis, keeping the axis's mode (pixels or a fraction of the
// parent); a fraction that would not read as one on its own gets its `rel` mark.
void SetAxisPixels(const Json& form, Json& widget, Axis axis, double px) {
  const std::string key(AxisKey(axis));
  if (!IsRelative(widget, axis)) {
    widget[key] = NumberValue(RoundHalfUp(px));
    return;
  }
  // X and W divide by the parent's width, Y and H by its height; 150 px in a parent 600 wide
  // stores RoundFraction(0.25).
  const Size parent = ParentSize(form, widget);
  const double size = (axis == Axis::X || axis == Axis::W) ? parent.w : parent.h;
  const double fraction = RoundFraction(px / size);
  widget[key] = NumberValue(fraction);
  // A rel mark is only ever added here; an existing mark for this axis is not removed when the
  // value reads as a fraction.
  if (!ReadsAsFraction(fraction)) {
    if (!widget.contains("rel") || !widget["rel"].is_object()) widget["rel"] = Json::object();
    widget["rel"][key] = true;
  }
}

// Moves a widget by a pixel distance (each coordinate at least 0). Pixel axes add the distance
// to the stored number; relative axes add it as a fraction of the parent's size.
void ShiftWidget(const Json& form, Json& widget, double dx, double dy) {
  // The resolved rectangle gives a relative axis its current pixel position, which SetAxisPixels
  // turns back into a fraction after the shift.
  const Rect rect = ResolveGeometry(form, widget);
  // A relative axis with no movement is not rewritten. A pixel axis is always rewritten, so even
  // with no movement a negative coordinate is clamped to 0.
  if (dx != 0 || !IsRelative(widget, Axis::X)) {
    if (IsRelative(widget, Axis::X)) {
      SetAxisPixels(form, widget, Axis::X, std::max(0.0, rect.x + dx));
    } else {
      widget["x"] = NumberValue(std::max(0.0, AxisValue(widget, Axis::X) + dx));
    }
  }
  if (dy != 0 || !IsRelative(widget, Axis::Y)) {
    if (IsRelative(widget, Axis::Y)) {
      SetAxisPixels(form, widget, Axis::Y, std::max(0.0, rect.y + dy));
    } else {
      widget["y"] = NumberValue(std::max(0.0, AxisValue(widget, Axis::Y) + dy));
    }
  }
}

// The ids of the widget and of everything inside it.
std::set<std::string> SubtreeIds(const Json& widgets, std::string_view root) {
  // Passes repeat until one adds no id, so children listed before their parents are still found.
  // Each pass scans every widget once.
  std::set<std::string> ids{std::string(root)};
  for (bool grew = true; grew;) {
    grew = false;
    for (const Json& widget : widgets) {
      const Json& parent = widget.contains("parentId") ? widget["parentId"] : Json();
      if (parent.is_string() && ids.count(parent.get<std::string>()) &&
          ids.insert(Str(widget, "id")).second) {
        grew = true;
      }
    }
  }
  return ids;
}

// Removes the widgets with those ids; answers the removed ones in form order.
std::vector<Json> RemoveIds(Json& form, const std::set<std::string>& ids) {
  // Widgets are moved out one by one and the survivors become a new array, so both groups keep
  // their relative form order.
  std::vector<Json> removed;
  Json kept = Json::array();
  for (Json& widget : form["widgets"]) {
    if (ids.count(Str(widget, "id"))) {
      removed.push_back(std::move(widget));
    } else {
      kept.push_back(std::move(widget));
    }
  }
  form["widgets"] = std::move(kept);
  return removed;
}

}  // namespace

// Only top-level status bars are pinned, at x 0, full form width, and flush with the bottom: a 24
// px bar in a form 400 high gets y 376. A missing h counts as 24 and a missing form size as 0,
// which gives w 1 and y 0.
void ProjectStore::PinStatusBar(Json& widget, const Json& form) {
  if (Str(widget, "type") != "StatusBar") return;
  if (widget.contains("parentId") && widget["parentId"].is_string()) return;
  const double h = widget.contains("h") && widget["h"].is_number() ? widget["h"].get<double>() : 24;
  const double form_w = form.contains("width") && form["width"].is_number() ? form["width"].get<double>() : 0;
  const double form_h = form.contains("height") && form["height"].is_number() ? form["height"].get<double>() : 0;
  widget["x"] = 0;
  widget["w"] = NumberValue(std::max(1.0, RoundHalfUp(form_w)));
  widget["y"] = NumberValue(std::max(0.0, RoundHalfUp(form_h - h)));
}

void ProjectStore::PinAllStatusBars(Json& form) {
  // Every widget is passed in; PinStatusBar returns early for any that are not status bars.
  for (Json& widget : form["widgets"]) PinStatusBar(widget, form);
}

Json ProjectStore::ThemedDefaults(std::string_view type) const {
  Json props = Cat().Defaults(type);
  const catalog::WidgetType* def = Cat().Find(type);
  if (!def) return props;
  if (lang() == text::Lang::En) {
    // A new widget in an English project starts with English texts.
    static const Json english = [] {
      // The table is built once, on first use. A missing file or a failed parse (exceptions are
      // off) leaves an empty table, so no text is replaced.
      Json table = Json::parse(EmbeddedFile("data/catalog/default_texts.json").value_or("{}"), nullptr, false);
      return table.is_object() && table.contains("en") ? table["en"] : Json::object();
    }();
    for (auto& [key, value] : props.items()) {
      // Only string defaults that appear as keys of the English table are swapped for their
      // entries.
      if (value.is_string() && english.contains(value.get<std::string>())) value = english[value.get<std::string>()];
    }
  }
  const Json theme = Theme();
  if (const catalog::PropertyDef* bg = def->FindProp("bg")) {
    // A bg whose catalog default is null or empty keeps that default instead of taking a theme
    // colour.
    const bool empty_default = bg->def.is_null() || (bg->def.is_string() && bg->def.get<std::string>().empty());
    if (!empty_default) props["bg"] = IsContainerBackground(type) ? theme["tabBg"] : theme["surface"];
  }
  if (def->FindProp("fg")) props["fg"] = theme["fg"];
  if (def->FindProp("activeBg")) props["activeBg"] = theme["primary"];
  // This runs after the bg check, so a status bar gets tabBg whether or not its type declares a bg
  // property.
  if (type == "StatusBar") props["bg"] = theme["tabBg"];
  return props;
}

const Json* ProjectStore::AddWidget(std::string_view type, double x, double y,
                                    const std::optional<std::string>& parent_id) {
  const catalog::WidgetType* def = Cat().Find(type);
  // An unknown type, or a project with no forms, adds nothing and returns null.
  if (!def || project_.forms().empty()) return nullptr;
  // Each change in this file follows the same order: BeginEdit before the form is touched,
  // MarkDirty after it.
  BeginEdit();
  Json& form = ActiveFormMutable();
  Json widget = Json::object();
  widget["id"] = FreshId();
  widget["type"] = std::string(type);
  widget["name"] = catalog::DefaultName(Cat(), type, NameSetOf(AllNames()));
  // The position is rounded and clamped at 0, while the size comes from the type's catalog entry.
  widget["x"] = NumberValue(std::max(0.0, RoundHalfUp(x)));
  widget["y"] = NumberValue(std::max(0.0, RoundHalfUp(y)));
  widget["w"] = def->w;
  widget["h"] = def->h;
  widget["parentId"] = parent_id ? Json(*parent_id) : Json(nullptr);
  widget["props"] = ThemedDefaults(type);
  widget["events"] = Json::object();
  widget["vars"] = Json::array();
  if (type == "RadioButton") {
    int radios = 0;
    // Radio buttons on the whole form are counted, whatever their parent, so the third radio
    // button gets value "3".
    for (const Json& other : form["widgets"]) radios += Str(other, "type") == "RadioButton";
    widget["props"]["value"] = std::to_string(radios + 1);
  }
  // Pinning happens before the push; the form is read only for its width and height.
  PinStatusBar(widget, form);
  form["widgets"].push_back(std::move(widget));
  Json& added = form["widgets"].back();
  multi_.clear();
  selection_ = Selection::Widget(Str(added, "id"));
  MarkDirty();
  ReportAct(Act("add", {{"type", std::string(type)}}));
  return &added;
}

void ProjectStore::ApplyPreset(double width, double height, const Json& items) {
  if (project_.forms().empty()) return;
  BeginEdit();
  Json& form = ActiveFormMutable();
  // The form is never smaller than 200 by 150, so a 120 by 500 preset becomes 200 by 500.
  form["width"] = NumberValue(std::max(200.0, RoundHalfUp(width)));
  form["height"] = NumberValue(std::max(150.0, RoundHalfUp(height)));
  // All existing widgets are dropped, and the selection returns to the form, before the preset's
  // items are added.
  form["widgets"] = Json::array();
  multi_.clear();
  selection_ = Selection::Form();
  // One NameBatch, seeded with the names that remain after the widgets were cleared, supplies
  // every item's name.
  catalog::NameBatch names(Cat(), NameSetOf(AllNames()));
  if (items.is_array()) {
    for (const Json& item : items) {
      const std::string type = Str(item, "type");
      const catalog::WidgetType* def = Cat().Find(type);
      // Items of unknown type are skipped silently, and items that are not an array add nothing.
      if (!def) continue;
      Json widget = Json::object();
      widget["id"] = FreshId();
      widget["type"] = type;
      widget["name"] = names.Next(type);
      auto num = [&](const char* key, double fallback) {
        return item.contains(key) && item[key].is_number() ? item[key].get<double>() : fallback;
      };
      // Unlike AddWidget, preset coordinates are stored as given, with no rounding or clamping,
      // and every item goes at the top level.
      widget["x"] = NumberValue(num("x", 0));
      widget["y"] = NumberValue(num("y", 0));
      widget["w"] = NumberValue(num("w", def->w));
      widget["h"] = NumberValue(num("h", def->h));
      widget["parentId"] = nullptr;
      Json props = ThemedDefaults(type);
      if (item.contains("props") && item["props"].is_object()) {
        // Item props are laid over the themed defaults key by key, so an item overrides only the
        // props it names.
        for (const auto& [key, value] : item["props"].items()) props[key] = value;
      }
      widget["props"] = std::move(props);
      widget["events"] = Json::object();
      widget["vars"] = Json::array();
      form["widgets"].push_back(std::move(widget));
    }
  }
  // No activity record is reported for a preset.
  MarkDirty();
}

void ProjectStore::UpdateWidget(std::string_view id, const Json& patch, std::string_view key) {
  if (!FindActiveWidget(id) || !patch.is_object()) return;
  BeginEdit(key.empty() ? std::string_view("geom") : key);
  Json& form = ActiveFormMutable();
  Json& widget = *FindWidget(form, id);
  // Fields are replaced whole, not merged, so a patch carrying "props" replaces the entire props
  // object.
  for (const auto& [field, value] : patch.items()) widget[field] = value;
  // Because pinning comes after the patch, a top-level status bar's x, y and w are reset even when
  // the patch sets them.
  PinStatusBar(widget, form);
  // No marks left (or a patch that cleared them): the widget keeps no `rel` at all.
  auto rel = widget.find("rel");
  if (rel != widget.end() && (rel->is_null() || (rel->is_object() && rel->empty()))) widget.erase("rel");
  const std::string type = Str(widget, "type");
  MarkDirty();
  for (const auto& [field, value] : patch.items()) {
    // One "prop" record is reported for each patched field except rel and null values, so a patch
    // of x and y reports two records.
    if (field == "rel" || value.is_null()) continue;
    ReportAct(Act("prop", {{"key", field}, {"type", type}, {"value", ActText(value)}}));
  }
}

bool ProjectStore::FitWidgetSize(std::string_view id, double w, double h) {
  Json* widget = FindActiveWidget(id);
  if (!widget) return false;
  // Returns false when the widget is missing or both sizes already match. The is_number checks
  // rewrite a size stored in another form even when AxisValue reads the same. There is no
  // BeginEdit and no activity record.
  if (AxisValue(*widget, Axis::W) == w && AxisValue(*widget, Axis::H) == h &&
      (*widget)["w"].is_number() && (*widget)["h"].is_number()) {
    return false;
  }
  (*widget)["w"] = NumberValue(w);
  (*widget)["h"] = NumberValue(h);
  MarkDirty();
  return true;
}

void ProjectStore::SetProp(std::string_view id, std::string_view key, const Json& value) {
  if (!FindActiveWidget(id)) return;
  BeginEdit("prop:" + std::string(id) + ":" + std::string(key));
  Json& widget = *FindActiveWidget(id);
  // A missing or non-object props member becomes an empty object before the key is set.
  if (!widget["props"].is_object()) widget["props"] = Json::object();
  widget["props"][std::string(key)] = value;
  const std::string type = Str(widget, "type");
  MarkDirty();
  ReportAct(Act("prop", {{"key", std::string(key)}, {"type", type}, {"value", ActText(value)}}));
}

void ProjectStore::RenameWidget(std::string_view id, std::string_view new_name) {
  Json* found = FindActiveWidget(id);
  if (!found) return;
  const std::string name = names::CleanWidgetName(new_name);
  const std::string old_name = Str(*found, "name");
  // The comparison uses the cleaned name, so input that cleans to nothing, or to the current name,
  // changes nothing.
  if (name.empty() || name == old_name) return;
  BeginEdit();
  Json& widget = *FindActiveWidget(id);
  widget["name"] = name;
  const std::string old_prefix = old_name + "_";
  if (widget["events"].is_object()) {
    for (auto& [key, handler] : widget["events"].items()) {
      if (!handler.is_string()) continue;
      const std::string text = handler.get<std::string>();
      // Handlers that start with "<old>_" get the new prefix: renaming btn to ok turns "btn_click"
      // into "ok_click". Other handler texts are left as they are.
      if (text.rfind(old_prefix, 0) == 0) handler = name + "_" + text.substr(old_prefix.size());
    }
  }
  const std::string type = Str(widget, "type");
  MarkDirty();
  ReportAct(Act("rename", {{"type", type}, {"value", name}}));
}

void ProjectStore::DeleteWidget(std::string_view id) {
  if (!FindActiveWidget(id)) return;
  BeginEdit();
  Json& form = ActiveFormMutable();
  // The whole subtree is removed. The reported type is that of the first removed widget in form
  // order, which may be a child that comes before the named widget.
  std::vector<Json> removed = RemoveIds(form, SubtreeIds(form["widgets"], id));
  multi_.clear();
  selection_ = Selection::Form();
  MarkDirty();
  const std::string type = removed.empty() ? "" : Str(removed.front(), "type");
  ReportAct(Act("del", {{"type", type}, {"count", std::to_string(removed.size())}}));
}

void ProjectStore::DeleteSelected() {
  const std::vector<std::string> ids = SelectedIds();
  if (ids.empty() || project_.forms().empty()) return;
  BeginEdit("delete-many");
  Json& form = ActiveFormMutable();
  std::set<std::string> all;
  for (const std::string& id : ids) {
    // Subtrees of selected ids can overlap; the set keeps each id once, so the count reports each
    // removed widget once.
    const std::set<std::string> subtree = SubtreeIds(form["widgets"], id);
    all.insert(subtree.begin(), subtree.end());
  }
  std::vector<Json> removed = RemoveIds(form, all);
  multi_.clear();
  selection_ = Selection::Form();
  MarkDirty();
  const std::string type = removed.empty() ? "" : Str(removed.front(), "type");
  ReportAct(Act("del", {{"type", type}, {"count", std::to_string(removed.size())}}));
}

std::vector<Json> ProjectStore::CollectSubtree(std::string_view id) const {
  const Json& form = ActiveForm();
  std::vector<Json> out;
  // An id not in the active form gives an empty list; otherwise the result holds the widget and
  // its descendants in form order.
  if (!FindWidget(form, id)) return out;
  const std::set<std::string> ids = SubtreeIds(form["widgets"], id);
  for (const Json& widget : form["widgets"]) {
    if (ids.count(Str(widget, "id"))) out.push_back(widget);
  }
  return out;
}

// Fresh copies of `source` (a root and its descendants in form order), appended to the active
// form: new ids and default names, no events, parents remapped inside the copy, others under
// `parent_id` (the source's parent when not given), moved by (dx, dy).
std::vector<Json> ProjectStore::CopySubtree(const std::vector<Json>& source,
                                            const std::optional<std::string>& parent_id, double dx,
                                            double dy, Json* parts) {
  Json& form = ActiveFormMutable();
  catalog::NameBatch names(Cat(), NameSetOf(AllNames()));
  // new_ids remaps parents inside the copy, and index_of lets parts refer to a parent by its
  // position in source.
  std::map<std::string, std::string> new_ids;
  std::map<std::string, size_t> index_of;
  for (size_t i = 0; i < source.size(); ++i) {
    new_ids[Str(source[i], "id")] = FreshId();
    index_of[Str(source[i], "id")] = i;
  }
  std::vector<Json> copies;
  // All copies are appended first and shifted in a second pass, so each copy is shifted while its
  // copied parent is already in the form.
  const size_t first_index = form["widgets"].size();
  for (const Json& original : source) {
    Json copy = original;
    const std::string type = Str(original, "type");
    copy["id"] = new_ids[Str(original, "id")];
    copy["name"] = names.Next(type);
    copy["events"] = Json::object();
    const Json& parent = original.contains("parentId") ? original["parentId"] : Json();
    if (parent.is_string() && new_ids.count(parent.get<std::string>())) {
      copy["parentId"] = new_ids[parent.get<std::string>()];
    } else {
      // For a widget whose parent was not copied, a given parent_id wins. Otherwise a string
      // parent of the original is kept and anything else becomes null.
      copy["parentId"] = parent_id ? Json(*parent_id) : (parent.is_string() ? parent : Json(nullptr));
    }
    form["widgets"].push_back(std::move(copy));
  }
  for (size_t i = first_index; i < form["widgets"].size(); ++i) {
    Json& copy = form["widgets"][i];
    ShiftWidget(form, copy, dx, dy);
    copies.push_back(copy);
    if (parts) {
      Json part = Json::object();
      part["type"] = copy["type"];
      part["x"] = copy["x"];
      part["y"] = copy["y"];
      part["w"] = copy["w"];
      part["h"] = copy["h"];
      // Each part records a copy's type, shifted geometry and props; an empty rel is left out.
      if (copy.contains("rel") && copy["rel"].is_object() && !copy["rel"].empty()) part["rel"] = copy["rel"];
      part["props"] = copy.contains("props") ? copy["props"] : Json::object();
      const Json& original = source[i - first_index];
      const Json& parent = original.contains("parentId") ? original["parentId"] : Json();
      // Parents are taken from the original, not from parent_id. A parent inside source becomes
      // its index, so a child of source[0] gets 0; an outside parent keeps its id text, and none
      // gives null.
      if (parent.is_string() && index_of.count(parent.get<std::string>())) {
        part["parent"] = index_of[parent.get<std::string>()];
      } else {
        part["parent"] = parent.is_string() ? parent : Json(nullptr);
      }
      parts->push_back(std::move(part));
    }
  }
  return copies;
}

// A duplicate is offset 14 px on each axis and reported with how "menu".
const Json* ProjectStore::DuplicateWidget(std::string_view id) { return DuplicateSubtree(id, 14, 14, "menu"); }

const Json* ProjectStore::DuplicateSubtree(std::string_view id, double dx, double dy, std::string_view how) {
  const std::vector<Json> source = CollectSubtree(id);
  if (source.empty()) return nullptr;
  BeginEdit();
  Json parts = Json::array();
  std::vector<Json> copies = CopySubtree(source, std::nullopt, dx, dy, &parts);
  multi_.clear();
  // The selection goes to the first copy in form order.
  selection_ = Selection::Widget(Str(copies.front(), "id"));
  MarkDirty();
  Json act = Act("add", {{"type", Str(copies.front(), "type")}});
  act["copy"] = Json{{"how", std::string(how)}, {"parts", parts}};
  ReportAct(act);
  return FindWidget(ActiveForm(), Str(copies.front(), "id"));
}

size_t ProjectStore::CopyWidget(std::string_view id) {
  std::vector<Json> subtree = CollectSubtree(id);
  // An unknown id leaves the clipboard as it was and returns 0. Copying starts no edit and marks
  // nothing dirty.
  if (subtree.empty()) return 0;
  clipboard_ = std::move(subtree);
  return clipboard_.size();
}

size_t ProjectStore::CutWidget(std::string_view id) {
  const size_t count = CopyWidget(id);
  // The delete runs only after a successful copy, so cutting an unknown id changes neither the
  // clipboard nor the form.
  if (count > 0) DeleteWidget(id);
  return count;
}

const Json* ProjectStore::PasteClipboard(const std::optional<std::string>& parent_id) {
  if (clipboard_.empty() || project_.forms().empty()) return nullptr;
  BeginEdit();
  Json parts = Json::array();
  // Widgets whose parent was not copied go under `parent_id`, or onto the form itself.
  std::vector<Json> copies = CopySubtree(clipboard_, parent_id ? parent_id : std::optional<std::string>(""),
                                         16, 16, &parts);
  Json& form = ActiveFormMutable();
  for (Json& copy : copies) {
    // CopySubtree only forwards parent ids, so "" marks copies with no copied parent and no given
    // parent_id. Both the returned copy and the stored widget are set to null.
    if (copy["parentId"] != "") continue;
    copy["parentId"] = nullptr;
    (*FindWidget(form, Str(copy, "id")))["parentId"] = nullptr;
  }
  // Keep the first pasted widget inside the form.
  Json& first = *FindWidget(form, Str(copies.front(), "id"));
  const Size form_size = FormSize(form);
  const Rect rect = ResolveGeometry(form, first);
  // Only the first copy is clamped. For a top-level widget 100 wide landing at x 380 in a form 400
  // wide, max_x is 300, so it moves to 300; the other copies keep the 16 px shift.
  const double max_x = std::max(0.0, form_size.w - rect.w);
  const double max_y = std::max(0.0, form_size.h - rect.h);
  if (rect.x > max_x) SetAxisPixels(form, first, Axis::X, max_x);
  if (rect.y > max_y) SetAxisPixels(form, first, Axis::Y, max_y);
  multi_.clear();
  selection_ = Selection::Widget(Str(first, "id"));
  MarkDirty();
  Json act = Act("add", {{"type", Str(first, "type")}});
  act["copy"] = Json{{"how", "paste"}, {"parts", parts}};
  ReportAct(act);
  // The result is looked up again by the selected id after the activity is reported.
  return FindWidget(ActiveForm(), selection_.id);
}

namespace {

// Indices (in the form's list) of the widget's siblings, and the widget's place among them.
std::vector<size_t> SiblingSlots(const Json& widgets, const Json& widget, size_t* position) {
  // Siblings are widgets with the same parent under SameParent, so all top-level widgets form one
  // group. The widget itself is one of the slots; position is left unchanged if its id is not
  // found.
  std::vector<size_t> slots;
  const Json& parent = widget.contains("parentId") ? widget["parentId"] : Json();
  for (size_t i = 0; i < widgets.size(); ++i) {
    const Json& other = widgets[i];
    if (!SameParent(other.contains("parentId") ? other["parentId"] : Json(), parent)) continue;
    if (Str(other, "id") == Str(widget, "id")) *position = slots.size();
    slots.push_back(i);
  }
  return slots;
}

// Positions run from the back (0) to the front (count - 1). With 3 siblings, Up from 2 stays 2 and
// Down from 0 stays 0, which CanReorder reports as no move.
size_t TargetPosition(ReorderMode mode, size_t position, size_t count) {
  switch (mode) {
    case ReorderMode::Front: return count - 1;
    case ReorderMode::Back: return 0;
    case ReorderMode::Up: return std::min(position + 1, count - 1);
    case ReorderMode::Down: return position == 0 ? 0 : position - 1;
  }
  // Reached only for a value outside the four listed modes.
  return position;
}

}  // namespace

bool ProjectStore::CanReorder(std::string_view id, ReorderMode mode) const {
  const Json& form = ActiveForm();
  const Json* widget = FindWidget(form, id);
  if (!widget) return false;
  size_t position = 0;
  const std::vector<size_t> slots = SiblingSlots(form["widgets"], *widget, &position);
  return TargetPosition(mode, position, slots.size()) != position;
}

void ProjectStore::ReorderWidget(std::string_view id, ReorderMode mode) {
  if (!CanReorder(id, mode)) return;
  BeginEdit();
  Json& form = ActiveFormMutable();
  Json& widgets = form["widgets"];
  size_t position = 0;
  const std::vector<size_t> slots = SiblingSlots(widgets, *FindWidget(form, id), &position);
  std::vector<Json> order;
  for (size_t slot : slots) order.push_back(widgets[slot]);
  // With slots {1, 4, 6} holding a, b, c and mode Front on a, the order becomes [b, c, a]. It is
  // written back to indices 1, 4 and 6, so widgets outside the group keep their indices.
  Json moving = order[position];
  order.erase(order.begin() + static_cast<long>(position));
  const size_t target = TargetPosition(mode, position, slots.size());
  order.insert(order.begin() + static_cast<long>(target), std::move(moving));
  // The siblings' slots keep their places in the list; only their occupants change.
  for (size_t i = 0; i < slots.size(); ++i) widgets[slots[i]] = std::move(order[i]);
  const std::string type = Str(*FindWidget(form, id), "type");
  MarkDirty();
  // The type is read after the reorder because the widget has moved to another slot.
  ReportAct(Act("layer", {{"type", type}, {"mode", std::string(ReorderModeName(mode))}}));
}

}  // namespace kelo::project
