/*
 * Builds a Markdown summary of a project document. The heading is the title, or the name when the
 * title is empty, followed by counts of forms and variables. Each form then gets a section with
 * its resolved size and one bullet per widget giving the widget's resolved box. Forms and widgets
 * that are not objects are skipped, and a widget with any relative axis is flagged after its box.
 */
#include "kelo/project/project_notes.hpp"

#include <cmath>

#include "kelo/project/geometry.hpp"

namespace kelo::project {
namespace {

// A missing key or a non-string value gives an empty string, so an absent field prints as nothing
// in the notes.
std::string Str(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing key or a non-array value counts as zero.
size_t Count(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_array() ? it->size() : 0;
}

// Rounds half up and then prints as an integer, so 12.5 becomes "13" and 12.49 becomes "12".
std::string Px(double value) { return std::to_string(static_cast<long long>(RoundHalfUp(value))); }

bool AnyRelative(const Json& widget) {
  for (Axis axis : {Axis::X, Axis::Y, Axis::W, Axis::H}) {
    if (IsRelative(widget, axis)) return true;
  }
  return false;
}

}  // namespace

std::string ProjectNotes(const Json& project) {
  const std::string name = Str(project, "name");
  const std::string title = Str(project, "title");
  std::string out = "# " + (title.empty() ? name : title) + "\n\n";
  out += "- 工程：" + name + "\n";
  out += "- 窗体数：" + std::to_string(Count(project, "forms")) + "\n";
  out += "- 变量数：" + std::to_string(Count(project, "variables")) + "\n\n";
  out += "## 窗体\n";
  auto forms = project.find("forms");
  // A missing or non-array "forms" ends the notes after the heading and the empty forms section.
  if (forms == project.end() || !forms->is_array()) return out;
  for (const Json& form : *forms) {
    if (!form.is_object()) continue;
    const Size size = FormSize(form);
    out += "\n### " + Str(form, "name") + "（" + Px(size.w) + "×" + Px(size.h) + "）\n\n";
    auto widgets = form.find("widgets");
    if (widgets == form.end() || !widgets->is_array() || widgets->empty()) {
      out += "_暂无控件_\n";
      continue;
    }
    for (const Json& widget : *widgets) {
      if (!widget.is_object()) continue;
      // The box is resolved against the form, so relative values are printed as pixels.
      const Rect box = ResolveGeometry(form, widget);
      out += "- `" + Str(widget, "name") + "` " + Str(widget, "type") + "  " + Px(box.x) + "," + Px(box.y) + " " +
             Px(box.w) + "×" + Px(box.h);
      if (AnyRelative(widget)) out += "（比例定位）";
      out += "\n";
    }
  }
  return out;
}

}  // namespace kelo::project
