#include "kelo/projects/editor_mcp.hpp"

#include <random>

#include "kelo/commands/mcp_server.hpp"
#include "kelo/commands/project_session.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/projects/commands.hpp"

namespace kelo::projects {

struct EditorMcp::Session {
  std::unique_ptr<commands::ProjectSession> project;
  std::unique_ptr<commands::McpServer> server;
};

EditorMcp::EditorMcp() = default;
EditorMcp::~EditorMcp() = default;

std::string EditorMcp::Open() {
  // The id is what a later request shows to belong to this session: from the system's random
  // device, not the editor's generator.
  std::random_device device;
  static const char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += kHex[device() % 16];

  commands::SessionOptions options;
  options.env.fs = &fs_;
  options.env.clock = &clock_;
  options.env.random = &random_;
  options.env.host_version = "studio";
  // No programs and no standard input: the editor runs programs itself.
  if (std::string stamp = platform::ExecutableStamp(); !stamp.empty()) options.env.generator_stamp = "kelo host " + stamp;
  options.editor_store = [this]() -> project::ProjectStore* { return active_ ? active_->store.get() : nullptr; };
  auto session = std::make_shared<Session>();
  session->project = commands::ProjectSession::OverEditor(std::move(options));
  session->server = std::make_unique<commands::McpServer>(*session->project);
  std::lock_guard lock(mutex_);
  sessions_[id] = std::move(session);
  return id;
}

bool EditorMcp::Has(const std::string& id) const {
  std::lock_guard lock(mutex_);
  return sessions_.count(id) > 0;
}

bool EditorMcp::Close(const std::string& id) {
  std::lock_guard lock(mutex_);
  return sessions_.erase(id) > 0;
}

std::optional<std::string> EditorMcp::Handle(host::CommandContext& ctx, const std::string& id, std::string_view text) {
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return std::nullopt;
    session = it->second;
  }
  {
    std::lock_guard lock(ctx.state.project.mutex);
    active_ = ctx.state.project.value;
  }
  project::ProjectStore* store = active_ ? active_->store.get() : nullptr;
  const uint64_t before = store ? store->revision() : 0;
  std::optional<std::string> answer = session->server->HandleText(text);
  // Forms null: the page fetches the whole state (a call may touch any form, or several).
  if (store && store->revision() != before) {
    ctx.events.Emit("store:change", Json{{"revision", store->revision()}, {"forms", nullptr}});
  }
  active_.reset();
  return answer;
}

}  // namespace kelo::projects
