/*
 * Prepares one project form for Python code generation. FormContext indexes widgets by id and
 * fixes a creation order with parents before children. It names each widget's variable away from
 * the build function's own names and collects radio groups and the bottom status bar. WidgetView
 * reads one widget through that context: its properties over catalog defaults, typed values, font,
 * inherited background, geometry and event handlers. Free helpers render Python calls, split list
 * text and fill language-tagged templates. The context's maps are keyed by pointers to the widget
 * JSON, which must not change while it is used.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>

#include "kelo/common/ascii.hpp"
#include "kelo/catalog/colors.hpp"
#include "kelo/codegen/form_writer.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/geometry.hpp"

namespace kelo::codegen::form {
namespace {

// Names the build function uses itself; a widget of such a name gets another variable (its
// registered name stays).
constexpr std::array<std::string_view, 23> kBuildNames = {
    "tk",        "ttk",          "Fun",          "ev",          "v",           "root",
    "parent",    "form",         "win",          "menubar",     "sysTray",     "MultiPage",
    "MenuList",  "ButtonNav",    "kelo_modules", "kelo_systray", "_content",   "_prev_form",
    "_fit_content", "_tray_click", "_col",       "_i",          "_w"};

// A widget variable must avoid Python keywords and builtins, the _kelo_ and _radio_grp_ prefixes,
// and every name in kBuildNames.
bool TakenInBuild(const std::string& name) {
  if (IsPyKeyword(name) || IsPyBuiltin(name)) return true;
  if (name.starts_with("_kelo_") || name.starts_with("_radio_grp_")) return true;
  return std::find(kBuildNames.begin(), kBuildNames.end(), name) != kBuildNames.end();
}

std::string Trimmed(std::string_view text) { return names::TrimSpace(text); }

// A null definition, i.e. an unknown type, is not a chart.
bool IsChartType(const catalog::WidgetType* def) { return def && def->cat == "chart"; }

// A widget that can hold others in generated code: a real tk widget.
bool CanHoldWidgets(const Json& widget) {
  std::string type = widget.value("type", "");
  const auto* def = catalog::Catalog::Builtin().Find(type);
  // Non-visual and chart types have no tk widget to hold children, and MenuBar is excluded by
  // name. Unknown types count as able to hold widgets.
  if (def && (def->non_visual || IsChartType(def))) return false;
  return type != "MenuBar";
}

// Missing or non-string fields read as an empty string, which later code treats as absent.
std::string StringField(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---- PyCall ----

const std::string* PyCall::Find(std::string_view key) const {
  for (const auto& arg : args) {
    if (arg.key == key) return &arg.value;
  }
  return nullptr;
}

// An existing key is replaced in place and keeps its position, while a new key is appended, so
// arguments render in first-set order.
void PyCall::Set(std::string_view key, std::string value) {
  for (auto& arg : args) {
    if (arg.key == key) {
      arg.value = std::move(value);
      return;
    }
  }
  args.push_back({std::string(key), std::move(value)});
}

// Values are already Python text, and an empty key renders a positional argument. For example,
// callee tk.Label with args {"" : "form"} and {"text" : "'Hi'"} renders tk.Label(form, text='Hi').
std::string PyCall::Render() const {
  std::string out = callee + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    if (!args[i].key.empty()) out += args[i].key + "=";
    out += args[i].value;
  }
  return out + ")";
}

// ---- helpers ----

std::string ValueText(const Json& value) {
  // Booleans become lowercase true or false, and non-integer numbers go through JsNumberText.
  // Null, arrays and objects give an empty string, which callers treat as unset.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
  if (value.is_number()) return JsNumberText(value.get<double>());
  return {};
}

// Only ASCII and full-width commas separate items; line breaks stay inside an item.
std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> items;
  constexpr std::string_view kWideComma = "\xEF\xBC\x8C";
  size_t start = 0;
  auto flush = [&](size_t end) {
    std::string item = Trimmed(text.substr(start, end - start));
    if (!item.empty()) items.push_back(std::move(item));
  };
  for (size_t i = 0; i < text.size();) {
    // 3 is the UTF-8 length of the full-width comma.
    size_t sep = text[i] == ',' ? 1 : (text.substr(i, 3) == kWideComma ? 3 : 0);
    if (sep == 0) {
      ++i;
      continue;
    }
    flush(i);
    i += sep;
    start = i;
  }
  flush(text.size());
  return items;
}

// Splits on LF, CR or CRLF. A trailing break yields a final empty line, and empty text yields one
// empty line.
std::vector<std::string> SplitLinesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(current));
      current.clear();
    } else {
      current += text[i];
    }
  }
  lines.push_back(std::move(current));
  return lines;
}

Json ParsePropJson(std::string_view text) {
  // Property JSON (pages of a notebook, a menu list's items) is two levels deep; anything far
  // deeper is not ours, and is not handed to a recursive parser.
  constexpr int kMaxPropDepth = 16;
  int depth = 0;
  bool in_string = false;
  // Counts bracket depth outside strings before parsing. A backslash skips the next character so
  // that an escaped quote does not end the string.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxPropDepth) return nullptr;
    } else if (c == ']' || c == '}') {
      // Unbalanced closers only lower the count; such text still reaches the parser.
      --depth;
    }
  }
  // Parsing without exceptions marks bad text as discarded, so bad and too-deep text both come
  // back as null.
  Json parsed = Json::parse(text, nullptr, false);
  return parsed.is_discarded() ? Json(nullptr) : parsed;
}

// The value is rounded half up before formatting, e.g. 12.5 becomes 13.
std::string Px(double value) { return PyNumber(project::RoundHalfUp(value)); }

// Lines ending in two spaces and the chosen language's tag are kept with the tag removed, and
// lines tagged with the other language are dropped. Untagged lines stay as they are.
std::string LangLines(std::string_view text, text::Lang lang) {
  const std::string_view keep = lang == text::Lang::En ? "  #{en}" : "  #{zh}";
  const std::string_view drop = lang == text::Lang::En ? "  #{zh}" : "  #{en}";
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with(drop)) {
      start = end + 1;
      continue;
    }
    if (line.ends_with(keep)) line.remove_suffix(keep.size());
    out.append(line);
    // A final line without a newline gets none added, and a dropped line takes its newline with
    // it.
    if (!last) out += '\n';
    start = end + 1;
  }
  return out;
}

std::vector<std::string> Snippet(std::string_view name, std::string_view n, text::Lang lang) {
  auto text = EmbeddedFile("data/codegen/templates/" + std::string(name) + ".py");
  std::vector<std::string> lines;
  // A missing template yields no lines.
  if (!text) return lines;
  std::string body = LangLines(*text, lang);
  // Each __N__ (5 bytes) is replaced by n, and the search resumes after the inserted text, so an n
  // that contains __N__ is not expanded again.
  for (size_t at = body.find("__N__"); at != std::string::npos; at = body.find("__N__", at + n.size())) {
    body.replace(at, 5, n);
  }
  lines = SplitLinesOf(body);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// ---- FormContext ----

FormContext::FormContext(const Json& project, size_t form_index,
                         const std::vector<FormNames>& all_names, text::Lang lang, bool is_entry)
    : project_(project),
      form_(project["forms"][form_index]),
      index_(form_index),
      names_(all_names[form_index]),
      all_names_(all_names),
      lang_(lang),
      is_entry_(is_entry) {
  const Json& widgets = form_["widgets"];
  for (const Json& w : widgets) {
    std::string id = StringField(w, "id");
    // The first widget with a given id wins; later widgets with the same id cannot be reached by
    // id.
    if (!id.empty() && !by_id_.count(id)) by_id_[id] = &w;
  }
  // Creation order: roots in list order, each followed depth first by its children.
  std::set<const Json*> placed;
  std::map<const Json*, std::vector<const Json*>> children;
  std::vector<const Json*> roots;
  for (const Json& w : widgets) {
    const Json* parent = FindWidget(StringField(w, "parentId"));
    // A widget naming itself as parent is neither a child nor a root; the sweep over leftovers
    // below places it.
    if (parent && parent != &w) {
      children[parent].push_back(&w);
    } else if (!parent) {
      roots.push_back(&w);
    }
  }
  std::vector<const Json*> stack;
  // This is an iterative depth-first walk. Children are pushed in reverse so they come out in list
  // order, and the placed set stops cycles and repeated visits.
  auto visit = [&](const Json* root) {
    stack.push_back(root);
    while (!stack.empty()) {
      const Json* w = stack.back();
      stack.pop_back();
      if (!placed.insert(w).second) continue;
      ordered_.push_back(w);
      auto& kids = children[w];
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (!placed.count(*it)) stack.push_back(*it);
      }
    }
  };
  for (const Json* root : roots) visit(root);
  // Widgets reachable from no root, such as those in a parent cycle, are visited afterwards in
  // list order.
  for (const Json& w : widgets) {
    if (!placed.count(&w)) visit(&w);
  }
  // position_ ranks each widget in creation order, and ParentOf relies on it.
  for (size_t i = 0; i < ordered_.size(); ++i) position_[ordered_[i]] = i;
  // Variables.
  for (const Json* w : ordered_) {
    std::string var = names::CleanWidgetName(StringField(*w, "name"));
    if (var.empty()) var = "widget";
    while (TakenInBuild(var)) var += "_";
    vars_[w] = var;
  }
  // Radio groups in creation order, and the status bar at the bottom.
  for (const Json* w : ordered_) {
    std::string type = StringField(*w, "type");
    if (type == "RadioButton") {
      // The group is read from the effective properties, so a catalog default group counts.
      // First-seen order gives each group its number in RadioGroupVar.
      Json props = catalog().EffectiveProps(type, w->value("props", Json::object()));
      std::string group = Trimmed(ValueText(props.value("group", Json())));
      if (!group.empty() && std::find(radio_groups_.begin(), radio_groups_.end(), group) == radio_groups_.end()) {
        radio_groups_.push_back(group);
      }
    }
    // Only the first status bar without a parent becomes the bottom bar.
    if (type == "StatusBar" && !bottom_bar_ && !ParentOf(*w)) bottom_bar_ = w;
  }
}

const Json* FormContext::FindWidget(std::string_view id) const {
  if (id.empty()) return nullptr;
  auto it = by_id_.find(std::string(id));
  return it == by_id_.end() ? nullptr : it->second;
}

// A parent counts only if it exists, differs from the widget, can hold widgets and comes earlier
// in creation order. Otherwise null is returned and the widget is placed on the form or _content.
const Json* FormContext::ParentOf(const Json& widget) const {
  const Json* parent = FindWidget(StringField(widget, "parentId"));
  if (!parent || parent == &widget || !CanHoldWidgets(*parent)) return nullptr;
  // A parent written later (a parent cycle) does not exist yet when this widget is created.
  auto self_at = position_.find(&widget);
  auto parent_at = position_.find(parent);
  if (self_at == position_.end() || parent_at == position_.end()) return nullptr;
  return parent_at->second < self_at->second ? parent : nullptr;
}

std::string FormContext::VarOf(const Json& widget) const {
  auto it = vars_.find(&widget);
  return it == vars_.end() ? std::string("widget") : it->second;
}

// Groups are numbered from 1 in first-seen order, e.g. the second group is _radio_grp_2. A group
// not in the list gets the number one past the last.
std::string FormContext::RadioGroupVar(std::string_view group) const {
  auto it = std::find(radio_groups_.begin(), radio_groups_.end(), group);
  return "_radio_grp_" + std::to_string(it - radio_groups_.begin() + 1);
}

std::string FormContext::FormBg() const {
  std::string bg = StringField(form_, "bgColor");
  // A missing or invalid form colour falls back to the fixed default.
  return catalog::IsTkColor(bg) ? bg : "#f8f9fa";
}

bool FormContext::HasBgImage() const { return !StringField(form_, "bgImage").empty(); }

// ---- WidgetView ----

WidgetView::WidgetView(const FormContext& form, const Json& widget)
    : form_(form), widget_(widget) {
  type_ = StringField(widget, "type");
  def_ = form.catalog().Find(type_);
  auto props = widget.find("props");
  if (props != widget.end() && props->is_object()) own_props_ = &*props;
  defaults_ = form.catalog().DefaultsOf(type_);
  var_ = form.VarOf(widget);
  name_ = names::CleanWidgetName(StringField(widget, "name"));
  if (name_.empty()) name_ = "widget";
  parent_ = form.ParentOf(widget);
  // With a bottom bar, widgets without a parent go into _content so that the bar stays below them.
  // The bar itself sits on form.
  if (parent_) {
    parent_expr_ = form.VarOf(*parent_);
  } else if (form.BottomBar() && form.BottomBar() != &widget) {
    parent_expr_ = "_content";
  } else {
    parent_expr_ = "form";
  }
}

const Json* WidgetView::Prop(std::string_view key) const {
  const std::string name(key);
  // The widget's own props shadow the catalog defaults, and a key present with a null value still
  // counts as found.
  for (const Json* source : {own_props_, defaults_}) {
    if (!source) continue;
    auto it = source->find(name);
    if (it != source->end()) return &*it;
  }
  return nullptr;
}

std::string WidgetView::Raw(std::string_view key) const {
  const Json* value = Prop(key);
  if (!value) return {};
  std::string text = ValueText(*value);
  // A colour Tk does not know would stop the whole window from being built: it counts as unset.
  if (!text.empty() && catalog::IsColorProperty(key)) return catalog::UsableColor(text);
  return text;
}

std::string WidgetView::Text(std::string_view key, std::string_view def) const {
  std::string value = Raw(key);
  return value.empty() ? std::string(def) : value;
}

double WidgetView::Num(std::string_view key, double def) const {
  const Json* it = Prop(key);
  if (!it) return def;
  if (it->is_number()) {
    double v = it->get<double>();
    // Non-finite numbers, and texts that are not wholly a number after trimming, give def. For
    // example, " 12 " gives 12 and "12px" gives def.
    return std::isfinite(v) ? v : def;
  }
  if (it->is_string()) {
    std::string text = Trimmed(it->get<std::string>());
    if (text.empty()) return def;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end && *end == '\0' && std::isfinite(v)) return v;
  }
  return def;
}

bool WidgetView::Flag(std::string_view key) const {
  const Json* it = Prop(key);
  if (!it) return false;
  if (it->is_boolean()) return it->get<bool>();
  // Only exactly 1 counts as on for numbers.
  if (it->is_number()) return it->get<double>() == 1;
  if (it->is_string()) {
    std::string v = ascii::Lower(Trimmed(it->get<std::string>()));
    return v == "1" || v == "true" || v == "yes" || v == "on";
  }
  return false;
}

// IsOff is not the opposite of Flag: a missing or unrecognised value is neither on nor off.
bool WidgetView::IsOff(std::string_view key) const {
  const Json* it = Prop(key);
  if (!it) return false;
  if (it->is_boolean()) return !it->get<bool>();
  if (it->is_number()) return it->get<double>() == 0;
  if (it->is_string()) {
    std::string v = ascii::Lower(Trimmed(it->get<std::string>()));
    return v == "0" || v == "false" || v == "no" || v == "off";
  }
  return false;
}

// Returns a Python font tuple of family, size and an optional space-joined style string. A nonzero
// delta is clamped to at least 6 points, e.g. size 7 with delta -2 gives 6.
std::string WidgetView::Font(double size_delta) const {
  std::string family = Text("fontFamily", "Microsoft YaHei UI");
  double size = Num("fontSize", 11);
  if (size_delta != 0) size = std::max(6.0, size + size_delta);
  std::vector<std::string> styles;
  if (Flag("fontBold")) styles.push_back("bold");
  if (Flag("fontItalic")) styles.push_back("italic");
  if (Flag("fontUnderline")) styles.push_back("underline");
  std::string out = "(" + PyStr(family) + ", " + PyNumber(size);
  if (!styles.empty()) {
    std::string joined;
    for (const auto& s : styles) joined += (joined.empty() ? "" : " ") + s;
    out += ", " + PyStr(joined);
  }
  return out + ")";
}

namespace {
bool UsableBg(const std::string& bg) { return !bg.empty() && ascii::Lower(bg) != "transparent"; }
}  // namespace

// Returns true when neither the widget nor any ancestor within kMaxParentLevels has a usable bg,
// so the widget shows the form's colour. The level cap bounds the walk.
bool WidgetView::BgFromForm() const {
  if (UsableBg(Raw("bg"))) return false;
  const Json* at = parent_;
  for (int level = 0; at && level < project::kMaxParentLevels; ++level) {
    Json props = form_.catalog().EffectiveProps(at->value("type", ""), at->value("props", Json::object()));
    if (UsableBg(ValueText(props.value("bg", Json())))) return false;
    at = form_.ParentOf(*at);
  }
  return true;
}

std::string WidgetView::Bgx() const {
  // Bgx makes the same walk as BgFromForm but returns the first usable colour, ending with the
  // form's colour.
  auto usable = UsableBg;
  std::string own = Raw("bg");
  if (usable(own)) return own;
  const Json* at = parent_;
  for (int level = 0; at && level < project::kMaxParentLevels; ++level) {
    std::string type = StringField(*at, "type");
    Json props = form_.catalog().EffectiveProps(type, at->value("props", Json::object()));
    std::string bg = ValueText(props.value("bg", Json()));
    if (usable(bg)) return bg;
    at = form_.ParentOf(*at);
  }
  return form_.FormBg();
}

// Each call resolves the geometry anew from the form and the widget.
double WidgetView::W() const { return project::ResolveGeometry(form_.form(), widget_).w; }
double WidgetView::H() const { return project::ResolveGeometry(form_.form(), widget_).h; }

std::string WidgetView::Handler(std::string_view event) const {
  auto events = widget_.find("events");
  if (events == widget_.end() || !events->is_object()) return {};
  auto it = events->find(std::string(event));
  if (it == events->end() || !it->is_string()) return {};
  // The name is passed through UsableHandlerName; a missing or non-string entry gives an empty
  // string.
  return UsableHandlerName(it->get<std::string>());
}

// Returns the handler of the first event with this bind that has one. Unknown types and unbound
// events give an empty string.
std::string WidgetView::HandlerByBind(std::string_view bind) const {
  if (!def_) return {};
  for (const auto& e : def_->events) {
    if (e.bind != bind) continue;
    std::string h = Handler(e.key);
    if (!h.empty()) return h;
  }
  return {};
}

}  // namespace kelo::codegen::form
