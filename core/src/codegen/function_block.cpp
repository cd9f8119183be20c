#include "kelo/codegen/function_block.hpp"

#include <string_view>

namespace kelo::codegen {
namespace {

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos; }
bool IsIndented(std::string_view line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }
bool IsComment(std::string_view line) {
  const size_t at = line.find_first_not_of(" \t");
  return at != std::string_view::npos && line[at] == '#';
}

}  // namespace

size_t FunctionBlockEnd(const std::vector<std::string>& lines, size_t def_line) {
  size_t end = def_line + 1;
  while (end < lines.size() && (IsBlank(lines[end]) || IsIndented(lines[end]) || IsComment(lines[end]))) ++end;
  while (end > def_line + 1 && (IsBlank(lines[end - 1]) || !IsIndented(lines[end - 1]))) --end;
  return end;
}

size_t FunctionBlockBegin(const std::vector<std::string>& lines, size_t def_line) {
  size_t begin = def_line;
  while (begin > 0 && lines[begin - 1].starts_with('@')) --begin;
  return begin;
}

}  // namespace kelo::codegen
