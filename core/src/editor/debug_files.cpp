/*
 * Produces the three files a debug run writes under .kelo: two runtime scripts copied from
 * embedded resources, and a breakpoints JSON built from the caller's map after it is filtered.
 */
#include "kelo/editor/debug_files.hpp"

#include <string>

#include "kelo/common/embedded.hpp"
#include "kelo/common/json_text.hpp"

namespace kelo::editor {
namespace {

std::string Runtime(const char* name) {
  auto text = EmbeddedFile(std::string("runtime/") + name);
  // A missing embedded file yields empty content, not a failure.
  return text ? std::string(*text) : std::string();
}

Json CleanBreakpoints(const Json& breakpoints) {
  Json out = Json::object();
  if (!breakpoints.is_object()) return out;
  for (auto it = breakpoints.begin(); it != breakpoints.end(); ++it) {
    // Keeps only non-empty keys whose value is an array, and in it only positive integers;
    // {"a.py": [3, "x", 0]} becomes {"a.py": [3]}, and a file left with no lines is dropped.
    if (it.key().empty() || !it.value().is_array()) continue;
    Json lines = Json::array();
    for (const Json& n : it.value()) {
      if (n.is_number_integer() && n.get<long long>() > 0) lines.push_back(n);
    }
    if (!lines.empty()) out[it.key()] = std::move(lines);
  }
  return out;
}

}  // namespace

std::vector<OutFile> DebugFiles(const Json& breakpoints) {
  return {
      {".kelo/kelo_debug.py", Runtime("kelo_debug.py")},
      {".kelo/debug_main.py", Runtime("debug_main.py")},
      {".kelo/breakpoints.json", WriteJsJson(CleanBreakpoints(breakpoints), 2) + "\n"},
  };
}

}  // namespace kelo::editor
