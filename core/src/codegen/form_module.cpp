/*
 * Turns one form of the project JSON into the text of a Python module for tkinter. The module has
 * a header with imports, a build_<fkey> function that lays out the form and each widget, and, for
 * forms other than the entry form, an open_<fkey> function that shows the form in a Toplevel of
 * its own. GenerateFormModule sets the order: WriteHeader, WriteFormTop, WriteWidget for each
 * widget in the context's ordered list, WriteElementVariables, then the load-event call. All text
 * goes into one Lines buffer, whose default indent of one level puts lines inside the build
 * function, and every writer reads the form, all forms' names and the language from one
 * FormContext.
 */
#include "kelo/codegen/form_module.hpp"

#include <algorithm>

#include "kelo/codegen/form_writer.hpp"
#include "kelo/codegen/py_values.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/document.hpp"
#include "kelo/project/geometry.hpp"

namespace kelo::codegen {
namespace {

using form::FormContext;
using form::PyCall;
using form::WidgetCode;
using form::WidgetView;
using project::RoundHalfUp;

// Rule line that frames the generated header note, written once above and once below it.
constexpr std::string_view kRule = "# ==========================================================";

// Widgets whose `enabled` false is written as a disabled state.
constexpr std::string_view kDisablable[] = {"Button",      "Entry",        "Text",       "CheckBox", "RadioButton",
                                            "ComboBox",    "ListBox",      "SpinBox",    "Slider",   "ProgressBar",
                                            "ToggleSwitch", "DatePicker",  "TreeNode"};

// Value of `key` when it is present and a string; a missing key, null or any other type gives an
// empty string, so callers only test for empty.
std::string StringField(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Handler name for a form-level event, taken from the form's `events` object through
// UsableHandlerName; empty when the form has no events object or no string under `key`, which
// callers read as no binding.
std::string EventHandler(const Json& form, const char* key) {
  auto events = form.find("events");
  if (events == form.end() || !events->is_object()) return {};
  return UsableHandlerName(StringField(*events, key));
}

// A form is resizable unless it carries a `resizable` member that IsTruthy rejects, so a form
// without the member gives true.
bool Resizable(const Json& form) {
  auto it = form.find("resizable");
  return it == form.end() || project::IsTruthy(*it);
}

// Accumulates the module text line by line; each line ends in a newline and one indent level is
// four spaces.
class Lines {
 public:
  // An empty line is written with no indent so the output carries no trailing white space; indent
  // 1 is the body of build_ or open_, indent 0 is module level.
  void Add(std::string_view line, int indent = 1) {
    out_ += line.empty() ? std::string() : std::string(indent * 4, ' ') + std::string(line);
    out_ += '\n';
  }
  void AddAll(const std::vector<std::string>& lines, int indent = 1) {
    for (const auto& l : lines) Add(l, indent);
  }
  void Blank() { out_ += '\n'; }
  std::string& str() { return out_; }

 private:
  std::string out_;
};

// Relief, border and cursor of the construction call.
void ApplyStyle(const WidgetView& w, PyCall& call) {
  if (!call.styled) return;
  // Relief and border apply only to classic tk widgets; the cursor below is added for ttk ones
  // too. When a builder already set relief, the designer's value replaces it only if it differs
  // from the catalog default ("flat" without a catalog entry); otherwise it is added only when it
  // is not "flat", so "groove" gives relief="groove".
  if (!call.ttk) {
    std::string relief = w.Raw("relief");
    const auto* relief_def = w.def() ? w.def()->FindProp("relief") : nullptr;
    std::string relief_default = relief_def ? form::ValueText(relief_def->def) : "flat";
    if (call.Find("relief")) {
      if (!relief.empty() && relief != relief_default) call.Set("relief", PyStr(relief));
    } else if (!relief.empty() && relief != "flat") {
      call.Set("relief", PyStr(relief));
    }
    // Border width keeps the same rule with a default of 0 when the catalog has no number: an
    // existing borderwidth is replaced only when the value differs from the default, and then no
    // lower than 0, while a new one is added only when the value is above 0, so 2 gives
    // borderwidth=2.
    const auto* border_def = w.def() ? w.def()->FindProp("borderWidth") : nullptr;
    double border_default = border_def && border_def->def.is_number() ? border_def->def.get<double>() : 0;
    double border = w.Num("borderWidth", border_default);
    if (call.Find("borderwidth")) {
      if (border != border_default) call.Set("borderwidth", PyNumber(std::max(0.0, border)));
    } else if (border > 0) {
      call.Set("borderwidth", PyNumber(border));
    }
  }
  // The cursor is added unless it is empty, "arrow" or already set by the builder.
  std::string cursor = w.Raw("cursor");
  if (!cursor.empty() && cursor != "arrow" && !call.Find("cursor")) call.Set("cursor", PyStr(cursor));
}

// Tk event sequence for a catalog bind name: three names map to Tk's double-angled virtual events
// and any other is wrapped in single angles, so "Double-Button-1" becomes "<Double-Button-1>".
std::string Sequence(std::string_view bind) {
  if (bind == "ComboboxSelected") return "<<ComboboxSelected>>";
  if (bind == "TabChanged") return "<<NotebookTabChanged>>";
  if (bind == "TreeSelect") return "<<TreeviewSelect>>";
  return "<" + std::string(bind) + ">";
}

// Events bound through `bind` (the command, callbacks and timers are wired by the type's lines).
std::vector<std::string> EventLines(const WidgetView& w) {
  std::vector<std::string> lines;
  auto events = w.json().find("events");
  if (events == w.json().end() || !events->is_object()) return lines;
  for (auto it = events->begin(); it != events->end(); ++it) {
    // An empty handler name means the event has no handler, so nothing is bound.
    std::string h = w.Handler(it.key());
    if (h.empty()) continue;
    const auto* def = w.def() ? w.def()->FindEvent(it.key()) : nullptr;
    // An event the catalog does not describe is bound to a left click.
    std::string bind = def ? def->bind : "Button-1";
    if (bind == "command" || bind == "callback" || bind == "timer") continue;
    if (bind == "MouseWheel") {
      // Through the runtime, which also takes X11's Button-4/5 as wheel turns.
      lines.push_back("Fun.bind_wheel(" + w.n() + ", lambda e: ev." + h + "(e))");
    } else {
      // add="+" adds to any bindings of the same sequence instead of replacing them, so bindings
      // made earlier in the generated code keep working.
      lines.push_back(w.n() + ".bind(" + PyStr(Sequence(bind)) + ", lambda e: ev." + h + "(e), add=\"+\")");
    }
  }
  return lines;
}

// Placement statements, by priority: a child of a Notebook is added as a page, a child of a
// PanedWindow as a pane, the form's bottom bar is pinned to the bottom edge, and a Separator gets
// a minimum thickness. A widget whose builder placed itself uses the builder's lines, and any
// other widget is placed with PlaceArgs.
std::vector<std::string> PlacementLines(const WidgetView& w, const WidgetCode& code) {
  const FormContext& f = w.form();
  const std::string& n = w.n();
  if (const Json* parent = w.parent()) {
    std::string parent_type = StringField(*parent, "type");
    if (parent_type == "Notebook") {
      std::string text = w.Raw("text");
      // The tab shows the widget's text, or its name when the text is empty.
      return {f.VarOf(*parent) + ".add(" + n + ", text=" + PyStr(text.empty() ? w.name() : text) + ")   # " +
              form::Say(f.lang(), "作为一页", "as a page")};
    }
    if (parent_type == "PanedWindow") {
      // The parent's props are merged with the catalog defaults so an unset orient still decides
      // the axis.
      Json props = f.catalog().EffectiveProps("PanedWindow", parent->value("props", Json::object()));
      bool vertical = form::ValueText(props.value("orient", Json())) == "vertical";
      // The pane's minimum size is the widget's extent along the paned window's axis, rounded half
      // up and at least 1: a widget 40.5 px high in a vertical pane gives minsize=41.
      double size = std::max(1.0, RoundHalfUp(vertical ? w.H() : w.W()));
      return {f.VarOf(*parent) + ".add(" + n + ", minsize=" + PyNumber(size) + ")"};
    }
  }
  // Compared by address: only the very object the context returns as the bottom bar takes this
  // path.
  if (&w.json() == f.BottomBar()) {
    // Anchored by its south-west corner at rely=1 and stretched to the full width, so it follows
    // the window as it is resized.
    return {n + ".place(x=0, rely=1, anchor=\"sw\", relwidth=1, height=" + form::Px(w.H()) + ")   # " +
            form::Say(f.lang(), "状态栏固定贴底", "the status bar keeps to the bottom")};
  }
  if (w.type() == "Separator") {
    if (auto r = form::PixelRect(w)) {
      auto [x, y, width, height] = *r;
      // Only the thin axis is wrapped in max(1, ...), so a separator drawn with zero thickness
      // still shows one pixel; without a pixel rect the separator falls through to the general
      // rules.
      bool vertical = w.Raw("orient") == "vertical";
      std::string ws = vertical ? "max(1, " + form::Px(width) + ")" : form::Px(width);
      std::string hs = vertical ? form::Px(height) : "max(1, " + form::Px(height) + ")";
      return {n + ".place(x=" + form::Px(x) + ", y=" + form::Px(y) + ", width=" + ws + ", height=" + hs + ")"};
    }
  }
  if (code.self_placed) return code.place;
  return {n + ".place(" + form::PlaceArgs(w) + ")"};
}

// One Fun.AddUserData call per object in the widget's userData array; other items are skipped. The
// value literal comes from UserDataLiteral for the item's type, and the last argument is 1 when
// mapToText is truthy, else 0.
std::vector<std::string> UserDataLines(const WidgetView& w) {
  std::vector<std::string> lines;
  auto data = w.json().find("userData");
  if (data == w.json().end() || !data->is_array()) return lines;
  std::string form_name = PyStr(w.form().names().name);
  for (const Json& item : *data) {
    if (!item.is_object()) continue;
    std::string type = form::ValueText(item.value("type", Json()));
    std::string value = form::ValueText(item.value("value", Json()));
    bool map = project::IsTruthy(item.value("mapToText", Json()));
    lines.push_back("Fun.AddUserData(" + form_name + ", " + PyStr(w.name()) + ", " +
                    PyStr(form::ValueText(item.value("name", Json()))) + ", " + PyStr(type) + ", " +
                    UserDataLiteral(type, value) + ", " + (map ? "1" : "0") + ")");
  }
  return lines;
}

// Writes the whole block for one widget: label comment, construction and its extra lines, event
// bindings, placement, registration, tooltip, hidden and disabled states, deferred lines and user
// data, then a blank line. Non-visual and MenuBar widgets take shorter paths.
void WriteWidget(const WidgetView& w, Lines& out) {
  const FormContext& f = w.form();
  out.Add("# ---- " + PyCommentText(f.catalog().DisplayLabel(w.type(), f.lang())) + " · " +
          PyCommentText(w.json().value("name", "")) + " ----");
  std::string register_line = "Fun.register(" + PyStr(w.name()) + ", " + w.n() + ")";
  std::string alias = names::TrimSpace(w.Raw("registerAlias"));
  // Non-visual widgets get only their own lines and user data; they are registered only when their
  // first line assigns the widget variable, since otherwise there is no object by that name.
  if (w.def() && w.def()->non_visual) {
    auto lines = form::NonVisualLines(w);
    out.AddAll(lines);
    if (!lines.empty() && lines[0].starts_with(w.n() + " = ")) {
      out.Add(register_line);
      if (!alias.empty()) out.Add("Fun.register(" + PyStr(alias) + ", " + w.n() + ")");
    }
    out.AddAll(UserDataLines(w));
    out.Blank();
    return;
  }
  WidgetCode code;
  // Builders are tried in turn and the first that recognises the type wins; an unknown type
  // becomes a plain Frame with a note, so the module still has a widget under this name.
  if (!form::BasicWidget(w, code) && !form::ContainerWidget(w, code) && !form::ExtensionWidget(w, code)) {
    code.call = PyCall{"tk.Frame", {{"", w.p()}}};
    code.call_comment = "   # " + form::Say(w.form().lang(), "未知控件 ", "unknown widget ") + PyCommentText(w.type());
  }
  // A builder may accept the type without giving a call, which also falls back to a Frame, without
  // the note.
  if (!code.call) code.call = PyCall{"tk.Frame", {{"", w.p()}}};
  // Style edits the call's arguments, so it has to run before Render.
  ApplyStyle(w, *code.call);
  out.AddAll(code.before);
  out.Add(w.n() + " = " + code.call->Render() + code.call_comment);
  out.AddAll(code.after);
  out.AddAll(EventLines(w));
  // A menu bar is attached by its own lines, so it gets no placement, alias, tooltip or state
  // lines.
  if (w.type() == "MenuBar") {
    out.Add(register_line);
    out.AddAll(UserDataLines(w));
    out.Blank();
    return;
  }
  // Placement comes before the place_forget written for hidden widgets, which removes a placement
  // that must already be set.
  out.AddAll(PlacementLines(w, code));
  out.Add(register_line);
  if (!alias.empty()) out.Add("Fun.register(" + PyStr(alias) + ", " + w.n() + ")");
  std::string tooltip = w.Raw("tooltip");
  if (!tooltip.empty()) out.Add("Fun.tip(" + PyStr(w.name()) + ", " + PyStr(tooltip) + ")");
  if (w.IsOff("visible")) {
    out.Add(w.n() + ".place_forget()   # " + form::Say(w.form().lang(), "默认隐藏：用 Fun.show(", "hidden at first: Fun.show(") +
            PyCommentText(PyStr(w.name())) + form::Say(w.form().lang(), ", True) 显示", ", True) shows it"));
  }
  // Only types in kDisablable get a disabled state, whatever their `enabled` value.
  bool disablable = std::find(std::begin(kDisablable), std::end(kDisablable), w.type()) != std::end(kDisablable);
  if (disablable && w.IsOff("enabled")) {
    // ttk widgets without a `state` option take the state flag instead.
    out.Add(code.ttk_state ? w.n() + ".state([\"disabled\"])" : w.n() + ".configure(state=\"disabled\")");
  }
  // Deferred lines come after placement, registration and state.
  out.AddAll(code.deferred);
  out.AddAll(UserDataLines(w));
  out.Blank();
}

// Module header: the coding line, a framed note in the interface language naming the form and its
// handler file, then imports. Optional runtime modules are imported in a fixed order and only when
// FormUsesModule finds them used by this form; the handler module is imported as ev, which every
// generated binding calls.
void WriteHeader(const FormContext& f, Lines& out) {
  std::string name = PyCommentText(f.names().name);
  out.Add("# -*- coding: utf-8 -*-", 0);
  out.Add(kRule, 0);
  if (f.lang() == text::Lang::En) {
    out.Add("# Generated by Kelo and overwritten on every save: do not put your own code here.", 0);
    out.Add("# Form: " + name + "    designer <-> code, one to one", 0);
    out.Add("# Event code goes in " + f.names().cmd_rel + " (same folder, one to one)", 0);
  } else {
    out.Add("# 本文件由 Kelo 自动生成，重新保存会覆盖，请不要在这里写业务代码。", 0);
    out.Add("# 窗体：" + name + "    界面设计师 ↔ 代码一一对应", 0);
    out.Add("# 事件代码请写在 " + f.names().cmd_rel + "（同目录，一一对应）", 0);
  }
  out.Add(kRule, 0);
  out.Blank();
  out.Add("import tkinter as tk", 0);
  out.Add("from tkinter import ttk", 0);
  out.Blank();
  out.Add("import Fun", 0);
  for (std::string_view module : {"MultiPage", "MenuList", "ButtonNav", "kelo_modules", "kelo_systray"}) {
    if (FormUsesModule(f.project(), f.index(), f.is_entry(), module)) {
      out.Add("import " + std::string(module), 0);
    }
  }
  out.Add("import variables as v", 0);
  out.Add("import " + f.names().module + "_cmd as ev", 0);
  // Two blank lines separate the imports from the build function.
  out.Blank();
  out.Blank();
}

// Opens the build function's body. Fun.set_form makes this form current and its previous value is
// kept in _prev_form, which GenerateFormModule restores before the function returns. The form
// frame fills its parent, root for the entry form and parent otherwise.
void WriteFormTop(const FormContext& f, Lines& out) {
  const Json& form = f.form();
  const std::string& fkey = f.names().fkey;
  std::string bg = PyStr(f.FormBg());
  out.Add("_prev_form = Fun.set_form(" + PyStr(f.names().name) + ")");
  out.Add(std::string("form = tk.Frame(") + (f.is_entry() ? "root" : "parent") + ", bg=" + bg + ")");
  out.Add("form.place(x=0, y=0, relwidth=1, relheight=1)");
  out.Add("Fun.register(" + PyStr(f.names().key) + ", form)");
  // With a background image, a full-size canvas is laid under the widgets that follow and
  // Fun.set_form_bg is given both flags; in the note, tiling takes precedence over stretching.
  std::string image = StringField(form, "bgImage");
  if (!image.empty()) {
    bool stretch = project::IsTruthy(form.value("bgImageStretch", Json()));
    bool tile = project::IsTruthy(form.value("bgImageTile", Json()));
    out.Add(f.lang() == text::Lang::En
                ? "# form background image: " + PyCommentText(image) + (tile ? " (tiled)" : stretch ? " (stretched)" : " (centred)")
                : "# 窗体背景图：" + PyCommentText(image) + (tile ? "（平铺）" : stretch ? "（自动缩放）" : "（居中）"));
    out.Add("_kelo_bg_" + fkey + " = tk.Canvas(form, highlightthickness=0, bd=0, bg=" + bg + ")");
    out.Add("_kelo_bg_" + fkey + ".place(x=0, y=0, relwidth=1, relheight=1)");
    out.Add("Fun.set_form_bg(form, _kelo_bg_" + fkey + ", " + PyStr(image) + ", " + std::string(PyBool(stretch)) +
            ", " + std::string(PyBool(tile)) + ")");
  }
  // With a bottom bar, a _content frame gets the form's height minus the bar's and is refit on
  // each resize: a 400 px form with a 24 px bar starts with a 376 px content area, and max(1, ...)
  // keeps the height positive when the window is shorter than the bar.
  if (const Json* bar = f.BottomBar()) {
    std::string bar_height = form::Px(project::ResolveGeometry(form, *bar).h);
    std::string form_height = form::Px(project::FormSize(form).h);
    out.Add(form::Say(f.lang(), "# 状态栏固定贴底：内容区高度扣掉底部那一条，窗口缩放时两者不会重叠",
                      "# the status bar keeps to the bottom: the content area leaves its strip free, so they never overlap"));
    out.Add("_content = tk.Frame(form, bg=" + bg + ")");
    out.Add("_content.place(x=0, y=0, relwidth=1, height=max(1, " + form_height + " - " + bar_height + "))");
    out.Add("def _fit_content(_e=None):");
    out.Add("    _content.place_configure(height=max(1, form.winfo_height() - " + bar_height + "))");
    out.Add("form.bind(\"<Configure>\", _fit_content, add=\"+\")");
  }
  out.AddAll(form::MenuBarLines(f));
  out.AddAll(form::TrayLines(f));
  std::string close = EventHandler(form, "close");
  // Only the entry form binds its close event to root here; other forms bind it to their own
  // window in open_.
  if (f.is_entry() && !close.empty()) {
    out.Add(f.lang() == text::Lang::En
                ? "# window close event (in " + f.names().cmd_rel + "; to really close the window, call Fun.root.destroy() there)"
                : "# 窗口关闭事件（在 " + f.names().cmd_rel + " 中实现；函数里要真关窗口请写 Fun.root.destroy()）");
    out.Add("root.protocol(\"WM_DELETE_WINDOW\", lambda: ev." + close + "())");
  }
  struct KeyEvent {
    const char* key;
    const char* sequence;
    const char* note;
  };
  // The Chinese note comes from the table and the English one is built from the key, so both say
  // pressed or released.
  for (const KeyEvent& k : {KeyEvent{"keydown", "<KeyPress>", "按下"}, KeyEvent{"keyup", "<KeyRelease>", "松开"}}) {
    std::string h = EventHandler(form, k.key);
    if (h.empty()) continue;
    out.Add(f.lang() == text::Lang::En
                ? std::string("# window key ") + (std::string_view(k.key) == "keydown" ? "pressed" : "released") +
                      ": event.keysym tells the key (Up/Down/Left/Right/Return/Escape…)"
                : std::string("# 窗口按键") + k.note + "：用 event.keysym 判断具体按键（Up/Down/Left/Right/Return/Escape…）");
    // Bound on the toplevel rather than the form frame, so key events from any widget in the
    // window reach the handler.
    out.Add(std::string("form.winfo_toplevel().bind(\"") + k.sequence + "\", lambda e: ev." + h + "(e), add=\"+\")");
  }
  // Each radio group shares one StringVar starting at "", so no button of the group is selected at
  // first; it is registered under its variable name.
  for (const auto& group : f.radio_groups()) {
    std::string var = f.RadioGroupVar(group);
    out.Add(var + " = tk.StringVar(value=\"\")");
    out.Add("Fun.register_var(" + PyStr(var) + ", " + var + ")");
  }
}

// Collects one Fun.AddUserData call per object in each widget's `vars` array, in widget order; the
// two comment lines are written only when there is at least one call. A variable whose cleaned
// name is empty is named "value", and VariableLiteral turns its text value into a literal of its
// type.
void WriteElementVariables(const FormContext& f, Lines& out) {
  std::vector<std::string> lines;
  std::string form_name = PyStr(f.names().name);
  for (const Json* widget : f.ordered()) {
    auto vars = widget->find("vars");
    if (vars == widget->end() || !vars->is_array()) continue;
    std::string widget_name = names::CleanWidgetName(StringField(*widget, "name"));
    for (const Json& var : *vars) {
      if (!var.is_object()) continue;
      std::string name = names::CleanWidgetName(form::ValueText(var.value("name", Json())));
      if (name.empty()) name = "value";
      std::string type = form::ValueText(var.value("type", Json()));
      bool map = project::IsTruthy(var.value("mapToText", Json()));
      lines.push_back("Fun.AddUserData(" + form_name + ", " + PyStr(widget_name) + ", " + PyStr(name) + ", " +
                      PyStr(type) + ", " + VariableLiteral(type, form::ValueText(var.value("value", Json()))) + ", " +
                      (map ? "1" : "0") + ")");
    }
  }
  if (lines.empty()) return;
  out.Add(form::Say(f.lang(), "# 控件变量：登记进 Fun 的数据层（勾了“同步显示”的会把初始值刷到控件上，",
                    "# widget variables, registered with Fun (those shown on their widget get their first value there,"));
  out.Add(form::Say(f.lang(), "# 事件里 Fun.set_user_data(...) 赋值也会同步显示）", "# and Fun.set_user_data(...) in handlers shows new values too)"));
  out.AddAll(lines);
}

}  // namespace

// Whether the form at `index` needs an optional runtime module: MultiPage, MenuList and ButtonNav
// by widget type (a Carousel needs MultiPage), kelo_modules by any widget whose catalog definition
// has `module` set, and kelo_systray only for the entry form with a non-empty tray array. Any
// other module name gives false. The project must hold a form at that index.
bool FormUsesModule(const Json& project, size_t index, bool is_entry, std::string_view module) {
  const Json& form = project["forms"][index];
  auto has_type = [&](auto pred) {
    for (const Json& w : form["widgets"]) {
      if (w.is_object() && pred(w.value("type", ""))) return true;
    }
    return false;
  };
  if (module == "MultiPage") return has_type([](const std::string& t) { return t == "Carousel"; });
  if (module == "MenuList") return has_type([](const std::string& t) { return t == "MenuList"; });
  if (module == "ButtonNav") return has_type([](const std::string& t) { return t == "ButtonNav"; });
  if (module == "kelo_modules") {
    return has_type([](const std::string& t) {
      const auto* def = catalog::Catalog::Builtin().Find(t);
      return def && def->module;
    });
  }
  if (module == "kelo_systray") {
    auto tray = form.find("tray");
    return is_entry && tray != form.end() && tray->is_array() && !tray->empty();
  }
  return false;
}

// Builds the text of one form's module. The build function ends by calling the load handler,
// restoring the previous current form and returning the frame; a non-entry form also gets an open_
// function that makes a Toplevel sized to the form, builds the form into it and binds its close
// event.
std::string GenerateFormModule(const Json& project, size_t index, const std::vector<FormNames>& names,
                               text::Lang lang, bool is_entry) {
  FormContext f(project, index, names, lang, is_entry);
  const FormNames& n = f.names();
  Lines out;
  WriteHeader(f, out);
  std::string form_name = n.name;
  out.Add("def build_" + n.fkey + (is_entry ? "(root):" : "(parent):"), 0);
  if (lang == text::Lang::En) {
    out.Add(PyDocstring(is_entry ? "Builds form " + form_name + " in the main window and returns the form frame."
                                 : "Builds form " + form_name + " inside parent (embedding, custom title bar) and returns the form frame."));
  } else {
    out.Add(PyDocstring(is_entry ? "构建窗体 " + form_name + " 的内容到主窗口，返回窗体容器。"
                                 : "构建窗体 " + form_name + " 的内容到parent 里（用于嵌入/自定义标题栏），返回窗体容器。"));
  }
  WriteFormTop(f, out);
  for (const Json* widget : f.ordered()) {
    // Entries of the ordered list that are not objects are skipped.
    if (!widget->is_object()) continue;
    WriteWidget(WidgetView(f, *widget), out);
  }
  WriteElementVariables(f, out);
  // Legacy projects get a layout pass before the load handler; the try block lets the build go on
  // if the update raises.
  if (project.contains("legacy")) {
    out.Add(form::Say(lang, "# 原版载入代码会读 winfo_width()/winfo_height()，先让窗口真正完成布局",
                      "# the original load code reads winfo_width()/winfo_height(): let the window finish its layout first"));
    out.Add("try:");
    out.Add("    form.winfo_toplevel().update_idletasks()");
    out.Add("    form.winfo_toplevel().update()");
    out.Add("except Exception:");
    out.Add("    pass");
  }
  out.Add(form::Say(lang, "# 窗体载入事件（在 " + n.cmd_rel + " 中实现）", "# form load event (in " + n.cmd_rel + ")"));
  // The load handler runs once every widget exists and before the previous form is restored.
  out.Add("ev." + LoadHandlerName(n) + "()");
  out.Add("Fun.set_form(_prev_form)");
  out.Add("return form");
  if (!is_entry) {
    const Json& form = f.form();
    auto size = project::FormSize(form);
    out.Blank();
    out.Blank();
    out.Add("def open_" + n.fkey + "():", 0);
    out.Add(PyDocstring(form::Say(lang, "打开窗体 " + form_name + "（独立窗口），返回窗口对象。",
                                  "Opens form " + form_name + " in a window of its own and returns the window.")));
    out.Add("win = tk.Toplevel(Fun.root)");
    out.Add("win.title(" + PyStr(StringField(form, "title")) + ")");
    out.Add("win.geometry(\"" + form::Px(size.w) + "x" + form::Px(size.h) + "\")");
    out.Add("win.configure(bg=" + PyStr(f.FormBg()) + ")");
    // Both axes take the same resizable flag.
    std::string r(PyBool(Resizable(form)));
    out.Add("win.resizable(" + r + ", " + r + ")");
    out.Add("Fun.register(" + PyStr(n.key + "_win") + ", win)");
    // The window is filled through build_ with the Toplevel as parent, so a form is laid out the
    // same opened alone or embedded.
    out.Add("build_" + n.fkey + "(win)");
    std::string close = EventHandler(form, "close");
    if (!close.empty()) {
      out.Add(form::Say(lang, "# 窗口关闭事件（在 " + n.cmd_rel + " 中实现；函数里要真关窗口请写 win.destroy()）",
                        "# window close event (in " + n.cmd_rel + "; to really close the window, call win.destroy() there)"));
      out.Add("win.protocol(\"WM_DELETE_WINDOW\", lambda: ev." + close + "())");
    }
    out.Add("return win");
  }
  out.Blank();
  out.Blank();
  return out.str();
}

}  // namespace kelo::codegen
