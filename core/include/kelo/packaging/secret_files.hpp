#pragma once

// What packaging refuses to bundle: the user's local configuration files (AI keys, service
// settings, private keys) found by name, and text files that hold a key found by content.
// Messages name the file and the kind of hit, never the value.

#include <string>
#include <string_view>

namespace kelo::packaging {

//! ai.json, art.json, video.json, config.json, .env (any case) and names ending in .pem, .key,
//! .pfx or .p12, except the public certificate bundles cacert.pem, ca-bundle.pem and
//! ca-certificates.pem.
bool IsSecretFileName(std::string_view name);

//! Names whose text the scan reads: .json, .env, .ini, .cfg, .conf, .yaml, .yml, .toml,
//! .properties, .bat and .ps1.
bool IsScannedTextName(std::string_view name);

//! Folders the scan never enters: BackUp, build, dist, __pycache__, .git, node_modules, .kelo.
bool IsSkippedScanFolder(std::string_view name);

//! At most this many text files are read by one scan.
inline constexpr int kMaxScannedTexts = 400;

//! The reason a text is a hit, or empty: a model-service key in its usual form ("sk-" and 16 or
//! more letters, digits, "_" or "-"), or a quoted apiKey/api_key/apikey/sessiontoken/secret/
//! access_key with a quoted value of 8 or more characters.
std::string SecretInText(std::string_view text);

//! The folder name a moved file gets inside .kelo/_moved_{stamp}/: its rel with "/" and "\"
//! replaced by "_".
std::string MovedName(std::string_view rel);

//! The message that stops packaging when a hit cannot be moved out automatically:
//! "工程里有不能打包的文件：{rel} — {reason}（还有 {n} 个）。先删掉或移出去再打包。" (the count only when
//! there are more hits).
std::string BlockedMessage(std::string_view first_rel, std::string_view first_reason, size_t hits);

}  // namespace kelo::packaging
