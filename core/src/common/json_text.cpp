/*
 * Turns a Json value into text in the style of the browser's JSON.stringify. Write walks the value
 * recursively and appends everything to one shared output string: strings go to WriteString,
 * floating numbers to JsNumberText and integers to AppendInteger. With indent 0 the text is
 * compact. With a positive indent each member or item goes on its own line, indented by indent
 * times its depth, and a space follows each colon. JsNumberText is also public, so a single number
 * can be formatted the same way.
 */
#include "kelo/common/json_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "kelo/common/utf8.hpp"

namespace kelo {
namespace {

// Escapes as the browser's JSON.stringify does: ", \\, \b \f \n \r \t and \u00xx for the other
// control characters (lower-case hex); everything else as it is. Invalid UTF-8 (only possible in
// text set by code) is written as U+FFFD per maximal invalid subpart.
void WriteString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t run = 0;  // start of the pending stretch copied verbatim
  size_t i = 0;
  // flush appends the unchanged stretch text[run, end) in one piece, so text needing no escapes
  // costs a single append.
  auto flush = [&](size_t end) { out.append(text.substr(run, end - run)); };
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // A valid multi-byte sequence stays inside the pending stretch. An invalid subpart ends the
      // stretch, becomes one U+FFFD, and the stretch restarts after the bytes taken. Example: "a",
      // 0xE2, 0x82, "b" gives a, U+FFFD, b.
      const Utf8Step step = Utf8ScanAt(text, i);
      if (!step.valid) {
        flush(i);
        out += "\xEF\xBF\xBD";
        run = i + step.taken;
      }
      i += step.taken;
      continue;
    }
    // DEL (0x7F) and every other byte from 0x20 up, except quote and backslash, is copied as it
    // is.
    if (c >= 0x20 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    flush(i);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    run = ++i;
  }
  flush(i);
  out += '"';
}

template <typename T>
void AppendInteger(std::string& out, T value) {
  // 24 bytes hold any 64-bit integer; the longest, the minimum int64, is 20 characters with its
  // sign.
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// indent is the number of spaces per level and depth is the nesting level of value. Members sit at
// depth + 1 and the closing bracket at depth, so with indent 2 a top-level member follows two
// spaces and the closing bracket follows none.
void Write(std::string& out, const Json& value, int indent, int depth) {
  auto newline = [&](int level) {
    out += '\n';
    out.append(static_cast<size_t>(indent) * static_cast<size_t>(level), ' ');
  };
  switch (value.type()) {
    case Json::value_t::object: {
      // Empty containers are written as {} or [] even when indenting, with no newline inside.
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += '{';
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ',';
        first = false;
        if (indent > 0) newline(depth + 1);
        WriteString(out, it.key());
        out += indent > 0 ? ": " : ":";
        Write(out, it.value(), indent, depth + 1);
      }
      if (indent > 0) newline(depth);
      out += '}';
      return;
    }
    case Json::value_t::array: {
      if (value.empty()) {
        out += "[]";
        return;
      }
      out += '[';
      bool first = true;
      for (const Json& item : value) {
        if (!first) out += ',';
        first = false;
        if (indent > 0) newline(depth + 1);
        Write(out, item, indent, depth + 1);
      }
      if (indent > 0) newline(depth);
      out += ']';
      return;
    }
    case Json::value_t::string: WriteString(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::number_float: out += JsNumberText(value.get<double>()); return;
    case Json::value_t::number_integer: AppendInteger(out, value.get<int64_t>()); return;
    case Json::value_t::number_unsigned: AppendInteger(out, value.get<uint64_t>()); return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    // Kinds with no JSON text of their own, discarded and binary, are written as null like null
    // itself.
    case Json::value_t::null:
    case Json::value_t::discarded:
    case Json::value_t::binary: out += "null"; return;
  }
}

}  // namespace

std::string JsNumberText(double value) {
  // NaN and both infinities give null, and both zeros give "0", as JavaScript does.
  if (!std::isfinite(value)) return "null";
  if (value == 0) return "0";
  // Shortest round-trip digits in scientific form: d[.ddd]e±x.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string sci(buffer, end);
  std::string out;
  if (sci[0] == '-') {
    out += '-';
    sci.erase(0, 1);
  }
  const size_t e = sci.find('e');
  std::string digits = sci.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // drop the decimal point
  const int k = static_cast<int>(digits.size());
  // Worked example: 1234.5 gives "1.2345e+03", so digits is "12345", k = 5 and n = 4. Since k > n,
  // the second branch writes 1234.5. Likewise 0.000001 gives n = -5 and "0.000001", while 1e21
  // gives n = 22 and falls through to "1e+21".
  const int n = std::atoi(sci.c_str() + e + 1) + 1;  // value = 0.digits × 10^n
  // A whole number of at most 21 digits is written out with padding zeros; for example, 1e20 gives
  // 1 followed by twenty zeros.
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<size_t>(n));
    out += '.';
    out += digits.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += n - 1 >= 0 ? '+' : '-';
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

std::string WriteJsJson(const Json& value, int indent) {
  std::string out;
  // The reservation only sizes the first allocation; longer output grows the string as usual.
  out.reserve(4096);
  Write(out, value, indent, 0);
  return out;
}

}  // namespace kelo
