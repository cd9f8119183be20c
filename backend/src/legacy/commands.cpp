/*
 * Exposes the 1.x project probe as a command that takes the folder in args["dir"].
 */
#include "kelo/legacy/commands.hpp"

#include "kelo/legacy/probe.hpp"

namespace kelo::legacy {

Result<Json> ProbeProjectCommand(host::CommandContext&, const Json& args) {
  return ProbeProject(args["dir"].get<std::string>());
}

}  // namespace kelo::legacy
