/*
 * Reads members out of JSON objects without throwing when a member is missing or has the wrong
 * type, turns values into the text that activity records carry, builds activity records, and
 * splits or tidies "/"-separated paths. Each function stands alone and keeps no state.
 */
#include "store_util.hpp"

#include <cctype>

#include "kelo/common/json_text.hpp"

namespace kelo::project::store_util {

std::string Str(const Json& object, std::string_view key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

bool Has(const Json& object, std::string_view key) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  return it != object.end() && !it->is_null();
}

// Floats go through JsNumberText while both integer kinds use dump(); arrays, objects and any
// other type reach the default branch and go to WriteJsJson with 0.
std::string ActText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::null:
    case Json::value_t::discarded: return "";
    case Json::value_t::number_float: return JsNumberText(value.get<double>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return value.dump();
    default: return WriteJsJson(value, 0);
  }
}

// Fields are assigned after "k", so a field named "k" overwrites the kind, and a repeated key
// keeps its last value.
Json Act(std::string_view k, std::initializer_list<std::pair<std::string_view, std::string>> fields) {
  Json act = Json::object();
  act["k"] = std::string(k);
  for (const auto& [key, value] : fields) act[std::string(key)] = value;
  return act;
}

// Any non-string value counts as no parent, so null and a number compare equal, while "a" and null
// do not.
bool SameParent(const Json& a, const Json& b) {
  const bool a_null = !a.is_string();
  const bool b_null = !b.is_string();
  if (a_null || b_null) return a_null && b_null;
  return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Casting to unsigned char first keeps bytes above 127 valid input for std::tolower.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  // "a/b/c.txt" gives "c.txt", "name" gives "name", and "dir/" gives "".
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return "";
  // "a/b" gives "a", "/a" gives "/", and "a" gives "".
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string NormalizeDir(std::string_view dir) {
  std::string out(dir);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace kelo::project::store_util
