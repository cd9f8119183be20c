#pragma once

// The project command set: one static table of rows that drives dispatch, `help`, `schema` and
// the "did you mean" answers. Every command works through the `ProjectStore`, so a command
// changes a project exactly as the matching designer action does.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"

namespace kelo::commands {

class Invocation;

//! Why a command failed: an upper-case code ("ERROR" for failures without one), a Chinese
//! message and, when there is one, a hint of what to run instead.
struct Failure {
  std::string code;
  std::string message;
  std::string hint;
};

//! A command's data or its failure.
class Outcome {
 public:
  Outcome(Json data) : data_(std::move(data)) {}
  Outcome(Failure failure) : failure_(std::move(failure)), failed_(true) {}
  explicit operator bool() const { return !failed_; }
  const Json& data() const { return data_; }
  Json& data() { return data_; }
  const Failure& failure() const { return failure_; }

 private:
  Json data_;
  Failure failure_;
  bool failed_ = false;
};

//! A failure value (the code's usual form at call sites).
inline Failure Fail(std::string code, std::string message, std::string hint = {}) {
  return {std::move(code), std::move(message), std::move(hint)};
}

//! Every handler has this signature.
using Handler = Outcome (*)(Invocation& inv);

//! One flag of a command as help and schema show it.
struct FlagSpec {
  std::string_view flag;  //!< "--type"
  std::string_view type;  //!< "string", "number" or "boolean"
  std::string_view desc;
  bool required = false;  //!< only for required string flags
  bool repeatable = false;  //!< every value counts (read as a list), not only the last
  std::string_view choices = {};  //!< the accepted values joined by "|", when the flag takes only those
};

//! One row of the command table.
struct ProjectCommand {
  std::string_view name;
  std::string_view usage;
  std::string_view summary;
  std::vector<FlagSpec> args;
  std::string_view returns;
  std::string_view example;
  bool mutates = false;
  Handler handler = nullptr;
};

//! All rows, in help order.
std::span<const ProjectCommand> CommandTable();

//! The row of that name, or null.
const ProjectCommand* FindCommand(std::string_view name);

//! Full names of the commands whose first part is `group` ("widget" → widget.types, …); empty
//! when `group` is not the first part of any command.
std::vector<std::string> GroupMembers(std::string_view group);

//! The common flags (--dir, --no-save, --lang) accepted by every command.
std::span<const FlagSpec> CommonFlags();

//! The machine-readable table: {version 1, common, commands}; with `only` just that row.
Json Schema(const ProjectCommand* only = nullptr);

//! The help text: the full list, one command's help, or a group's list; a name that is neither
//! gives the "没有这个命令" text.
std::string HelpText(std::string_view name = {});

//! A row as the schema shows it.
Json CommandJson(const ProjectCommand& command);

}  // namespace kelo::commands
