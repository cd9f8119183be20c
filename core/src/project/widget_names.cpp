#include "kelo/project/widget_names.hpp"

#include <cctype>
#include <set>

#include "kelo/common/names.hpp"
#include "store_util.hpp"

namespace kelo::project {
namespace {

using store_util::Str;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<NameClash> FindNameClash(const Json& project, std::string_view self_id, std::string_view typed) {
  const std::string name = names::CleanWidgetName(typed);
  if (name.empty() || !project.contains("forms") || !project["forms"].is_array()) return std::nullopt;
  std::set<std::string> taken;  // lower-cased names of the other widgets
  std::optional<NameClash> clash;
  for (const Json& form : project["forms"]) {
    if (!form.contains("widgets") || !form["widgets"].is_array()) continue;
    for (const Json& widget : form["widgets"]) {
      if (Str(widget, "id") == self_id) {
        taken.insert(Lower(Str(widget, "name")));  // never suggested back as a new name
        continue;
      }
      const std::string other = Str(widget, "name");
      taken.insert(Lower(other));
      if (!clash && Lower(other) == Lower(name)) clash = NameClash{other, Str(form, "name"), ""};
    }
  }
  if (!clash) return std::nullopt;
  // The name without its trailing digits, numbered from 2 until a free one turns up.
  size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  const std::string base = end == 0 ? name : name.substr(0, end);
  for (int n = 2;; ++n) {
    const std::string candidate = base + std::to_string(n);
    if (!taken.count(Lower(candidate))) {
      clash->suggestion = candidate;
      break;
    }
  }
  return clash;
}

}  // namespace kelo::project
