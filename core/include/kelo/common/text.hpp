#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::text {

//! Interface languages; Chinese is the default and the fallback of every lookup.
enum class Lang { Zh, En };

//! "en" gives English, anything else Chinese.
Lang ParseLang(std::string_view code);

//! The text of `key` from the shared dictionary (data/i18n), with "{0}", "{1}" … replaced by
//! `args`. A key missing in English falls back to Chinese, then to the key itself.
std::string T(Lang lang, std::string_view key, const std::vector<std::string>& args = {});

//! Replaces "{0}", "{1}" … in `pattern`; placeholders without an argument stay as written.
std::string Format(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace kelo::text
