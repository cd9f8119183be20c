/*
 * Cleans text typed by a user into identifiers, form names, widget and variable names, icon paths
 * and backup names. Each function walks the text one code point at a time through
 * ForEachCodePoint, using utf8proc's categories for letters, digits and spaces, and replaces or
 * drops what it does not keep. Functions given a list of names already in use add numbers or
 * suffixes until the result is not in that list.
 */
#include "kelo/common/names.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>

namespace kelo::names {
namespace {

// Visits each code point of `text`; an invalid byte is passed as -1 and skipped over alone, so
// that broken text is cleaned like any other unwanted character.
template <typename Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t cp = -1;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                              static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    // utf8proc_iterate returns a negative error for a broken sequence. Only one byte is consumed,
    // so decoding restarts at the next byte.
    if (n <= 0) {
      visit(-1, text.substr(i, 1));
      ++i;
      continue;
    }
    visit(cp, text.substr(i, static_cast<size_t>(n)));
    i += static_cast<size_t>(n);
  }
}

bool IsAsciiDigit(int32_t cp) { return cp >= '0' && cp <= '9'; }

bool IsAsciiWord(int32_t cp) {
  return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || IsAsciiDigit(cp) || cp == '_';
}

// Only U+4E00 to U+9FA5 count here; other ideographs are handled like any other character.
bool IsCjkIdeograph(int32_t cp) { return cp >= 0x4E00 && cp <= 0x9FA5; }

bool IsUnicodeLetter(int32_t cp) {
  if (cp < 0) return false;
  switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: return true;
    default: return false;
  }
}

bool IsUnicodeDigit(int32_t cp) { return cp >= 0 && utf8proc_category(cp) == UTF8PROC_CATEGORY_ND; }

// True when the first code point of `text` is a decimal digit of any script.
bool StartsWithDigit(std::string_view text, bool unicode) {
  // Only the first code point decides; the rest are visited and ignored. Empty text gives false.
  bool digit = false;
  bool first = true;
  ForEachCodePoint(text, [&](int32_t cp, std::string_view) {
    if (first) digit = unicode ? IsUnicodeDigit(cp) : IsAsciiDigit(cp);
    first = false;
  });
  return digit;
}

bool IsSpace(int32_t cp) {
  // The invalid marker -1 is below 0x80, so it never counts as space.
  if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85) return true;
  if (cp < 0x80) return false;
  auto category = utf8proc_category(cp);
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP;
}

bool Contains(std::span<const std::string> list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Letters (any script), digits and "_" kept, everything else "_"; leading "_" dropped;
// `fallback` when nothing is left; "_" before a leading digit.
std::string IdentifierOf(std::string_view typed, std::string_view fallback) {
  std::string out;
  ForEachCodePoint(typed, [&](int32_t cp, std::string_view bytes) {
    if (cp == '_' || IsUnicodeLetter(cp) || IsUnicodeDigit(cp)) {
      out += bytes;
    } else {
      out += '_';
    }
  });
  // Leading underscores go whether typed or produced by replacement; min keeps erase in range when
  // everything is an underscore. Example: "  3 Main-Form" becomes "__3_Main_Form", then
  // "3_Main_Form", then "_3_Main_Form".
  out.erase(0, std::min(out.find_first_not_of('_'), out.size()));
  if (out.empty()) return std::string(fallback);
  if (StartsWithDigit(out, true)) out.insert(0, "_");
  return out;
}

}  // namespace

// There is no trimming here; leading spaces become underscores and are dropped with them.
std::string CleanFormName(std::string_view typed) { return IdentifierOf(typed, "Form1"); }

std::string CleanIdentifier(std::string_view typed, std::string_view fallback) {
  return IdentifierOf(TrimSpace(typed), fallback);
}

std::string NewFormName(std::string_view wanted, std::span<const std::string> used) {
  std::string base;
  // Characters outside the kept set are dropped, not replaced.
  ForEachCodePoint(wanted, [&](int32_t cp, std::string_view bytes) {
    if (IsAsciiWord(cp) || IsCjkIdeograph(cp)) base += bytes;
  });
  if (base.empty()) base = "Form";
  // "Form" alone is never a name: it is numbered from 1. Other names get numbers from 2.
  int n = 1;
  std::string name = base == "Form" ? "Form1" : base;
  while (Contains(used, name)) name = base + std::to_string(++n);
  return name;
}

