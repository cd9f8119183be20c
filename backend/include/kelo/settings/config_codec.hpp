#pragma once

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::settings {

//! Decodes a `Config` record: known keys take their values in the host's key order (the missing
//! ones their defaults; `ai`, `art`, `video` only when present), recent entries keep only name,
//! path and last_opened, the AI and media members keep only their own members (absent ones
//! empty), every other key is kept after the known ones. A known key of the wrong type, or a
//! recent entry without name or path, fails with the decoder's message.
Result<Json> DecodeConfig(const Json& record);

//! The host defaults, for a clean machine or an unreadable config.json.
Json DefaultConfig();

//! Decoders of the three members stored in files of their own.
Result<Json> DecodeAiConfig(const Json& value);
Result<Json> DecodeArtConfig(const Json& value);
Result<Json> DecodeVideoConfig(const Json& value);

}  // namespace kelo::settings
