// Reading JSON into ordered values, bottom-up: each object is made once from its complete member
// list. (nlohmann's own DOM builder inserts members one at a time; since the stored pairs have
// const keys, every growth of the member vector copies whole subtrees instead of moving them.)
//
// A small strict reader handles the common case: well-formed UTF-8 JSON. Anything it is not sure
// of (a syntax error, a number that does not fit, a lone surrogate, deep nesting) is handed to
// nlohmann's SAX parser, so results and error messages are always those of nlohmann.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kelo/common/json_text.hpp"
#include "kelo/common/utf8.hpp"

namespace kelo {
namespace {

// Moves the collected items into the array in one step, which leaves `items` moved-from; neither
// caller uses it again.
Json BuildArray(std::vector<Json>& items) {
  Json out = Json::array();
  out.get_ref<Json::array_t&>() = std::move(items);
  return out;
}

// Turns a member list in text order into an object and collapses duplicate keys. Keys and values
// are moved out, so the list is spent afterwards.
Json BuildObject(std::vector<std::pair<std::string, Json>>& members) {
  Json out = Json::object();
  auto& map = out.get_ref<Json::object_t&>();
  // The reserve also keeps the map's strings in place while it fills, since the map never grows
  // past members.size(); the string_views in `seen` point into those strings.
  map.reserve(members.size());
  // A repeated key keeps the place of its first occurrence and takes the last value.
  std::unordered_map<std::string_view, std::size_t> seen;
  // Up to 16 members, a linear scan of the keys so far is used; beyond that, a hash index. For
  // example, {"a":1,"b":2,"a":3} becomes a:3, b:2.
  const bool index = members.size() > 16;
  for (auto& [key, value] : members) {
    // map.size() here means not found.
    std::size_t found = map.size();
    if (index) {
      auto it = seen.find(key);
      if (it != seen.end()) found = it->second;
    } else {
      for (std::size_t i = 0; i < map.size(); ++i) {
        if ((map.begin() + static_cast<std::ptrdiff_t>(i))->first == key) {
          found = i;
          break;
        }
      }
    }
    if (found < map.size()) {
      (map.begin() + static_cast<std::ptrdiff_t>(found))->second = std::move(value);
      continue;
    }
    map.emplace_back(std::move(key), std::move(value));
    if (index) seen.emplace(map.back().first, map.size() - 1);
  }
  return out;
}

// The strict reader. Every method returns false for input it leaves to nlohmann.
class FastReader {
 public:
  FastReader(std::string_view text, int max_depth) : text_(text), max_depth_(max_depth) {}

  // Succeeds only if one value fills the whole text apart from surrounding whitespace; anything
  // after it sends the text to nlohmann.
  bool Read(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return pos_ == text_.size();
  }

 private:
  // Dispatches on the first character. Depth counts containers, so a top-level object or array is
  // at depth 1. Any other character goes to Number, which refuses anything that is not a number.
  bool Value(Json& out, int depth) {
    if (pos_ >= text_.size()) return false;
    switch (text_[pos_]) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string value;
        if (!String(value)) return false;
        out = std::move(value);
        return true;
      }
      case 't': return Literal("true", Json(true), out);
      case 'f': return Literal("false", Json(false), out);
      case 'n': return Literal("null", Json(), out);
      default: return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    // With max_depth 2, "[[[]]]" reaches depth 3 here and is left to nlohmann, where Builder also
    // refuses the third open.
    if (depth > max_depth_) return false;
    ++pos_;  // {
    std::vector<std::pair<std::string, Json>> members;
    SkipSpace();
    if (Peek() == '}') {
      ++pos_;
      out = Json::object();
      return true;
    }
    for (;;) {
      SkipSpace();
      if (Peek() != '"') return false;
      std::string key;
      if (!String(key)) return false;
      SkipSpace();
      if (Peek() != ':') return false;
      ++pos_;
      SkipSpace();
      Json value;
      if (!Value(value, depth)) return false;
      members.emplace_back(std::move(key), std::move(value));
      SkipSpace();
      // At the end of text Peek gives '\0', which is neither '}' nor ',', so a truncated object
      // fails.
      const char c = Peek();
      ++pos_;
      if (c == '}') break;
      if (c != ',') return false;
    }
    out = BuildObject(members);
    return true;
  }

