/*
 * Checks a loosely typed settings JSON and turns it into a normalized record. Each known scalar
 * key is type-checked or given its fallback. The recent-project list and the ai, art and video
 * sub-records are decoded member by member, and unknown top-level keys are copied through
 * unchanged. The first failure stops the whole decode, and its error names the bad value and a
 * dotted path such as `ai.profiles[2].temperature`. Absent or null members of a sub-record become
 * empty values, so a decoded sub-record carries every listed member.
 */
#include "kelo/settings/config_codec.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace kelo::settings {
namespace {

// Tells DecodeScalar what to accept and EmptyValue what to produce; Unsigned and Unsigned32 differ
// only in the upper bound and in the type named in errors.
enum class Kind { String, Bool, Unsigned, Unsigned32, Number, StringList };

// Appends the quoted text of a string, or the dumped literal of a number or boolean, to the type
// name; arrays, objects and null get the type name alone.
std::string Describe(const Json& v) {
  std::string text = JsonTypeName(v);
  if (v.is_string()) text += " \"" + v.get<std::string>() + "\"";
  if (v.is_number() || v.is_boolean()) text += " `" + v.dump() + "`";
  return text;
}

Error TypeError(const std::string& where, const Json& v, const char* expected) {
  return Error("invalid type: " + Describe(v) + ", expected " + expected + " at `" + where + "`");
}

// Returns the value as it was when it fits the kind, except that the unsigned kinds rebuild it as
// an unsigned integer; where is the dotted path used in errors.
Result<Json> DecodeScalar(const std::string& where, const Json& v, Kind kind) {
  switch (kind) {
    case Kind::String:
      if (!v.is_string()) return TypeError(where, v, "a string");
      return v;
    case Kind::Bool:
      if (!v.is_boolean()) return TypeError(where, v, "a boolean");
      return v;
    case Kind::Number:
      if (!v.is_number()) return TypeError(where, v, "f64");
      return v;
    case Kind::Unsigned:
    case Kind::Unsigned32: {
      const char* expected = kind == Kind::Unsigned ? "usize" : "u32";
      // A float such as 3.0 is rejected as a type error rather than converted.
      if (!v.is_number_integer()) return TypeError(where, v, expected);
      // A negative integer gets a value error instead of a type error: -1 reports `invalid value:
      // integer `-1`, expected usize`.
      if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() < 0) {
        return Error("invalid value: integer `" + v.dump() + "`, expected " + expected + " at `" +
                     where + "`");
      }
      // After the sign check the value is non-negative, so reading it as uint64 is exact;
      // 4294967296 fails for u32 but passes for usize.
      if (kind == Kind::Unsigned32 && v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        return Error("invalid value: integer `" + v.dump() + "`, expected u32 at `" + where + "`");
      }
      // The result is stored as an unsigned JSON integer even when the parsed value was signed.
      return Json(v.get<std::uint64_t>());
    }
    case Kind::StringList: {
      if (!v.is_array()) return TypeError(where, v, "a sequence");
      for (size_t i = 0; i < v.size(); ++i) {
        // The first non-string element fails with its index in the path, for example
        // `ai.fallbackModels[1]`.
        if (!v[i].is_string()) return TypeError(where + "[" + std::to_string(i) + "]", v[i], "a string");
      }
      return v;
    }
  }
  return v;
}

struct Member {
  const char* key;
  Kind kind;
};

// Gives the value for a member that is absent or null inside a sub-record; both unsigned kinds get
// 0.
Json EmptyValue(Kind kind) {
  switch (kind) {
    case Kind::String: return "";
    case Kind::Bool: return false;
    case Kind::Unsigned:
    case Kind::Unsigned32: return 0;
    case Kind::Number: return 0.0;
    case Kind::StringList: return Json::array();
  }
  return nullptr;
}

