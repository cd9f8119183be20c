// The table of store operations the editor calls by name.
#include "kelo/project/store_ops.hpp"

#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/base64.hpp"
#include "kelo/common/names.hpp"
#include "kelo/editor/indentation.hpp"
#include "kelo/project/geometry.hpp"
#include "kelo/project/menu_list.hpp"
#include "kelo/project/menu_tree.hpp"

#include <algorithm>
#include <functional>

#include "kelo/project/widget_names.hpp"
#include "kelo/codegen/module_names.hpp"
#include "form_icon.hpp"
#include "handler_ops.hpp"
#include "store_util.hpp"

namespace kelo::project {
namespace {

// Reading arguments: a wrong type is a programmer error of the page, answered with a message
// naming the member (never an exception escaping the host).
struct ArgError {
  std::string message;
};

std::string Text(const Json& args, std::string_view key) {
  const auto it = args.find(std::string(key));
  if (it == args.end() || it->is_null()) throw ArgError{"缺少参数：" + std::string(key)};
  if (!it->is_string()) throw ArgError{"参数类型错误：" + std::string(key)};
  return it->get<std::string>();
}

std::optional<std::string> OptText(const Json& args, std::string_view key) {
  const auto it = args.find(std::string(key));
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw ArgError{"参数类型错误：" + std::string(key)};
  return it->get<std::string>();
}

double Number(const Json& args, std::string_view key) {
  const auto it = args.find(std::string(key));
  if (it == args.end() || !it->is_number()) throw ArgError{"参数类型错误：" + std::string(key)};
  return it->get<double>();
}

const Json& Object(const Json& args, std::string_view key) {
  const auto it = args.find(std::string(key));
  if (it == args.end() || !it->is_object()) throw ArgError{"参数类型错误：" + std::string(key)};
  return *it;
}

std::vector<std::string> TextList(const Json& args, std::string_view key) {
  const auto it = args.find(std::string(key));
  if (it == args.end() || !it->is_array()) throw ArgError{"参数类型错误：" + std::string(key)};
  std::vector<std::string> out;
  for (const Json& item : *it) {
    if (!item.is_string()) throw ArgError{"参数类型错误：" + std::string(key)};
    out.push_back(item.get<std::string>());
  }
  return out;
}

// An item's place in a menu tree: the index at each level from the top (absent: none).
std::vector<size_t> ItemPath(const Json& args) {
  std::vector<size_t> path;
  if (const auto it = args.find("path"); it != args.end() && it->is_array()) {
    for (const Json& i : *it) {
      if (!i.is_number_unsigned()) throw ArgError{"参数类型错误：path"};
      path.push_back(i.get<size_t>());
    }
  }
  return path;
}

Json WidgetOrNull(const Json* widget) { return widget ? *widget : Json(); }

// The text of the item at `path` in a menu tree or MenuList (levels are `children` lists).
std::string ItemTextAt(const Json& items, const std::vector<size_t>& path) {
  const Json* list = &items;
  const Json* item = nullptr;
  for (size_t i : path) {
    if (!list || !list->is_array() || i >= list->size()) return "";
    item = &(*list)[i];
    const auto kids = item->is_object() ? item->find("children") : item->end();
    list = kids != item->end() ? &*kids : nullptr;
  }
  return item ? store_util::Str(*item, "text") : "";
}

// A lesson activity record of the menu editors: `what` the learner did and the item's text
// (`parent`: the item a child went under).
void ReportMenuAct(ProjectStore& s, std::string_view what, const std::string& value, const std::string& parent = "") {
  Json act = store_util::Act("menu", {{"what", std::string(what)}, {"value", value}});
  if (!parent.empty()) act["parent"] = parent;
  s.ReportAct(act);
}

// After an edit that added an item: addTop with its text, addChild with its parent's text too.
void ReportMenuAdd(ProjectStore& s, const std::string& op, const Json& items, const std::vector<size_t>& selected) {
  if ((op != "addTop" && op != "addChild") || selected.empty()) return;
  const std::string text = ItemTextAt(items, selected);
  std::vector<size_t> parent(selected.begin(), selected.end() - 1);
  ReportMenuAct(s, selected.size() == 1 ? "addTop" : "addChild", text, parent.empty() ? "" : ItemTextAt(items, parent));
}

// The texts of the top-level items, as a menu's save reports them.
std::string TopTexts(const Json& items) {
  std::string out;
  if (!items.is_array()) return out;
  for (const Json& item : items) {
    const std::string text = item.is_object() ? store_util::Str(item, "text") : "";
    if (text.empty()) continue;
    if (!out.empty()) out += ",";
    out += text;
  }
  return out;
}

// A variable patch from the variables tab. The name becomes a Python name in variables.py (a
// widget variable's name is cleaned by the store instead) and the type picks its annotation.
Result<Json> VarPatch(const Json& args, bool project_var) {
  const Json& patch = Object(args, "patch");
  Json out = Json::object();
  for (const auto& [field, value] : patch.items()) {
    if (field == "name" && project_var) {
      const std::string name = value.is_string() ? value.get<std::string>() : std::string();
      if (!codegen::IsPyIdentifier(name) || codegen::IsPyKeyword(name)) {
        return Error("变量名只能用英文字母、数字和下划线，不能以数字开头，也不能是 Python 关键字：" + name);
      }
    } else if (field == "type") {
      const std::string type = value.is_string() ? value.get<std::string>() : std::string();
      const bool known = type == "int" || type == "float" || type == "str" || type == "bool" || (project_var && type == "list");
      if (!known) return Error("未知的变量类型：" + type);
    } else if (field == "mapToText") {
      if (project_var || !value.is_boolean()) return Error("参数类型错误：mapToText");
    } else if (field != "name" && field != "value" && field != "comment") {
      return Error("变量没有这一项：" + field);
    }
    if (field != "mapToText" && field != "name" && !value.is_string()) return Error("参数类型错误：" + field);
    out[field] = value;
  }
  return out;
}

using Handler = std::function<Result<Json>(ProjectStore&, const Json&)>;
// An operation of scope Listed also names the forms it changed.
using ListedHandler = std::function<Result<Json>(ProjectStore&, const Json&, std::vector<std::string>& forms)>;

struct OpRow {
  std::string_view name;
  OpScope scope;
  Handler run;
  ListedHandler listed = nullptr;
};

Result<Json> Done() { return Json(); }

const std::vector<OpRow>& Table() {
  static const std::vector<OpRow> rows = {
      // ---- selection and view
      {"select", OpScope::None,
       [](ProjectStore& s, const Json& a) {
         s.Select(Selection::Widget(Text(a, "id")));
         return Done();
       }},
      {"selectForm", OpScope::None, [](ProjectStore& s, const Json&) { s.SelectForm(); return Done(); }},
      {"selectMany", OpScope::None,
       [](ProjectStore& s, const Json& a) {
         s.SelectMany(TextList(a, "ids"));
         return Done();
       }},
      {"setActiveForm", OpScope::None,
       [](ProjectStore& s, const Json& a) {
         s.SetActiveForm(Text(a, "id"));
         return Done();
       }},
      // ---- history
      // Undo and redo send back only the forms the step changed: a step on one form of a large
      // project does not carry the whole project to the page.
      {"undo", OpScope::Listed, nullptr,
       [](ProjectStore& s, const Json&, std::vector<std::string>& forms) {
         forms = s.Undo();
         return Done();
       }},
      {"redo", OpScope::Listed, nullptr,
       [](ProjectStore& s, const Json&, std::vector<std::string>& forms) {
         forms = s.Redo();
         return Done();
       }},
      // ---- widgets on the active form
      {"addWidget", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         const Json* w = s.AddWidget(Text(a, "type"), Number(a, "x"), Number(a, "y"), OptText(a, "parentId"));
         if (!w) return Error("未知控件类型：" + Text(a, "type"));
         return *w;
       }},
      {"updateWidget", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         s.UpdateWidget(Text(a, "id"), Object(a, "patch"), OptText(a, "key").value_or(""));
         return Done();
       }},
      {"setProp", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         s.SetProp(Text(a, "id"), Text(a, "key"), a.contains("value") ? a["value"] : Json());
         return Done();
       }},
      {"applyProp", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         s.ApplyProp(Text(a, "id"), Text(a, "key"), a.contains("value") ? a["value"] : Json());
         return Done();
       }},
      {"moveWidgets", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         const auto it = a.find("moves");
         if (it == a.end() || !it->is_array()) throw ArgError{"参数类型错误：moves"};
         std::vector<ProjectStore::WidgetMove> moves;
         for (const Json& m : *it) {
           if (!m.is_object()) throw ArgError{"参数类型错误：moves"};
           ProjectStore::WidgetMove move;
           move.id = Text(m, "id");
           move.x = Number(m, "x");
           move.y = Number(m, "y");
           if (m.contains("w")) move.w = Number(m, "w");
           if (m.contains("h")) move.h = Number(m, "h");
           if (m.contains("parentId")) move.parent_id = OptText(m, "parentId").value_or("");
           moves.push_back(std::move(move));
         }
         return Result<Json>(Json(s.MoveWidgets(moves, OptText(a, "key").value_or(""))));
       }},
      {"renameWidget", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         // A name another widget has (any form, ignoring case) is refused as the command set
         // refuses it: the generated module would define it twice.
         if (auto clash = FindNameClash(s.project().json(), Text(a, "id"), Text(a, "name"))) {
           return Error("NAME_TAKEN：控件名 " + Text(a, "name") + " 已经有了（" + clash->form + " 的 " + clash->name +
                        "），可以用 " + clash->suggestion);
         }
         s.RenameWidget(Text(a, "id"), Text(a, "name"));
         return Done();
       }},
      {"deleteWidget", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         s.DeleteWidget(Text(a, "id"));
         return Done();
       }},
      {"deleteSelected", OpScope::Active, [](ProjectStore& s, const Json&) { s.DeleteSelected(); return Done(); }},
      {"duplicate", OpScope::Active,
       [](ProjectStore& s, const Json& a) { return Result<Json>(WidgetOrNull(s.DuplicateWidget(Text(a, "id")))); }},
      {"duplicateSubtree", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         const std::string how = OptText(a, "how").value_or("menu");
         if (how != "menu" && how != "alt") return Error("未知复制方式：" + how);
         const double dx = a.contains("dx") ? Number(a, "dx") : 0;
         const double dy = a.contains("dy") ? Number(a, "dy") : 0;
         if (how == "menu") return Result<Json>(WidgetOrNull(s.DuplicateSubtree(Text(a, "id"), dx, dy, how)));
         // An Alt-drag on the surface: the copy is made in place and then dragged as a whole, so
         // its children keep their places inside it; copy and move undo as one step.
         const size_t mark = s.HistoryMark();
         const std::string before = s.Snapshot();
         const Json* copy = s.DuplicateSubtree(Text(a, "id"), 0, 0, how);
         if (!copy) return Result<Json>(Json());
         const std::string copy_id = copy->value("id", std::string());
         if (dx != 0 || dy != 0) {
           const Rect at = ResolveGeometry(s.ActiveForm(), *copy);
           ProjectStore::WidgetMove move;
           move.id = copy_id;
           move.x = std::max(0.0, at.x + dx);
           move.y = std::max(0.0, at.y + dy);
           s.MoveWidgets({move});
           s.HistorySquash(mark, before);
         }
         const Json* moved = s.FindWidgetAnywhere(copy_id);
         return Result<Json>(WidgetOrNull(moved));
       }},
      {"copy", OpScope::None,
       [](ProjectStore& s, const Json& a) { return Result<Json>(Json(s.CopyWidget(Text(a, "id")))); }},
      {"cut", OpScope::Active,
       [](ProjectStore& s, const Json& a) { return Result<Json>(Json(s.CutWidget(Text(a, "id")))); }},
      {"paste", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         return Result<Json>(WidgetOrNull(s.PasteClipboard(OptText(a, "parentId"))));
       }},
      {"reorder", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         const auto mode = ParseReorderMode(Text(a, "mode"));
         if (!mode) return Error("未知层级操作：" + Text(a, "mode"));
         s.ReorderWidget(Text(a, "id"), *mode);
         return Done();
       }},
      {"applyPreset", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         const auto it = a.find("items");
         s.ApplyPreset(Number(a, "width"), Number(a, "height"),
                       it != a.end() && it->is_array() ? *it : Json::array());
         return Done();
       }},
      // ---- events
      {"bindEvent", OpScope::Active,
       [](ProjectStore& s, const Json& a) { return Result<Json>(Json(s.BindEvent(Text(a, "id"), Text(a, "key")))); }},
      {"setEvent", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         // The name becomes a `def` line of the handler file: only a Python identifier will do.
         const std::string name = Text(a, "name");
         if (!codegen::IsPyIdentifier(name) || codegen::IsPyKeyword(name)) {
           return Error("函数名只能用字母、数字和下划线，不能以数字开头，也不能是 Python 关键字：" + name);
         }
         s.SetEvent(Text(a, "id"), Text(a, "key"), name);
         return Done();
       }},
      {"unbindEvent", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         s.UnbindEvent(Text(a, "id"), Text(a, "key"));
         return Done();
       }},
      {"bindFormEvent", OpScope::Active,
       [](ProjectStore& s, const Json& a) { return Result<Json>(Json(s.BindFormEvent(Text(a, "key")))); }},
      {"unbindFormEvent", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         s.UnbindFormEvent(Text(a, "key"));
         return Done();
       }},
      // ---- variables: the project's, and a widget's own
      {"addVar", OpScope::None, [](ProjectStore& s, const Json&) { return Result<Json>(s.AddVar()); }},
      {"updateVar", OpScope::None,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         auto patch = VarPatch(a, true);
         if (!patch) return Error(patch.error());
         s.UpdateVar(Text(a, "id"), *patch, OptText(a, "key").value_or(""));
         return Done();
       }},
      {"deleteVar", OpScope::None,
       [](ProjectStore& s, const Json& a) {
         s.DeleteVar(Text(a, "id"));
         return Done();
       }},
      {"addWidgetVar", OpScope::Active,
       [](ProjectStore& s, const Json& a) { return Result<Json>(WidgetOrNull(s.AddWidgetVar(Text(a, "id")))); }},
      {"updateWidgetVar", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         auto patch = VarPatch(a, false);
         if (!patch) return Error(patch.error());
         s.UpdateWidgetVar(Text(a, "id"), Text(a, "varId"), *patch, OptText(a, "key").value_or(""));
         return Done();
       }},
      // The widget variables dialog's rows, stored as one step. Names are cleaned as the dialog
      // promises (ASCII word characters, unique among the rows) before the store's own rule.
      {"setWidgetVars", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         const auto it = a.find("vars");
         if (it == a.end() || !it->is_array()) throw ArgError{"参数类型错误：vars"};
         std::vector<std::string> typed;
         Json rows = Json::array();
         for (const Json& row : *it) {
           if (!row.is_object()) throw ArgError{"参数类型错误：vars"};
           const std::string name = names::TrimSpace(Text(row, "name"));
           if (name.empty()) return Error("变量名不能为空");
           typed.push_back(name);
           Json patch = Json{{"patch", row}};
           patch["patch"].erase("id");
           patch["patch"].erase("name");
           auto checked = VarPatch(patch, false);
           if (!checked) return Error(checked.error());
           if (const auto id = OptText(row, "id")) (*checked)["id"] = *id;
           rows.push_back(std::move(*checked));
         }
         const std::vector<std::string> cleaned = names::DialogVariableNames(typed);
         for (size_t i = 0; i < rows.size(); ++i) rows[i]["name"] = cleaned[i];
         if (!s.SetWidgetVars(Text(a, "id"), rows)) return Error("找不到这个控件");
         const Json* widget = s.FindWidgetAnywhere(Text(a, "id"));
         return widget && widget->contains("vars") ? (*widget)["vars"] : Json::array();
       }},
      {"deleteWidgetVar", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         s.DeleteWidgetVar(Text(a, "id"), Text(a, "varId"));
         return Done();
       }},
      // ---- events and the handler file: {id?} names a widget of the active form, none the form
      {"handlerUse", OpScope::None,
       [](ProjectStore& s, const Json& a) {
         return Result<Json>(handler_ops::HandlerUse(s, {OptText(a, "id"), Text(a, "key")}));
       }},
      {"unbindHandler", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         const auto it = a.find("deleteCode");
         return handler_ops::Unbind(s, {OptText(a, "id"), Text(a, "key")}, it != a.end() && *it == true);
       }},
      {"insertFormCall", OpScope::Active,
       [](ProjectStore& s, const Json& a) {
         return handler_ops::InsertFormCall(s, {OptText(a, "id"), Text(a, "key")}, Text(a, "call"), Text(a, "form"),
                                            OptText(a, "widget").value_or(""));
       }},
      {"insertKeyCheck", OpScope::Active,
       [](ProjectStore& s, const Json& a) { return handler_ops::InsertKeyCheck(s, Text(a, "key"), Text(a, "keysym")); }},
      {"deletedHandlers", OpScope::None,
       [](ProjectStore& s, const Json& a) {
         const auto it = a.find("edits");
         return Result<Json>(handler_ops::DeletedHandlers(s, it != a.end() ? *it : Json::array()));
       }},
      {"unbindHandlers", OpScope::All,
       [](ProjectStore& s, const Json& a) {
         const std::vector<std::string> names = TextList(a, "names");
         return Result<Json>(Json(handler_ops::UnbindNamed(s, Text(a, "formId"), {names.begin(), names.end()})));
       }},
      // ---- forms
      {"addForm", OpScope::Forms,
       [](ProjectStore& s, const Json& a) { return Result<Json>(s.AddForm(OptText(a, "name").value_or(""))); }},
      {"deleteForm", OpScope::Forms,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         if (!s.DeleteForm(Text(a, "id"))) return Error("至少要保留一个窗体");
         return Done();
       }},
      {"updateForm", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         auto done = s.UpdateForm(Object(a, "patch"), OptText(a, "key").value_or(""));
         if (!done) return Error(done.error());
         return Done();
       }},
      // {path}: an image file the user chose; {png}: base64 of a picture the page drew.
      {"setFormIcon", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         if (const auto png = OptText(a, "png")) {
           const auto bytes = Base64Decode(*png);
           if (!bytes) throw ArgError{"参数类型错误：png"};
           return SetFormIconBytes(s, *bytes);
         }
         return SetFormIcon(s, Text(a, "path"));
       }},
      {"setEntryForm", OpScope::All,
       [](ProjectStore& s, const Json& a) {
         s.SetEntryForm(Text(a, "id"));
         return Done();
       }},
      // ---- menu editor: one edit of the dialog's copy of a menu tree (the document is untouched)
      {"menuEdit", OpScope::None,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         menu::Edit edit;
         edit.op = Text(a, "op");
         edit.text = OptText(a, "text").value_or("");
         edit.shortcut = OptText(a, "shortcut").value_or("");
         edit.path = ItemPath(a);
         const auto items = a.find("items");
         auto done = menu::ApplyEdit(items != a.end() ? menu::AssignIds(*items) : Json::array(), edit);
         if (!done) return Error(done.error());
         ReportMenuAdd(s, edit.op, done->tree, done->selected);
         return Json{{"items", done->tree}, {"path", done->selected}};
       }},
      // The menu editors report their opening, and the tree editor its confirmed save (the form
      // update it makes is an ordinary one), as lesson activity records.
      {"menuAct", OpScope::None,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         const std::string what = Text(a, "what");
         if (what != "open" && what != "save") return Error("未知的菜单操作：" + what);
         const auto items = a.find("items");
         ReportMenuAct(s, what, items != a.end() ? TopTexts(*items) : OptText(a, "value").value_or(""));
         return Done();
       }},
      // The MenuList editor's starting items (the JSON `menu`, else the older `items` lines).
      {"menuListItems", OpScope::None,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         const Json* widget = s.FindWidgetAnywhere(Text(a, "id"));
         if (!widget) return Error("找不到这个控件");
         const Json& props = widget->contains("props") && (*widget)["props"].is_object() ? (*widget)["props"] : Json::object();
         auto text = [&](const char* key) {
           return props.contains(key) && props[key].is_string() ? props[key].get<std::string>() : std::string();
         };
         return menu_list::ReadItems(text("menu"), text("items"));
       }},
      {"menuListEdit", OpScope::None,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         menu_list::Edit edit;
         edit.op = Text(a, "op");
         edit.text = OptText(a, "text").value_or("");
         edit.icon = OptText(a, "icon").value_or("");
         edit.tip = OptText(a, "tip").value_or("");
         edit.path = ItemPath(a);
         const auto items = a.find("items");
         auto done = menu_list::ApplyEdit(items != a.end() ? *items : Json::array(), edit);
         if (!done) return Error(done.error());
         ReportMenuAdd(s, edit.op, done->items, done->selected);
         return Json{{"items", done->items}, {"path", done->selected}};
       }},
      // The confirmed items as one step: `menu` takes the JSON text (items without text dropped)
      // and the older `items` lines, when there were any, are emptied so they cannot come back.
      {"setMenuListItems", OpScope::Active,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         const std::string id = Text(a, "id");
         size_t form_index = 0;
         const Json* widget = s.FindWidgetAnywhere(id, &form_index);
         if (!widget || widget->value("type", "") != "MenuList" ||
             s.project().forms()[form_index].value("id", "") != s.active_form_id()) {
           return Error("找不到这个菜单列表控件");
         }
         const auto it = a.find("items");
         if (it == a.end() || !it->is_array()) throw ArgError{"参数类型错误：items"};
         const Json items = menu_list::Finish(*it);
         const Json* props = widget->contains("props") ? &(*widget)["props"] : nullptr;
         const bool had_lines = props && props->is_object() && props->contains("items") &&
                                !((*props)["items"].is_string() && (*props)["items"].get<std::string>().empty());
         const size_t mark = s.HistoryMark();
         const std::string before = s.Snapshot();
         s.ApplyProp(id, "menu", items.dump());
         if (had_lines) s.SetProp(id, "items", "");
         s.HistorySquash(mark, before);
         ReportMenuAct(s, "save", TopTexts(items));
         return Json(items.size());
       }},
      // ---- project-wide
      {"setTitle", OpScope::All,
       [](ProjectStore& s, const Json& a) {
         s.SetTitle(Text(a, "title"));
         return Done();
       }},
      {"applyTheme", OpScope::All,
       [](ProjectStore& s, const Json& a) {
         const auto it = a.find("overrides");
         s.ApplyTheme(Text(a, "skin"), it != a.end() && it->is_object() ? *it : Json::object(),
                      !a.contains("recolor") || a["recolor"] != false);
         return Done();
       }},
      {"toggleBreakpoint", OpScope::None,
       [](ProjectStore& s, const Json& a) {
         s.ToggleBreakpoint(Text(a, "file"), static_cast<int>(Number(a, "line")));
         return Result<Json>(Json(s.GetBreakpoints(Text(a, "file"))));
       }},
      {"clearBreakpoints", OpScope::None, [](ProjectStore& s, const Json&) { s.ClearBreakpoints(); return Done(); }},
      // ---- files
      // A save refused because another writer changed the project answers "DISK_CHANGED";
      // `overwrite` is the user's choice to keep this version anyway.
      {"save", OpScope::None,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         // `code`: the code view's unsaved edits [{rel, content, base?}], written first.
         std::vector<ProjectStore::CodeWrite> code;
         if (const auto it = a.find("code"); it != a.end() && !it->is_null()) {
           if (!it->is_array()) throw ArgError{"参数类型错误：code"};
           for (const Json& c : *it) code.push_back({Text(c, "rel"), Text(c, "content"), OptText(c, "base")});
         }
         auto saved = s.SaveWithCode(code, a.contains("overwrite") && a["overwrite"] == true);
         if (!saved) return Error(saved.error());
         // The edited files as they are on disk now (a save may have added handler stubs): the
         // texts the next edits start from.
         Json written = Json::object();
         for (const auto& c : code) {
           if (auto text = s.fs().ReadFile(JoinPath(s.dir(), c.rel))) written[c.rel] = *text;
         }
         return Json{{"code", std::move(written)}};
       }},
      {"saveAs", OpScope::All,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         auto saved = s.SaveAs(Text(a, "dir"));
         if (!saved) return Error(saved.error());
         return Json(s.dir());
       }},
      // What changed on disk behind the editor: the project file, and the user files of `edits`
      // ({rel, base}: the text an unsaved edit started from).
      {"checkDisk", OpScope::None,
       [](ProjectStore& s, const Json& a) -> Result<Json> {
         std::vector<CodeEdit> edits;
         if (const auto it = a.find("edits"); it != a.end() && !it->is_null()) {
           if (!it->is_array()) throw ArgError{"参数类型错误：edits"};
           for (const Json& e : *it) {
             edits.push_back({Text(e, "rel"), Text(e, "base")});
           }
         }
         const DiskReport report = s.CheckDisk(edits);
         return Json{{"folderGone", report.folder_gone}, {"changed", report.changed}};
       }},
      {"generate", OpScope::None,
       [](ProjectStore& s, const Json&) -> Result<Json> {
         auto files = s.Generate();
         if (!files) return Error(files.error());
         Json list = Json::array();
         for (const auto& f : *files) {
           if (f.rel == kProjectFile) continue;
           // The file's indentation unit goes with its text, so that the code view indents the
           // first line typed after opening it the file's way.
           list.push_back(Json{{"rel", f.rel},
                               {"readonly", f.readonly},
                               {"content", f.content},
                               {"indent", editor::DetectIndent(f.content).Unit()}});
         }
         return list;
       }},
      // Each form's UI and handler module names, in form order (the files panel opens a form's
      // UI module in the designer).
      {"formFiles", OpScope::None,
       [](ProjectStore& s, const Json&) -> Result<Json> {
         const Json& doc = s.project().json();
         const auto names = codegen::AllFormNames(doc);
         const Json& forms = doc.contains("forms") && doc["forms"].is_array() ? doc["forms"] : Json::array();
         Json list = Json::array();
         for (size_t i = 0; i < names.size() && i < forms.size(); ++i) {
           list.push_back(Json{{"id", forms[i].value("id", std::string())},
                               {"name", names[i].name},
                               {"ui", names[i].ui_rel},
                               {"cmd", names[i].cmd_rel}});
         }
         return list;
       }},
      {"reload", OpScope::All,
       [](ProjectStore& s, const Json&) -> Result<Json> {
         auto done = s.Reload();
         if (!done) return Error(done.error());
         return Done();
       }},
      {"writeMemo", OpScope::None,
       [](ProjectStore& s, const Json& a) {
         const auto it = a.find("memo");
         std::optional<EditorMemo> memo;
         if (it != a.end() && it->is_object()) memo = ParseEditorMemo(it->dump());
         s.SetEditorMemo(memo);
         s.WriteUiMemo(memo);
         return Done();
       }},
  };
  return rows;
}

}  // namespace

