#pragma once

// Reading the form files of the tool's 1.x generation: the window description a designed form
// holds as a Python string literal, and the test for a hand-written form class.

#include <optional>
#include <string>
#include <string_view>

namespace kelo::legacy {

//! The decoded text of the first `self.UIJsonString = '…'` literal that can be restored (single,
//! double or triple quotes; \" \' \\ \0 \n \r \t \uXXXX \xXX escapes; any other escaped character
//! stands for itself); none when no occurrence yields one.
std::optional<std::string> ExtractUiJsonString(std::string_view text);

//! True when a file with that stem (its name without ".py") holds a hand-written form: the stem
//! does not end in "_cmd" or "_sty", and at the first place where "class", optional white space
//! and the stem follow each other, the stem is not continued by a letter, digit or "_".
bool IsHandwrittenForm(std::string_view stem, std::string_view text);

}  // namespace kelo::legacy
