// Turns the catalog source data into the finished catalog (see catalog.hpp for the steps).
// The readers throw `SourceError` for data that does not fit the format; `Catalog::Build` is the
// one place that turns it into an error value, naming where the fault is.

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kelo/catalog/catalog.hpp"

namespace kelo::catalog {
namespace {

// The one exception the readers throw. `Catalog::Build` catches it, so it never leaves this file.
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// `where` names the part of the source being read. For example, Fail("type button", "unknown
// group") gives the message "type button: unknown group".
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw SourceError(where + ": " + what);
}

// A missing key fails here, so the typed readers below only need to check the value's kind.
const Json& Member(const Json& object, std::string_view key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) Fail(where, "missing \"" + std::string(key) + "\"");
  return *it;
}

std::string ReadString(const Json& object, std::string_view key, const std::string& where) {
  const Json& value = Member(object, key, where);
  if (!value.is_string()) Fail(where, "\"" + std::string(key) + "\" is not a string");
  return value.get<std::string>();
}

// An absent flag reads as false. A present flag must be a real boolean, so 0 or "true" is refused
// rather than converted.
bool ReadFlag(const Json& object, std::string_view key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) return false;
  if (!it->is_boolean()) Fail(where, "\"" + std::string(key) + "\" is not a boolean");
  return it->get<bool>();
}

const Json& ReadArray(const Json& object, std::string_view key, const std::string& where) {
  const Json& value = Member(object, key, where);
  if (!value.is_array()) Fail(where, "\"" + std::string(key) + "\" is not a list");
  return value;
}

const Json& ReadObject(const Json& object, std::string_view key, const std::string& where) {
  const Json& value = Member(object, key, where);
  if (!value.is_object()) Fail(where, "\"" + std::string(key) + "\" is not an object");
  return value;
}

// Every entry must be a string. An empty list is accepted and gives an empty vector.
std::vector<std::string> ReadStrings(const Json& list, const std::string& where) {
  if (!list.is_array()) Fail(where, "not a list");
  std::vector<std::string> out;
  for (const Json& item : list) {
    if (!item.is_string()) Fail(where, "list entry is not a string");
    out.push_back(item.get<std::string>());
  }
  return out;
}

// Each key of `object` must be one of `allowed`, so a misspelt field fails instead of being
// ignored. Keys that are allowed but absent are not checked here.
void CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed,
               const std::string& where) {
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (std::string_view name : allowed) known = known || key == name;
    if (!known) Fail(where, "unknown field \"" + key + "\"");
  }
}

// Both languages are required; a label with only "zh" fails.
LabelText ReadLabel(const Json& value, const std::string& where) {
  if (!value.is_object()) Fail(where, "label is not an object");
  CheckKeys(value, {"zh", "en"}, where);
  return LabelText{ReadString(value, "zh", where), ReadString(value, "en", where)};
}

// A bare string is shorthand: it becomes the option's value and its label in both languages. The
// object form keeps "v" as any JSON value, not only text.
PropOption ReadOption(const Json& value, const std::string& where) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    return PropOption{value, LabelText{text, text}};
  }
  if (!value.is_object()) Fail(where, "option is neither a text nor an object");
  CheckKeys(value, {"v", "zh", "en"}, where);
  return PropOption{Member(value, "v", where),
                    LabelText{ReadString(value, "zh", where), ReadString(value, "en", where)}};
}

// An empty "in" list fails, because a condition that nothing can satisfy would hide the property
// for good.
PropCondition ReadCondition(const Json& value, const std::string& where) {
  if (!value.is_object()) Fail(where, "\"when\" is not an object");
  CheckKeys(value, {"key", "in"}, where);
  PropCondition condition;
  condition.key = ReadString(value, "key", where);
  for (const Json& item : ReadArray(value, "in", where)) condition.in.push_back(item);
  if (condition.in.empty()) Fail(where, "\"when\" lists no values");
  return condition;
}