std::vector<std::string_view> StoreOpNames() {
  std::vector<std::string_view> names;
  for (const OpRow& row : Table()) names.push_back(row.name);
  return names;
}

Result<OpOutcome> RunStoreOp(ProjectStore& store, std::string_view op, const Json& args) {
  const auto& rows = Table();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const OpRow& r) { return r.name == op; });
  if (row == rows.end()) return Error("未知的编辑操作：" + std::string(op));
  const Json& a = args.is_object() ? args : Json::object();
  const std::string before = store.active_form_id();
  OpOutcome outcome;
  std::vector<std::string> listed;
  try {
    auto value = row->listed ? row->listed(store, a, listed) : row->run(store, a);
    if (!value) return Error(value.error());
    outcome.value = std::move(*value);
  } catch (const ArgError& err) {
    return Error(err.message);
  }
  switch (row->scope) {
    case OpScope::None:
      break;
    case OpScope::Active:
      outcome.forms.push_back(before);
      if (store.active_form_id() != before) outcome.forms.push_back(store.active_form_id());
      break;
    case OpScope::Listed:
      outcome.forms = std::move(listed);
      // The page draws the active form: when the step moved it to another one, that one too.
      if (store.active_form_id() != before &&
          std::find(outcome.forms.begin(), outcome.forms.end(), store.active_form_id()) == outcome.forms.end()) {
        outcome.forms.push_back(store.active_form_id());
      }
      break;
    case OpScope::Forms:
    case OpScope::All:
      outcome.all = true;
      break;
  }
  return outcome;
}

Json StoreState(const ProjectStore& store, bool all, const std::vector<std::string>& forms) {
  Json meta = Json::object();
  Json order = Json::array();
  Json picked = Json::object();
  for (const auto& [key, value] : store.project().json().items()) {
    if (key != "forms") meta[key] = value;
  }
  for (const Json& form : store.project().forms()) {
    const std::string id = form.value("id", "");
    order.push_back(id);
    if (all || std::find(forms.begin(), forms.end(), id) != forms.end()) picked[id] = form;
  }
  const Selection& sel = store.selection();
  Json memo;
  if (store.editor_memo()) memo = Json::parse(SerializeEditorMemo(*store.editor_memo()));
  return Json{{"dir", store.dir()},
              {"revision", store.revision()},
              {"dirty", store.dirty()},
              {"canUndo", store.CanUndo()},
              {"canRedo", store.CanRedo()},
              {"activeFormId", store.active_form_id()},
              {"selection", sel.kind == Selection::Kind::Widget ? Json(sel.id) : Json()},
              {"multi", store.multi()},
              {"memo", memo},
              {"meta", std::move(meta)},
              {"formOrder", std::move(order)},
              {"forms", std::move(picked)},
              {"complete", all}};
}

}  // namespace kelo::project
