/*
 * Finds the settings folder and moves the settings record between memory and disk. The record is
 * split over four files: config.json holds the plain keys, and ai.json, art.json and video.json
 * each hold one sub-record. All four are written owner-only through atomic writes. Loading starts
 * from defaults and overlays each file that parses and decodes, skipping bad ones; saving checks
 * the whole record before writing anything.
 */
#include "kelo/settings/settings_store.hpp"

#include <cstdlib>

#include "kelo/platform/files.hpp"
#include "kelo/settings/config_codec.hpp"

namespace kelo::settings {
namespace {

constexpr const char* kIdentifier = "com.kelo.designer";

// Returns nothing for an unreadable file or for text that is not a single JSON value; parsing runs
// without exceptions, so a failure shows up as a discarded value.
std::optional<Json> ParseFile(const std::filesystem::path& path) {
  auto text = platform::ReadFile(path);
  if (!text) return std::nullopt;
  // One JSON value, white space around it allowed, nothing else.
  Json value = Json::parse(*text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace

// XDG_CONFIG_HOME wins, then HOME/.config, and an empty variable counts as unset. With neither set
// it falls back to the working directory, or to an empty path when that lookup fails.
std::filesystem::path SettingsFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0') return std::filesystem::path(xdg) / kIdentifier;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".config" / kIdentifier;
  std::error_code ec;
  return std::filesystem::current_path(ec);
}

Json LoadSettings(const std::filesystem::path& folder) {
  Json record = DefaultConfig();
  // A config.json that fails to decode is ignored entirely, so loading keeps the defaults rather
  // than a partial record.
  if (auto parsed = ParseFile(folder / "config.json"); parsed && parsed->is_object()) {
    if (auto decoded = DecodeConfig(*parsed)) record = std::move(decoded).value();
  }
  using Decoder = Result<Json> (*)(const Json&);
  const std::pair<const char*, Decoder> members[] = {
      {"ai", DecodeAiConfig}, {"art", DecodeArtConfig}, {"video", DecodeVideoConfig}};
  for (const auto& [key, decode] : members) {
    // Each separate file overrides the matching member from config.json; a missing or invalid file
    // keeps what was already there.
    auto parsed = ParseFile(folder / (std::string(key) + ".json"));
    if (!parsed) continue;
    auto decoded = decode(*parsed);
    if (!decoded) continue;
    record[key] = *decoded;
  }
  // Decoding again puts the members read from their own files in the host's key order.
  return DecodeConfig(record).value();
}

Result<Json> SaveSettings(const std::filesystem::path& folder, const Json& cfg) {
  auto decoded = DecodeConfig(cfg);
  if (!decoded) return decoded;
  const Json& record = *decoded;
  using Decoder = Result<Json> (*)(const Json&);
  const std::pair<const char*, Decoder> members[] = {
      {"ai", DecodeAiConfig}, {"art", DecodeArtConfig}, {"video", DecodeVideoConfig}};
  for (const auto& [key, decode] : members) {
    // A missing sub-record is written as its all-empty decoding, so all three member files exist
    // after a successful save.
    Json member = record.contains(key) ? record[key] : decode(Json::object()).value();
    auto written = platform::WriteFileAtomic(folder / (std::string(key) + ".json"), DumpPretty(member),
                                             platform::FileAccess::OwnerOnly);
    if (!written) return Error(written.error());
  }
  // The sub-records are stored only in their own files, so they are removed before config.json is
  // written.
  Json plain = record;
  for (const char* key : {"ai", "art", "video"}) plain.erase(key);
  auto written = platform::WriteFileAtomic(folder / "config.json", DumpPretty(plain),
                                           platform::FileAccess::OwnerOnly);
  if (!written) return Error(written.error());
  // The decoded record is returned so the caller can keep it as the new value in memory.
  return decoded;
}

}  // namespace kelo::settings
