#pragma once

// Encrypting and decrypting a project's resources on disk: each plain file becomes
// {file}.kel (a KEL1 container, kelo/codegen/kel_container.hpp) and back. Every project-relative
// path goes through the safe join. One file's failure never stops the others.
//
// A plain file is deleted only after its container was written through a temporary file,
// renamed into place and read back to the same bytes; decrypting never replaces an existing
// plain file that differs from the container's content.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/result.hpp"

namespace kelo::resources {

//! File extensions a folder pass encrypts (lower case, without the dot).
bool IsEncryptableExtension(std::string_view name);

//! True for files that belong to the project or the tool and are never turned into containers:
//! the project file, hidden names (.kelo-ui.json …), Python sources, _kelo_* and _appicon*.
bool IsProjectOrToolFile(std::string_view name);

//! One file that failed, with the reason in the system's words.
struct CryptFailure {
  std::string rel;
  std::string error;
};

//! What a pass did: `done` files counted (encrypted, or already encrypted), the plain names to
//! add to or remove from `encryptedRes`, and the failures.
struct CryptReport {
  int done = 0;
  std::vector<std::string> listed;
  std::vector<std::string> unlisted;
  std::vector<CryptFailure> failures;
};

//! The plain files a request to encrypt `rel` covers: the file itself, or, for a folder, every
//! file below it with an encryptable extension, except containers, project and tool files,
//! hidden names and the folders __pycache__*, .git*, BackUp, build, dist and node_modules.
//! Sorted project-relative names ("/" separators). "非法路径" for a rel that leaves the base.
Result<std::vector<std::string>> EncryptTargets(const std::filesystem::path& base, std::string_view rel);

//! The plain names a request to decrypt `rel` covers: `rel` itself (with or without ".kel"), or,
//! for a folder, the plain name of every container below it (the same folders skipped).
Result<std::vector<std::string>> DecryptTargets(const std::filesystem::path& base, std::string_view rel);

//! Encrypts each plain file (project-relative) below `base`.
CryptReport EncryptFiles(const std::filesystem::path& base, const std::vector<std::string>& rels);

//! Decrypts the container of each plain name below `base`.
CryptReport DecryptFiles(const std::filesystem::path& base, const std::vector<std::string>& rels);

}  // namespace kelo::resources
