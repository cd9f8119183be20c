#pragma once

// The Model Context Protocol server over a project session: JSON-RPC 2.0 messages in, answers
// out, whatever carries them (one message per line on standard input and output for
// `kelo mcp`). It negotiates the protocol revision, lists and calls the tools made from the
// command table, and offers the project document, the handler files and the runtime reference
// as resources. A command that fails is a tool result marked as an error, never a protocol error.

#include <optional>
#include <string>
#include <string_view>

#include "kelo/commands/project_session.hpp"
#include "kelo/common/json.hpp"

namespace kelo::commands {

//! Protocol revisions this server speaks, newest first.
inline constexpr std::string_view kMcpRevisions[] = {"2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};

class McpServer {
 public:
  explicit McpServer(ProjectSession& session, std::string version = KELO_VERSION);

  //! One message (or a batch of them) as text; the answer text, or none for notifications.
  std::optional<std::string> HandleText(std::string_view text);
  //! One message; the answer, or none for a notification.
  std::optional<Json> Handle(const Json& message);

  //! The revision agreed at `initialize` (the newest before it).
  const std::string& revision() const { return revision_; }

 private:
  Json Initialize(const Json& params);
  Json CallTool(const Json& params, std::optional<Json>& protocol_error);
  Json ListResources();
  Json ReadResource(const Json& params, std::optional<Json>& protocol_error);
  bool Structured() const { return revision_ >= "2025-06-18"; }

  ProjectSession& session_;
  std::string version_;
  std::string revision_;
};

}  // namespace kelo::commands
