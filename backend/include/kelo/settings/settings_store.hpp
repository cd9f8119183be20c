#pragma once

#include <filesystem>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::settings {

//! `$XDG_CONFIG_HOME` (else `~/.config`) joined with "com.kelo.designer"; the working directory
//! when neither can be resolved.
std::filesystem::path SettingsFolder();

//! Reads the record at start: an unusable config.json gives the host defaults; each of ai.json,
//! art.json and video.json replaces its member only when it decodes completely. Never fails.
Json LoadSettings(const std::filesystem::path& folder);

//! Decodes `cfg` strictly, then writes ai.json, art.json, video.json and config.json in that
//! order (each atomically, owner-only); the first failure stops the sequence and is returned.
//! Answers the decoded record, which the caller puts in the settings slot.
Result<Json> SaveSettings(const std::filesystem::path& folder, const Json& cfg);

}  // namespace kelo::settings
