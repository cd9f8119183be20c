#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "kelo/common/json.hpp"
#include "kelo/host/dispatcher.hpp"

namespace kelo::studio {

//! One call from the page: `{id, cmd, args}`.
struct BridgeCall {
  Json id;
  std::string cmd;
  Json args;
};

//! Parses a page message; nullopt when it is not a call.
std::optional<BridgeCall> ParseCall(const std::string& text);

//! The message that answers call `id`: {"id", "ok", "value"} or {"id", "ok": false, "error"}.
Json ReplyMessage(const Json& id, const host::Reply& reply);

//! The message that carries one host event to the page: {"event", "payload"}.
Json EventMessage(const std::string& name, const Json& payload);

//! Content-Security-Policy of every page the host serves.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self'; object-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

//! Prints "UI ready <ms>" once, on the first reveal, when KELO_REPORT_READY is set; the start-up
//! benchmark reads it.
void ReportReadyOnce();

}  // namespace kelo::studio
