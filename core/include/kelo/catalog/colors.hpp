#pragma once

// Colour values as the generated programs' toolkit reads them.

#include <string>
#include <string_view>

namespace kelo::catalog {

//! True for a colour Tk accepts on every platform: "#" with 3, 6, 9 or 12 hexadecimal digits,
//! or one of the standard colour names ("red", "alice blue", "AliceBlue"; any case). An invalid
//! colour stops a generated window from being built at all.
bool IsTkColor(std::string_view value);

//! True for a property key that holds a colour in the built-in catalog ("bg", "selectFg" …).
bool IsColorProperty(std::string_view key);

//! `value` when it is a usable colour, "transparent" (any case) as it is, else empty: a colour
//! that is not one counts as unset, so that the default applies.
std::string UsableColor(std::string_view value);

}  // namespace kelo::catalog
