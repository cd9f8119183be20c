/*
 * Writes Python source fragments from arbitrary text: double-quoted string literals, number
 * literals, single-line comment text and triple-quoted docstrings. It also checks names against
 * Python's identifier rules and against keyword, builtin and standard-module lists. The
 * text-writing functions first pass their input through `Utf8Lossy`, so `ForEachCodePoint` only
 * sees valid UTF-8 and can copy each code point's original bytes. The identifier check combines
 * `utf8proc` character categories with a test that the name is already NFKC-normalized. The name
 * lists are read once from an embedded JSON file, and all lookups share them.
 */
#include "kelo/codegen/python_emit.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "kelo/common/embedded.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/common/utf8.hpp"

namespace kelo::codegen {
namespace {

struct PythonNames {
  std::unordered_set<std::string> keywords;
  std::unordered_set<std::string> builtins;
  std::unordered_set<std::string> stdlib;
};

const PythonNames& Names() {
  // The lists are built once, on the first call. If the embedded file is missing, all three sets
  // stay empty and every `IsPy*` lookup returns false.
  static const PythonNames names = [] {
    PythonNames out;
    auto text = EmbeddedFile("data/codegen/python_names.json");
    if (!text) return out;
    Json data = Json::parse(*text);
    for (const auto& n : data["keywords"]) out.keywords.insert(n.get<std::string>());
    for (const auto& n : data["builtins"]) out.builtins.insert(n.get<std::string>());
    for (const auto& n : data["stdlibModules"]) out.stdlib.insert(n.get<std::string>());
    return out;
  }();
  return names;
}

// Visits the code points of valid UTF-8 (the callers pass text through Utf8Lossy first).
template <typename Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t cp = 0xFFFD;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                              static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    // A decode failure advances by one byte, so the loop always ends and no byte is visited twice.
    if (n <= 0) n = 1;
    visit(static_cast<int32_t>(cp), text.substr(i, static_cast<size_t>(n)));
    i += static_cast<size_t>(n);
  }
}

// U+0085, U+2028 and U+2029 are line breaks outside the ASCII control range. They are escaped in
// strings and blanked in comments just like '\n'.
bool IsLineBreakLike(int32_t cp) { return cp == 0x85 || cp == 0x2028 || cp == 0x2029; }

// Only C0 controls and DEL are covered; the C1 range other than U+0085 passes through unchanged.
bool IsControl(int32_t cp) { return cp < 0x20 || cp == 0x7F; }

std::string Hex(const char* format, unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::string_view Trim(std::string_view text) {
  const char* ws = " \t\r\n\f\v";
  size_t b = text.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(ws);
  return text.substr(b, e - b + 1);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Strips leading zeros: "007" gives "7", and both "000" and the empty string give "0".
std::string StripLeadingZeros(std::string_view digits) {
  size_t i = digits.find_first_not_of('0');
  if (i == std::string_view::npos) return "0";
  return std::string(digits.substr(i));
}

// These are the letter categories plus letter numbers. The underscore, which is allowed at the
// start too, is checked separately by `IsPyIdentifier`.
bool IsStartCategory(utf8proc_category_t c) {
  return c == UTF8PROC_CATEGORY_LU || c == UTF8PROC_CATEGORY_LL || c == UTF8PROC_CATEGORY_LT ||
         c == UTF8PROC_CATEGORY_LM || c == UTF8PROC_CATEGORY_LO || c == UTF8PROC_CATEGORY_NL;
}

bool IsContinueCategory(utf8proc_category_t c) {
  return IsStartCategory(c) || c == UTF8PROC_CATEGORY_MN || c == UTF8PROC_CATEGORY_MC ||
         c == UTF8PROC_CATEGORY_ND || c == UTF8PROC_CATEGORY_PC;
}

std::string Nfkc(std::string_view text) {
  utf8proc_uint8_t* out = nullptr;
  auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                        static_cast<utf8proc_ssize_t>(text.size()), &out,
                        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE |
                                                       UTF8PROC_COMPAT));
  // On failure the result is empty, so a non-empty name compared with it never matches.
  // `utf8proc_map` allocates the buffer, hence the `free` call.
  if (n < 0) return {};
  std::string result(reinterpret_cast<char*>(out), static_cast<size_t>(n));
  std::free(out);
  return result;
}

}  // namespace

std::string PyStr(std::string_view text) {
  std::string valid = Utf8Lossy(text);
  std::string out;
  out.reserve(valid.size() + 2);
  out += '"';
  ForEachCodePoint(valid, [&](int32_t cp, std::string_view bytes) {
    switch (cp) {
      case '"': out += "\\\""; return;
      case '\\': out += "\\\\"; return;
      case '\n': out += "\\n"; return;
      case '\r': out += "\\r"; return;
      case '\t': out += "\\t"; return;
      default: break;
    }
    if (IsControl(cp)) {
      out += Hex("\\x%02x", static_cast<unsigned>(cp));
    } else if (IsLineBreakLike(cp)) {
      out += Hex("\\u%04x", static_cast<unsigned>(cp));
    } else {
      out += bytes;
    }
  });
  out += '"';
  return out;
}

std::string_view PyBool(bool value) { return value ? "True" : "False"; }

// NaN and infinities give "0". Whole numbers up to 2^53 in magnitude are printed without a point,
// so 3.0 gives "3" and -0.0 gives "0". Larger or fractional values such as 1e21 go through
// `JsNumberText`.
std::string PyNumber(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == std::floor(value) && std::fabs(value) <= 9007199254740992.0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    return buf;
  }
  // The shortest round-trip text ("0.1", "1e-7", "1e+21") is a valid Python float literal.
  return JsNumberText(value);
}

