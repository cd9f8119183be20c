#pragma once

// JSON text as a browser's JSON writer produces it, so that files the UI and the host both write
// (the project file above all) come out byte for byte the same whichever side wrote them.

#include <string>
#include <string_view>

#include "kelo/common/json.hpp"

namespace kelo {

//! A number as a browser writes it: the shortest text that reads back as the same double, "1"
//! not "1.0", "0.0001" but "1e-7", "1e+21"; -0 gives "0"; NaN and infinities give "null".
std::string JsNumberText(double value);

//! `value` as JSON text: compact for `indent` 0, else one member per line indented by `indent`
//! spaces, "key": value, empty containers as "{}" and "[]"; keys in stored order; strings
//! escaped as a browser does (", \, control characters; everything else as UTF-8, invalid bytes
//! as U+FFFD). Floating-point numbers follow `JsNumberText`; integers are written exactly.
std::string WriteJsJson(const Json& value, int indent = 2);

//! Outcome of `ReadJsonText`: the value, or the parser's message, or `too_deep`.
struct JsonRead {
  Json value;
  std::string error;      //!< the parser's message ("[json.exception.parse_error.101] ...")
  bool too_deep = false;  //!< arrays and objects nested deeper than allowed
  bool ok() const { return error.empty() && !too_deep; }
};

//! Parses JSON text keeping key order, as `Json::parse` does (a repeated key keeps its first
//! place and its last value), but builds each object once from its complete member list rather
//! than growing it member by member, which for large documents is several times faster. Nesting
//! of arrays and objects deeper than `max_depth` stops the parse with `too_deep`.
JsonRead ReadJsonText(std::string_view text, int max_depth);

}  // namespace kelo
