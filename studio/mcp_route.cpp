/*
 * Handles the three /mcp routes of serve mode, each first checked with `authorized`. POST opens a
 * session for an initialize sent without a session header. Any other POST must name a known
 * session and, if it sends a protocol version header, a supported one. The body is then handed to
 * EditorMcp::Handle through the dispatcher. GET always answers 405, and DELETE closes the named
 * session.
 */
#include "mcp_route.hpp"

#include <algorithm>

#include "kelo/commands/mcp_server.hpp"

namespace kelo::studio {
namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kSessionHeader = "Mcp-Session-Id";
constexpr const char* kVersionHeader = "MCP-Protocol-Version";

// A transport-level refusal in the JSON-RPC error shape clients expect.
void Refuse(httplib::Response& res, int status, const std::string& message) {
  res.status = status;
  Json error = Json{{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", Json{{"code", -32000}, {"message", message}}}};
  res.set_content(error.dump(), kJsonType);
}

bool IsInitialize(const Json& message) {
  return message.is_object() && message.contains("method") && message["method"] == "initialize" &&
         message.contains("id");
}

}  // namespace

void AddMcpRoutes(httplib::Server& server, host::Dispatcher& dispatcher, projects::EditorMcp& mcp,
                  std::function<bool(const httplib::Request&)> authorized) {
  // The dispatcher and mcp are captured by reference, so both must outlive the server.
  server.Post("/mcp", [&dispatcher, &mcp, authorized](const httplib::Request& req, httplib::Response& res) {
    if (!authorized(req)) {
      res.status = 403;
      res.set_content("forbidden", "text/plain");
      return;
    }
    std::string id = req.get_header_value(kSessionHeader);
    // A body that is not JSON parses to a discarded value, and a batch array is not an object.
    // Neither can open a session, so both need a session id.
    const bool opening = id.empty() && IsInitialize(Json::parse(req.body, nullptr, false));
    if (opening) {
      // The new id is returned in the response header only on this opening request.
      id = mcp.Open();
    } else if (id.empty()) {
      return Refuse(res, 400, "Bad Request: Mcp-Session-Id header is required (send initialize first)");
    } else if (!mcp.Has(id)) {
      return Refuse(res, 404, "Session not found: initialize again");
    }
    const std::string version = req.get_header_value(kVersionHeader);
    // An absent version header is accepted; a present one must appear in kMcpRevisions.
    if (!opening && !version.empty() &&
        std::find(std::begin(commands::kMcpRevisions), std::end(commands::kMcpRevisions), version) ==
            std::end(commands::kMcpRevisions)) {
      return Refuse(res, 400, "Bad Request: unsupported MCP-Protocol-Version " + version);
    }
    std::optional<std::string> answer;
    // This thread blocks until Handle finishes on the dispatcher's inline path, which is why
    // `answer`, `id` and `req` can be captured by reference.
    dispatcher.RunInlineAndWait([&](host::CommandContext& ctx) { answer = mcp.Handle(ctx, id, req.body); });
    if (opening) res.set_header(kSessionHeader, id);
    if (!answer) {
      // nullopt from Handle means there is nothing to answer, so the response is 202 with no body.
      res.status = 202;  // notifications and responses only
      return;
    }
    res.set_content(*answer, kJsonType);
  });

  server.Get("/mcp", [authorized](const httplib::Request& req, httplib::Response& res) {
    if (!authorized(req)) {
      res.status = 403;
      res.set_content("forbidden", "text/plain");
      return;
    }
    // Every answer comes with its request; there is nothing to stream.
    res.status = 405;
    res.set_header("Allow", "POST, DELETE");
  });

  server.Delete("/mcp", [&mcp, authorized](const httplib::Request& req, httplib::Response& res) {
    if (!authorized(req)) {
      res.status = 403;
      res.set_content("forbidden", "text/plain");
      return;
    }
    const std::string id = req.get_header_value(kSessionHeader);
    if (id.empty()) return Refuse(res, 400, "Bad Request: Mcp-Session-Id header is required");
    // Close returns false for an unknown session, which gives 404; on success the response is 204
    // with no body.
    if (!mcp.Close(id)) return Refuse(res, 404, "Session not found");
    res.status = 204;
  });
}

}  // namespace kelo::studio
