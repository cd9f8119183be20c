#pragma once

// `/mcp` of serve mode: the MCP tools over the project open in the editor, on the Streamable
// HTTP transport. A POST carries one JSON-RPC message (or a batch) and is answered with JSON;
// `initialize` opens a session whose id (`Mcp-Session-Id`) every later request carries; DELETE
// ends it; GET offers no event stream (405). Requests pass the same token and Origin/Host rules
// as `/api/invoke`.

#include <functional>
#include <string>

#include <httplib.h>

#include "kelo/host/dispatcher.hpp"
#include "kelo/projects/editor_mcp.hpp"

namespace kelo::studio {

//! Adds the routes; `authorized` tells whether a request carries the launch token.
void AddMcpRoutes(httplib::Server& server, host::Dispatcher& dispatcher, projects::EditorMcp& mcp,
                  std::function<bool(const httplib::Request&)> authorized);

}  // namespace kelo::studio