// Each byValue member becomes one (value, target) pair, in the order the object yields them.
// Targets are kept as JSON, unchecked.
AfterSetRule ReadAfterSet(const Json& value, const std::string& where) {
  if (!value.is_object()) Fail(where, "\"afterSet\" is not an object");
  CheckKeys(value, {"set", "byValue"}, where);
  AfterSetRule rule;
  rule.set = ReadString(value, "set", where);
  for (const auto& [key, target] : ReadObject(value, "byValue", where).items()) {
    rule.by_value.emplace_back(key, target);
  }
  return rule;
}

// A full property definition (shared definitions are merged into this form first).
PropertyDef ReadProp(const Json& value, const std::string& context) {
  // The key is added to `where` before `CheckKeys` runs, so even an unknown-field error names the
  // property. A key that is not a string is reported later by `ReadString`.
  std::string where = context;
  if (value.contains("key") && value["key"].is_string()) {
    where += " prop " + value["key"].get<std::string>();
  }
  CheckKeys(value, {"key", "label", "kind", "group", "def", "min", "max", "options", "hint",
                    "transparent", "when", "afterSet"},
            where);
  PropertyDef prop;
  prop.key = ReadString(value, "key", where);
  prop.label = ReadLabel(Member(value, "label", where), where);
  auto kind = ParsePropKind(ReadString(value, "kind", where));
  if (!kind) Fail(where, "unknown kind");
  prop.kind = *kind;
  auto group = ParsePropGroup(ReadString(value, "group", where));
  if (!group) Fail(where, "unknown group");
  prop.group = *group;
  prop.def = Member(value, "def", where);
  // Only the bounds that are present are read. A present bound must be a number but may be
  // fractional, and the code does not require min to be below max.
  for (const char* bound : {"min", "max"}) {
    auto it = value.find(bound);
    if (it == value.end()) continue;
    if (!it->is_number()) Fail(where, std::string("\"") + bound + "\" is not a number");
    (std::string_view(bound) == "min" ? prop.min : prop.max) = it->get<double>();
  }
  if (auto it = value.find("options"); it != value.end()) {
    if (!it->is_array()) Fail(where, "\"options\" is not a list");
    for (const Json& option : *it) prop.options.push_back(ReadOption(option, where));
  }
  // A select needs at least one option. Other kinds may list options or leave them out.
  if (prop.kind == PropKind::Select && prop.options.empty()) Fail(where, "select without options");
  if (auto it = value.find("hint"); it != value.end()) prop.hint = ReadLabel(*it, where);
  prop.transparent = ReadFlag(value, "transparent", where);
  if (auto it = value.find("when"); it != value.end()) prop.when = ReadCondition(*it, where);
  if (auto it = value.find("afterSet"); it != value.end()) {
    prop.after_set = ReadAfterSet(*it, where);
  }
  return prop;
}

EventDef ReadEvent(const Json& value, const std::string& where) {
  if (!value.is_object()) Fail(where, "event is not an object");
  CheckKeys(value, {"key", "label", "bind"}, where);
  return EventDef{ReadString(value, "key", where), ReadLabel(Member(value, "label", where), where),
                  ReadString(value, "bind", where)};
}

// A reference as written in a list: a shared name, {"use": name, overrides...} or a full
// definition. Gives the full JSON definition.
Json Resolve(const Json& ref, const Json& shared, const std::string& where) {
  // A plain name is replaced by the whole shared definition, unchanged.
  if (ref.is_string()) {
    auto it = shared.find(ref.get<std::string>());
    if (it == shared.end()) Fail(where, "no shared definition \"" + ref.get<std::string>() + "\"");
    return *it;
  }
  if (!ref.is_object()) Fail(where, "entry is neither a name nor an object");
  auto use = ref.find("use");
  // An object without "use" is taken as a complete definition; `ReadProp` or `ReadEvent` then
  // checks it.
  if (use == ref.end()) return ref;
  if (!use->is_string()) Fail(where, "\"use\" is not a text");
  auto base = shared.find(use->get<std::string>());
  if (base == shared.end()) Fail(where, "no shared definition \"" + use->get<std::string>() + "\"");
  // Overrides replace whole top-level members. For example, {"use": "text", "def": "x"} is the
  // shared "text" definition with only "def" changed, and an override of "label" replaces both
  // languages.
  Json merged = *base;
  for (const auto& [key, value] : ref.items()) {
    if (key != "use") merged[key] = value;
  }
  return merged;
}

