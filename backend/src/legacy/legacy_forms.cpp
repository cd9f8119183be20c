/*
 * Reads the Python sources of 1.x forms without running them. ExtractUiJsonString finds each
 * assignment to the self.UIJsonString marker and decodes the quoted literal after it using
 * Python-like escape rules. IsHandwrittenForm looks for a class statement that names the file's
 * stem. The helpers in the anonymous namespace do the escape decoding and classify UTF-8 code
 * points through utf8proc.
 */
#include "kelo/legacy/legacy_forms.hpp"

#include <utf8proc.h>

namespace kelo::legacy {
namespace {

constexpr std::string_view kMarker = "self.UIJsonString";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// utf8proc writes at most four bytes and returns how many it wrote; U+00E9, for example, gives the
// two bytes C3 A9.
void AppendCodePoint(std::string& out, int32_t cp) {
  utf8proc_uint8_t buffer[4];
  const auto n = utf8proc_encode_char(cp, buffer);
  out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
}

// The length in bytes of the UTF-8 character starting with `lead` (1 for a stray byte).
size_t CharLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Decodes the literal whose opening quote is at `open`; none when the text ends first.
std::optional<std::string> DecodeLiteral(std::string_view text, size_t open) {
  const char q = text[open];
  const std::string triple(3, q);
  // Three equal quotes at the start make a triple-quoted literal, which ends only at three more,
  // so a single quote inside it is plain text.
  const bool is_triple = text.compare(open, 3, triple) == 0;
  size_t i = open + (is_triple ? 3 : 1);
  std::string out;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 >= text.size()) return std::nullopt;
      const char n = text[i + 1];
      switch (n) {
        case '"': out += '"'; i += 2; continue;
        case '\'': out += '\''; i += 2; continue;
        case '\\': out += '\\'; i += 2; continue;
        case '0': out += '\0'; i += 2; continue;
        case 'n': out += '\n'; i += 2; continue;
        case 'r': out += '\r'; i += 2; continue;
        case 't': out += '\t'; i += 2; continue;
        case 'u':
        case 'x': {
          const size_t digits = n == 'u' ? 4 : 2;
          // If too few characters remain for all the hex digits, the literal counts as
          // unterminated.
          if (i + 2 + digits > text.size()) return std::nullopt;
          int32_t cp = 0;
          bool hex = true;
          for (size_t k = 0; k < digits; ++k) {
            const int v = HexValue(text[i + 2 + k]);
            hex = hex && v >= 0;
            cp = cp * 16 + (v < 0 ? 0 : v);
          }
          // Not hex, or a surrogate: the escape is dropped, its characters consumed all the same.
          if (hex && !(cp >= 0xD800 && cp <= 0xDFFF)) AppendCodePoint(out, cp);
          i += 2 + digits;
          continue;
        }
        default: {
          // Any other escaped character is kept without its backslash, and copied whole when it is
          // multi-byte, so \q gives q.
          const size_t len = CharLength(static_cast<unsigned char>(n));
          out.append(text.substr(i + 1, len));
          i += 1 + len;
          continue;
        }
      }
    }
    if (is_triple ? text.compare(i, 3, triple) == 0 : c == q) return out;
    out += c;
    ++i;
  }
  // The text ran out before a closing quote was found.
  return std::nullopt;
}

// The code point at `i` and its length; a stray byte reads as U+FFFD of length 1.
std::pair<int32_t, size_t> CodePointAt(std::string_view text, size_t i) {
  utf8proc_int32_t cp = -1;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                  static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
  if (n <= 0) return {0xFFFD, 1};
  return {cp, static_cast<size_t>(n)};
}

bool IsSpaceCp(int32_t cp) {
  if (cp == ' ' || (cp >= '\t' && cp <= '\r')) return true;
  const auto category = utf8proc_category(cp);
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL || category == UTF8PROC_CATEGORY_ZP ||
         cp == 0x85;
}

bool IsWordCp(int32_t cp) {
  if (cp == '_') return true;
  switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO: return true;
    default: return false;
  }
}

}  // namespace

std::optional<std::string> ExtractUiJsonString(std::string_view text) {
  size_t from = 0;
  while (true) {
    // Each marker is tried in turn; a marker with no quote after its '=', or whose literal is
    // unterminated, is passed over for the next one.
    const size_t at = text.find(kMarker, from);
    if (at == std::string_view::npos) return std::nullopt;
    from = at + kMarker.size();
    const size_t eq = text.find('=', from);
    if (eq == std::string_view::npos) return std::nullopt;
    const size_t open = text.find_first_of("'\"", eq + 1);
    if (open == std::string_view::npos) continue;
    if (auto decoded = DecodeLiteral(text, open)) return decoded;
  }
}

bool IsHandwrittenForm(std::string_view stem, std::string_view text) {
  // An empty stem, or one ending in _cmd or _sty, is never a form.
  if (stem.empty() || stem.ends_with("_cmd") || stem.ends_with("_sty")) return false;
  // Any occurrence of class counts, including one inside a longer word, and the gap after it may
  // be any Unicode whitespace or none at all.
  for (size_t at = text.find("class"); at != std::string_view::npos; at = text.find("class", at + 1)) {
    size_t i = at + 5;
    while (i < text.size()) {
      auto [cp, len] = CodePointAt(text, i);
      if (!IsSpaceCp(cp)) break;
      i += len;
    }
    if (text.compare(i, stem.size(), stem) != 0) continue;
    const size_t after = i + stem.size();
    if (after >= text.size()) return true;
    // The first occurrence that names the stem decides the result. For stem Main, class Main( or
    // class Main: is a form, while class MainWindow returns false without looking any further.
    return !IsWordCp(CodePointAt(text, after).first);
  }
  return false;
}

}  // namespace kelo::legacy