  bool Array(Json& out, int depth) {
    if (depth > max_depth_) return false;
    ++pos_;  // [
    std::vector<Json> items;
    SkipSpace();
    if (Peek() == ']') {
      ++pos_;
      out = Json::array();
      return true;
    }
    for (;;) {
      SkipSpace();
      // The slot is added first and filled in place, which saves a move of the value.
      items.emplace_back();
      if (!Value(items.back(), depth)) return false;
      SkipSpace();
      const char c = Peek();
      ++pos_;
      if (c == ']') break;
      if (c != ',') return false;
    }
    out = BuildArray(items);
    return true;
  }

  // A string token; `pos_` is on its opening quote. Escapes other than \uXXXX pairs that make
  // a valid code point are decoded; control characters are refused, as the grammar says.
  bool String(std::string& out) {
    // `run` marks the start of the current stretch without escapes; that stretch is appended whole
    // when an escape or the closing quote is reached.
    ++pos_;
    size_t run = pos_;
    while (pos_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        out.append(text_.substr(run, pos_ - run));
        ++pos_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        ++pos_;
        continue;
      }
      out.append(text_.substr(run, pos_ - run));
      if (++pos_ >= text_.size()) return false;
      switch (text_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          int cp = Hex4();
          if (cp < 0) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") return false;
            pos_ += 2;
            const int low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return false;
      }
      run = pos_;
    }
    return false;
  }

  // Reads exactly four hex digits of either case at pos_, or returns -1. Since the value is at
  // most 0xFFFF, -1 cannot clash with a real result.
  int Hex4() {
    if (pos_ + 4 > text_.size()) return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= c - '0';
      } else if (c >= 'a' && c <= 'f') {
        value |= c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        value |= c - 'A' + 10;
      } else {
        return -1;
      }
    }
    return value;
  }

  // Encodes one code point, at most 0x10FFFF here, in 1 to 4 UTF-8 bytes chosen by range.
  static void AppendUtf8(std::string& out, int cp) {
    const auto u = static_cast<unsigned>(cp);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? as nlohmann types it: without a fraction or
  // exponent a non-negative integer is unsigned and a negative one signed; the rest double.
  bool Number(Json& out) {
    const size_t start = pos_;
    auto digits = [&] {
      const size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ - from;
    };
    const bool negative = Peek() == '-';
    if (negative) ++pos_;
    const size_t int_start = pos_;
    const size_t int_digits = digits();
    // Refuses leading zeros such as "01", a lone "-" and non-digits; ".5" and "1." also fail here
    // or just below.
    if (int_digits == 0 || (int_digits > 1 && text_[int_start] == '0')) return false;
    bool integral = true;
    if (Peek() == '.') {
      ++pos_;
      if (digits() == 0) return false;
      integral = false;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++pos_;
      if (Peek() == '+' || Peek() == '-') ++pos_;
      if (digits() == 0) return false;
      integral = false;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    if (integral && negative) {
      std::int64_t value = 0;
      // from_chars refuses values outside int64 or uint64; those, like non-finite doubles, are
      // left to nlohmann.
      auto [end, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || end != last) return false;
      out = value;
      return true;
    }
    if (integral) {
      // For example, "18446744073709551615" fits here as unsigned, while "-1" was taken above as
      // signed.
      std::uint64_t value = 0;
      auto [end, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || end != last) return false;
      out = value;
      return true;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) return false;
    out = value;
    return true;
  }

  bool Literal(std::string_view word, Json value, Json& out) {
    // Only the exact word is checked and whatever follows is judged by the caller, so "truex"
    // fails at the next separator or at Read's end check.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    out = std::move(value);
    return true;
  }

  // The '\0' returned at the end of text matches none of the characters that callers look for.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  // Only the four JSON whitespace characters are skipped.
  void SkipSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++pos_;
    }
  }

  // A view only, so the caller's text must outlive the reader.
  std::string_view text_;
  int max_depth_;
  size_t pos_ = 0;
};