// Holds references into the source JSON, so it must not outlive the object passed to
// `Catalog::Build`.
struct Source {
  const Json& shared_props;
  const Json& shared_events;
};

// A type's own lists may not repeat a key; that is a data error. `Additions::AddMissing` instead
// skips keys that are already present.
void AddProp(WidgetType& type, PropertyDef prop, const std::string& where) {
  if (type.FindProp(prop.key) != nullptr) Fail(where, "property \"" + prop.key + "\" twice");
  type.props.push_back(std::move(prop));
}

void ReadPropList(WidgetType& type, const Json& list, const Source& source,
                  const std::string& where) {
  if (!list.is_array()) Fail(where, "\"props\" is not a list");
  for (const Json& ref : list) {
    AddProp(type, ReadProp(Resolve(ref, source.shared_props, where), where), where);
  }
}

void ReadEventList(WidgetType& type, const Json& list, const Source& source,
                   const std::string& where) {
  if (!list.is_array()) Fail(where, "\"events\" is not a list");
  for (const Json& ref : list) {
    EventDef event = ReadEvent(Resolve(ref, source.shared_events, where), where);
    if (type.FindEvent(event.key) != nullptr) Fail(where, "event \"" + event.key + "\" twice");
    type.events.push_back(std::move(event));
  }
}

// "tag" is checked first, so an entry with both "tag" and "tagFrom" uses the fixed tag. An entry
// with neither has no chip rule.
std::optional<ChipTagRule> ReadChip(const Json& entry, const std::string& where) {
  if (auto it = entry.find("tag"); it != entry.end()) {
    if (!it->is_string()) Fail(where, "\"tag\" is not a text");
    return ChipTagRule{it->get<std::string>(), "", "", ""};
  }
  if (auto it = entry.find("tagFrom"); it != entry.end()) {
    if (!it->is_object()) Fail(where, "\"tagFrom\" is not an object");
    CheckKeys(*it, {"key", "suffix", "fallback"}, where);
    return ChipTagRule{"", ReadString(*it, "key", where), ReadString(*it, "suffix", where),
                       ReadString(*it, "fallback", where)};
  }
  return std::nullopt;
}

std::optional<HelpLines> ReadHelp(const Json& entry, const std::string& where) {
  auto it = entry.find("help");
  if (it == entry.end()) return std::nullopt;
  if (!it->is_object()) Fail(where, "\"help\" is not an object");
  CheckKeys(*it, {"about", "usage"}, where);
  return HelpLines{ReadStrings(Member(*it, "about", where), where + " help"),
                   ReadStrings(Member(*it, "usage", where), where + " help")};
}

// The size must be a JSON integer above zero: 0, -5 and 1.5 all fail.
int ReadSize(const Json& entry, std::string_view key, const std::string& where) {
  const Json& value = Member(entry, key, where);
  if (!value.is_number_integer() || value.get<int>() <= 0) {
    Fail(where, "\"" + std::string(key) + "\" is not a positive whole number");
  }
  return value.get<int>();
}

