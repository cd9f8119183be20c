#pragma once

// Host commands for encrypted resources: the encrypt and decrypt passes over the open project
// (its `encryptedRes` list kept by the store, then saved), and reading a container for previews.

#include "kelo/host/command.hpp"

namespace kelo::resources {

//! encrypt_resources {rels: [str]} → {count, failures: [{rel, error}], encryptedRes, saveError?}:
//! each rel is a file or a folder of the open project.
Result<Json> EncryptResourcesCommand(host::CommandContext& ctx, const Json& args);
//! decrypt_resources {rels: [str]} → the same shape; a rel may name the plain file, its
//! container or a folder.
Result<Json> DecryptResourcesCommand(host::CommandContext& ctx, const Json& args);
//! read_kel {path} → {name, mime, base64, valid}: a container's content for a preview or the
//! image picker; the reader's message for a file that is not one.
Result<Json> ReadKelCommand(host::CommandContext& ctx, const Json& args);

}  // namespace kelo::resources
