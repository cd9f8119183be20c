/*
 * Checks a name typed for a widget against the other widgets in every form of the project,
 * ignoring case. On a clash it reports the first widget found and proposes a free name made of the
 * typed name's base plus a number.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/project/widget_names.hpp"

#include <cctype>
#include <set>

#include "kelo/common/names.hpp"
#include "store_util.hpp"

namespace kelo::project {
namespace {

using store_util::Str;

}  // namespace

std::optional<NameClash> FindNameClash(const Json& project, std::string_view self_id, std::string_view typed) {
  const std::string name = names::CleanWidgetName(typed);
  // The typed text is cleaned first. An empty result, or a project without a forms array, never
  // clashes.
  if (name.empty() || !project.contains("forms") || !project["forms"].is_array()) return std::nullopt;
  std::set<std::string> taken;  // lower-cased names of the other widgets
  std::optional<NameClash> clash;
  for (const Json& form : project["forms"]) {
    if (!form.contains("widgets") || !form["widgets"].is_array()) continue;
    for (const Json& widget : form["widgets"]) {
      if (Str(widget, "id") == self_id) {
        // The widget's own current name cannot clash, but it is still kept out of the suggestions.
        taken.insert(ascii::Lower(Str(widget, "name")));  // never suggested back as a new name
        continue;
      }
      const std::string other = Str(widget, "name");
      taken.insert(ascii::Lower(other));
      // Only the first clash found is reported, with the other widget's own spelling and the name
      // of its form.
      if (!clash && ascii::Lower(other) == ascii::Lower(name)) clash = NameClash{other, Str(form, "name"), ""};
    }
  }
  if (!clash) return std::nullopt;
  // The name without its trailing digits, numbered from 2 until a free one turns up.
  size_t end = name.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  // For example, typed "Button3" gives the base "Button" and tries "Button2", "Button3" and so on.
  // A name made only of digits, such as "42", keeps all its digits, so the first try is "422". The
  // loop ends because `taken` is finite.
  const std::string base = end == 0 ? name : name.substr(0, end);
  for (int n = 2;; ++n) {
    const std::string candidate = base + std::to_string(n);
    if (!taken.count(ascii::Lower(candidate))) {
      clash->suggestion = candidate;
      break;
    }
  }
  return clash;
}

}  // namespace kelo::project
