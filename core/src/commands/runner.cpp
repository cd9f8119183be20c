/*
 * CommandRunner executes a command by name and returns a JSON envelope holding ok, cmd, and either
 * data or an error with a code, a message and an optional hint. Text input runs through TrimLine,
 * Tokenize, ResolveName and ParsedArgs::Parse, and ends in Dispatch. Dispatch looks up the command
 * and runs its handler through an Invocation. It saves at once when the call is not bound to an
 * editor or a batch, and it adds a warning when an editor holds the project. Bound calls leave
 * saving to their caller: RunInEditor blocks new, batch and run, and RunBatch runs a JSON array of
 * operations under one binding and saves only when every operation succeeds.
 */
#include "kelo/commands/runner.hpp"

#include <algorithm>
#include <exception>

#include "kelo/commands/invocation.hpp"
#include "kelo/commands/suggest.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/common/text.hpp"

namespace kelo::commands {
namespace {

// The line without a leading "/" and surrounding blanks.
std::string_view TrimLine(std::string_view line) {
  // Blanks are trimmed before a single "/" is removed, so " /form add" gives "form add". Any
  // blanks after the slash remain.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  if (!line.empty() && line.front() == '/') line.remove_prefix(1);
  return line;
}

// A group name gets the list of its members as the hint. Any other unknown name gets a pointer to
// help and schema, and Dispatch adds close suggestions only in this second case.
Failure UnknownCommand(const std::string& name) {
  const std::vector<std::string> members = GroupMembers(name);
  if (!members.empty()) {
    std::string list;
    for (const std::string& member : members) list += (list.empty() ? "" : ", ") + member;
    return Fail("NO_CMD", "「" + name + "」是一组命令，要写全名字", "可用：" + list);
  }
  return Fail("NO_CMD", "没有这个命令：" + name, "kelo help 看全部命令，kelo schema 拿机器可读清单");
}

// Unlike ScalarText in the tool layer, this rejects nothing. Booleans, null, arrays and objects
// are written as JSON text, so a nested object reaches the command as its JSON string.
std::string FlagText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) return JsNumberText(value.get<double>());
  if (value.is_number()) return value.dump();
  return WriteJsJson(value, 0);
}

}  // namespace

Json SuccessEnvelope(std::string_view cmd, Json data) {
  Json envelope = Json::object();
  envelope["ok"] = true;
  envelope["cmd"] = std::string(cmd);
  envelope["data"] = std::move(data);
  return envelope;
}

// An empty code becomes "ERROR" and the hint is added only when non-empty. This keeps every
// failure envelope within EnvelopeSchema, which requires only code and message.
Json FailureEnvelope(std::string_view cmd, const Failure& failure) {
  Json error = Json::object();
  error["code"] = failure.code.empty() ? "ERROR" : failure.code;
  error["message"] = failure.message;
  if (!failure.hint.empty()) error["hint"] = failure.hint;
  Json envelope = Json::object();
  envelope["ok"] = false;
  envelope["cmd"] = std::string(cmd);
  envelope["error"] = std::move(error);
  return envelope;
}

CommandRunner::CommandRunner(CommandEnv env) : env_(std::move(env)) {}
CommandRunner::~CommandRunner() = default;

