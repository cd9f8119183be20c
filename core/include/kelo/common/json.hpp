#pragma once

#include <nlohmann/json.hpp>

namespace kelo {

//! JSON value that keeps keys in first-set order, as every file and message of Kelo does.
using Json = nlohmann::ordered_json;

//! Two-space indented text, the form of every JSON file Kelo writes.
inline std::string DumpPretty(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

//! The JSON type name used in decoder messages ("string", "integer", "boolean", ...).
const char* JsonTypeName(const Json& value);

}  // namespace kelo
