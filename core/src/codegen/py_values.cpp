/*
 * Turns text typed for a variable into Python literal source. `VariableLiteral` picks a form by
 * the declared type. Booleans come from a short list of accepted words, and numbers are normalized
 * by `PyDecimal`, falling back to zero. For lists, a bracketed value is first read as a real
 * literal by `LiteralReader`; otherwise it is split at commas into string items. Any other type
 * becomes a quoted string. `LiteralReader` reads a single pass over the text with one cursor. It
 * never copies the input: each element is decoded and then written out again through `PyStr` or
 * `PyDecimal`, so the output is always normalized Python.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/codegen/py_values.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"

namespace kelo::codegen {
namespace {

// Encodes one code point as UTF-8 in one to four bytes; for example 0xE9 becomes 0xC3 0xA9.
// Callers must pass a value no larger than 0x10FFFF that is not a surrogate, which `String` checks
// before calling.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A reader of the literal subset: strings in ' or " with the usual escapes, numbers, True,
// False, None and lists. Whatever it reads it writes again through python_emit.
class LiteralReader {
 public:
  explicit LiteralReader(std::string_view text) : s_(text) {}

  // The whole text must be one list, with only white space around it. For example, "[1, 2] x"
  // fails because the cursor stops short of the end.
  std::optional<std::string> List() {
    Skip();
    auto out = ListValue(0);
    Skip();
    if (!out || i_ != s_.size()) return std::nullopt;
    return out;
  }

 private:
  // The top-level list is read at depth 0 and each nested list adds one. Depths up to 16 are
  // accepted, so 17 bracket levels in all, which bounds the recursion.
  static constexpr int kMaxDepth = 16;

  void Skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  // Elements are rejoined with ", ", so "[ 1 ,2, ]" comes back as "[1, 2]". One trailing comma is
  // accepted, but "[,]" fails because an empty number is rejected.
  std::optional<std::string> ListValue(int depth) {
    if (depth > kMaxDepth || i_ >= s_.size() || s_[i_] != '[') return std::nullopt;
    ++i_;
    std::vector<std::string> items;
    Skip();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return "[]";
    }
    while (true) {
      Skip();
      auto value = Value(depth);
      if (!value) return std::nullopt;
      items.push_back(std::move(*value));
      Skip();
      if (i_ >= s_.size()) return std::nullopt;
      if (s_[i_] == ']') {
        ++i_;
        break;
      }
      if (s_[i_] != ',') return std::nullopt;
      ++i_;
      Skip();
      if (i_ < s_.size() && s_[i_] == ']') {  // a trailing comma
        ++i_;
        break;
      }
    }
    std::string out = "[";
    for (size_t k = 0; k < items.size(); ++k) out += (k ? ", " : "") + items[k];
    return out + "]";
  }

  // A keyword only matches when no letter or digit follows it, so "Trueish" is not taken as True.
  // It then fails as a number.
  std::optional<std::string> Value(int depth) {
    if (i_ >= s_.size()) return std::nullopt;
    char c = s_[i_];
    if (c == '[') return ListValue(depth + 1);
    if (c == '"' || c == '\'') return String();
    for (std::string_view word : {"True", "False", "None"}) {
      if (s_.substr(i_, word.size()) == word &&
          (i_ + word.size() == s_.size() || !std::isalnum(static_cast<unsigned char>(s_[i_ + word.size()])))) {
        i_ += word.size();
        return std::string(word);
      }
    }
    // Any run of letters, digits, '.', '+', '-' or '_' is taken as one token and validated by
    // `PyDecimal` with exponents allowed. For example, "007" gives "7", "-.5" gives "-0.5", and a
    // bare word like "abc" fails.
    size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' || s_[i_] == '+' ||
                              s_[i_] == '-' || s_[i_] == '_')) {
      ++i_;
    }
    return PyDecimal(s_.substr(start, i_ - start), true);
  }

  std::optional<uint32_t> Hex(size_t digits) {
    if (i_ + digits > s_.size()) return std::nullopt;
    uint32_t v = 0;
    for (size_t k = 0; k < digits; ++k) {
      char h = s_[i_ + k];
      if (!std::isxdigit(static_cast<unsigned char>(h))) return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
    }
    i_ += digits;
    return v;
  }

  // Escapes are decoded into raw text and re-quoted by `PyStr`, so 'a' and "a" both come out as
  // "a". A raw line break, an unknown escape or a missing closing quote returns nullopt.
  std::optional<std::string> String() {
    char quote = s_[i_++];
    std::string text;
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == quote) return PyStr(text);
      if (c == '\n' || c == '\r') return std::nullopt;
      if (c != '\\') {
        text += c;
        continue;
      }
      if (i_ >= s_.size()) return std::nullopt;
      char e = s_[i_++];
      std::optional<uint32_t> cp;
      switch (e) {
        case '\\': text += '\\'; continue;
        case '\'': text += '\''; continue;
        case '"': text += '"'; continue;
        case 'n': text += '\n'; continue;
        case 'r': text += '\r'; continue;
        case 't': text += '\t'; continue;
        case '0': text += '\0'; continue;
        case 'x': cp = Hex(2); break;
        case 'u': cp = Hex(4); break;
        case 'U': cp = Hex(8); break;
        default: return std::nullopt;
      }
      // Out-of-range values and surrogates are rejected here. A "\x" escape is treated as a code
      // point rather than a raw byte, so "\xe9" becomes two UTF-8 bytes.
      if (!cp || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return std::nullopt;
      AppendUtf8(text, *cp);
    }
    return std::nullopt;
  }

  std::string_view s_;
  size_t i_ = 0;
};

// Splits at ',' or at the three-byte `kWideComma` sequence, trims each piece and drops empty ones.
// For example, "a, ,b" gives ["a", "b"].
std::vector<std::string> SplitCommaItems(std::string_view text) {
  std::vector<std::string> items;
  constexpr std::string_view kWideComma = "\xEF\xBC\x8C";
  size_t start = 0;
  for (size_t i = 0; i <= text.size();) {
    // The end of the text counts as a one-byte separator. This flushes the last piece and pushes
    // `i` past the size, which ends the loop.
    size_t sep = i == text.size() ? 1 : text[i] == ',' ? 1 : text.substr(i, 3) == kWideComma ? 3 : 0;
    if (sep == 0) {
      ++i;
      continue;
    }
    std::string item = names::TrimSpace(text.substr(start, i - start));
    if (!item.empty()) items.push_back(std::move(item));
    i += sep;
    start = i;
  }
  return items;
}

}  // namespace

std::optional<std::string> ReadListLiteral(std::string_view text) { return LiteralReader(text).List(); }

// Any type outside the five known names is annotated as str.
std::string VariableAnnotation(std::string_view type) {
  for (std::string_view known : {"int", "float", "str", "bool", "list"}) {
    if (type == known) return std::string(known);
  }
  return "str";
}

// Only the bool, int, float and list types are converted. Every other type is quoted as a string.
std::string VariableLiteral(std::string_view type, std::string_view value) {
  std::string trimmed = names::TrimSpace(value);
  if (type == "bool") {
    // The comparison is case-insensitive: "True", "YES" and "1" all give True, and anything
    // unlisted, including an empty value, gives False.
    std::string v = ascii::Lower(trimmed);
    return v == "true" || v == "1" || v == "是" || v == "yes" ? "True" : "False";
  }
  if (type == "int" || type == "float") {
    // Exponents and a leading '+' are not allowed here. So " 007 " gives "7", while "+5" or "abc"
    // gives "0" (or "0.0" for float).
    if (auto number = PyDecimal(trimmed)) return *number;
    return type == "int" ? "0" : "0.0";
  }
  if (type == "list") {
    // If the bracketed text is not a valid literal, the brackets are stripped and the inside is
    // split. For example, "[a, b]" becomes ["a", "b"] with every item quoted.
    std::string_view body = trimmed;
    if (body.starts_with('[') && body.ends_with(']')) {
      if (auto list = ReadListLiteral(body)) return *list;
      body = body.substr(1, body.size() - 2);
    }
    std::string out = "[";
    auto items = SplitCommaItems(body);
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + PyStr(items[i]);
    return out + "]";
  }
  // The untrimmed value is used here, so surrounding spaces stay part of the string.
  return PyStr(value);
}

// Unlike `VariableLiteral`, exponents are accepted and invalid numbers are kept as quoted strings
// instead of turning into zero.
std::string UserDataLiteral(std::string_view type, std::string_view value) {
  if (type == "int" || type == "float") {
    if (auto number = PyDecimal(value, true)) return *number;
  }
  return PyStr(value);
}

}  // namespace kelo::codegen