Json CommandRunner::Dispatch(const std::string& name, ParsedArgs args, Binding* binding) {
  const ProjectCommand* command = FindCommand(name);
  if (!command) {
    Json envelope = FailureEnvelope(name, UnknownCommand(name));
    if (GroupMembers(name).empty()) {
      std::vector<std::string> close = SuggestCommands(name);
      if (!close.empty()) envelope["error"]["suggest"] = close;
    }
    return envelope;
  }
  // Any std::exception thrown by a handler or by the save becomes an ERROR envelope, so callers
  // always get an envelope back.
  try {
    Invocation inv(*this, *command, std::move(args), binding);
    Outcome outcome = command->handler(inv);
    if (!outcome) return FailureEnvelope(name, outcome.failure());
    // A change made from the command line reaches the disk at once; the editor and a batch save
    // on their own terms.
    if (command->mutates && !inv.bound() && inv.has_store() && !inv.args().Bool("no-save").value_or(false)) {
      // The save target is resolved before saving, and a failure there is reported in place of the
      // successful result.
      auto target = inv.Target();
      if (!target) return FailureEnvelope(name, target.failure());
      if (auto saved = inv.store().Save(target->value_or("")); !saved) {
        return FailureEnvelope(name, Fail("SAVE_FAILED", "改好了，但保存失败：" + saved.error(),
                                          "检查工程目录是否可写，再运行 kelo save"));
      }
    }
    // A batch saves only when every step succeeded (its data says so) and it was not told not to.
    const bool batch_saved = name == "batch" && outcome.data().value("ok", false) &&
                             !inv.args().Bool("no-save").value_or(false);
    Json envelope = SuccessEnvelope(name, std::move(outcome.data()));
    // Saved under an editor's feet: the editor finds the change before its next save and asks;
    // the user here is told so, and nothing is refused.
    if (!inv.bound() && inv.has_store() && env_.editor_holding && (command->mutates || name == "save" || batch_saved)) {
      if (std::optional<long> pid = env_.editor_holding(inv.store().dir())) {
        envelope["warnings"] = Json::array({text::T(inv.lang(), "cli.editorOpen", {std::to_string(*pid)})});
      }
    }
    return envelope;
  } catch (const std::exception& e) {
    return FailureEnvelope(name, Fail("ERROR", e.what()));
  }
}

// No binding is passed, so a mutating command saves immediately.
Json CommandRunner::RunArgs(const std::vector<std::string>& tokens) {
  ResolvedName resolved = ResolveName(tokens);
  return Dispatch(resolved.name, ParsedArgs::Parse(resolved.args), nullptr);
}

Json CommandRunner::RunLine(std::string_view line) { return RunArgs(Tokenize(TrimLine(line))); }

// Blocked names are checked before the store, so they are refused even when no project is open.
// Every other call is bound to the editor store and does not save by itself.
Json CommandRunner::RunInEditor(project::ProjectStore* store, std::string_view line, text::Lang editor_lang) {
  ResolvedName resolved = ResolveName(Tokenize(TrimLine(line)));
  static const std::pair<std::string_view, std::string_view> kBlocked[] = {
      {"new", "会新建一个工程，编辑器里请用界面上的「新建工程」"},
      {"batch", "一次一条就行，Agent 自己会连着调用"},
      {"run", "编辑器里请点「运行」，那里有真正的 Python 环境和输出面板"},
  };
  for (const auto& [name, hint] : kBlocked) {
    if (resolved.name == name) {
      return FailureEnvelope(resolved.name,
                             Fail("BLOCKED", "编辑器内不能执行 " + resolved.name, std::string(hint)));
    }
  }
  if (!store) return FailureEnvelope(resolved.name, Fail("NO_PROJECT", "编辑器里还没有打开工程"));
  ParsedArgs args = ParsedArgs::Parse(resolved.args);
  if (!args.Has("lang")) args.Add("lang", editor_lang == text::Lang::En ? "en" : "zh");
  Binding binding;
  binding.store = store;
  binding.place = RunPlace::Editor;
  return Dispatch(resolved.name, std::move(args), &binding);
}

