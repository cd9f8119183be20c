/*
 * Translates between the page's JSON messages and host commands: it parses calls, builds reply and
 * event messages, and prints the start-up time once.
 */
#include "bridge.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kelo::studio {
namespace {
// Set during static initialisation, so the reported time counts from roughly the start of the
// process.
const auto kProcessStart = std::chrono::steady_clock::now();
}

std::optional<BridgeCall> ParseCall(const std::string& text) {
  // With exceptions off, bad text parses to a discarded value that is not an object, so invalid
  // JSON gives nullopt.
  Json message = Json::parse(text, nullptr, false);
  if (!message.is_object() || !message.contains("cmd") || !message["cmd"].is_string()) return std::nullopt;
  BridgeCall call;
  // A missing id becomes null and is echoed back unchanged in the reply.
  call.id = message.value("id", Json(nullptr));
  call.cmd = message["cmd"].get<std::string>();
  // Present args of any JSON type are passed through; only absent args default to an empty object.
  call.args = message.contains("args") ? message["args"] : Json::object();
  return call;
}

Json ReplyMessage(const Json& id, const host::Reply& reply) {
  Json message = {{"id", id}, {"ok", reply.ok}};
  if (reply.ok) {
    message["value"] = reply.value;
  } else {
    message["error"] = reply.error;
  }
  return message;
}

Json EventMessage(const std::string& name, const Json& payload) {
  return Json{{"event", name}, {"payload", payload}};
}

void ReportReadyOnce() {
  static std::once_flag once;
  // call_once makes the check run a single time even if several reveals race. The variable is read
  // only then, so setting it later has no effect.
  std::call_once(once, [] {
    if (std::getenv("KELO_REPORT_READY") == nullptr) return;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - kProcessStart);
    std::printf("UI ready %lld\n", static_cast<long long>(ms.count()));
    std::fflush(stdout);
  });
}

}  // namespace kelo::studio
