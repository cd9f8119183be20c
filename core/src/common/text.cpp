/*
 * Looks up interface strings by key in one of two embedded JSON dictionaries, Chinese and English,
 * and fills numbered placeholders in them. T tries the requested language first, then Chinese,
 * then uses the key itself as the pattern, so a missing entry still yields text.
 */
#include "kelo/common/text.hpp"

#include "kelo/common/embedded.hpp"
#include "kelo/common/json.hpp"

namespace kelo::text {
namespace {

const Json& Dictionary(Lang lang) {
  // Each dictionary is parsed once, on first use; a missing embedded file gives an empty
  // dictionary.
  static const Json zh = Json::parse(EmbeddedFile("data/i18n/zh.json").value_or("{}"));
  static const Json en = Json::parse(EmbeddedFile("data/i18n/en.json").value_or("{}"));
  return lang == Lang::En ? en : zh;
}

const std::string* Find(const Json& dict, std::string_view key) {
  auto it = dict.find(key);
  // An entry that is not a string counts as missing.
  if (it == dict.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

}  // namespace

// Any code other than exactly "en" selects Chinese.
Lang ParseLang(std::string_view code) { return code == "en" ? Lang::En : Lang::Zh; }

std::string Format(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{') {
      size_t close = pattern.find('}', i + 1);
      // Only "{N}" with one to three digits and an index within args is replaced; "{}", "{x}" and
      // "{7}" with two args are copied as they are. Example: "{0} of {1}" with "3" and "5" gives
      // "3 of 5".
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = pattern.substr(i + 1, close - i - 1);
        bool numeric = digits.size() <= 3 &&
                       digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (numeric) {
          size_t index = std::stoul(std::string(digits));
          if (index < args.size()) {
            out += args[index];
            i = close;
            continue;
          }
        }
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string T(Lang lang, std::string_view key, const std::vector<std::string>& args) {
  const std::string* found = Find(Dictionary(lang), key);
  if (found == nullptr && lang != Lang::Zh) found = Find(Dictionary(Lang::Zh), key);
  return Format(found != nullptr ? std::string_view(*found) : key, args);
}

}  // namespace kelo::text
