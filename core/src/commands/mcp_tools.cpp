/*
 * Builds the MCP tool list that a model sees from the command table, and turns a model's JSON tool
 * arguments back into parsed command flags. ToolList walks CommandTable and keeps the rows that
 * IsOffered allows for the given ToolOffer, which carries the run permission and the project
 * runtime. Each kept row gets a tool name with dots replaced by underscores, a description built
 * from its summary, returns and usage, and an input schema built from its flags. AddExtraTools
 * then appends run_commands, read_code and write_code. CommandOfTool maps a tool name back to its
 * row under the same offer. ToolArguments checks each JSON key through the same FlagOffered
 * filter, so a flag left out of the schema is also rejected when a model sends it.
 */
#include "kelo/commands/mcp_tools.hpp"

#include <algorithm>

#include "kelo/common/json_text.hpp"

namespace kelo::commands {
namespace {

// Strips every leading dash, so "--type" and "-type" both give "type". That bare name is both the
// schema property and the JSON key that ToolArguments matches against.
std::string_view FlagName(const FlagSpec& flag) {
  std::string_view name = flag.flag;
  while (name.starts_with("-")) name.remove_prefix(1);
  return name;
}

// The interpreter `run` starts is the server's choice (KELO_PYTHON or the system's), never a
// model's: a model naming the program to start could start anything.
bool FlagOffered(const ProjectCommand& command, const FlagSpec& flag) {
  return !(command.name == "run" && flag.flag == "--python");
}

// Splits a "|"-joined choice list: "a|b|c" gives ["a","b","c"], and "a||b" gives ["a","","b"]. A
// trailing bar adds nothing, because the loop ends once the remainder is empty.
std::vector<std::string> Choices(std::string_view joined) {
  std::vector<std::string> out;
  while (!joined.empty()) {
    const size_t bar = joined.find('|');
    out.emplace_back(joined.substr(0, bar));
    if (bar == std::string_view::npos) break;
    joined.remove_prefix(bar + 1);
  }
  return out;
}

// A repeatable flag becomes an array of strings whatever its declared type, and its choices are
// not turned into an enum. Only single-valued flags carry the declared type and the enum.
Json FlagSchema(const FlagSpec& flag) {
  Json schema = Json::object();
  if (flag.repeatable) {
    schema["type"] = "array";
    schema["items"] = Json{{"type", "string"}};
  } else {
    schema["type"] = flag.type;
    if (!flag.choices.empty()) schema["enum"] = Choices(flag.choices);
  }
  schema["description"] = std::string(flag.desc);
  return schema;
}

// The five-character "kelo " prefix is dropped from the usage, so "kelo widget add --type T" shows
// as "widget add --type T". That is the form a run_commands line takes.
std::string Description(const ProjectCommand& command) {
  std::string text(command.summary);
  if (!command.returns.empty()) text += "。返回：" + std::string(command.returns);
  std::string usage(command.usage);
  if (usage.starts_with("kelo ")) usage.erase(0, 5);
  text += "。命令行写法：" + usage;
  return text;
}

Json StringArray(std::string description, size_t min_items, size_t max_items) {
  return Json{{"type", "array"},
              {"items", Json{{"type", "string"}}},
              {"minItems", min_items},
              {"maxItems", max_items},
              {"description", std::move(description)}};
}

// additionalProperties is false, so a schema checker rejects unknown keys. "required" is left out
// entirely when no flag is required.
Json ObjectSchema(Json properties, std::vector<std::string> required) {
  Json schema = Json::object();
  schema["type"] = "object";
  schema["properties"] = std::move(properties);
  if (!required.empty()) schema["required"] = std::move(required);
  schema["additionalProperties"] = false;
  return schema;
}

// outputSchema is attached only on request. When present it is the shared envelope schema, since
// every tool answers with the same ok/cmd/data/error shape.
Json Tool(std::string name, std::string title, std::string description, Json input, bool with_output_schema) {
  Json tool = Json::object();
  tool["name"] = std::move(name);
  tool["title"] = std::move(title);
  tool["description"] = std::move(description);
  tool["inputSchema"] = std::move(input);
  if (with_output_schema) tool["outputSchema"] = EnvelopeSchema();
  return tool;
}

// The tools that are not commands: the assistant's command-line tool and its code tools.
void AddExtraTools(Json& tools, bool with_output_schema) {
  // The maximum item count here is kMaxCommandLines, the same limit that RunLines enforces when
  // the call arrives.
  Json commands = Json::object();
  commands["commands"] = StringArray(
      R"(命令，例如 ["widget add --type Button --text 确定 --x 20 --y 60", "event bind --widget Button1 --key click"])", 1,
      kMaxCommandLines);
  tools.push_back(Tool(std::string(kRunCommandsTool), "run_commands",
                       "按顺序执行 1~8 条 CLI 命令（和用户在终端里敲 kelo 后面的部分一样，kelo help 看全部）。"
                       "全部成功才保存；一条失败就停下，工程和文件夹都保持原样，返回里会说明哪条失败。",
                       ObjectSchema(std::move(commands), {"commands"}), with_output_schema));

  // Only rel is required; offset and maxChars may be left out.
  Json read = Json::object();
  read["rel"] = Json{{"type", "string"}, {"description", "相对路径，例如 Form1_cmd.py 或 events/Project1_events.py"}};
  read["offset"] = Json{{"type", "number"}, {"description", "从第几行开始读（0 基）。续读时填上次返回提示里的 offset。"}};
  read["maxChars"] = Json{{"type", "number"}, {"description", "本次最多读多少字符，默认 12000；大文件可分次读。"}};
  tools.push_back(Tool(std::string(kReadCodeTool), "read_code",
                       "读工程里的一个代码文件（看已有实现、抄写风格、确认函数名）。一次最多读 400 行；"
                       "文件更长时看返回的 offset 提示，带同一个 rel 和 offset 顺序读完。",
                       ObjectSchema(std::move(read), {"rel"}), with_output_schema));

  // rel, fn and code are required; signature is optional.
  Json write = Json::object();
  write["rel"] = Json{{"type", "string"}, {"description", "事件文件相对路径（自动生成的文件不能写）"}};
  write["fn"] = Json{{"type", "string"}, {"description", "函数名，例如 Button1_click"}};
  write["code"] = Json{{"type", "string"}, {"description", "函数体代码（不要写 def 那一行；可以整段带缩进）"}};
  write["signature"] =
      Json{{"type", "string"}, {"description", "可选：新建函数时的参数列表，默认 event=None；回调类控件用 *args"}};
  tools.push_back(Tool(std::string(kWriteCodeTool), "write_code",
                       "把一段代码写成某个事件函数的函数体（只替换这个函数，文件里其它函数和函数签名/说明都保留）。"
                       "函数不存在时自动追加。先用 event_bind 绑定事件，保存后事件文件里就有函数骨架。",
                       ObjectSchema(std::move(write), {"rel", "fn", "code"}), with_output_schema));
}

// The hint lists every flag this command offers, so the model can correct its call. Flags that
// FlagOffered hides, such as run's --python, never appear in the list.
Failure BadArg(std::string message, const ProjectCommand& command) {
  std::string names;
  for (const FlagSpec& flag : command.args) {
    if (FlagOffered(command, flag)) names += (names.empty() ? "" : ", ") + std::string(FlagName(flag));
  }
  return Fail("BAD_ARG", std::move(message), names.empty() ? "这个命令不带参数" : "可用参数：" + names);
}

// A float goes through JsNumberText, any other number through dump, and a boolean becomes "true"
// or "false". Null, arrays and objects give nullopt, and callers report that as a bad argument.
std::optional<std::string> ScalarText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) return JsNumberText(value.get<double>());
  if (value.is_number()) return value.dump();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  return std::nullopt;
}

}  // namespace

