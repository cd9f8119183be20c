#pragma once

// The project document: project.kelo.json held in memory as it was read (key order and unknown
// keys kept), normalised on load, written back whole. `ProjectStore` is its only writer; this
// file gives the reading, the writing and the look-ups every other part shares.

#include <string>
#include <string_view>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::project {

inline constexpr std::string_view kProjectFile = "project.kelo.json";
//! Which inputs each generated form module was made from (kept by saves; see `StoreContext`).
inline constexpr std::string_view kBuildRecordFile = ".kelo-build.json";
inline constexpr std::string_view kResourceDir = "Resources";
//! The error of a text that parses but is not a project (no object, or no `forms` list).
inline constexpr std::string_view kCorruptProject = "工程文件损坏";
inline constexpr std::string_view kDefaultTitle = "Kelo 程序";
inline constexpr std::string_view kDefaultFormBg = "#f8f9fa";
//! Size a form gets on load when its own is missing; new forms get 640 × 420.
inline constexpr int kLoadedFormWidth = 900;
inline constexpr int kLoadedFormHeight = 600;
inline constexpr int kNewFormWidth = 640;
inline constexpr int kNewFormHeight = 420;

//! The document. After `Load`/`Normalize` the root is an object with a `forms` list whose
//! entries are objects, each with a `widgets` list of objects (see `Normalize`).
class Project {
 public:
  //! An empty form-less document (a console project once normalised).
  Project();

  const Json& json() const { return root_; }
  Json& json() { return root_; }

  //! The `forms` list (an empty list when the root has none).
  const Json& forms() const;
  Json& forms() { return root_["forms"]; }

  //! The form with that id, or null.
  const Json* FindForm(std::string_view id) const;
  Json* FindForm(std::string_view id);
  //! The form named by `entryFormId`, else the first form, else null.
  const Json* EntryForm() const;
  //! The stored `runtime`, or "tk" when there is none.
  std::string Runtime() const;

 private:
  explicit Project(Json root) : root_(std::move(root)) {}
  friend Result<Project> Normalize(Json root);

  Json root_;
};

//! Deepest nesting a project file may have. Real documents stay below ten levels; the limit keeps
//! a hostile file from exhausting the stack of code that walks the document.
inline constexpr int kMaxDepth = 200;

//! Parses the text of a project file (invalid UTF-8 read as U+FFFD) and normalises it. A text
//! that is not JSON fails with the parser's message; one that is not a project, or is nested
//! deeper than `kMaxDepth`, fails with "工程文件损坏".
Result<Project> Load(std::string_view text);

//! Normalises a parsed document, in this order: `schemaVersion` 2; `variables` a list; `title`
//! kept when non-empty text, else `name`, else "Kelo 程序"; each form's `widgets` a list, `bgColor`
//! "#f8f9fa" when empty, `width`/`height` 900/600 when missing, zero, negative or not a number;
//! each widget's `props`/`events` objects, `parentId` text or null, `vars` a list; `entryFormId`
//! naming a form (else the first, else ""); the runtime of a form-less project without drama
//! data ("fastapi" or "console"); `apis` a list for "fastapi"; `theme` the default theme
//! overlaid by the stored one. A form or widget entry that is not an object makes the document
//! "工程文件损坏" (rather than losing it silently on the next save).
Result<Project> Normalize(Json root);

//! Two-space indented JSON, keys in stored order, numbers as a browser writes them.
std::string Serialize(const Project& project);

//! The widget with that id in the form's `widgets`, or null.
const Json* FindWidget(const Json& form, std::string_view id);
Json* FindWidget(Json& form, std::string_view id);

//! The widget's `props` over the catalog defaults of its type (the built-in catalog).
Json EffectiveProps(const Json& widget);

//! JavaScript truthiness of a JSON value (null, false, 0, "" are false; containers are true),
//! for the few rules that the file format has always applied that way.
bool IsTruthy(const Json& value);

}  // namespace kelo::project
