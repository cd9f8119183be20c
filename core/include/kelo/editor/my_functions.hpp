#pragma once

// "My functions": pieces of code a learner saved from the code view under a name, to insert
// again later. They live in the project, in `.kelo/functions.json`, as a JSON array of
// {name, code} written with two-space indentation.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/fs.hpp"
#include "kelo/common/result.hpp"

namespace kelo::editor {

//! The list's place in the project folder.
inline constexpr std::string_view kMyFunctionsRel = ".kelo/functions.json";

struct MyFunction {
  std::string name;
  std::string code;
};

//! The saved list; none when the file does not exist. A file that is not such a list is an
//! error (and is never written over), so that a hand-edited file is not lost.
Result<std::vector<MyFunction>> ReadMyFunctions(Fs& fs, std::string_view project_dir);

//! Saves `code` under `name` (trimmed; a blank name or blank code is refused), replacing the
//! entry of the same name in its place or adding it at the end; answers the new list.
Result<std::vector<MyFunction>> SaveMyFunction(Fs& fs, std::string_view project_dir, std::string_view name,
                                               std::string_view code);

//! Removes the entry of that name (none: nothing changes); answers the new list.
Result<std::vector<MyFunction>> RemoveMyFunction(Fs& fs, std::string_view project_dir, std::string_view name);

}  // namespace kelo::editor
