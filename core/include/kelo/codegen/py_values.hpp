#pragma once

// Values typed by the user in the Variables panel and in widget data, as Python literals.

#include <optional>
#include <string>
#include <string_view>

namespace kelo::codegen {

//! A variable's initial value as a literal of its type:
//!  - `bool`: `True` for "true", "1", "是", "yes" (trimmed, any case), else `False`;
//!  - `int` / `float`: the canonical number when the text is a decimal number, else `0` / `0.0`;
//!  - `list`: a bracketed text that is a valid literal list of strings, numbers, booleans,
//!    `None` and nested lists is written again (canonically, never pasted); any other text is
//!    split at "," or "，" (outer brackets dropped) into string items;
//!  - anything else: a string literal.
std::string VariableLiteral(std::string_view type, std::string_view value);

//! The annotation of a project variable: the type when it is int, float, str, bool or list,
//! else `str` (a stored type is never written as code).
std::string VariableAnnotation(std::string_view type);

//! A widget data value: unquoted when the type is `int` or `float` and the text is a finite
//! number (written canonically), else a string literal.
std::string UserDataLiteral(std::string_view type, std::string_view value);

//! A Python list literal of strings, numbers, True/False/None and nested lists/tuples, written
//! again through python_emit; nullopt when the text is not such a literal.
std::optional<std::string> ReadListLiteral(std::string_view text);

}  // namespace kelo::codegen
