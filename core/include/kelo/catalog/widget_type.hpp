#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/text.hpp"

namespace kelo::catalog {

//! A text shown in both interface languages.
struct LabelText {
  std::string zh;
  std::string en;

  const std::string& In(text::Lang lang) const { return lang == text::Lang::En ? en : zh; }
};

//! Editor kind of a property row in the property panel.
enum class PropKind { Text, Area, Num, Bool, Color, Select, Button };

//! Panel section a property row appears in.
enum class PropGroup { Basic, Appear, Data, Behavior };

//! One choice of a "select" property: the stored value and its labels.
struct PropOption {
  Json v;
  LabelText label;
};

//! Condition on a widget's effective properties: holds when the value under `key` equals one of
//! `in`. A property row with a condition is shown only while it holds.
struct PropCondition {
  std::string key;
  std::vector<Json> in;
};

//! Follow-up of setting a property: when the new value is one of the keys of `by_value`, the
//! property `set` takes the paired value, but only while its current value is one of the paired
//! values (a value the user chose otherwise stays). Database `dbType` → `port` is the case.
struct AfterSetRule {
  std::string set;
  std::vector<std::pair<std::string, Json>> by_value;
};

//! One property of a widget type, in display order.
struct PropertyDef {
  std::string key;
  LabelText label;
  PropKind kind = PropKind::Text;
  PropGroup group = PropGroup::Basic;
  Json def;  //!< default value; its JSON type is the stored type
  std::optional<double> min;
  std::optional<double> max;
  std::vector<PropOption> options;
  std::optional<LabelText> hint;
  bool transparent = false;  //!< the colour editor also offers "transparent"
  std::optional<PropCondition> when;
  std::optional<AfterSetRule> after_set;
};

//! One bindable event: the key stored in a widget's `events` and how the generated program
//! attaches the handler (a tkinter sequence without brackets, a virtual event name, or one of
//! "command", "callback", "timer").
struct EventDef {
  std::string key;
  LabelText label;
  std::string bind;
};

//! Short tag on a component's chip on the design surface: a fixed text, or the value of a
//! property (with a suffix, and a fallback when it is empty).
struct ChipTagRule {
  std::string fixed;
  std::string from_key;
  std::string suffix;
  std::string fallback;
};

//! Hand-written help lines of a toolbox entry (Chinese only).
struct HelpLines {
  std::vector<std::string> about;
  std::vector<std::string> usage;
};

//! Space around the text of a text-fitting widget, in pixels.
struct FitPadding {
  int x = 0;
  int y = 0;
};

//! One entry of the widget catalog, after the build-time additions.
struct WidgetType {
  std::string type;
  LabelText label;
  std::string icon;
  std::string cat;
  std::string prefix;
  int w = 0;
  int h = 0;
  bool fit_text = false;
  FitPadding fit_pad;  //!< with `fit_text`: space around the text
  bool container = false;
  bool non_visual = false;
  bool module = false;
  bool hidden = false;
  std::vector<PropertyDef> props;
  std::vector<EventDef> events;
  std::optional<ChipTagRule> chip;  //!< components only
  std::optional<HelpLines> help;    //!< the few types with their own help lines

  const PropertyDef* FindProp(std::string_view key) const;
  const EventDef* FindEvent(std::string_view key) const;
};

//! A toolbox category in toolbox order, with the tab that shows it.
struct Category {
  std::string cat;
  LabelText label;
  std::string tab;
};

//! A toolbox tab ("widgets", "charts", "components").
struct TabInfo {
  std::string key;
  LabelText label;
};

//! A property panel section ("basic", "appear", "data", "behavior").
struct GroupInfo {
  std::string key;
  LabelText label;
};

//! Names as written in the catalog data ("num", "appear"); nullopt for an unknown name.
std::string_view PropKindName(PropKind kind);
std::optional<PropKind> ParsePropKind(std::string_view name);
std::string_view PropGroupName(PropGroup group);
std::optional<PropGroup> ParsePropGroup(std::string_view name);

}  // namespace kelo::catalog
