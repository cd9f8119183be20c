#pragma once

// The MCP tools over the project open in the editor, for the studio's loopback endpoint: the
// same tools as `kelo mcp`, acting on the editor's store. Each protocol session (one per
// `initialize`) has its own server; every message of every session runs on the command thread,
// where the store lives. A call that changed the store is one undo step there and announces
// itself with "store:change", so the designer redraws at once.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kelo/files/disk_fs.hpp"
#include "kelo/host/command.hpp"
#include "kelo/platform/system_time.hpp"

namespace kelo::projects {

struct OpenProject;

class EditorMcp {
 public:
  EditorMcp();
  ~EditorMcp();
  EditorMcp(const EditorMcp&) = delete;
  EditorMcp& operator=(const EditorMcp&) = delete;

  //! Starts a session; its id (an unguessable text, as the transport asks).
  std::string Open();
  bool Has(const std::string& id) const;
  //! Ends a session; false when there is no such session.
  bool Close(const std::string& id);

  //! Handles one message text (or a batch) of session `id` on the command thread: the answer
  //! text, or none when nothing needs answering (notifications, unknown session).
  std::optional<std::string> Handle(host::CommandContext& ctx, const std::string& id, std::string_view text);

 private:
  struct Session;

  files::DiskFs fs_;
  platform::SystemClock clock_;
  platform::SystemRandom random_;
  //! The editor's project during a `Handle` call (command thread only).
  std::shared_ptr<OpenProject> active_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
};

}  // namespace kelo::projects
