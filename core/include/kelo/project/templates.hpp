#pragma once

// Project templates: builders that turn a project name into a ready document plus handler files.
// They are data (data/templates/templates.json) with the handler texts as real files beside it
// (data/templates/<id>/...), embedded at build time and shared with the launcher.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelo/catalog/widget_type.hpp"
#include "kelo/common/clock.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/random.hpp"
#include "kelo/project/document.hpp"

namespace kelo::project {

struct ProjectTemplate {
  std::string id;
  catalog::LabelText name;
  catalog::LabelText desc;
  std::string icon;
  std::string runtime;  //!< "tk", "console", "fastapi" or "avg"
  bool hidden = false;  //!< listed for lessons and other callers, not on the launcher
  bool premium = false;
  Json data;            //!< the template's entry in the data file
};

//! The visible templates in launcher order, then the hidden ones.
const std::vector<ProjectTemplate>& Templates();

//! The template with that id (visible first, then hidden), or null.
const ProjectTemplate* FindTemplate(std::string_view id);

//! The template with that id; an unknown id gives "blank".
const ProjectTemplate& TemplateOrBlank(std::string_view id);

//! What a template builds for a project name.
struct BuiltTemplate {
  Project project;
  //! Handler and helper files written after the project is created: a name (a "<form>_cmd.py"
  //! name is mapped to the form's current handler file by the caller) and its text.
  std::vector<std::pair<std::string, std::string>> files;
};

//! Builds the template for `name` (trimmed by the caller): schemaVersion 2, name and title,
//! forms with fresh ids, widgets with template ids and the catalog defaults overlaid by the
//! template's properties, variables, theme, createdAt = updatedAt = now.
BuiltTemplate BuildTemplate(const ProjectTemplate& tpl, std::string_view name, const Clock& clock,
                            Random& random);

}  // namespace kelo::project
