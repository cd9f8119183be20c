#pragma once

// The project generator: a project document in, the complete list of files of the project
// folder out (the project file itself excepted; the store appends it). Pure and deterministic:
// it reads no file and no clock, and the same project and options give byte-identical files.
//
// User-owned files (handler modules, console_main.py) come in through the options as the
// texts they hold now; `GatherExistingEvents` collects them through the `Fs` interface, so the
// caller decides when the disk is read.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kelo/common/fs.hpp"
#include "kelo/common/result.hpp"
#include "kelo/common/text.hpp"
#include "kelo/project/document.hpp"

namespace kelo::codegen {

//! One output file.
struct GeneratedFile {
  std::string rel;      //!< project-relative path, "/" separators
  std::string content;  //!< UTF-8 text
  bool readonly = true; //!< generated and overwritten on every save; false: user-owned

  bool operator==(const GeneratedFile&) const = default;
};

struct GenerateOptions {
  //! Language of header comments, handler docstrings, the variables header, the README and
  //! the type labels in comments; other generated comments are Chinese.
  text::Lang lang = text::Lang::Zh;
  //! Current text of each user-owned file by `rel`; a missing entry counts as empty.
  std::map<std::string, std::string> existing_events;
  //! User-owned files that exist but could not be read. Generating one of them fails: writing
  //! stubs over a file whose text is unknown would lose the user's code.
  std::set<std::string> unreadable_events;
  //! Overrides `Project.runtime` (the web export passes "web").
  std::optional<std::string> runtime;
  //! UI modules by `rel` that the caller holds as this very build generated them from the
  //! inputs the form has now (an unchanged `FormModuleFingerprints` entry): they are returned as
  //! given instead of being built again. Entries for other files are ignored.
  std::map<std::string, std::string> reused_modules;
};

//! The files of the project, in order. Desktop projects: the UI module of every form, the
//! handler module of every form, main.py, Fun.py, variables.py, theme.py, the runtime modules
//! the project uses (kelo_modules.py, kelo_systray.py, MultiPage.py, MenuList.py, ButtonNav.py,
//! kelo_compat.py), README.md. Console projects (runtime "console" or no forms): main.py,
//! console_main.py, README.md. Fails, in the interface language, for runtimes that have no
//! generator yet ("fastapi", "avg" and drama data, "web"), for an unreadable user-owned file, and
//! when a runtime module the project needs is not part of this build.
Result<std::vector<GeneratedFile>> GenerateProject(const project::Project& project,
                                                   const GenerateOptions& options);

//! One fingerprint per form (in `forms` order) of everything its UI module is built from: the
//! form itself, the project's other members (but its edit time), the names of all forms, the
//! language of `options` and which form is the entry. Within one build, an equal fingerprint
//! means an equal module text. Empty when the project does not generate desktop form modules.
std::vector<uint64_t> FormModuleFingerprints(const project::Project& project, const GenerateOptions& options);

//! The texts of user-owned files gathered from the project folder `dir` for `GenerateProject`:
//! every user-owned file of the desktop file list is read from `rel`, or failing that from
//! `events/{rel}` (an older layout), and recorded under both names; when the main module was
//! renamed since the last save (`fileModule`), the first form's handler file takes the text of
//! `{fileModule}_cmd.py` (or `events/…`); a form still without text takes `events/{key}_events.py`
//! or `{cleanFormName}_cmd.py`. A file that exists but cannot be read is listed in
//! `unreadable_events`. The caller sets the project's `fileModule` to `MainModuleName` after
//! saving.
GenerateOptions GatherExistingEvents(const project::Project& project, Fs& fs, std::string_view dir,
                                     text::Lang lang = text::Lang::Zh);

//! Every user-owned file of the project with the text it has when nothing exists yet (header
//! and stubs), by `rel`.
std::map<std::string, std::string> BlankUserCode(const project::Project& project, text::Lang lang);

}  // namespace kelo::codegen