// Decodes a record of fixed members: absent members take empty values, unknown ones are dropped.
Result<Json> DecodeRecord(const std::string& where, const Json& v, std::initializer_list<Member> members,
                          const std::function<Result<Json>(const std::string&, const Json&)>& extra = {},
                          const char* extra_key = nullptr) {
  // Members are checked in list order, and the first bad one stops the decode. The extra member,
  // when one is named, is decoded last by its own decoder.
  if (!v.is_object()) return TypeError(where, v, "a map");
  Json out = Json::object();
  for (const Member& m : members) {
    auto it = v.find(m.key);
    // Null counts as absent here, unlike top-level scalar keys in DecodeConfig.
    if (it == v.end() || it->is_null()) {
      out[m.key] = EmptyValue(m.kind);
      continue;
    }
    auto decoded = DecodeScalar(where + "." + m.key, *it, m.kind);
    if (!decoded) return decoded;
    out[m.key] = *decoded;
  }
  // An absent or null extra member defaults to an empty array, which matches the profiles list
  // that DecodeAi passes.
  if (extra_key != nullptr) {
    auto it = v.find(extra_key);
    if (it == v.end() || it->is_null()) {
      out[extra_key] = Json::array();
    } else {
      auto decoded = extra(where + "." + extra_key, *it);
      if (!decoded) return decoded;
      out[extra_key] = *decoded;
    }
  }
  return out;
}

Result<Json> DecodeProfiles(const std::string& where, const Json& v) {
  if (!v.is_array()) return TypeError(where, v, "a sequence");
  Json out = Json::array();
  for (size_t i = 0; i < v.size(); ++i) {
    // Each profile is a full record, so one bad field fails the whole list, with the profile's
    // index in the path.
    auto profile = DecodeRecord(where + "[" + std::to_string(i) + "]", v[i],
                                {{"id", Kind::String}, {"name", Kind::String}, {"baseUrl", Kind::String},
                                 {"apiKey", Kind::String}, {"model", Kind::String},
                                 {"temperature", Kind::Number}, {"fallbackModels", Kind::StringList}});
    if (!profile) return profile;
    out.push_back(*profile);
  }
  return out;
}

Result<Json> DecodeAi(const std::string& where, const Json& v) {
  auto head = DecodeRecord(where, v,
                           {{"baseUrl", Kind::String}, {"apiKey", Kind::String}, {"model", Kind::String},
                            {"temperature", Kind::Number}, {"fallbackModels", Kind::StringList}},
                           DecodeProfiles, "profiles");
  if (!head) return head;
  // activeProfileId is handled after DecodeRecord, so it is added last and defaults to an empty
  // string when absent or null.
  auto it = v.find("activeProfileId");
  Json active = "";
  if (it != v.end() && !it->is_null()) {
    auto decoded = DecodeScalar(where + ".activeProfileId", *it, Kind::String);
    if (!decoded) return decoded;
    active = *decoded;
  }
  (*head)["activeProfileId"] = active;
  return head;
}

Result<Json> DecodeArt(const std::string& where, const Json& v) {
  return DecodeRecord(where, v,
                      {{"provider", Kind::String}, {"apiKey", Kind::String}, {"baseUrl", Kind::String},
                       {"model", Kind::String}, {"videoModel", Kind::String}});
}

Result<Json> DecodeVideo(const std::string& where, const Json& v) {
  return DecodeRecord(where, v,
                      {{"provider", Kind::String}, {"apiKey", Kind::String}, {"baseUrl", Kind::String},
                       {"model", Kind::String}});
}

// Unlike sub-record members, name and path are required here: a missing or null one fails the
// whole config.
Result<Json> DecodeRecent(const Json& v) {
  if (!v.is_array()) return TypeError("recentProjects", v, "a sequence");
  Json out = Json::array();
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string where = "recentProjects[" + std::to_string(i) + "]";
    const Json& entry = v[i];
    if (!entry.is_object()) return TypeError(where, entry, "struct RecentProject");
    Json kept = Json::object();
    for (const char* key : {"name", "path"}) {
      auto it = entry.find(key);
      if (it == entry.end() || it->is_null()) return Error(std::string("missing field `") + key + "` at `" + where + "`");
      auto decoded = DecodeScalar(where + "." + key, *it, Kind::String);
      if (!decoded) return decoded;
      kept[key] = *decoded;
    }
    // last_opened is optional and defaults to 0; any other key of an entry is dropped.
    auto it = entry.find("last_opened");
    if (it == entry.end() || it->is_null()) {
      kept["last_opened"] = 0;
    } else {
      auto decoded = DecodeScalar(where + ".last_opened", *it, Kind::Unsigned);
      if (!decoded) return decoded;
      kept["last_opened"] = *decoded;
    }
    out.push_back(std::move(kept));
  }
  return out;
}