// For example, "form.add" becomes "form_add".
std::string ToolName(std::string_view command) {
  std::string name(command);
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

// new and batch are never offered. run is offered only when allow_run is set. "api." commands need
// the "fastapi" runtime and "avg." commands need the "avg" runtime. Every other command is always
// offered.
bool IsOffered(const ProjectCommand& command, const ToolOffer& offer) {
  if (command.name == "new" || command.name == "batch") return false;
  if (command.name == "run") return offer.allow_run;
  if (command.name.starts_with("api.")) return offer.runtime == "fastapi";
  if (command.name.starts_with("avg.")) return offer.runtime == "avg";
  return true;
}

// The search stops at the first row whose tool name matches. If that row is not offered, the
// result is nullptr and no later row is tried.
const ProjectCommand* CommandOfTool(std::string_view tool, const ToolOffer& offer) {
  for (const ProjectCommand& row : CommandTable()) {
    if (ToolName(row.name) == tool) return IsOffered(row, offer) ? &row : nullptr;
  }
  return nullptr;
}

// Properties and the required list follow the order of command.args, skipping flags that
// FlagOffered hides.
Json CommandInputSchema(const ProjectCommand& command) {
  Json properties = Json::object();
  std::vector<std::string> required;
  for (const FlagSpec& flag : command.args) {
    if (!FlagOffered(command, flag)) continue;
    const std::string name(FlagName(flag));
    properties[name] = FlagSchema(flag);
    if (flag.required) required.push_back(name);
  }
  return ObjectSchema(std::move(properties), std::move(required));
}

// data gets an empty schema, so any value passes. Only ok and cmd are required, because a failure
// carries error instead of data.
Json EnvelopeSchema() {
  Json error = Json::object();
  error["type"] = "object";
  error["properties"] = Json{{"code", Json{{"type", "string"}}},
                             {"message", Json{{"type", "string"}}},
                             {"hint", Json{{"type", "string"}}}};
  error["required"] = Json::array({"code", "message"});
  Json schema = Json::object();
  schema["type"] = "object";
  schema["properties"] = Json{{"ok", Json{{"type", "boolean"}}},
                              {"cmd", Json{{"type", "string"}}},
                              {"data", Json::object()},
                              {"error", std::move(error)}};
  schema["required"] = Json::array({"ok", "cmd"});
  return schema;
}

// Command tools come first, in table order, followed by the three extra tools.
Json ToolList(const ToolOffer& offer, bool with_output_schema) {
  Json tools = Json::array();
  for (const ProjectCommand& row : CommandTable()) {
    if (!IsOffered(row, offer)) continue;
    tools.push_back(Tool(ToolName(row.name), std::string(row.name), Description(row), CommandInputSchema(row),
                         with_output_schema));
  }
  AddExtraTools(tools, with_output_schema);
  return tools;
}

// A null arguments value means a call with no flags. Each key must name an offered flag, and keys
// with a null value are skipped. For example, {"x": 20} adds x="20", {"force": false} adds a
// valueless "no-force", and an array adds one value per item but only for a repeatable flag.
Expected<ParsedArgs> ToolArguments(const ProjectCommand& command, const Json& arguments) {
  ParsedArgs args;
  if (arguments.is_null()) return args;
  if (!arguments.is_object()) return BadArg("参数要是一个 JSON 对象", command);
  for (const auto& [key, value] : arguments.items()) {
    const FlagSpec* flag = nullptr;
    // If two flags share a name once their dashes are stripped, the last one in command.args wins.
    for (const FlagSpec& candidate : command.args) {
      if (FlagName(candidate) == key && FlagOffered(command, candidate)) flag = &candidate;
    }
    if (!flag) return BadArg(ToolName(command.name) + " 没有参数 " + key, command);
    if (value.is_null()) continue;
    if (flag->type == "boolean") {
      std::optional<bool> on;
      if (value.is_boolean()) on = value.get<bool>();
      // Besides a JSON boolean, the strings "true" and "false" are accepted; any other value
      // leaves `on` empty.
      if (value.is_string() && (value == "true" || value == "false")) on = value == "true";
      if (!on) return BadArg(key + " 要是 true 或 false", command);
      args.Add(*on ? key : "no-" + key, std::nullopt);
    } else if (value.is_array()) {
      if (!flag->repeatable) return BadArg(key + " 只能给一个值", command);
      for (const Json& item : value) {
        auto text = ScalarText(item);
        if (!text) return BadArg(key + " 的每一项要是文字", command);
        args.Add(key, *text);
      }
    } else {
      auto text = ScalarText(value);
      // This branch does not check the value against the flag's type. Any scalar passes, and the
      // type appears only in the error text.
      if (!text) return BadArg(key + " 要是" + (flag->type == "number" ? "数字" : "文字"), command);
      args.Add(key, *text);
    }
  }
  return args;
}

}  // namespace kelo::commands