// Until the type's name is read, faults are reported under "types"; after that, under "type
// <name>".
WidgetType ReadType(const Json& entry, const Source& source) {
  if (!entry.is_object()) Fail("types", "entry is not an object");
  std::string where = "type " + ReadString(entry, "type", "types");
  CheckKeys(entry, {"type", "label", "icon", "cat", "prefix", "w", "h", "fitText", "fitPad", "container",
                    "nonVisual", "module", "hidden", "tag", "tagFrom", "help", "props", "events"},
            where);
  WidgetType type;
  type.type = ReadString(entry, "type", where);
  type.label = ReadLabel(Member(entry, "label", where), where);
  type.icon = ReadString(entry, "icon", where);
  type.cat = ReadString(entry, "cat", where);
  type.prefix = ReadString(entry, "prefix", where);
  type.w = ReadSize(entry, "w", where);
  type.h = ReadSize(entry, "h", where);
  type.fit_text = ReadFlag(entry, "fitText", where);
  // fitPad is required exactly when fitText is true. Each axis must be a whole number of pixels,
  // zero or more.
  if (type.fit_text) {
    const Json& pad = ReadObject(entry, "fitPad", where);
    CheckKeys(pad, {"x", "y"}, where + " fitPad");
    for (const char* axis : {"x", "y"}) {
      const Json& value = Member(pad, axis, where + " fitPad");
      if (!value.is_number_integer() || value.get<int>() < 0) {
        Fail(where + " fitPad", "not a whole number of pixels");
      }
    }
    // Both axes were checked above, so these reads cannot throw.
    type.fit_pad = FitPadding{pad["x"].get<int>(), pad["y"].get<int>()};
  } else if (entry.contains("fitPad")) {
    Fail(where, "\"fitPad\" without \"fitText\"");
  }
  type.container = ReadFlag(entry, "container", where);
  type.non_visual = ReadFlag(entry, "nonVisual", where);
  type.module = ReadFlag(entry, "module", where);
  type.hidden = ReadFlag(entry, "hidden", where);
  type.chip = ReadChip(entry, where);
  type.help = ReadHelp(entry, where);
  ReadPropList(type, Member(entry, "props", where), source, where);
  ReadEventList(type, Member(entry, "events", where), source, where);
  return type;
}

// A chart entry gives only its type and label. Icon, category, size, props and events all come
// from the shared chart template, and the prefix is the type name itself. The template is
// re-checked for every chart, so a bad template fails even at the first chart.
WidgetType ReadChart(const Json& entry, const Json& chart_template, const Source& source) {
  if (!entry.is_object()) Fail("charts", "entry is not an object");
  std::string where = "chart " + ReadString(entry, "type", "charts");
  CheckKeys(entry, {"type", "label"}, where);
  CheckKeys(chart_template, {"cat", "w", "h", "icon", "props", "events"}, "chartTemplate");
  WidgetType type;
  type.type = ReadString(entry, "type", where);
  type.label = ReadLabel(Member(entry, "label", where), where);
  type.icon = ReadString(chart_template, "icon", "chartTemplate");
  type.cat = ReadString(chart_template, "cat", "chartTemplate");
  type.prefix = type.type;
  type.w = ReadSize(chart_template, "w", "chartTemplate");
  type.h = ReadSize(chart_template, "h", "chartTemplate");
  ReadPropList(type, Member(chart_template, "props", "chartTemplate"), source, where);
  ReadEventList(type, Member(chart_template, "events", "chartTemplate"), source, where);
  return type;
}

// The additions, applied to the types in place.
class Additions {
 public:
  // The constructor checks the top-level keys. All four sections are then required, because each
  // step reads its section with a reader that fails when it is missing.
  Additions(const Json& data, const Source& source, std::vector<WidgetType>& types)
      : data_(data), source_(source), types_(types) {
    CheckKeys(data, {"common", "perType", "borders", "events"}, "additions");
  }

  // The order matters. Borders only change defaults of properties that already exist, so they must
  // run after the common and per-type additions that may add those properties. Otherwise the "has
  // no property" check would fail.
  void Apply() {
    ApplyCommon();
    ApplyPerType();
    ApplyBorders();
    ApplyEvents();
  }

 private:
  // Fail never returns, so no return is needed after the loop.
  WidgetType& TypeNamed(const std::string& name, const std::string& where) {
    for (WidgetType& type : types_) {
      if (type.type == name) return type;
    }
    Fail(where, "no type \"" + name + "\"");
  }

