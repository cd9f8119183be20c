// The handlers a form's generated module calls, with the descriptions their stubs carry.

#include <set>

#include "kelo/catalog/catalog.hpp"
#include "kelo/codegen/form_module.hpp"
#include "kelo/codegen/form_writer.hpp"
#include "kelo/common/names.hpp"

namespace kelo::codegen {
namespace {

// Returns an empty string when the key is missing or its value is not a string, so a number or
// object there counts as "no handler".
std::string StringField(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Keeps handlers in the order they are first added. It drops empty names and any name already
// seen, so when two sources share one handler name, the first description and parameter list win.
class HandlerList {
 public:
  void Add(std::string name, std::string params, std::string description) {
    if (name.empty() || !seen_.insert(name).second) return;
    list_.push_back({std::move(name), std::move(params), std::move(description)});
  }
  // Moves the list out; a second call would see a moved-from vector while seen_ still remembers
  // every name.
  std::vector<ExpectedHandler> Take() { return std::move(list_); }

 private:
  std::set<std::string> seen_;
  std::vector<ExpectedHandler> list_;
};

// Gives the parameter text for a handler stub. The four listed type/event pairs override the
// catalog, events bound as "callback" take `*args`, and everything else, including unknown types
// where def is null, gets `event=None`.
std::string Params(const std::string& type, const std::string& event, const catalog::EventDef* def) {
  if ((type == "Carousel" && event == "change") || (type == "ButtonNav" && event == "select")) return "index=None";
  if (type == "MenuList" && event == "select") return "key=None";
  if (def && def->bind == "callback") return "*args";
  return "event=None";
}

}  // namespace

// Handlers are listed in this order: load, close, keydown, keyup, menu leaves, tray leaves (entry
// form only), then widget events. Because of de-duplication, an earlier source wins a shared name.
// index must be valid in both project["forms"] and names.
std::vector<ExpectedHandler> ExpectedHandlers(const Json& project, size_t index,
                                              const std::vector<FormNames>& names, text::Lang lang,
                                              bool is_entry) {
  const bool en = lang == text::Lang::En;
  const Json& form = project["forms"][index];
  const FormNames& n = names[index];
  const std::string& form_name = n.name;
  HandlerList list;
  // The load handler is always expected, and its name comes from the form's names rather than from
  // its events.
  list.Add(LoadHandlerName(n), "event=None",
           en ? "Runs when form " + form_name + " loads" : "窗体 " + form_name + " 载入时执行");
  Json events = form.value("events", Json::object());
  // An events value that is not an object is replaced by an empty object, so each lookup below
  // yields an empty string.
  if (!events.is_object()) events = Json::object();
  list.Add(UsableHandlerName(StringField(events, "close")), "event=None",
           en ? "Runs when form " + form_name + " is closed" : "窗体 " + form_name + " 被关闭时执行");
  list.Add(UsableHandlerName(StringField(events, "keydown")), "event=None",
           en ? "Key down on the window; use event.keysym for Up/Down/Left/Right/Return/Escape, event.char for letters"
              : "窗口按键按下时执行；用 event.keysym 判断按键，如 Up/Down/Left/Right/Return/Escape，字母看 event.char");
  list.Add(UsableHandlerName(StringField(events, "keyup")), "event=None",
           en ? "Key up on the window; use event.keysym for Up/Down/Left/Right/Return/Escape, event.char for letters"
              : "窗口按键松开时执行；用 event.keysym 判断按键，如 Up/Down/Left/Right/Return/Escape，字母看 event.char");
  // Only leaf items get handlers. Separators and items with non-empty children are skipped by
  // MenuLeaves.
  const Json menu = form.value("menu", Json::array());
  for (const Json* item : form::MenuLeaves(menu)) {
    std::string text = form::ValueText(item->value("text", Json()));
    list.Add(MenuHandlerName(form_name, form::MenuItemId(*item)), "event=None",
             en ? "Menu item \"" + text + "\" clicked" : "菜单项「" + text + "」被点击");
  }
  // Tray handlers are expected only for the entry form, matching TrayLines, which writes a tray
  // only there.
  if (is_entry) {
    const Json tray = form.value("tray", Json::array());
    for (const Json* item : form::MenuLeaves(tray)) {
      std::string text = form::ValueText(item->value("text", Json()));
      list.Add(TrayHandlerName(form_name, form::MenuItemId(*item)), "event=None",
               en ? "Tray item \"" + text + "\" clicked" : "托盘菜单「" + text + "」被点击");
    }
  }
  const auto& catalog = catalog::Catalog::Builtin();
  for (const Json& widget : form["widgets"]) {
    // Widgets that are not objects, or that lack an object-valued "events", contribute nothing.
    if (!widget.is_object()) continue;
    auto widget_events = widget.find("events");
    if (widget_events == widget.end() || !widget_events->is_object()) continue;
    std::string type = StringField(widget, "type");
    std::string widget_name = StringField(widget, "name");
    // For a type the catalog does not know, def and event are null, so the label is the raw event
    // key and Params falls back to its type rules or `event=None`.
    std::string type_label = catalog.DisplayLabel(type, lang);
    const auto* def = catalog.Find(type);
    for (auto it = widget_events->begin(); it != widget_events->end(); ++it) {
      // Each event value must be a string naming the handler; other values are skipped.
      if (!it->is_string()) continue;
      const auto* event = def ? def->FindEvent(it.key()) : nullptr;
      std::string label = event ? event->label.In(lang) : it.key();
      list.Add(UsableHandlerName(it->get<std::string>()), Params(type, it.key(), event),
               en ? label + " event of " + type_label + " \"" + widget_name + "\""
                  : type_label + "「" + widget_name + "」的 " + label + " 事件");
    }
  }
  return list.Take();
}

}  // namespace kelo::codegen