Outcome CommandRunner::RunBatch(Invocation& inv) {
  // A bound Invocation means this batch is already running inside a batch or an editor call, and
  // nesting is refused.
  if (inv.bound()) return Fail("NESTED", "batch 里不能再嵌套 batch / new");
  const ParsedArgs& args = inv.args();
  std::optional<std::string> source;
  // --file takes precedence, then --json, where "-" means read stdin. Otherwise ReadStdin(false)
  // is tried, and a missing result ends in NO_OPS.
  if (auto file = args.Text("file")) {
    auto text = inv.ReadNamedFile(*file);
    if (!text) return text.failure();
    source = *text;
  } else if (auto json = args.Text("json")) {
    source = *json == "-" ? inv.ReadStdin(true) : json;
  } else {
    source = inv.ReadStdin(false);
  }
  if (!source) {
    return Fail("NO_OPS", "缺少 --file 或 --json", R"(例子：kelo batch --json '[{"cmd":"form.add","name":"Form2"}]')");
  }
  Json ops;
  try {
    ops = Json::parse(*source);
  } catch (const Json::parse_error& e) {
    // The message names whichever flag supplied the text, --file or --json.
    return Fail("BAD_JSON", std::string("--") + (args.Has("file") ? "file" : "json") + " 不是合法 JSON：" + e.what());
  }
  if (!ops.is_array()) return Fail("BAD_OPS", "批量命令要是一个 JSON 数组");

  auto store = inv.Store();
  if (!store) return store.failure();
  Binding binding;
  binding.store = *store;
  binding.place = RunPlace::Batch;
  const bool stop_on_error = args.Bool("stop-on-error").value_or(false);
  Json results = Json::array();
  int failed = 0;
  for (const Json& op : ops) {
    std::string name;
    if (op.is_object()) {
      // "cmd" is checked before "command", and only a string value counts as a name.
      for (const char* key : {"cmd", "command"}) {
        if (op.contains(key) && op[key].is_string()) {
          name = op[key].get<std::string>();
          break;
        }
      }
    }
    Json result;
    if (name.empty()) {
      result = FailureEnvelope("", Fail("NO_CMD", "缺少 cmd 字段"));
    } else if (name == "batch" || name == "new") {
      result = FailureEnvelope(name, Fail("NESTED", "batch 里不能再嵌套 batch / new"));
    } else {
      ParsedArgs element;
      // For example, {"cmd":"form.add","name":"Form2"} runs form.add with name=Form2. true or
      // false become the valueless flags key or no-key, and each array item adds one value.
      for (const auto& [key, value] : op.items()) {
        if (key == "cmd" || key == "command" || value.is_null()) continue;
        if (value.is_boolean()) {
          element.Add(value.get<bool>() ? key : "no-" + key, std::nullopt);
        } else if (value.is_array()) {
          for (const Json& item : value) element.Add(key, FlagText(item));
        } else {
          element.Add(key, FlagText(value));
        }
      }
      // The batch's own dir and lang flags pass to every operation that does not set them itself.
      for (const char* inherited : {"dir", "lang"}) {
        if (!element.Has(inherited)) {
          if (auto value = args.Text(inherited)) element.Add(inherited, *value);
        }
      }
      result = Dispatch(name, std::move(element), &binding);
    }
    // ok is always a boolean here, because both envelope builders set it.
    if (!result["ok"].get<bool>()) {
      ++failed;
      // Inside a batch a failure carries its code and message.
      result["error"].erase("hint");
      result["error"].erase("suggest");
    }
    results.push_back(std::move(result));
    // Without --stop-on-error every operation runs and each failure is counted. With it, the loop
    // stops after the first failure.
    if (failed > 0 && stop_on_error) break;
  }

  Json data = Json::object();
  data["ok"] = failed == 0;
  data["failed"] = failed;
  // total counts every operation in the array, including any left unrun after an early stop.
  data["total"] = ops.size();
  data["results"] = std::move(results);
  // Any failure prevents the save, so a half-applied batch never reaches the disk; held-back
  // file changes happen only together with the save.
  if (failed == 0 && !args.Bool("no-save").value_or(false)) {
    // The order is to generate code, then run the deferred actions, then save. A failure at any
    // stage returns the data with ok set to false, so Dispatch wraps it as a success and
    // batch_saved stays false.
    auto target = inv.Target();
    if (!target) return target.failure();
    const std::string runtime = target->value_or("");
    if (auto generated = inv.store().Generate(runtime); !generated) {
      data["ok"] = false;
      data["error"] = "保存失败：" + generated.error();
      return data;
    }
    for (auto& action : binding.deferred) {
      if (auto done = action(); !done) {
        data["ok"] = false;
        data["error"] = done.error();
        return data;
      }
    }
    if (auto saved = inv.store().Save(runtime); !saved) {
      data["ok"] = false;
      data["error"] = "保存失败：" + saved.error();
    }
  }
  return data;
}

}  // namespace kelo::commands
