// The form's menu bar (`Form.menu`), its keyboard shortcuts, and the entry form's tray.

#include <algorithm>
#include <cctype>
#include <map>

#include "kelo/common/ascii.hpp"
#include "kelo/codegen/form_writer.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/document.hpp"

namespace kelo::codegen::form {
namespace {

// Nesting cap shared by leaf collection, menu bar and tray. Depths 0 through 16 are processed, and
// anything nested deeper is silently dropped.
constexpr int kMaxMenuDepth = 16;

// Returns an empty string when the key is absent; otherwise the value goes through ValueText.
std::string Field(const Json& item, const char* key) {
  auto it = item.find(key);
  return it == item.end() ? std::string() : ValueText(*it);
}

bool IsSeparator(const Json& item) { return Field(item, "kind") == "sep"; }

// Only a non-empty array counts as children, so an item with `"children": []` is treated as a
// plain command leaf.
const Json* Children(const Json& item) {
  auto it = item.find("children");
  return it != item.end() && it->is_array() && !it->empty() ? &*it : nullptr;
}

// Collects leaves depth first, in menu order, skipping separators and non-object entries.
void CollectLeaves(const Json& items, int depth, std::vector<const Json*>& out) {
  if (!items.is_array() || depth > kMaxMenuDepth) return;
  for (const Json& item : items) {
    if (!item.is_object() || IsSeparator(item)) continue;
    if (const Json* children = Children(item)) {
      CollectLeaves(*children, depth + 1, out);
    } else {
      out.push_back(&item);
    }
  }
}

// A menu id as a part of a variable name.
std::string IdPart(std::string_view id) {
  // Every byte that is not ASCII alphanumeric or an underscore becomes `_`. For example,
  // "file.open" becomes "file_open", and each byte of a multibyte UTF-8 character becomes its own
  // `_`.
  std::string out;
  for (unsigned char c : id) out += std::isalnum(c) || c == '_' ? static_cast<char>(c) : '_';
  return out;
}

// Keys named in shortcut texts, and punctuation, by their Tk key symbols.
const std::map<std::string, std::string>& NamedKeys() {
  // Keys are lowercase; ShortcutSequence lowercases the key text before looking it up. The map is
  // built once, on first call.
  static const std::map<std::string, std::string> keys = {
      {"enter", "Return"},   {"return", "Return"},    {"esc", "Escape"},     {"escape", "Escape"},
      {"tab", "Tab"},        {"space", "space"},      {"del", "Delete"},     {"delete", "Delete"},
      {"backspace", "BackSpace"}, {"ins", "Insert"},  {"insert", "Insert"},  {"home", "Home"},
      {"end", "End"},        {"pgup", "Prior"},       {"pageup", "Prior"},   {"prior", "Prior"},
      {"pgdn", "Next"},      {"pagedown", "Next"},    {"next", "Next"},      {"up", "Up"},
      {"down", "Down"},      {"left", "Left"},        {"right", "Right"},    {"/", "slash"},
      {"\\", "backslash"},   {",", "comma"},          {".", "period"},       {";", "semicolon"},
      {"'", "apostrophe"},   {"[", "bracketleft"},    {"]", "bracketright"}, {"-", "minus"},
      {"=", "equal"},        {"`", "grave"},          {"+", "plus"},         {"*", "asterisk"}};
  return keys;
}

// Appends Python lines for one menu level. For a cascade, it creates the submenu, fills it
// recursively, and only then calls add_cascade on the parent. Submenu variable names chain their
// parents' ids, for example `menubar_file_recent`.
void MenuInto(const std::string& menu, const Json& items, const std::string& form_name, int depth,
              std::vector<std::string>& lines) {
  if (depth > kMaxMenuDepth) return;
  for (const Json& item : items) {
    if (!item.is_object()) continue;
    if (IsSeparator(item)) {
      lines.push_back(menu + ".add_separator()");
      continue;
    }
    std::string label = PyStr(Field(item, "text"));
    if (const Json* children = Children(item)) {
      std::string sub = menu + "_" + IdPart(MenuItemId(item));
      lines.push_back(sub + " = tk.Menu(" + menu + ", tearoff=0)");
      MenuInto(sub, *children, form_name, depth + 1, lines);
      lines.push_back(menu + ".add_cascade(label=" + label + ", menu=" + sub + ")");
      continue;
    }
    std::string handler = MenuHandlerName(form_name, MenuItemId(item));
    std::string shortcut = names::TrimSpace(Field(item, "shortcut"));
    std::string accelerator = shortcut.empty() ? "" : ", accelerator=" + PyStr(shortcut);
    // Check items become add_checkbutton but still call the same handler. The accelerator is
    // display text only.
    std::string add = Field(item, "kind") == "check" ? ".add_checkbutton(" : ".add_command(";
    lines.push_back(menu + add + "label=" + label + accelerator + ", command=lambda: ev." + handler + "())");
    // A key binding is added only when the shortcut parses. An unrecognised shortcut still shows
    // as the accelerator but does nothing when pressed.
    std::string sequence = ShortcutSequence(shortcut);
    if (!sequence.empty()) {
      lines.push_back("form.bind_all(" + PyStr(sequence) + ", lambda _e: ev." + handler + "())");
    }
  }
}

// The tray menu as a nested list literal, four spaces per level.
void TrayItems(const Json& items, int depth, std::string& out) {
  // Items at this depth are indented (depth + 1) * 4 spaces, and the closing bracket depth * 4
  // spaces.
  std::string pad((depth + 1) * 4, ' ');
  out += "[";
  bool first = true;
  for (const Json& item : items) {
    // Past the depth cap every item is skipped, so first stays true and the list renders as `[]`.
    if (!item.is_object() || depth > kMaxMenuDepth) continue;
    out += first ? "\n" : ",\n";
    first = false;
    std::string kind = Field(item, "kind");
    out += pad + "{\"id\": " + PyStr(MenuItemId(item)) + ", \"text\": " + PyStr(Field(item, "text")) +
           ", \"kind\": " + PyStr(kind.empty() ? "item" : kind);
    std::string shortcut = Field(item, "shortcut");
    if (!shortcut.empty()) out += ", \"shortcut\": " + PyStr(shortcut);
    if (const Json* children = Children(item)) {
      out += ", \"children\": ";
      TrayItems(*children, depth + 1, out);
    }
    out += "}";
  }
  // An empty or fully skipped list renders as `[]` on one line.
  out += first ? "]" : "\n" + std::string(depth * 4, ' ') + "]";
}

}  // namespace

std::vector<const Json*> MenuLeaves(const Json& items) {
  std::vector<const Json*> out;
  CollectLeaves(items, 0, out);
  return out;
}

// Returns an empty string for items without an id.
std::string MenuItemId(const Json& item) { return Field(item, "id"); }

// Turns shortcut text into a Tk event sequence, for example "Ctrl+Shift+S" into
// `<Control-Shift-S>`. It returns an empty string for anything it cannot map.
std::string ShortcutSequence(std::string_view shortcut) {
  std::string text = names::TrimSpace(shortcut);
  if (text.empty()) return {};
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    // Splits on every '+' and trims each piece. "Ctrl+" gives ["Ctrl", ""], and "F5" gives ["F5"]
    // with no modifiers.
    parts.push_back(names::TrimSpace(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start)));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  // "Ctrl++": the key is "+" itself.
  if (parts.size() >= 3 && parts.back().empty() && parts[parts.size() - 2].empty()) {
    parts.pop_back();
    parts.back() = "+";
  }
  std::string key = parts.back();
  parts.pop_back();
  std::vector<std::string> modifiers;
  bool shift = false;
  // A leading "+" leaves an empty modifier piece, which matches none of the names and rejects the
  // whole shortcut.
  for (const auto& part : parts) {
    std::string m = ascii::Lower(part);
    if (m == "ctrl" || m == "control") {
      modifiers.push_back("Control");
    } else if (m == "alt") {
      modifiers.push_back("Alt");
    } else if (m == "shift") {
      modifiers.push_back("Shift");
      shift = true;
    } else if (m == "meta") {
      modifiers.push_back("Meta");
    } else {
      return {};  // a modifier Tk does not know would make bind_all fail
    }
  }
  std::string detail;
  std::string lower = ascii::Lower(key);
  // A letter's case follows Shift: "Ctrl+a" gives `<Control-a>`, and "Ctrl+Shift+a" gives
  // `<Control-Shift-A>`.
  if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
    detail = shift ? std::string(1, static_cast<char>(std::toupper(key[0])))
                   : std::string(1, static_cast<char>(std::tolower(key[0])));
  } else if (key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0]))) {
    detail = "Key-" + key;  // a bare digit would name a mouse button
  } else if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' &&
             std::all_of(lower.begin() + 1, lower.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    int number = std::stoi(lower.substr(1));
    if (number < 1 || number > 35) return {};
    detail = "F" + std::to_string(number);
  } else if (auto it = NamedKeys().find(lower); it != NamedKeys().end()) {
    detail = it->second;
  } else {
    return {};
  }
  std::string out = "<";
  // Modifiers appear in the order they were written.
  for (const auto& m : modifiers) out += m + "-";
  return out + detail + ">";
}

