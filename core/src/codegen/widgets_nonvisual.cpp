// Lines of the non-visual widgets: the runtime's components (timer, dialogs, clipboard,
// configuration file, database, HTTP) and the function components of kelo_modules.py.

#include <algorithm>
#include <cmath>

#include "kelo/codegen/form_writer.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"
#include "kelo/project/geometry.hpp"

namespace kelo::codegen::form {
namespace {

// Uppercases byte by byte. The cast to unsigned char keeps bytes above 127 from reaching toupper
// as negative values.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// "label|*.a;*.b" as a filetypes list: [("label", "*.a *.b")].
std::string FileTypes(std::string_view filter, text::Lang lang) {
  size_t bar = filter.find('|');
  std::string label = names::TrimSpace(filter.substr(0, bar));
  std::string patterns;
  if (bar != std::string_view::npos) {
    std::string_view rest = filter.substr(bar + 1);
    size_t start = 0;
    // Using <= means the piece after a trailing ";" is still visited (and dropped as empty). The
    // loop ends once no further ";" is found.
    while (start <= rest.size()) {
      size_t semi = rest.find(';', start);
      std::string part = names::TrimSpace(rest.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
      if (!part.empty()) patterns += (patterns.empty() ? "" : " ") + part;
      if (semi == std::string_view::npos) break;
      start = semi + 1;
    }
  }
  if (label.empty()) label = Say(lang, "所有文件", "All files");
  if (patterns.empty()) patterns = "*.*";
  return "[(" + PyStr(label) + ", " + PyStr(patterns) + ")]";
}

// Receives the uppercased type. Any type not listed gets 0.
int DefaultPort(const std::string& type) {
  if (type == "MYSQL") return 3306;
  if (type == "SQLSERVER") return 1433;
  if (type == "POSTGRESQL") return 5432;
  if (type == "ORACLE") return 1521;
  return 0;
}

// A component argument. Numbers and booleans stay what they are. A text is written as a number
// only for a property that holds numbers by default (a numeric default, or a text default that
// reads as one, such as the data bits "8"): texts such as passwords or device serials stay
// texts even when they are made of digits, and keep their leading zeros.
std::string ComponentValue(const catalog::PropertyDef& def, const Json& value) {
  if (value.is_boolean()) return std::string(PyBool(value.get<bool>()));
  if (value.is_number()) return PyNumber(value.get<double>());
  std::string text = ValueText(value);
  bool numeric_prop = def.def.is_number() || (def.def.is_string() && PyDecimal(def.def.get<std::string>()));
  if (numeric_prop) {
    // The text becomes a bare number only when its trimmed form is exactly what PyDecimal returns,
    // so any text that PyDecimal would rewrite stays quoted.
    if (auto number = PyDecimal(text); number && names::TrimSpace(text) == *number) return *number;
  }
  return PyStr(text);
}

std::vector<std::string> Component(const WidgetView& w) {
  const std::string& n = w.n();
  // A type that is not a usable Python identifier, or is a keyword, yields only a comment line,
  // because it would otherwise be written as kelo_modules.<type>.
  if (!IsPyIdentifier(w.type()) || IsPyKeyword(w.type())) return {Say(w.form().lang(), "# 未知功能组件 ", "# unknown component ") + PyCommentText(w.type())};
  std::vector<std::string> args;
  bool has_server_id = false;
  for (const auto& prop : w.def()->props) {
    const Json* it = w.Prop(prop.key);
    // Properties are taken in catalog order. Missing, null or empty-string values, and keys that
    // cannot be Python keyword arguments, are left out.
    if (!it || it->is_null() || (it->is_string() && it->get<std::string>().empty())) continue;
    if (!IsPyIdentifier(prop.key) || IsPyKeyword(prop.key)) continue;
    if (prop.key == "serverId") has_server_id = true;
    args.push_back(prop.key + "=" + ComponentValue(prop, *it));
  }
  // AiWork always receives a serverId, falling back to the widget's name.
  if (w.type() == "AiWork" && !has_server_id) args.push_back("serverId=" + PyStr(w.name()));
  std::string line = n + " = kelo_modules." + w.type() + "(";
  for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
  std::vector<std::string> lines = {line + ")"};
  // Each handler is attached only if it is bound. The data, select and draw hooks forward any
  // arguments, while connect takes none.
  if (auto h = w.Handler("data"); !h.empty()) lines.push_back(n + ".on_data = lambda *a: ev." + h + "(*a)");
  if (auto h = w.Handler("connect"); !h.empty()) lines.push_back(n + ".on_connect = lambda: ev." + h + "()");
  if (auto h = w.Handler("select"); !h.empty()) lines.push_back(n + ".on_select = lambda *a: ev." + h + "(*a)");
  if (auto h = w.Handler("draw"); !h.empty()) lines.push_back(n + ".on_draw = lambda *a: ev." + h + "(*a)");
  return lines;
}

}  // namespace

std::vector<std::string> NonVisualLines(const WidgetView& w) {
  const std::string& n = w.n();
  const std::string& type = w.type();
  // The built-in runtime types are matched first. Module components are tried only afterwards, and
  // anything else becomes a comment line.
  if (type == "Timer") {
    std::string interval = PyNumber(project::RoundHalfUp(w.Num("interval", 1000)));
    std::vector<std::string> lines = {n + " = Fun.Timer(form, " + interval + ")"};
    if (auto h = w.Handler("tick"); !h.empty()) lines.push_back(n + ".callback = lambda: ev." + h + "()");
    // When enabled is switched off, the timer is created but not started, and only a hint comment
    // is written.
    if (w.IsOff("enabled")) {
      lines.push_back(Say(w.form().lang(), "# 需要时调用 ", "# call ") + n + Say(w.form().lang(), ".start() 开始计时", ".start() to start it"));
    } else {
      lines.push_back(n + Say(w.form().lang(), ".start()   # 每 ", ".start()   # fires every ") + interval + Say(w.form().lang(), " 毫秒触发一次", " milliseconds"));
    }
    return lines;
  }
  if (type == "FileOpen") {
    return {n + " = Fun.FileDialog(\"open\", title=" + PyStr(w.Text("text", Say(w.form().lang(), "选择文件", "Choose a file"))) +
            ", filetypes=" + FileTypes(w.Raw("filter"), w.form().lang()) + ")"};
  }
  if (type == "FileSave") {
    return {n + " = Fun.FileDialog(\"save\", title=" + PyStr(w.Text("text", Say(w.form().lang(), "保存文件", "Save as"))) +
            ", filetypes=" + FileTypes(w.Raw("filter"), w.form().lang()) + ", default_ext=" + PyStr(w.Text("ext", ".txt")) + ")"};
  }
  if (type == "DirPicker") return {n + " = Fun.FileDialog(\"dir\", title=" + PyStr(w.Text("text", Say(w.form().lang(), "选择文件夹", "Choose a folder"))) + ")"};
  if (type == "ColorDialog") return {n + " = Fun.ColorDialog(title=" + PyStr(w.Text("text", Say(w.form().lang(), "选择颜色", "Choose a colour"))) + ")"};
  if (type == "FontDialog") return {n + " = Fun.FontDialog(title=" + PyStr(w.Text("text", Say(w.form().lang(), "选择字体", "Choose a font"))) + ")"};
  if (type == "Clipboard") return {n + " = Fun.Clipboard(form)"};
  if (type == "ConfigFile") {
    return {n + " = Fun.ConfigFile(" + PyStr(w.Text("path", "config.json")) +
            ", auto_save=" + (w.IsOff("autoSave") ? "False" : "True") + ")"};
  }
  if (type == "Database") {
    std::string db_type = w.Text("dbType", "SQLITE");
    std::vector<std::string> lines;
    // SQLITE is matched case-insensitively, but the type is written as given. A file path is used
    // for SQLITE; every other type gets host, port and credentials.
    if (Upper(db_type) == "SQLITE") {
      lines.push_back(n + " = Fun.Database(" + PyStr(w.Text("path", "data.db")) + ", dbtype=\"SQLITE\")");
    } else {
      // The port defaults by server type, for example 5432 for POSTGRESQL, or 0 for a type not
      // listed. It is then rounded half up.
      std::string port = PyNumber(project::RoundHalfUp(w.Num("port", DefaultPort(Upper(db_type)))));
      lines.push_back(n + " = Fun.Database(dbtype=" + PyStr(db_type) + ", host=" + PyStr(w.Text("ip", "localhost")) +
                      ", port=" + port + ", user=" + PyStr(w.Raw("user")) + ", password=" + PyStr(w.Raw("password")) +
                      ", database=" + PyStr(w.Raw("database")) + ")");
    }
    // connect() is written unless autoConnect is switched off.
    if (!w.IsOff("autoConnect")) lines.push_back(n + ".connect()");
    return lines;
  }
  if (type == "HttpClient") {
    return {n + " = Fun.Http(" + PyStr(w.Raw("baseUrl")) + ", timeout=" + PyNumber(w.Num("timeout", 10)) + ")"};
  }
  if (w.def() && w.def()->module) return Component(w);
  return {Say(w.form().lang(), "# 未知功能组件 ", "# unknown component ") + PyCommentText(type)};
}

}  // namespace kelo::codegen::form
