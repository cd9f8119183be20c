#pragma once

// The code tools an AI model uses beside the project commands: `read_code` reads a window of a
// project file, `write_code` replaces the body of one handler function (appending it when it is
// missing). Their answers are a text for the model plus the result envelope.

#include <string>

#include "kelo/common/json.hpp"

namespace kelo::project {
class ProjectStore;
}

namespace kelo::commands {

//! What a code tool answers: the text shown to the model and the `CommandResult` envelope
//! (`cmd` is the tool's name).
struct CodeToolAnswer {
  std::string text;
  Json envelope;
  bool ok() const { return envelope.value("ok", false); }
};

//! `read_code`: {rel (or file / path / filename), offset, maxChars}. At most 400 lines from
//! `offset`, within `maxChars` characters (1,000–12,000, default 12,000), with a hint of the
//! offset to read on from.
CodeToolAnswer ReadCode(project::ProjectStore& store, const Json& args);

//! `write_code`: {rel, fn, code, signature}. Writes the function into a user-owned file of the
//! project (the files the generator writes on every save are refused: a change there would be
//! lost at the next save).
CodeToolAnswer WriteCode(project::ProjectStore& store, const Json& args);

}  // namespace kelo::commands
