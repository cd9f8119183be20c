// `check`: names, parents, handler names, the entry form, handler files Python cannot compile,
// and words and runtime calls in the user's code that name widgets the project does not have.
#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>

#include "handlers.hpp"
#include "kelo/common/ascii.hpp"
#include "kelo/catalog/catalog.hpp"
#include "kelo/common/embedded.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/editor/fun_calls.hpp"

namespace kelo::commands::handlers {
namespace {

Json Finding(std::string code, std::string message) {
  return Json{{"code", std::move(code)}, {"message", std::move(message)}};
}

// True when `name` is `prefix` followed by one or more digits.
bool DefaultStyle(const std::string& name, const std::string& prefix) {
  if (prefix.empty() || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// Handler files that Python cannot compile, each with its file, line and the compiler's message
// (the command line only: inside the editor there is no process, and the code view marks them).
Json SyntaxErrors(Invocation& inv, const Json& sources, Json& warnings) {
  Json errors = Json::array();
  ProgramRunner* programs = inv.env().programs;
  if (!programs || inv.place() == RunPlace::Editor) return errors;
  std::string python = inv.args().Text("python").value_or("");
  if (python.empty() && inv.env().get_env) python = inv.env().get_env("KELO_PYTHON").value_or("");
  if (python.empty()) python = inv.env().default_python;
  ProgramRequest request;
  request.argv = {python, "-c", std::string(EmbeddedFile("data/check/py_syntax.py").value_or(""))};
  request.cwd = inv.store().dir();
  request.input = WriteJsJson(sources, 0);
  request.timeout_ms = 20000;
  request.output_cap = 1000000;
  auto result = programs->Run(request);
  JsonRead found = result && result->exit_code == 0 ? ReadJsonText(result->out, 8) : JsonRead{};
  if (!result || result->exit_code != 0 || !found.ok() || !found.value.is_array()) {
    Json skipped = Finding("NO_SYNTAX_CHECK", "没能用 Python（" + python + "）检查语法，跳过了这一项");
    skipped["hint"] = "用 --python 指定解释器，或设置环境变量 KELO_PYTHON";
    warnings.push_back(std::move(skipped));
    return errors;
  }
  for (const Json& item : found.value) {
    const std::string rel = Str(item, "rel");
    const int line = item.value("line", 0);
    errors.push_back(Json{{"code", "SYNTAX"},
                          {"message", rel + " 第 " + std::to_string(line) + " 行有语法错误：" + Str(item, "msg")},
                          {"file", rel},
                          {"line", line}});
  }
  return errors;
}

}  // namespace

Outcome Check(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  project::ProjectStore& store = inv.store();
  const catalog::Catalog& cat = catalog::Catalog::Builtin();
  Json errors = Json::array();
  Json warnings = Json::array();
  const Json& forms = store.project().forms();
  // Naming style is advice, shown only when asked for, so that real problems stand out.
  const bool style = inv.args().Bool("style").value_or(false);

  std::map<std::string, std::string> seen;        // exact name → form
  std::map<std::string, std::string> seen_lower;  // lower-cased name → first spelling
  std::set<std::string> widget_names, form_names;
  for (const Json& form : forms) {
    const std::string form_name = Str(form, "name");
    form_names.insert(form_name);
    std::set<std::string> ids;
    for (const Json& w : form["widgets"]) ids.insert(Str(w, "id"));
    for (const Json& w : form["widgets"]) {
      const std::string name = Str(w, "name");
      widget_names.insert(name);
      if (seen.count(name)) {
        errors.push_back(Finding("DUP_NAME", "控件名重复：" + name + "（" + form_name + "）"));
      } else if (seen_lower.count(ascii::Lower(name))) {
        warnings.push_back(Finding("CASE_DUP", "控件名只差大小写：" + seen_lower[ascii::Lower(name)] + " / " + name));
      }
      seen.emplace(name, form_name);
      seen_lower.emplace(ascii::Lower(name), name);
      if (const catalog::WidgetType* type = cat.Find(Str(w, "type"));
          style && type && !DefaultStyle(name, type->prefix)) {
        warnings.push_back(Finding("NAME_STYLE", name + " 不符合默认命名（" + type->prefix + " + 序号）"));
      }
      if (w.contains("parentId") && w["parentId"].is_string() && !ids.count(w["parentId"].get<std::string>())) {
        errors.push_back(Finding("BAD_PARENT", name + " 的父控件不存在"));
      }
      if (w.contains("events") && w["events"].is_object()) {
        for (const auto& [key, fn] : w["events"].items()) {
          const std::string handler = fn.is_string() ? fn.get<std::string>() : "";
          if (!handler.empty() && !IsHandlerName(handler)) {
            errors.push_back(Finding("BAD_FN", name + "." + key + " 的函数名不合法：" + handler));
          }
        }
      }
    }
  }
  if (!forms.empty() && !store.project().FindForm(Str(store.project().json(), "entryFormId"))) {
    errors.push_back(Finding("BAD_ENTRY", "启动窗体不是现有窗体之一"));
  }

  std::set<std::string> prefixes{"Form"};
  for (const catalog::WidgetType& type : cat.Types()) prefixes.insert(type.prefix);
  // Drama and web-service projects have generators of their own; their code is not scanned here.
  const bool scan = store.Runtime() != "avg" && store.Runtime() != "fastapi";
  auto generated = scan ? store.Generate() : Result<std::vector<project::ProjectStore::OutputFile>>(
                                                 std::vector<project::ProjectStore::OutputFile>{});
  Json sources = Json::object();  // the user's Python files, for the syntax check
  if (!generated) {
    errors.push_back(Finding("GEN_FAILED", "生成代码失败：" + generated.error()));
  } else {
    static const std::regex kQuotedWord(R"(["']([A-Z][A-Za-z]*_?[0-9]+)["'])");
    for (const project::ProjectStore::OutputFile& file : *generated) {
      if (file.readonly || !file.rel.ends_with(".py")) continue;
      sources[file.rel] = file.content;
      std::set<std::string> reported;
      // Runtime calls whose widget argument names a widget the project does not have, whatever
      // its spelling (names created at run time by the same file count as existing).
      const editor::FunCallScan calls = editor::ScanFunCalls(file.content);
      for (const editor::FunWidgetRef& ref : calls.refs) {
        if (widget_names.count(ref.widget) || calls.created.count(ref.widget) || reported.count(ref.widget)) continue;
        reported.insert(ref.widget);
        warnings.push_back(Finding("REF_MISSING", file.rel + " 第 " + std::to_string(ref.line) + " 行：Fun." + ref.fn +
                                                      " 用到的控件 " + ref.widget + " 不存在"));
      }
      // Comment lines name nothing the program uses (the handler file's header shows Label1).
      std::string code = file.content;
      for (size_t start = 0; start < code.size();) {
        size_t end = code.find('\n', start);
        if (end == std::string::npos) end = code.size();
        const size_t first = code.find_first_not_of(" \t", start);
        if (first < end && code[first] == '#') std::fill(code.begin() + static_cast<long>(first), code.begin() + static_cast<long>(end), ' ');
        start = end + 1;
      }
      for (std::sregex_iterator it(code.begin(), code.end(), kQuotedWord), end; it != end; ++it) {
        const std::string word = (*it)[1].str();
        if (widget_names.count(word) || form_names.count(word) || reported.count(word)) continue;
        std::string letters = word.substr(0, word.find_first_of("0123456789"));
        if (!letters.empty() && letters.back() == '_') letters.pop_back();
        if (!prefixes.count(letters)) continue;
        reported.insert(word);
        warnings.push_back(Finding("REF_MISSING", file.rel + " 引用了不存在的 " + word));
      }
    }
  }
  if (generated && !sources.empty()) {
    for (Json& finding : SyntaxErrors(inv, sources, warnings)) errors.push_back(std::move(finding));
  }
  if (store.Runtime() == "avg") {
    warnings.push_back(Finding("AVG_CHECK", "短剧工程的剧情检查还没有接入，这里只检查了通用部分"));
  }
  return Json{{"ok", errors.empty()}, {"errors", std::move(errors)}, {"warnings", std::move(warnings)}};
}

}  // namespace kelo::commands::handlers
