/*
 * Checks a command's JSON arguments against its ArgSpecs and then runs its handler. RunCommand
 * looks the name up in the table, CheckArgs validates the arguments, and only then is the handler
 * called, with any exception turned into an error Result. Matches decides whether one value has a
 * declared ArgType, and Expected supplies the words for the type error.
 */
#include "kelo/host/command.hpp"

#include <exception>

namespace kelo::host {
namespace {

// Words placed after "expected" in CheckArgs's type error.
const char* Expected(ArgType type) {
  switch (type) {
    case ArgType::String: return "a string";
    case ArgType::Bool: return "a boolean";
    case ArgType::Int: return "an integer";
    case ArgType::Number: return "a number";
    case ArgType::Object: return "a map";
    case ArgType::Array: return "a sequence";
    case ArgType::StringArray: return "a sequence of strings";
    case ArgType::Bytes: return "a sequence of bytes 0-255";
    case ArgType::Any: return "any value";
  }
  return "a value";
}

// Int accepts only JSON integers, so 3.0 fails while Number takes 3 and 3.0; StringArray and Bytes
// test every item, so an empty array passes both.
bool Matches(ArgType type, const Json& v) {
  switch (type) {
    case ArgType::String: return v.is_string();
    case ArgType::Bool: return v.is_boolean();
    case ArgType::Int: return v.is_number_integer();
    case ArgType::Number: return v.is_number();
    case ArgType::Object: return v.is_object();
    case ArgType::Array: return v.is_array();
    case ArgType::StringArray:
      if (!v.is_array()) return false;
      for (const Json& item : v) {
        if (!item.is_string()) return false;
      }
      return true;
    case ArgType::Bytes:
      if (!v.is_array()) return false;
      for (const Json& item : v) {
        // Each byte must be an integer from 0 to 255: [0, 255] passes, [256] and [-1] fail.
        if (!item.is_number_integer() || item.get<long long>() < 0 || item.get<long long>() > 255)
          return false;
      }
      return true;
    case ArgType::Any: return true;
  }
  return false;
}

}  // namespace

// Linear search where the first row with the name wins, so a later duplicate is never reached;
// null when nothing matches.
const Command* FindCommand(std::string_view name, std::span<const Command> table) {
  for (const Command& command : table) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Null args is read as an empty object, so then only optional keys may be missing; a key whose
// value is null also counts as missing. Keys not in the spec are ignored, and the first bad key
// ends the check.
Result<void> CheckArgs(const Command& command, const Json& args) {
  const std::string name(command.name);
  if (!args.is_object() && !args.is_null()) {
    return Error("invalid args for command " + name + ": invalid type: " + JsonTypeName(args) +
                 ", expected a map");
  }
  for (const ArgSpec& arg : command.args) {
    const std::string key(arg.key);
    auto it = args.is_object() ? args.find(key) : args.end();
    bool absent = !args.is_object() || it == args.end() || it->is_null();
    if (absent) {
      if (arg.optional) continue;
      return Error("command " + name + " missing required key " + key);
    }
    if (!Matches(arg.type, *it)) {
      return Error("invalid args `" + key + "` for command `" + name + "`: invalid type: " +
                   JsonTypeName(*it) + ", expected " + Expected(arg.type));
    }
  }
  return Ok();
}

Result<Json> RunCommand(CommandContext& ctx, std::string_view name, const Json& args,
                        std::span<const Command> table) {
  const Command* command = FindCommand(name, table);
  if (command == nullptr) return Error("command " + std::string(name) + " not found");
  if (auto checked = CheckArgs(*command, args); !checked) return Error(checked.error());
  const Json empty = Json::object();
  try {
    // Null args becomes an empty object, so every handler receives an object.
    return command->handler(ctx, args.is_object() ? args : empty);
  } catch (const std::exception& e) {
    return Error(e.what());
  } catch (...) {
    return Error("unknown failure in command " + std::string(name));
  }
}

}  // namespace kelo::host