std::vector<std::string> MenuBarLines(const FormContext& form) {
  auto menu = form.form().find("menu");
  // No menu-bar code is produced when "menu" is missing, not an array, or empty.
  if (menu == form.form().end() || !menu->is_array() || menu->empty()) return {};
  std::vector<std::string> lines = {Say(form.lang(), "# ---- 菜单栏 ----", "# ---- menu bar ----"), "menubar = tk.Menu(form)"};
  MenuInto("menubar", *menu, form.names().name, 0, lines);
  lines.push_back("form.winfo_toplevel().config(menu=menubar)");
  return lines;
}

std::vector<std::string> TrayLines(const FormContext& form) {
  auto tray = form.form().find("tray");
  // A tray is written only for the entry form and only when "tray" is a non-empty array.
  if (!form.is_entry() || tray == form.form().end() || !tray->is_array() || tray->empty()) return {};
  std::vector<std::string> lines = {Say(form.lang(), "# ---- 任务栏托盘（kelo_systray.py）----", "# ---- tray icon (kelo_systray.py) ----"),
                                    "def _tray_click(item_id):"};
  auto leaves = MenuLeaves(*tray);
  // When the tray holds only separators or empty entries, `_fn` is None and clicks do nothing.
  if (leaves.empty()) {
    lines.push_back("    _fn = None");
  } else {
    lines.push_back("    _fn = {");
    // The dict literal maps item ids to handlers. Items without an id map from "", and in Python a
    // repeated key keeps the last value.
    for (const Json* leaf : leaves) {
      lines.push_back("        " + PyStr(MenuItemId(*leaf)) + ": ev." +
                      TrayHandlerName(form.names().name, MenuItemId(*leaf)) + ",");
    }
    lines.push_back("    }.get(item_id)");
  }
  lines.push_back("    if _fn:");
  lines.push_back("        _fn()");
  std::string items;
  TrayItems(*tray, 0, items);
  std::string icon = Field(form.form(), "icon");
  // A missing icon, or one starting with "preset:", falls back to "ico.png".
  if (icon.empty() || icon.starts_with("preset:")) icon = "ico.png";
  std::string title = Field(form.project(), "title");
  // The tray title falls back to the project name when the project title is empty.
  if (title.empty()) title = Field(form.project(), "name");
  bool exit_with_window = project::IsTruthy(form.form().value("trayExitWithWindow", Json()));
  std::string call = "sysTray = kelo_systray.SysTray(root, " + items + ", icon=Fun.path_of(" + PyStr(icon) +
                     "), title=" + PyStr(title) + ", on_item=_tray_click, exit_with_window=" +
                     std::string(PyBool(exit_with_window)) + ")";
  // The items literal contains newlines, so the call is split into separate lines before being
  // appended.
  for (auto& line : SplitLinesOf(call)) lines.push_back(std::move(line));
  lines.push_back("Fun.set_systray(sysTray)");
  lines.push_back("sysTray.run()");
  // A close handler counts as bound only when the form's close event yields a non-empty usable
  // handler name.
  bool close_bound = !UsableHandlerName(Field(form.form().value("events", Json::object()), "close")).empty();
  // Closing the window is redirected to withdraw only when neither the exit-with-window option nor
  // a close handler is set.
  if (!exit_with_window && !close_bound) {
    lines.push_back(Say(form.lang(), "# 没勾「退出窗口时退出托盘」：关窗口 = 收进托盘，程序还在托盘里",
                        "# \"quit the tray with the window\" is off: closing the window hides it in the tray"));
    lines.push_back("root.protocol(\"WM_DELETE_WINDOW\", lambda: root.withdraw())");
  }
  return lines;
}

}  // namespace kelo::codegen::form