// Each code point outside ASCII letters, digits and "_" becomes one "_", so a three-byte character
// gives a single "_". Empty input stays empty.
std::string CleanWidgetName(std::string_view typed) {
  std::string out;
  ForEachCodePoint(typed, [&](int32_t cp, std::string_view bytes) {
    if (IsAsciiWord(cp)) {
      out += bytes;
    } else {
      out += '_';
    }
  });
  if (!out.empty() && IsAsciiDigit(out[0])) out.insert(0, "_");
  return out;
}

std::string WidgetVariableName(std::string_view typed, std::string_view id,
                               std::span<const std::string> other_data_names) {
  std::string name = CleanWidgetName(typed);
  if (name.empty()) name = "value";
  // On a clash the last three characters of id are appended, so "name" with id "w_0042" gives
  // "name_042". A shorter id is appended whole.
  if (Contains(other_data_names, name)) {
    name += '_';
    name += id.substr(id.size() >= 3 ? id.size() - 3 : 0);
  }
  return name;
}

std::vector<std::string> DialogVariableNames(std::span<const std::string> typed) {
  std::vector<std::string> out;
  for (const std::string& text : typed) {
    std::string name;
    // IsAsciiWord only passes ASCII, so the cast to char keeps the byte exact.
    ForEachCodePoint(text, [&](int32_t cp, std::string_view) { name += IsAsciiWord(cp) ? static_cast<char>(cp) : '_'; });
    if (name.empty()) name = "value";
    if (name[0] >= '0' && name[0] <= '9') name.insert(name.begin(), '_');
    std::string unique = name;
    // Names are made unique only within this list: "a b" and "a_b" give "a_b" and "a_b_2".
    for (int n = 2; Contains(out, unique); ++n) unique = name + "_" + std::to_string(n);
    out.push_back(std::move(unique));
  }
  return out;
}

std::string NewVariableName(std::span<const std::string> data_names) {
  for (int n = 1;; ++n) {
    std::string name = "value" + std::to_string(n);
    if (!Contains(data_names, name)) return name;
  }
}

std::string FormIconRel(std::string_view form_name) {
  std::string out = "Resources/";
  bool in_run = false;
  // Each run of other code points shrinks to one "_", so "My Form!" gives
  // "Resources/My_Form__icon.ico".
  ForEachCodePoint(form_name, [&](int32_t cp, std::string_view bytes) {
    if (IsAsciiWord(cp) || IsCjkIdeograph(cp) || cp == '-') {
      out += bytes;
      in_run = false;
    } else if (!in_run) {
      out += '_';
      in_run = true;
    }
  });
  return out + "_icon.ico";
}

std::string TrimSpace(std::string_view text) {
  size_t begin = text.size();
  size_t end = 0;
  size_t at = 0;
  // begin is the offset of the first non-space code point and end is the end of the last one.
  // Invalid bytes are not space, so they are kept. All-space or empty text leaves begin >= end.
  ForEachCodePoint(text, [&](int32_t cp, std::string_view bytes) {
    if (!IsSpace(cp)) {
      begin = std::min(begin, at);
      end = at + bytes.size();
    }
    at += bytes.size();
  });
  return begin >= end ? std::string() : std::string(text.substr(begin, end - begin));
}

Result<std::string> CheckBackupName(std::string_view typed) {
  std::string name = TrimSpace(typed);
  if (name.empty() || name == "." || name == "..") return Error("备份名不能为空");
  // Reserved filename characters, any "..", and a leading or trailing dot are refused. The trimmed
  // name is what gets returned.
  const bool bad = name.find_first_of("/\\:*?\"<>|") != std::string::npos ||
                   name.find("..") != std::string::npos || name.front() == '.' || name.back() == '.';
  if (bad) return Error("备份名含有非法字符: " + name);
  return name;
}

bool IsTimestampBackupName(std::string_view name) {
  // Accepts exactly eight digits, "_", then six digits, such as "12345678_123456".
  if (name.size() != 15 || name[8] != '_') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i != 8 && !IsAsciiDigit(name[i])) return false;
  }
  return true;
}

}  // namespace kelo::names