  // A property the type already has is kept. So a type's own definition, or an earlier addition,
  // wins over the shared one for the same key.
  void AddMissing(WidgetType& type, const Json& ref, const std::string& where) {
    PropertyDef prop = ReadProp(Resolve(ref, source_.shared_props, where), where);
    if (type.FindProp(prop.key) == nullptr) type.props.push_back(std::move(prop));
  }

  // Common props go to every visual type, unless a skip list excludes that type for a given shared
  // name. Extras add further refs to the named types.
  void ApplyCommon() {
    const std::string where = "additions common";
    const Json& common = ReadObject(data_, "common", where);
    CheckKeys(common, {"props", "skip", "extra"}, where);
    std::unordered_map<std::string, std::set<std::string>> skip;
    for (const auto& [key, names] : ReadObject(common, "skip", where).items()) {
      for (const std::string& name : ReadStrings(names, where)) {
        // The result is discarded; the call only makes an unknown type name in a skip list fail.
        TypeNamed(name, where);
        skip[key].insert(name);
      }
    }
    const Json& props = ReadArray(common, "props", where);
    const Json& extra = ReadObject(common, "extra", where);
    // Again only a name check: every type named in "extra" must exist, even one that the loop
    // below skips.
    for (const auto& [name, refs] : extra.items()) TypeNamed(name, where);
    for (WidgetType& type : types_) {
      // Non-visual types receive neither the common props nor their extras.
      if (type.non_visual) continue;
      for (const Json& ref : props) {
        // Skip lists are keyed by shared name, so a ref written as an object is looked up under an
        // empty key.
        std::string key = ref.is_string() ? ref.get<std::string>() : "";
        if (skip.count(key) != 0 && skip[key].count(type.type) != 0) continue;
        AddMissing(type, ref, where);
      }
      if (auto it = extra.find(type.type); it != extra.end()) {
        if (!it->is_array()) Fail(where, "extra of " + type.type + " is not a list");
        for (const Json& ref : *it) AddMissing(type, ref, where);
      }
    }
  }

  // Refs listed for a type go through `AddMissing`, so they cannot replace a property the type
  // already has.
  void ApplyPerType() {
    const std::string where = "additions perType";
    for (const auto& [name, refs] : ReadObject(data_, "perType", where).items()) {
      WidgetType& type = TypeNamed(name, where);
      if (!refs.is_array()) Fail(where, name + " is not a list");
      for (const Json& ref : refs) AddMissing(type, ref, where + " " + name);
    }
  }

  // Only the default value of an existing property is replaced; its kind, options and other fields
  // stay. Because property keys are unique within a type, at most one property matches each key.
  void ApplyBorders() {
    const std::string where = "additions borders";
    for (const auto& [name, defaults] : ReadObject(data_, "borders", where).items()) {
      WidgetType& type = TypeNamed(name, where);
      if (!defaults.is_object()) Fail(where, name + " is not an object");
      for (const auto& [key, def] : defaults.items()) {
        bool found = false;
        for (PropertyDef& prop : type.props) {
          if (prop.key != key) continue;
          prop.def = def;
          found = true;
        }
        if (!found) Fail(where, name + " has no property \"" + key + "\"");
      }
    }
  }

  // Common events go to every visual type that has no event of its own with the same key or the
  // same bind. For example, a type that already binds "<Button-1>" under another key does not get
  // a common event on "<Button-1>".
  void ApplyEvents() {
    const std::string where = "additions events";
    std::vector<EventDef> common;
    for (const Json& value : ReadArray(data_, "events", where)) {
      common.push_back(ReadEvent(value, where));
    }
    for (WidgetType& type : types_) {
      if (type.non_visual) continue;
      // Only the type's own events block a common one; common events added here do not.
      const std::vector<EventDef> own = type.events;
      // Pushing onto `type.events` here is safe because the loop runs over the copy, not over the
      // vector being grown.
      for (const EventDef& event : common) {
        bool clash = false;
        for (const EventDef& mine : own) {
          clash = clash || mine.key == event.key || mine.bind == event.bind;
        }
        if (!clash) type.events.push_back(event);
      }
    }
  }

