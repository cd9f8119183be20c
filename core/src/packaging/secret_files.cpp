/*
 * Helpers for the secret scan before packaging. They judge file names that are secret in
 * themselves, file names whose text is worth scanning, and folders to skip, and they search text
 * for key-like content. A found reason can be combined with a path into the message that blocks
 * the build, and MovedName flattens a relative path into a single file name.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/packaging/secret_files.hpp"

#include <array>
#include <regex>

namespace kelo::packaging {
namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// Case-insensitive: exact config names, or key and certificate extensions, except the common CA
// bundle names, which are allowed.
bool IsSecretFileName(std::string_view name) {
  const std::string lower = ascii::Lower(name);
  static constexpr std::array<std::string_view, 5> kNames = {"ai.json", "art.json", "video.json", "config.json", ".env"};
  for (auto n : kNames) {
    if (lower == n) return true;
  }
  if (lower == "cacert.pem" || lower == "ca-bundle.pem" || lower == "ca-certificates.pem") return false;
  return EndsWith(lower, ".pem") || EndsWith(lower, ".key") || EndsWith(lower, ".pfx") || EndsWith(lower, ".p12");
}

bool IsScannedTextName(std::string_view name) {
  const std::string lower = ascii::Lower(name);
  static constexpr std::array<std::string_view, 11> kExt = {".json", ".env", ".ini", ".cfg", ".conf", ".yaml",
                                                            ".yml", ".toml", ".properties", ".bat", ".ps1"};
  for (auto e : kExt) {
    if (EndsWith(lower, e)) return true;
  }
  return false;
}

// Case-sensitive, unlike the two name checks above.
bool IsSkippedScanFolder(std::string_view name) {
  return name == "BackUp" || name == "build" || name == "dist" || name == "__pycache__" || name == ".git" ||
         name == "node_modules" || name == ".kelo";
}

// Returns an empty string when nothing is found, otherwise a short reason. It looks for an "sk-"
// key of at least 16 characters, or a quoted key name (any case) assigned a quoted value of at
// least 8 characters.
std::string SecretInText(std::string_view text) {
  static const std::regex kModelKey(R"(sk-[A-Za-z0-9_\-]{16,})");
  static const std::regex kQuotedKey(
      R"(["'](apiKey|api_key|apikey|sessiontoken|secret|access_key)["']\s*[:=]\s*["'][^"'\r\n]{8,}["'])",
      std::regex::icase);
  const std::string s(text);
  if (std::regex_search(s, kModelKey)) return "含有模型服务密钥";
  if (std::regex_search(s, kQuotedKey)) return "含有密钥字段";
  return "";
}

// For example "cfg/sub\\ai.json" becomes "cfg_sub_ai.json".
std::string MovedName(std::string_view rel) {
  std::string out(rel);
  for (char& ch : out) {
    if (ch == '/' || ch == '\\') ch = '_';
  }
  return out;
}

// Names only the first hit; with hits = 3 it adds that 2 more exist.
std::string BlockedMessage(std::string_view first_rel, std::string_view first_reason, size_t hits) {
  std::string out = "工程里有不能打包的文件：" + std::string(first_rel) + " — " + std::string(first_reason);
  if (hits > 1) out += "（还有 " + std::to_string(hits - 1) + " 个）";
  return out + "。先删掉或移出去再打包。";
}

}  // namespace kelo::packaging