struct KnownKey {
  const char* key;
  Kind kind;
  Json fallback;
};

// Lists each top-level scalar key with its kind and fallback. DefaultConfig, DecodeConfig and
// IsKnown all read this table, so these three stay in step.
const std::vector<KnownKey>& ScalarKeys() {
  static const std::vector<KnownKey> keys = {
      {"pythonPath", Kind::String, ""},      {"language", Kind::String, "zh"},
      {"theme", Kind::String, "light"},      {"maxRecent", Kind::Unsigned, 12},
      {"lastProjectDir", Kind::String, ""},  {"gridSize", Kind::Unsigned32, 8},
      {"snapToGrid", Kind::Bool, true},      {"showGrid", Kind::Bool, true},
      {"backupOnOpen", Kind::Bool, true},    {"backupCount", Kind::Unsigned, 10},
  };
  return keys;
}

// Keys that DecodeConfig decodes itself; every other top-level key is copied through as is.
bool IsKnown(const std::string& key) {
  if (key == "recentProjects" || key == "ai" || key == "art" || key == "video") return true;
  for (const KnownKey& k : ScalarKeys()) {
    if (key == k.key) return true;
  }
  return false;
}

}  // namespace

// Has recentProjects and every scalar fallback, but no ai, art or video member.
Json DefaultConfig() {
  Json out = Json::object();
  out["recentProjects"] = Json::array();
  for (const KnownKey& k : ScalarKeys()) out[k.key] = k.fallback;
  return out;
}

Result<Json> DecodeConfig(const Json& record) {
  if (!record.is_object()) return TypeError("config", record, "struct Config");
  Json out = Json::object();
  auto recent = record.find("recentProjects");
  if (recent == record.end() || recent->is_null()) {
    out["recentProjects"] = Json::array();
  } else {
    auto decoded = DecodeRecent(*recent);
    if (!decoded) return decoded;
    out["recentProjects"] = *decoded;
  }
  for (const KnownKey& k : ScalarKeys()) {
    auto it = record.find(k.key);
    // Only a missing key takes the fallback; an explicit null reaches DecodeScalar and fails as a
    // type error.
    if (it == record.end()) {
      out[k.key] = k.fallback;
      continue;
    }
    auto decoded = DecodeScalar(k.key, *it, k.kind);
    if (!decoded) return decoded;
    out[k.key] = *decoded;
  }
  using Decoder = Result<Json> (*)(const std::string&, const Json&);
  const std::pair<const char*, Decoder> members[] = {{"ai", DecodeAi}, {"art", DecodeArt}, {"video", DecodeVideo}};
  for (const auto& [key, decode] : members) {
    auto it = record.find(key);
    // An absent or null sub-record is left out of the output rather than defaulted.
    if (it == record.end() || it->is_null()) continue;
    auto decoded = decode(key, *it);
    if (!decoded) return decoded;
    out[key] = *decoded;
  }
  // Unknown keys are copied last and without any check; IsKnown excludes every decoded key, so
  // they can't overwrite one.
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (!IsKnown(it.key())) out[it.key()] = it.value();
  }
  return out;
}

// Entry points that decode one sub-record alone, using its key as the root of error paths.
Result<Json> DecodeAiConfig(const Json& value) { return DecodeAi("ai", value); }
Result<Json> DecodeArtConfig(const Json& value) { return DecodeArt("art", value); }
Result<Json> DecodeVideoConfig(const Json& value) { return DecodeVideo("video", value); }

}  // namespace kelo::settings
