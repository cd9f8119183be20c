#pragma once

// Handing paths and links to the desktop: the default program of a file, the file manager, the
// browser. Each starts the system's opener with an argument vector (never a shell string) and
// returns once it has started, without waiting for what it opens.

#include <filesystem>
#include <string>

#include "kelo/common/result.hpp"

namespace kelo::platform {

//! Opens a file or folder with its associated program. Errors carry the system's message.
Result<void> OpenWithDefault(const std::filesystem::path& path);

//! Shows a folder in the system file manager.
Result<void> ShowInFileManager(const std::filesystem::path& folder);

//! Opens an http(s) link in the default browser. Errors carry the system's message.
Result<void> OpenUrlInBrowser(const std::string& url);

}  // namespace kelo::platform
