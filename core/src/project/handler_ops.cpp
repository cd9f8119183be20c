/*
 * Event-panel operations that change both the document and a form's handler file. Bindings live in
 * the events object of the active form or of one of its widgets. One handler name may serve
 * several bindings, so deleting code first counts its uses across the whole project. Insert binds
 * the event, reads the handler file (or a starter text), edits it through
 * editor::InsertIntoHandler and writes it back only when the text changed. DeletedHandlers
 * compares saved handler files with pending code-view edits, and UnbindNamed clears matching
 * bindings on any form as one history step.
 */
#include "handler_ops.hpp"

#include <functional>
#include <set>

#include "kelo/codegen/module_names.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/fs.hpp"
#include "kelo/editor/handler_edits.hpp"
#include "store_util.hpp"

namespace kelo::project::handler_ops {
namespace {

using store_util::Str;

// Which form a handler file belongs to and what it is called.
struct FormFile {
  const Json* form = nullptr;
  std::string rel;
};

// Pairs the project's form names with its forms by position, stopping at the shorter list. It
// returns an empty FormFile, with a null form, when no form has the active id.
FormFile ActiveFormFile(const ProjectStore& store) {
  const Json& doc = store.project().json();
  const auto names = codegen::AllFormNames(doc);
  const Json& forms = store.project().forms();
  for (size_t i = 0; i < names.size() && i < forms.size(); ++i) {
    if (Str(forms[i], "id") == store.active_form_id()) return {&forms[i], names[i].cmd_rel};
  }
  return {};
}

std::string Say(const ProjectStore& store, std::string_view zh, std::string_view en) {
  return std::string(store.lang() == text::Lang::En ? en : zh);
}

// Returns the first widget with that id, or null when there is none or the form has no widgets
// array.
const Json* WidgetOf(const Json& form, std::string_view id) {
  if (!form.contains("widgets") || !form["widgets"].is_array()) return nullptr;
  for (const Json& w : form["widgets"]) {
    if (Str(w, "id") == id) return &w;
  }
  return nullptr;
}

// Yields an empty name when the owner widget is missing, has no events object, or has nothing
// bound under the key.
std::string BoundName(const ProjectStore& store, const Binding& b) {
  const Json& form = store.ActiveForm();
  const Json* owner = b.widget_id ? WidgetOf(form, *b.widget_id) : &form;
  if (!owner || !owner->contains("events") || !(*owner)["events"].is_object()) return {};
  return Str((*owner)["events"], b.key);
}

// How many bindings of the whole project call `name`.
size_t Uses(const ProjectStore& store, std::string_view name) {
  size_t n = 0;
  auto count = [&](const Json& owner) {
    if (!owner.contains("events") || !owner["events"].is_object()) return;
    for (const auto& [key, value] : owner["events"].items()) {
      if (value.is_string() && value.get<std::string>() == name) ++n;
    }
  };
  for (const Json& form : store.project().forms()) {
    count(form);
    if (form.contains("widgets") && form["widgets"].is_array()) {
      for (const Json& w : form["widgets"]) count(w);
    }
  }
  return n;
}

// The handler file's text, or the short opening a new one gets.
std::string ReadHandlerFile(const ProjectStore& store, const FormFile& file) {
  Fs& fs = store.fs();
  const std::string path = JoinPath(store.dir(), file.rel);
  if (fs.Exists(path) && !fs.IsDir(path)) {
    if (auto text = fs.ReadFile(path)) return *text;
  }
  // This starter text is never written here. It reaches disk only when Insert's edit changes it.
  return "# -*- coding: utf-8 -*-\nimport Fun\nimport variables as v\n\nuiName = " +
         codegen::PyStr(Str(*file.form, "name")) + "\n";
}

Result<void> WriteHandlerFile(const ProjectStore& store, const FormFile& file, std::string_view text) {
  auto written = store.fs().WriteFile(JoinPath(store.dir(), file.rel), text);
  if (!written) return Error(Say(store, "写不进 ", "Cannot write ") + file.rel + "：" + written.error());
  return {};
}

// The handler of an event, bound first when needed.
Result<std::string> BindFor(ProjectStore& store, const Binding& b) {
  // An existing binding is reused. Otherwise the widget is checked before BindEvent is asked for a
  // name, so an unknown widget id fails without touching the document.
  std::string name = BoundName(store, b);
  if (name.empty()) {
    if (b.widget_id) {
      if (!WidgetOf(store.ActiveForm(), *b.widget_id)) return Error(Say(store, "找不到这个控件", "No such widget"));
      name = store.BindEvent(*b.widget_id, b.key);
    } else {
      name = store.BindFormEvent(b.key);
    }
  }
  // The name becomes a `def` line: a project file edited by hand must not smuggle code in.
  if (!codegen::IsPyIdentifier(name) || codegen::IsPyKeyword(name)) {
    return Error(Say(store, "事件函数名不是合法的 Python 函数名：", "Not a valid Python function name: ") + name);
  }
  return name;
}

// The event is bound before the file is read, because the function to insert into takes its name
// from the binding.
Result<Json> Insert(ProjectStore& store, const Binding& b, const std::vector<std::string>& lines,
                    std::string_view marker, editor::InsertAt where, std::string message) {
  const FormFile file = ActiveFormFile(store);
  if (!file.form) return Error(Say(store, "没有打开的窗体", "No form is open"));
  auto name = BindFor(store, b);
  if (!name) return Error(name.error());
  auto edit = editor::InsertIntoHandler(ReadHandlerFile(store, file), *name, lines, marker, where);
  if (!edit) return Error(edit.error());
  // The file is written only when the editor reports a change, so an insertion that alters nothing
  // leaves the file untouched.
  if (edit->changed) {
    if (auto written = WriteHandlerFile(store, file, edit->text); !written) return Error(written.error());
  }
  return Json{{"name", *name}, {"rel", file.rel}, {"line", edit->line}, {"changed", edit->changed},
              {"message", std::move(message)}};
}

// The first form with that name, or null.
const Json* FormNamed(const ProjectStore& store, std::string_view name) {
  for (const Json& form : store.project().forms()) {
    if (Str(form, "name") == name) return &form;
  }
  return nullptr;
}

// The widget types that can host a loaded form.
bool IsFormHost(std::string_view type) {
  return type == "Frame" || type == "LabelFrame" || type == "Canvas" || type == "PictureBox";
}

}  // namespace

// Returns null JSON when the event is unbound. The where string joins form name, widget name (for
// widget events) and event key, for example Main.btnOk.click. A name used by three bindings gives
// others 2.
Json HandlerUse(const ProjectStore& store, const Binding& binding) {
  const std::string name = BoundName(store, binding);
  if (name.empty()) return Json();
  const FormFile file = ActiveFormFile(store);
  std::string where = file.form ? Str(*file.form, "name") : std::string();
  if (binding.widget_id) {
    if (const Json* w = file.form ? WidgetOf(*file.form, *binding.widget_id) : nullptr) where += "." + Str(*w, "name");
  }
  where += "." + binding.key;
  const size_t uses = Uses(store, name);
  return Json{{"name", name}, {"file", file.rel}, {"where", where}, {"others", uses > 0 ? uses - 1 : 0}};
}

Result<Json> Unbind(ProjectStore& store, const Binding& binding, bool delete_code) {
  const std::string name = BoundName(store, binding);
  if (name.empty()) return Json();
  // The refusal comes before anything changes, so a refused request leaves the binding in place.
  if (delete_code && Uses(store, name) > 1) {
    return Error(Say(store, "还有别的事件也用 ", "Other events still use ") + name +
                 Say(store, "()，只能只解绑、保留代码", "(); its code cannot be deleted"));
  }
  const FormFile file = ActiveFormFile(store);
  // The binding is removed first. The file step may still fail, and a missing handler file just
  // leaves removed false.
  if (binding.widget_id) {
    store.UnbindEvent(*binding.widget_id, binding.key);
  } else {
    store.UnbindFormEvent(binding.key);
  }
  bool removed = false;
  if (delete_code && file.form) {
    Fs& fs = store.fs();
    const std::string path = JoinPath(store.dir(), file.rel);
    if (fs.Exists(path) && !fs.IsDir(path)) {
      auto text = fs.ReadFile(path);
      if (!text) return Error(Say(store, "读不到 ", "Cannot read ") + file.rel + "：" + text.error());
      const std::string edited = editor::RemoveFunction(*text, name);
      // Unchanged text means RemoveFunction found nothing to remove, so no write happens and
      // removed stays false.
      if (edited != *text) {
        if (auto written = WriteHandlerFile(store, file, edited); !written) return Error(written.error());
        removed = true;
      }
    }
  }
  return Json{{"name", name}, {"removed", removed}};
}

Result<Json> InsertFormCall(ProjectStore& store, const Binding& binding, std::string_view call,
                            std::string_view target, std::string_view host_widget) {
  // The target must be a form of this project whatever the call. Its name is quoted for Python
  // through PyStr.
  const Json* target_form = FormNamed(store, target);
  if (!target_form) return Error(Say(store, "工程里没有这个窗体：", "No such form: ") + std::string(target));
  const std::string form = codegen::PyStr(target);
  std::string doc;
  std::string statement;
  if (call == "popup") {
    doc = "弹出窗体 " + std::string(target);
    statement = "Fun.PopupUIDialog(uiName, " + form + ")";
  } else if (call == "goto") {
    doc = "跳转到窗体 " + std::string(target);
    statement = "Fun.GoToUI(uiName, " + form + ")";
  } else if (call == "load") {
    bool found = false;
    for (const Json& f : store.project().forms()) {
      if (!f.contains("widgets") || !f["widgets"].is_array()) continue;
      // The host is searched in every form of the project, not only the active one, and must be a
      // widget of a host type.
      for (const Json& w : f["widgets"]) found |= Str(w, "name") == host_widget && IsFormHost(Str(w, "type"));
    }
    if (!found) {
      return Error(Say(store, "没有这个容器控件（Frame / LabelFrame / 画布 / 图片框）：",
                       "No such container (Frame / LabelFrame / Canvas / PictureBox): ") + std::string(host_widget));
    }
    doc = "在控件 " + std::string(host_widget) + " 中加载窗体 " + std::string(target);
    statement = "Fun.LoadUIInWidget(uiName, " + codegen::PyStr(host_widget) + ", " + form + ")";
  } else {
    return Error(Say(store, "未知的界面调用：", "Unknown form call: ") + std::string(call));
  }
  // The short form shown in the message hides uiName. For example, goto with target Main shows
  // Fun.GoToUI(…, 'Main'), and load into box shows Fun.LoadUIInWidget(…, 'box', 'Main').
  const std::string shown = statement.substr(0, statement.find('(')) + "(…, " +
                            (call == "load" ? "'" + std::string(host_widget) + "', " : std::string()) + "'" +
                            std::string(target) + "')";
  // The statement itself serves as the marker handed to the editor. The docstring goes in front of
  // it at the top of the handler.
  return Insert(store, binding, {codegen::PyDocstring(doc), statement}, statement, editor::InsertAt::Top,
                Say(store, "已插入 ", "Inserted ") + shown);
}

Result<Json> InsertKeyCheck(ProjectStore& store, std::string_view key, std::string_view keysym) {
  // Only the form's own key events are accepted. The Binding below carries no widget id.
  if (key != "keydown" && key != "keyup") return Error(Say(store, "只有按键事件能插入按键判断", "Key checks go into key events"));
  const std::string clean = editor::CleanKeysym(keysym);
  if (clean.empty()) {
    return Error(Say(store, "按键名只能用字母、数字和下划线，如 a、F1、Home", "A key name uses letters, digits and _ only, e.g. a, F1, Home"));
  }
  const std::string test = "if event.keysym == " + codegen::PyStr(clean) + ":";
  // The pass line keeps the new if block valid Python until the user fills it in.
  return Insert(store, Binding{std::nullopt, std::string(key)}, {test, "    pass"}, test, editor::InsertAt::End,
                Say(store, "已插入按键判断：", "Inserted key check: ") + clean);
}

// Returns an empty array when edits is not an array.
Json DeletedHandlers(const ProjectStore& store, const Json& edits) {
  Json out = Json::array();
  if (!edits.is_array()) return out;
  const auto names = codegen::AllFormNames(store.project().json());
  const Json& forms = store.project().forms();
  for (size_t i = 0; i < names.size() && i < forms.size(); ++i) {
    const Json* edit = nullptr;
    for (const Json& e : edits) {
      // When several edits name the same file, the last one wins.
      if (e.is_object() && Str(e, "rel") == names[i].cmd_rel) edit = &e;
    }
    if (!edit) continue;
    std::set<std::string> bound;
    auto collect = [&](const Json& owner) {
      if (!owner.contains("events") || !owner["events"].is_object()) return;
      for (const auto& [key, value] : owner["events"].items()) {
        if (key != "load" && value.is_string()) bound.insert(value.get<std::string>());
      }
    };
    collect(forms[i]);
    if (forms[i].contains("widgets") && forms[i]["widgets"].is_array()) {
      for (const Json& w : forms[i]["widgets"]) collect(w);
    }
    // The load handler is excluded by event key above and by its generated name here, in case
    // another event is bound to it as well.
    bound.erase(codegen::LoadHandlerName(names[i]));
    Fs& fs = store.fs();
    const std::string path = JoinPath(store.dir(), names[i].cmd_rel);
    // Forms whose saved file is missing, is a folder or cannot be read are skipped without error.
    if (!fs.Exists(path) || fs.IsDir(path)) continue;
    auto saved = fs.ReadFile(path);
    if (!saved) continue;
    const auto dropped = editor::DroppedHandlers(*saved, Str(*edit, "content"), bound);
    if (dropped.empty()) continue;
    out.push_back(Json{{"formId", Str(forms[i], "id")}, {"form", names[i].name}, {"rel", names[i].cmd_rel},
                       {"names", dropped}});
  }
  return out;
}

// An unknown form id returns 0 and changes nothing.
size_t UnbindNamed(ProjectStore& store, std::string_view form_id, const std::set<std::string>& names) {
  const std::string back = store.active_form_id();
  bool known = false;
  for (const Json& form : store.project().forms()) known |= Str(form, "id") == form_id;
  if (!known) return 0;
  // The history mark and snapshot are taken before the active form is switched, so the switch, the
  // unbindings and the switch back can be squashed into one step.
  const size_t mark = store.HistoryMark();
  const std::string before = store.Snapshot();
  // UnbindEvent and UnbindFormEvent act on the active form, hence the temporary switch.
  if (form_id != back) store.SetActiveForm(form_id);
  // What to unbind is read first: each unbinding changes the document being walked.
  std::vector<std::pair<std::string, std::string>> widget_events;
  std::vector<std::string> form_events;
  const Json& form = store.ActiveForm();
  auto bound = [&](const Json& owner, const std::function<void(const std::string&)>& take) {
    if (!owner.contains("events") || !owner["events"].is_object()) return;
    for (const auto& [key, value] : owner["events"].items()) {
      if (value.is_string() && names.count(value.get<std::string>())) take(key);
    }
  };
  bound(form, [&](const std::string& key) { form_events.push_back(key); });
  if (form.contains("widgets") && form["widgets"].is_array()) {
    for (const Json& w : form["widgets"]) {
      bound(w, [&](const std::string& key) { widget_events.emplace_back(Str(w, "id"), key); });
    }
  }
  for (const auto& [id, key] : widget_events) store.UnbindEvent(id, key);
  for (const std::string& key : form_events) store.UnbindFormEvent(key);
  if (form_id != back) store.SetActiveForm(back);
  const size_t count = widget_events.size() + form_events.size();
  // Squashing happens only when more than one binding was removed.
  if (count > 1) store.HistorySquash(mark, before);
  return count;
}

}  // namespace kelo::project::handler_ops
