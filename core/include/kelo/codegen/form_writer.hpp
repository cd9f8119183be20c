#pragma once

// Shared pieces of the form-module writer (the UI module `{module}.py` of one form): the view of
// one form while it is written, the view of one widget with its effective properties, and the
// lines one widget type contributes. The per-family files (widgets_*.cpp) fill `WidgetCode`;
// form_module.cpp puts the lines together.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/catalog/catalog.hpp"
#include "kelo/codegen/module_names.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/text.hpp"

namespace kelo::codegen::form {

//! One argument of a generated call: `key=value`, or a positional `value` when `key` is empty.
//! `value` is Python text already (made by python_emit).
struct PyArg {
  std::string key;
  std::string value;
};

//! The call that creates a widget (`{n} = callee(args)`), kept as parts so that relief, border
//! and cursor can be set or replaced without editing text.
struct PyCall {
  std::string callee;
  std::vector<PyArg> args;
  //! Takes relief/border/cursor: a tk or ttk widget or a see-through class of the runtime.
  bool styled = true;
  //! A ttk widget (no relief or border options).
  bool ttk = false;

  const std::string* Find(std::string_view key) const;
  void Set(std::string_view key, std::string value);
  std::string Render() const;
};

//! What one widget type contributes to its widget's block.
struct WidgetCode {
  std::vector<std::string> before;       //!< lines before the construction line
  std::optional<PyCall> call;            //!< `{n} = …`; none for types that only comment
  std::string call_comment;              //!< text after the construction line ("   # …")
  std::vector<std::string> after;        //!< further construction lines
  std::vector<std::string> deferred;     //!< lines after registration
  bool self_placed = false;              //!< `place` lines below replace the usual placement
  std::vector<std::string> place;        //!< with `self_placed`
  bool ttk_state = false;                //!< disabled through `.state(["disabled"])`
};

class FormContext;

//! One widget while its lines are written.
class WidgetView {
 public:
  WidgetView(const FormContext& form, const Json& widget);

  const Json& json() const { return widget_; }
  //! The effective value of a property: the widget's own, else the catalog default; null when
  //! neither exists.
  const Json* Prop(std::string_view key) const;
  const std::string& type() const { return type_; }
  const catalog::WidgetType* def() const { return def_; }
  //! Python variable of the widget (its cleaned name, renamed where it would hide a name the
  //! generated code uses).
  const std::string& n() const { return var_; }
  //! Name under which the widget is registered (its cleaned name).
  const std::string& name() const { return name_; }
  //! Parent expression: the parent's variable, `_content` or `form`.
  const std::string& p() const { return parent_expr_; }
  const Json* parent() const { return parent_; }
  const FormContext& form() const { return form_; }

  //! The property as text; `def` when it is absent or empty. Numbers and booleans as text.
  std::string Text(std::string_view key, std::string_view def = "") const;
  //! The property as text, not trimmed and without default ("" when absent).
  std::string Raw(std::string_view key) const;
  //! The property as a finite number; `def` otherwise (numeric texts count).
  double Num(std::string_view key, double def) const;
  //! true, 1, or "1"/"true"/"yes"/"on" in any case.
  bool Flag(std::string_view key) const;
  //! false, 0, or "false"/"0"/"no"/"off" in any case (for "on unless switched off").
  bool IsOff(std::string_view key) const;
  //! `("{family}", {size}[, "bold italic underline"])`; `size_delta` adjusts the size (at least 6).
  std::string Font(double size_delta = 0) const;
  //! Effective background: own `bg` unless empty or "transparent", else the nearest ancestor's,
  //! else the form's colour.
  std::string Bgx() const;
  //! True when neither the widget nor an ancestor has a usable `bg` (Bgx falls back to the form).
  bool BgFromForm() const;
  //! Resolved size in pixels.
  double W() const;
  double H() const;
  //! The handler bound to `event` when it can be called (an identifier that is not a keyword),
  //! else empty.
  std::string Handler(std::string_view event) const;
  //! The first event whose catalog binding is `bind` and that has a usable handler.
  std::string HandlerByBind(std::string_view bind) const;

 private:
  const FormContext& form_;
  const Json& widget_;
  const Json* own_props_ = nullptr;  // the widget's "props" when it is an object
  const Json* defaults_ = nullptr;   // the type's catalog defaults
  std::string type_;
  const catalog::WidgetType* def_ = nullptr;
  std::string var_;
  std::string name_;
  std::string parent_expr_;
  const Json* parent_ = nullptr;
};

//! The form being written, with what its widgets look up.
class FormContext {
 public:
  FormContext(const Json& project, size_t form_index, const std::vector<FormNames>& all_names,
              text::Lang lang, bool is_entry);

