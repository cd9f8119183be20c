#pragma once

// Help on the runtime's functions, made from the runtime function index.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/text.hpp"

namespace kelo::commands {

//! `kelo help fun [NAME]`: every function grouped by widget kind and purpose, one line each,
//! with the common recipes; or one function (signature, description, example); or the
//! functions of a group or of a widget type; else "没有这个函数" with close names.
std::string FunHelpText(std::string_view name, text::Lang lang);

//! The functions made for a widget type (current style, plus component methods), for
//! `widget get`.
std::vector<std::string> FunCallsFor(std::string_view type);

}  // namespace kelo::commands
