/*
 * Serves JSON-RPC 2.0 text for the Model Context Protocol. HandleText parses one message or a
 * batch, and Handle checks each message and dispatches on its method. Tools map onto the session:
 * the run-commands tool runs command lines, the read and write code tools go to the session's code
 * methods, and any other name is looked up as a command and run with converted arguments. Each
 * tool result carries a text summary and, when Structured() holds, the raw envelope. Resources
 * expose the project document, the user-owned handler files and the Fun reference, all only while
 * a project is open.
 */
#include "kelo/commands/mcp_server.hpp"

#include <algorithm>
#include <cctype>
#include <exception>

#include "kelo/common/json_text.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::commands {
namespace {

// JSON-RPC error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
// The protocol's code for a resource that does not exist.
constexpr int kResourceNotFound = -32002;

// Deeper messages than this are refused before they are built.
constexpr int kMaxDepth = 64;

// A file URI is this prefix followed by a percent-encoded path relative to the project.
constexpr std::string_view kProjectUri = "kelo://project";
constexpr std::string_view kFileUri = "kelo://file/";
constexpr std::string_view kHelpFunUri = "kelo://help/fun";

Json ErrorObject(int code, std::string message) { return Json{{"code", code}, {"message", std::move(message)}}; }

Json Response(const Json& id, Json result) {
  Json out = Json::object();
  out["jsonrpc"] = "2.0";
  out["id"] = id;
  out["result"] = std::move(result);
  return out;
}

Json ErrorResponse(const Json& id, Json error) {
  Json out = Json::object();
  out["jsonrpc"] = "2.0";
  out["id"] = id;
  out["error"] = std::move(error);
  return out;
}

// Letters, digits, "-._~" and "/" are kept, so path separators stay readable. Every other byte,
// including each UTF-8 byte, becomes %XX in upper case. For example, "a b.py" becomes "a%20b.py".
std::string PercentEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Rejects a '%' that is not followed by two hex digits, such as a trailing "%4". '+' stays '+'.
// For example, "a%20b" decodes to "a b".
std::optional<std::string> PercentDecode(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = digit(text[i + 1]);
    const int low = digit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The short text beside a command's envelope: what happened, then the data or the reason.
std::string EnvelopeText(const Json& envelope) {
  // A successful envelope shows its data as JSON. A failed one shows its code, defaulting to
  // ERROR, then the message and any hint.
  const std::string cmd = envelope.value("cmd", "");
  if (envelope.value("ok", false)) return cmd + " 成功\n" + WriteJsJson(envelope["data"], 0);
  const Json& error = envelope["error"];
  std::string text = cmd + " 失败：[" + error.value("code", "ERROR") + "] " + error.value("message", "");
  if (error.contains("hint")) text += "\n提示：" + error.value("hint", "");
  return text;
}

// The user-owned files of the project: the handler files a save keeps.
std::vector<std::string> HandlerFiles(project::ProjectStore& store) {
  std::vector<std::string> files;
  // If generation fails the list is empty, so no file resources are offered.
  if (auto generated = store.Generate()) {
    for (const auto& file : *generated) {
      if (!file.readonly) files.push_back(file.rel);
    }
  }
  return files;
}

}  // namespace

// The revision starts at the first known revision until initialize picks one.
McpServer::McpServer(ProjectSession& session, std::string version)
    : session_(session), version_(std::move(version)), revision_(kMcpRevisions[0]) {}

// A parse failure answers with a null id, and messages deeper than kMaxDepth get their own text.
// An empty batch is invalid. A batch whose members are all notifications or dropped responses
// produces no output at all.
std::optional<std::string> McpServer::HandleText(std::string_view text) {
  JsonRead read = ReadJsonText(text, kMaxDepth);
  if (!read.ok()) {
    return WriteJsJson(ErrorResponse(nullptr, ErrorObject(kParseError, read.too_deep ? "Parse error: nested too deeply"
                                                                                      : "Parse error: " + read.error)),
                       0);
  }
  if (read.value.is_array()) {
    if (read.value.empty()) return WriteJsJson(ErrorResponse(nullptr, ErrorObject(kInvalidRequest, "Empty batch")), 0);
    Json answers = Json::array();
    for (const Json& message : read.value) {
      if (auto answer = Handle(message)) answers.push_back(std::move(*answer));
    }
    if (answers.empty()) return std::nullopt;
    return WriteJsJson(answers, 0);
  }
  auto answer = Handle(read.value);
  if (!answer) return std::nullopt;
  return WriteJsJson(*answer, 0);
}

// The checks run in this order: object shape, jsonrpc "2.0", a string method, then the id type,
// then params.
std::optional<Json> McpServer::Handle(const Json& message) {
  if (!message.is_object() || message.value("jsonrpc", "") != "2.0" || !message.contains("method") ||
      !message["method"].is_string()) {
    // Answers to requests of ours never come: this server sends none.
    if (message.is_object() && message.contains("id") && (message.contains("result") || message.contains("error"))) {
      return std::nullopt;
    }
    const Json id = message.is_object() && message.contains("id") ? message["id"] : Json(nullptr);
    return ErrorResponse(id, ErrorObject(kInvalidRequest, "Invalid Request"));
  }
  const std::string method = message["method"].get<std::string>();
  const bool notification = !message.contains("id");
  const Json id = notification ? Json(nullptr) : message["id"];
  // An id that is neither a string nor an integer cannot be echoed back, so the error carries a
  // null id.
  if (!id.is_null() && !id.is_string() && !id.is_number_integer()) {
    return ErrorResponse(nullptr, ErrorObject(kInvalidRequest, "Invalid Request: id must be a string or an integer"));
  }
  const Json params = message.contains("params") ? message["params"] : Json::object();
  // Notifications get no answer, whatever their method and even with bad params, because the
  // params check comes after this.
  if (notification) return std::nullopt;  // initialized, cancelled, progress: nothing to do
  if (!params.is_object()) return ErrorResponse(id, ErrorObject(kInvalidParams, "params must be an object"));

  // Any std::exception thrown by a handler becomes an internal error that keeps the request id.
  try {
    std::optional<Json> error;
    Json result;
    if (method == "initialize") {
      result = Initialize(params);
    } else if (method == "ping") {
      result = Json::object();
    } else if (method == "tools/list") {
      result = Json{{"tools", ToolList(session_.Offer(), Structured())}};
    } else if (method == "tools/call") {
      result = CallTool(params, error);
    } else if (method == "resources/list") {
      result = ListResources();
    } else if (method == "resources/templates/list") {
      result = Json{{"resourceTemplates", Json::array()}};
    } else if (method == "resources/read") {
      result = ReadResource(params, error);
    } else {
      return ErrorResponse(id, ErrorObject(kMethodNotFound, "Method not found: " + method));
    }
    if (error) return ErrorResponse(id, std::move(*error));
    return Response(id, std::move(result));
  } catch (const std::exception& e) {
    return ErrorResponse(id, ErrorObject(kInternalError, std::string("Internal error: ") + e.what()));
  }
}

// Echoes the client's protocolVersion if it is in kMcpRevisions, and otherwise answers with the
// first known revision. The result also includes the instructions text, which names the project
// folder or says that no project is open.
Json McpServer::Initialize(const Json& params) {
  const std::string asked = params.value("protocolVersion", "");
  const auto* known = std::find(std::begin(kMcpRevisions), std::end(kMcpRevisions), asked);
  revision_ = known != std::end(kMcpRevisions) ? asked : std::string(kMcpRevisions[0]);
  Json capabilities = Json::object();
  capabilities["tools"] = Json{{"listChanged", false}};
  capabilities["resources"] = Json{{"subscribe", false}, {"listChanged", false}};
  Json info = Json{{"name", "kelo"}, {"title", "Kelo"}, {"version", version_}};
  Json result = Json::object();
  result["protocolVersion"] = revision_;
  result["capabilities"] = std::move(capabilities);
  result["serverInfo"] = std::move(info);
  const std::string dir = session_.dir();
  result["instructions"] =
      "这个服务编辑一个 Kelo 工程（tkinter 窗体程序）：" +
      (dir.empty() ? std::string("Kelo Studio 编辑器里打开的工程（现在还没有打开）") : dir) +
      "。先用 info 或 widget_list 看现状；改界面用 form_* / widget_* / event_* 等工具或 run_commands（全部成功才保存，"
      "失败什么都不改）；事件代码用 read_code / write_code 一次改一个函数。每次修改都会立刻保存并重新生成代码，"
      "自动生成的文件（main.py、各窗体的 .py）不要直接改。";
  return result;
}

// Only a missing tool name or an unknown tool is a protocol error. A command failure comes back as
// a normal result with isError set.
Json McpServer::CallTool(const Json& params, std::optional<Json>& protocol_error) {
  if (!params.contains("name") || !params["name"].is_string()) {
    protocol_error = ErrorObject(kInvalidParams, "tools/call needs a tool name");
    return nullptr;
  }
  const std::string name = params["name"].get<std::string>();
  const Json arguments = params.contains("arguments") ? params["arguments"] : Json::object();

  Json envelope;
  std::string text;
  if (name == kRunCommandsTool) {
    std::vector<std::string> lines;
    // `commands` may be one string or an array. Non-string items are dropped, and any other shape
    // gives an empty list.
    const Json& given = arguments.is_object() && arguments.contains("commands") ? arguments["commands"] : Json();
    if (given.is_string()) lines.push_back(given.get<std::string>());
    if (given.is_array()) {
      for (const Json& line : given) {
        if (line.is_string()) lines.push_back(line.get<std::string>());
      }
    }
    envelope = session_.RunLines(lines);
    text = EnvelopeText(envelope);
  } else if (name == kReadCodeTool || name == kWriteCodeTool) {
    CodeToolAnswer answer = name == kReadCodeTool ? session_.ReadCode(arguments) : session_.WriteCode(arguments);
    envelope = std::move(answer.envelope);
    text = std::move(answer.text);
  } else if (const ProjectCommand* command = CommandOfTool(name, session_.Offer())) {
    auto args = ToolArguments(*command, arguments);
    // Bad arguments become a failure envelope under the command's name, so they surface as a tool
    // error.
    envelope = args ? session_.RunCommand(*command, std::move(*args)) : FailureEnvelope(command->name, args.failure());
    text = EnvelopeText(envelope);
  } else {
    protocol_error = ErrorObject(kInvalidParams, "Unknown tool: " + name);
    return nullptr;
  }

  Json result = Json::object();
  result["content"] = Json::array({Json{{"type", "text"}, {"text", std::move(text)}}});
  const bool ok = envelope.value("ok", false);
  // The text content is always sent, and the envelope is added as structuredContent only when
  // Structured() holds.
  if (Structured()) result["structuredContent"] = std::move(envelope);
  result["isError"] = !ok;
  return result;
}

Json McpServer::ListResources() {
  Json resources = Json::array();
  project::ProjectStore* open = session_.Current();
  if (!open) return Json{{"resources", std::move(resources)}};  // the editor has no project open
  project::ProjectStore& store = *open;
  resources.push_back(Json{{"uri", kProjectUri},
                           {"name", std::string(project::kProjectFile)},
                           {"title", "工程文档"},
                           {"description", "整个工程文档（窗体、控件、事件绑定、变量、皮肤）"},
                           {"mimeType", "application/json"}});
  for (const std::string& rel : HandlerFiles(store)) {
    resources.push_back(Json{{"uri", std::string(kFileUri) + PercentEncode(rel)},
                             {"name", rel},
                             {"description", "事件代码（用户代码，保存时保留）"},
                             {"mimeType", "text/x-python"}});
  }
  // The Fun reference is listed only if running help with the positional "fun" succeeds with text
  // that does not start HelpText's not-found message.
  ParsedArgs fun;
  fun.AddPositional("fun");
  Json help = session_.RunCommand(*FindCommand("help"), std::move(fun));
  const std::string reference = help.value("ok", false) ? help["data"].value("text", "") : std::string();
  if (!reference.empty() && !reference.starts_with("没有这个命令")) {
    resources.push_back(Json{{"uri", kHelpFunUri},
                             {"name", "kelo help fun"},
                             {"title", "运行库函数参考"},
                             {"description", "事件代码里可用的 Fun.* 函数"},
                             {"mimeType", "text/plain"}});
  }
  return Json{{"resources", std::move(resources)}};
}

// Every failure, including having no open project, answers resource-not-found with the URI in its
// data.
Json McpServer::ReadResource(const Json& params, std::optional<Json>& protocol_error) {
  const std::string uri = params.value("uri", "");
  auto missing = [&]() {
    protocol_error = ErrorObject(kResourceNotFound, "Resource not found");
    (*protocol_error)["data"] = Json{{"uri", uri}};
    return Json(nullptr);
  };
  auto contents = [&](std::string mime, std::string text) {
    return Json{{"contents", Json::array({Json{{"uri", uri}, {"mimeType", std::move(mime)}, {"text", std::move(text)}}})}};
  };
  project::ProjectStore* open = session_.Current();
  if (!open) return missing();
  project::ProjectStore& store = *open;
  if (uri == kProjectUri) return contents("application/json", WriteJsJson(store.project().json(), 2));
  if (uri == kHelpFunUri) {
    ParsedArgs fun;
    fun.AddPositional("fun");
    Json help = session_.RunCommand(*FindCommand("help"), std::move(fun));
    const std::string reference = help.value("ok", false) ? help["data"].value("text", "") : std::string();
    if (reference.empty() || reference.starts_with("没有这个命令")) return missing();
    return contents("text/plain", reference);
  }
  if (!uri.starts_with(kFileUri)) return missing();
  auto rel = PercentDecode(std::string_view(uri).substr(kFileUri.size()));
  if (!rel) return missing();
  const std::vector<std::string> files = HandlerFiles(store);
  // The decoded path must exactly match one of the handler files. Any other path, including a
  // generated file, is reported as not found.
  if (std::find(files.begin(), files.end(), *rel) == files.end()) return missing();
  auto text = store.fs().ReadFile(JoinPath(store.dir(), *rel));
  if (!text) return missing();
  return contents("text/x-python", *text);
}

}  // namespace kelo::commands