  const Json& project() const { return project_; }
  const Json& form() const { return form_; }
  size_t index() const { return index_; }
  const FormNames& names() const { return names_; }
  const std::vector<FormNames>& all_names() const { return all_names_; }
  text::Lang lang() const { return lang_; }
  bool is_entry() const { return is_entry_; }
  const catalog::Catalog& catalog() const { return catalog::Catalog::Builtin(); }

  //! Widgets in creation order: parentless ones (or with a missing parent) in list order, each
  //! followed depth first by its children; widgets left over (a parent cycle) in list order.
  const std::vector<const Json*>& ordered() const { return ordered_; }
  const Json* FindWidget(std::string_view id) const;
  //! The parent widget, or null when the widget sits on the form (or its parent is missing).
  const Json* ParentOf(const Json& widget) const;
  //! The variable of a widget (see `WidgetView::n`).
  std::string VarOf(const Json& widget) const;
  //! The parentless status bar that sits at the bottom, or null.
  const Json* BottomBar() const { return bottom_bar_; }
  //! The `_radio_grp_{k}` variable of a radio group.
  std::string RadioGroupVar(std::string_view group) const;
  const std::vector<std::string>& radio_groups() const { return radio_groups_; }
  std::string FormBg() const;
  bool HasBgImage() const;

 private:
  const Json& project_;
  const Json& form_;
  size_t index_;
  const FormNames& names_;
  const std::vector<FormNames>& all_names_;
  text::Lang lang_;
  bool is_entry_;
  std::vector<const Json*> ordered_;
  std::map<std::string, const Json*> by_id_;
  std::map<const Json*, std::string> vars_;
  std::map<const Json*, size_t> position_;
  std::vector<std::string> radio_groups_;
  const Json* bottom_bar_ = nullptr;
};

// Helpers shared by the widget families.

//! The text of a JSON value: strings as they are, numbers as a browser writes them, booleans
//! "true"/"false", anything else "".
std::string ValueText(const Json& value);
//! Splits at "," and "，" (not at line breaks), trimmed, empty entries dropped.
std::vector<std::string> SplitCommas(std::string_view text);
//! Lines of a text ("\r\n", "\r" or "\n"), not trimmed.
std::vector<std::string> SplitLinesOf(std::string_view text);
//! Parses JSON held in a property; null when it is not JSON or is nested deeper than a property
//! ever needs (so that a hostile text cannot exhaust the stack).
Json ParsePropJson(std::string_view text);
//! A number rounded to whole pixels as Python text.
std::string Px(double value);

//! Fills `code` for the widget's type; false when the family does not know the type.
bool BasicWidget(const WidgetView& w, WidgetCode& code);
bool ContainerWidget(const WidgetView& w, WidgetCode& code);
bool ExtensionWidget(const WidgetView& w, WidgetCode& code);
//! Lines of a non-visual widget (no placement), its registration excluded.
std::vector<std::string> NonVisualLines(const WidgetView& w);

//! Arguments of the widget's `place` call (geometry; LabelFrame children offset).
std::string PlaceArgs(const WidgetView& w);
//! The widget's x, y, w, h in pixels (LabelFrame children offset) when no axis is relative.
std::optional<std::array<double, 4>> PixelRect(const WidgetView& w);
//! Text and ListBox: the widget's own place line and its scrollbars (created in `code.after`,
//! placed in `code.deferred`). `always` places a widget without bars the same way (Text).
void ScrolledPlacement(const WidgetView& w, WidgetCode& code, bool always);

//! Lines of the form's menu bar (`Form.menu`), empty when it has none.
std::vector<std::string> MenuBarLines(const FormContext& form);
//! Lines of the entry form's tray, empty when it has none.
std::vector<std::string> TrayLines(const FormContext& form);
//! Menu items (`Form.menu` or `Form.tray`) that call a handler: every item that is an object,
//! not a separator and without children, depth first.
std::vector<const Json*> MenuLeaves(const Json& items);
//! The id of a menu item as text.
std::string MenuItemId(const Json& item);

//! The Tk event sequence of a shortcut text ("Ctrl+S" gives "<Control-s>"), or empty when it
//! cannot be written as a valid sequence.
std::string ShortcutSequence(std::string_view shortcut);

//! Embedded code templates (data/codegen/templates/{name}.py) with `__N__` replaced by `n`, as
//! lines in `lang` (see `LangLines`).
std::vector<std::string> Snippet(std::string_view name, std::string_view n, text::Lang lang);

//! `zh` or `en` by the language of the generated texts (comments and docstrings of generated
//! files follow the interface language).
inline std::string Say(text::Lang lang, std::string_view zh, std::string_view en) {
  return std::string(lang == text::Lang::En ? en : zh);
}

//! A template's text in one language: a line ending in "  #{zh}" or "  #{en}" is kept (without
//! the mark) only for that language; other lines stay as they are.
std::string LangLines(std::string_view text, text::Lang lang);

}  // namespace kelo::codegen::form
