/*
 * Gives each stored JSON type a readable name for messages, folding signed and unsigned integers
 * into "integer" and calling arrays and objects "sequence" and "map".
 */
#include "kelo/common/json.hpp"

namespace kelo {

const char* JsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "floating point";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::binary: return "bytes";
    case Json::value_t::discarded: return "discarded";
  }
  // Reached only if type() returns a value outside the listed cases.
  return "value";
}

}  // namespace kelo