// SAX handler for nlohmann's sax_parse. Each container opens a Frame on a stack and scalars go
// into the top frame. Closing a container builds it with BuildObject or BuildArray and passes it
// up as a value, so each object is made once from its complete member list.
class Builder {
 public:
  explicit Builder(int max_depth) : max_depth_(max_depth) {}

  bool null() { return Value(Json()); }
  bool boolean(bool value) { return Value(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Value(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Value(Json(value)); }
  bool number_float(Json::number_float_t value, const std::string&) { return Value(Json(value)); }
  bool string(std::string& value) { return Value(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return Value(Json::binary(std::move(value))); }

  bool start_object(std::size_t) { return Open(true); }
  bool key(std::string& value) {
    // A key arrives just before its value; Value then moves it into the members list together with
    // that value.
    frames_.back().pending_key = std::move(value);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_array() { return Close(); }

  // Records nlohmann's message; returning false stops the parse.
  bool parse_error(std::size_t, const std::string&, const Json::exception& error) {
    error_ = error.what();
    return false;
  }

  // Depth overflow is reported through too_deep rather than as error text, and a failed parse
  // without a message gets "invalid JSON".
  JsonRead Finish(bool parsed) {
    JsonRead out;
    if (too_deep_) {
      out.too_deep = true;
    } else if (!parsed || !error_.empty()) {
      out.error = error_.empty() ? std::string("invalid JSON") : error_;
    } else {
      out.value = std::move(result_);
    }
    return out;
  }

 private:
  // One open container. `object` decides whether values collect in members or items, and
  // pending_key holds a key that is waiting for its value.
  struct Frame {
    bool object = false;
    std::vector<std::pair<std::string, Json>> members;
    std::vector<Json> items;
    std::string pending_key;
  };

  bool Open(bool object) {
    // frames_.size() is the number of containers already open, so up to max_depth containers may
    // nest; one more sets too_deep_ and stops the parse.
    if (static_cast<int>(frames_.size()) >= max_depth_) {
      too_deep_ = true;
      return false;
    }
    frames_.emplace_back();
    frames_.back().object = object;
    return true;
  }

  bool Close() {
    // The frame is moved out before pop_back because a reference to back() would dangle
    // afterwards. Its built value then goes to the new top frame or to result_.
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    return Value(frame.object ? BuildObject(frame.members) : BuildArray(frame.items));
  }

  bool Value(Json value) {
    // With no container open, this value is the whole document.
    if (frames_.empty()) {
      result_ = std::move(value);
      return true;
    }
    Frame& top = frames_.back();
    if (top.object) {
      top.members.emplace_back(std::move(top.pending_key), std::move(value));
    } else {
      top.items.push_back(std::move(value));
    }
    return true;
  }

  int max_depth_;
  std::vector<Frame> frames_;
  Json result_;
  std::string error_;
  bool too_deep_ = false;
};

}  // namespace

// Non-UTF-8 text goes straight to nlohmann. On failure the fast reader's partial output is dropped
// and nlohmann reparses from the start, so every error and too_deep result comes from Builder.
JsonRead ReadJsonText(std::string_view text, int max_depth) {
  if (IsUtf8(text)) {
    JsonRead fast;
    if (FastReader(text, max_depth).Read(fast.value)) return fast;
  }
  Builder builder(max_depth);
  bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.Finish(parsed);
}

}  // namespace kelo
