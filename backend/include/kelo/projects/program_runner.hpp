#pragma once

// `kelo run`: a child program run to its end with both output streams collected. Lives in the
// backend because it starts processes; the command line installs it in its command runner.

#include "kelo/commands/runner.hpp"

namespace kelo::projects {

//! Starts programs through the platform's process interface: argument vector, own process group,
//! both pipes read on their own threads (past the cap the data is read and dropped, so the child
//! never blocks on a full pipe); after the time limit a stop request, and 1.5 s later a kill.
class ProcessProgramRunner : public commands::ProgramRunner {
 public:
  Result<commands::ProgramResult> Run(const commands::ProgramRequest& request) override;
};

//! Appends `data` to `text` while `text` holds fewer than `cap` characters (UTF-8 code points);
//! `chars` counts what is kept.
void AppendCapped(std::string& text, size_t& chars, size_t cap, std::string_view data);

}  // namespace kelo::projects