  // Reference members, so an `Additions` object is only valid while the source JSON and the type
  // list live. `Run` uses it as a temporary.
  const Json& data_;
  const Source& source_;
  std::vector<WidgetType>& types_;
};

}  // namespace

class CatalogBuilder {
 public:
  // Tabs and groups are read first, then categories, which must name a known tab. Next come the
  // types and the charts, both built with shared props and events. The additions are applied to
  // that list, and the type list is indexed last.
  static Catalog Run(const Json& source) {
    if (!source.is_object()) Fail("catalog", "not an object");
    Catalog catalog;
    for (const Json& tab : ReadArray(source, "tabs", "catalog")) {
      catalog.tabs_.push_back(
          TabInfo{ReadString(tab, "key", "tabs"), ReadLabel(Member(tab, "label", "tabs"), "tabs")});
    }
    for (const Json& group : ReadArray(source, "groups", "catalog")) {
      catalog.groups_.push_back(GroupInfo{ReadString(group, "key", "groups"),
                                          ReadLabel(Member(group, "label", "groups"), "groups")});
    }
    for (const Json& cat : ReadArray(source, "categories", "catalog")) {
      Category category{ReadString(cat, "cat", "categories"),
                        ReadLabel(Member(cat, "label", "categories"), "categories"),
                        ReadString(cat, "tab", "categories")};
      bool tab_known = false;
      for (const TabInfo& tab : catalog.tabs_) tab_known = tab_known || tab.key == category.tab;
      if (!tab_known) Fail("categories", category.cat + " names an unknown tab");
      catalog.categories_.push_back(std::move(category));
    }

    Source refs{ReadObject(source, "sharedProps", "catalog"),
                ReadObject(source, "sharedEvents", "catalog")};
    std::vector<WidgetType> types;
    for (const Json& entry : ReadArray(source, "types", "catalog")) {
      types.push_back(ReadType(entry, refs));
    }
    const Json& chart_template = ReadObject(source, "chartTemplate", "catalog");
    for (const Json& entry : ReadArray(source, "charts", "catalog")) {
      types.push_back(ReadChart(entry, chart_template, refs));
    }
    // The additions run before indexing, so `index_` and the category check see the finished
    // types, including added props and events.
    Additions(ReadObject(source, "additions", "catalog"), refs, types).Apply();

    // Each type must name a known category. Type names must be unique across regular types and
    // charts; for example, a chart with the same type as a widget fails as listed twice.
    for (WidgetType& type : types) {
      if (catalog.FindCategory(type.cat) == nullptr) Fail("type " + type.type, "unknown category");
      // The index maps a name to its position in `types_`. `Build` later appends `defaults_` in
      // the same order, so one position serves both.
      if (!catalog.index_.emplace(type.type, catalog.types_.size()).second) {
        Fail("type " + type.type, "listed twice");
      }
      catalog.types_.push_back(std::move(type));
    }
    return catalog;
  }
};

Result<Catalog> Catalog::Build(const Json& source) {
  try {
    // Any failure inside `Run` arrives as an exception. This line is reached only with a complete
    // catalog, so the conversion to `Result` holds a value.
    Result<Catalog> built = CatalogBuilder::Run(source);
    if (built) {
      // Each type's defaults object is made once here; generating a form asks for it per widget.
      built->defaults_.reserve(built->types_.size());
      for (const WidgetType& type : built->types_) {
        Json defaults = Json::object();
        auto& members = defaults.get_ref<Json::object_t&>();
        members.reserve(type.props.size());
        // Property keys are unique within a type, so each key is written once. Its value is the
        // default after the border overrides.
        for (const PropertyDef& prop : type.props) defaults[prop.key] = prop.def;
        built->defaults_.push_back(std::move(defaults));
      }
    }
    return built;
  } catch (const SourceError& error) {
    return Error(std::string("目录数据有误：") + error.what());
  } catch (const Json::exception& error) {
    return Error(std::string("目录数据有误：") + error.what());
  }
}

}  // namespace kelo::catalog
