#pragma once

#include "kelo/host/command.hpp"

namespace kelo::net {

Result<Json> HttpGetTextCommand(host::CommandContext& ctx, const Json& args);
Result<Json> HttpGetBytesCommand(host::CommandContext& ctx, const Json& args);
Result<Json> HttpPostJsonCommand(host::CommandContext& ctx, const Json& args);
Result<Json> HttpPostFormCommand(host::CommandContext& ctx, const Json& args);
//! A copy of the last JSON POST's trace, or null before the first.
Result<Json> AiLastPostTraceCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::net
