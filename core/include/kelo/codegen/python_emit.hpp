#pragma once

// The one writer of Python text. Every project text that enters generated code (names, labels,
// colours, file names, comments, numbers) goes through one of these functions, so that no text
// from a project can change what the generated program does.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kelo/common/result.hpp"

namespace kelo::codegen {

//! `text` as a Python string literal in double quotes that reads back as exactly `text`:
//! `"` and `\` escaped, line breaks and other control characters as `\n`, `\r`, `\t`, `\xNN`,
//! U+0085/U+2028/U+2029 as `\u` escapes, every other character as it is (UTF-8). Invalid
//! UTF-8 bytes become U+FFFD.
std::string PyStr(std::string_view text);

//! `True` or `False`.
std::string_view PyBool(bool value);

//! A number as a Python literal: whole values up to 2^53 as integers ("12", never "12.0"),
//! others as the shortest text that reads back the same ("0.1", "1e-07" style). A value that
//! is not finite has no literal and gives "0"; callers apply their default before.
std::string PyNumber(double value);

//! A decimal number typed as text, written canonically, or nullopt when the text (trimmed) is not
//! one. Accepted: an optional "-" and digits with an optional "." and digits; with
//! `allow_exponent` also a leading "+", a bare ".5" or "5." and an exponent ("1e3").
//! Canonical: no leading zeros ("012" gives "12", "00.5" gives "0.5"), no "_" ever (so "1_0" is
//! not a number), "+" dropped, ".5" as "0.5", "5." as "5.0".
std::optional<std::string> PyDecimal(std::string_view text, bool allow_exponent = false);

//! The text made safe for the rest of a one-line `#` comment: line breaks and other control
//! characters (tab excepted) become spaces, invalid UTF-8 becomes U+FFFD.
std::string PyCommentText(std::string_view text);

//! A one-line docstring `"""…"""` of `text`: line breaks become spaces, backslashes are
//! doubled, every `"` is escaped when the text holds `"""`, and a text ending in `"` gets a
//! space before the closing quotes.
std::string PyDocstring(std::string_view text);

//! A reserved word of Python 3 (soft keywords such as `match` are ordinary names).
bool IsPyKeyword(std::string_view name);
//! A name of the builtins module (`print`, `max`, `list` …).
bool IsPyBuiltin(std::string_view name);
//! A top-level module of the standard library (`random`, `json`, `tkinter` …).
bool IsPyStdlibModule(std::string_view name);

//! True when `name` is a Python identifier that stays the same under NFKC (so that it also
//! names the same file when used as a module name): a letter or "_" first, then letters,
//! digits, combining marks and connector punctuation. Keywords count as identifiers here.
bool IsPyIdentifier(std::string_view name);

//! `name` checked for use as a name in generated code: an identifier, not a keyword and not one
//! of `reserved` (the names the generated code itself uses at that place, such as `tk`, `Fun`,
//! `ev`, `root`, `form`). The error says which rule failed.
Result<std::string> PyIdent(std::string_view name, std::span<const std::string_view> reserved = {});

}  // namespace kelo::codegen
