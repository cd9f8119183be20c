/*
 * Parses the words after `kelo mcp`, picks the project folder, opens a project session on it and
 * serves that session over standard input and output, one message per line. The folder comes from
 * --dir, else $KELO_PROJECT, else the working folder; it is made absolute and loses trailing
 * slashes. Before the session opens, the environment loses standard-input reading, program starts
 * unless --allow-run is given, and keeping the opened project. Each non-blank input line goes to
 * the server, and each answer is written as one line.
 */
#include "mcp_stdio.hpp"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "kelo/commands/mcp_server.hpp"
#include "kelo/commands/project_session.hpp"

namespace kelo::cli {
namespace {

constexpr const char* kUsage =
    "用法： kelo mcp [--dir <工程目录>] [--allow-run] [--lang zh|en]\n"
    "  在标准输入 / 输出上提供 MCP 服务（每行一条 JSON-RPC 消息），给外部 AI 工具编辑这个工程。\n"
    "  --dir        工程目录（缺省：$KELO_PROJECT 或当前目录）\n"
    "  --allow-run  允许 run 工具用 Python 运行工程（缺省不提供）\n"
    "  --lang       生成代码的语言：zh（默认）/ en\n";

// Size and modification time: changes whenever another program saves the file.
std::optional<std::string> FileStamp(const std::string& path) {
  // Any filesystem error gives no stamp at all. The stamp "size:ticks" uses the clock's raw tick
  // count, so it is only comparable with other stamps made by this same function.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

// Exit code 2 marks bad arguments. The --help path also calls this, but then returns 0 itself.
int Usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "kelo mcp: %s\n", problem.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int RunMcp(const std::vector<std::string>& args, commands::CommandEnv env) {
  std::string dir;
  bool allow_run = false;
  text::Lang lang = text::Lang::Zh;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Accepts both "--flag=value" and "--flag value"; the second form consumes the next word by
    // advancing i. A bare flag in last place yields nothing, so it falls through to the
    // unknown-argument error.
    auto value = [&](const std::string& flag) -> std::optional<std::string> {
      if (arg.starts_with(flag + "=")) return arg.substr(flag.size() + 1);
      if (arg == flag && i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      Usage("");
      return 0;
    }
    if (arg == "--allow-run") {
      allow_run = true;
    } else if (auto d = value("--dir")) {
      dir = *d;
    } else if (auto l = value("--lang")) {
      if (*l != "zh" && *l != "en") return Usage("--lang 只能是 zh / en");
      lang = *l == "en" ? text::Lang::En : text::Lang::Zh;
    } else {
      return Usage("不认识的参数 " + arg);
    }
  }
  if (dir.empty() && env.get_env) dir = env.get_env("KELO_PROJECT").value_or("");
  if (dir.empty()) dir = env.cwd;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  // When making the path absolute fails, dir stays as given. The slash trimming below stops at one
  // character, so "/" survives.
  if (!ec) dir = absolute.lexically_normal().generic_string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

  // Standard input carries the protocol: no command may read it.
  env.read_stdin = nullptr;
  if (!allow_run) env.programs = nullptr;
  env.keep_opened_project = false;

  commands::SessionOptions options;
  options.env = std::move(env);
  options.dir = dir;
  options.lang = lang;
  options.file_stamp = FileStamp;
  auto session = commands::ProjectSession::Open(std::move(options));
  if (!session) {
    const commands::Failure& failure = session.failure();
    std::fprintf(stderr, "kelo mcp: %s\n%s\n", failure.message.c_str(), failure.hint.c_str());
    return 1;
  }
  std::fprintf(stderr, "kelo mcp: 工程 %s%s\n", dir.c_str(), allow_run ? "（允许 run）" : "");

  // A client that goes away ends the server through a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  commands::McpServer server(**session);
  std::string line;
  while (std::getline(std::cin, line)) {
    // Drops the carriage return of CRLF input. Lines holding only spaces or tabs are skipped, not
    // sent to the server.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    auto answer = server.HandleText(line);
    // When the server gives no text for a message, nothing is written.
    if (!answer) continue;
    answer->push_back('\n');
    // A short write or a failed flush means the client is gone, and this ends the server with exit
    // code 0.
    if (std::fwrite(answer->data(), 1, answer->size(), stdout) != answer->size() || std::fflush(stdout) != 0) return 0;
  }
  return 0;
}

}  // namespace kelo::cli