// Normalizes a decimal number or returns nullopt. Without exponents the form is an optional '-',
// then digits, then an optional '.digits', so "5." gives "5.0" and ".5" fails. With exponents, a
// '+' is accepted and dropped, and either side of the point may be empty but not both. For
// example, ".5" gives "0.5" and "1E+05" gives "1e5".
std::optional<std::string> PyDecimal(std::string_view text, bool allow_exponent) {
  std::string_view s = Trim(text);
  std::string sign;
  if (!s.empty() && (s[0] == '-' || (allow_exponent && s[0] == '+'))) {
    if (s[0] == '-') sign = "-";
    s.remove_prefix(1);
  }
  std::string_view exponent;
  if (allow_exponent) {
    size_t e = s.find_first_of("eE");
    if (e != std::string_view::npos) {
      exponent = s.substr(e + 1);
      s = s.substr(0, e);
      std::string_view digits = exponent;
      if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
      // The exponent must be digits after an optional sign, so "1e" and "1e+" both fail.
      if (!AllDigits(digits)) return std::nullopt;
    }
  }
  std::string_view whole = s;
  std::string_view fraction;
  bool has_point = false;
  if (size_t p = s.find('.'); p != std::string_view::npos) {
    has_point = true;
    whole = s.substr(0, p);
    fraction = s.substr(p + 1);
  }
  if (allow_exponent) {
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (!whole.empty() && !AllDigits(whole)) return std::nullopt;
    if (!fraction.empty() && !AllDigits(fraction)) return std::nullopt;
  } else {
    if (!AllDigits(whole)) return std::nullopt;
    if (has_point && !AllDigits(fraction)) return std::nullopt;
  }
  std::string out = sign + StripLeadingZeros(whole);
  if (has_point) out += "." + (fraction.empty() ? std::string("0") : std::string(fraction));
  if (!exponent.empty()) {
    std::string exp_sign;
    std::string_view digits = exponent;
    // `exponent` is non-empty here, so reading its first character is in range.
    if (digits[0] == '+' || digits[0] == '-') {
      if (digits[0] == '-') exp_sign = "-";
      digits.remove_prefix(1);
    }
    out += "e" + exp_sign + StripLeadingZeros(digits);
  }
  return out;
}

// Every control character except tab, and every line-break-like code point, becomes a space. This
// keeps the text on a single comment line.
std::string PyCommentText(std::string_view text) {
  std::string valid = Utf8Lossy(text);
  std::string out;
  out.reserve(valid.size());
  ForEachCodePoint(valid, [&](int32_t cp, std::string_view bytes) {
    if ((IsControl(cp) && cp != '\t') || IsLineBreakLike(cp)) {
      out += ' ';
    } else {
      out += bytes;
    }
  });
  return out;
}

// The steps run in order: `\r\n` and lone `\r` become `\n`, `PyCommentText` cleans control
// characters, and backslashes are doubled so no escape sequence forms.
std::string PyDocstring(std::string_view text) {
  std::string body;
  std::string valid = Utf8Lossy(text);
  // Line breaks first (a "\r\n" pair is one break), then the other control characters.
  for (size_t i = 0; i < valid.size(); ++i) {
    if (valid[i] == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
    body += valid[i] == '\r' ? '\n' : valid[i];
  }
  body = PyCommentText(body);
  std::string escaped;
  for (char c : body) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  // Only when three quotes appear in a row is every '"' escaped, so a"""b becomes a\"\"\"b.
  // Isolated quotes stay as they are.
  if (escaped.find("\"\"\"") != std::string::npos) {
    std::string quoted;
    for (char c : escaped) {
      if (c == '"') quoted += '\\';
      quoted += c;
    }
    escaped = quoted;
  }
  // A final '"' would merge with the closing quotes. For example, say "hi" becomes """say "hi"
  // """.
  if (!escaped.empty() && escaped.back() == '"') escaped += ' ';
  return "\"\"\"" + escaped + "\"\"\"";
}

bool IsPyKeyword(std::string_view name) { return Names().keywords.count(std::string(name)) > 0; }

bool IsPyBuiltin(std::string_view name) { return Names().builtins.count(std::string(name)) > 0; }

bool IsPyStdlibModule(std::string_view name) {
  return Names().stdlib.count(std::string(name)) > 0;
}

// The name must be valid UTF-8 (`Utf8Lossy` leaves it unchanged) and its first code point must be
// '_' or a start category. The rest must be continue categories, and the name must be NFKC-stable.
// So "ﬁle", written with the ligature, fails because it normalizes to "file".
bool IsPyIdentifier(std::string_view name) {
  if (name.empty() || Utf8Lossy(name) != name) return false;
  bool first = true;
  bool ok = true;
  ForEachCodePoint(name, [&](int32_t cp, std::string_view) {
    if (!ok) return;
    auto category = utf8proc_category(cp);
    ok = cp == '_' || (first ? IsStartCategory(category) : IsContinueCategory(category));
    first = false;
  });
  return ok && Nfkc(name) == name;
}

// The checks run in order: identifier syntax, then keyword, then the caller's reserved names.
// Builtins and standard modules are not rejected here.
Result<std::string> PyIdent(std::string_view name, std::span<const std::string_view> reserved) {
  if (!IsPyIdentifier(name)) return Error("not a Python identifier: " + PyStr(name));
  if (IsPyKeyword(name)) return Error("a Python keyword: " + std::string(name));
  if (std::find(reserved.begin(), reserved.end(), name) != reserved.end()) {
    return Error("taken by the generated code: " + std::string(name));
  }
  return std::string(name);
}

}  // namespace kelo::codegen
