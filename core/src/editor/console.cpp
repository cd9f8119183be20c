/*
 * Turns raw chunks of a child process's stdout, stderr and stdin into whole console lines, keeping
 * an unfinished line, its stream and a trailing CR in a ConsoleCarry between calls.
 * TakeConsoleInput splits each chunk on CR, LF or CRLF, strips ANSI codes from stderr only, and
 * passes each finished line to Close. Close pulls debugger stop records out with ParseDebugStop
 * and classes the remaining lines with StderrClass and ProgressKind. ConsoleBuffer::Take feeds
 * those lines to Push, which keeps a bounded list in which progress lines of one kind replace each
 * other. ParseTraceLink maps a Python traceback line to a project-relative file and line, and the
 * two Json helpers serialize lines and stops.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/editor/console.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace kelo::editor {
namespace {

constexpr char kEsc = '\x1b';

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
  // of throwing.
  return text.substr(0, prefix.size()) == prefix;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "[1;31m" and the like at `at`: the length of the code, or 0.
std::size_t BareColourCode(std::string_view text, std::size_t at) {
  // Catches colour codes that arrive without their escape byte; the caller must pass at <
  // text.size(). Example: "[1;31mX" at 0 stops i on the 'm' at 5 and returns 6, and "[m" returns
  // 2.
  if (text[at] != '[') return 0;
  std::size_t i = at + 1;
  while (i < text.size() && (IsDigit(text[i]) || text[i] == ';')) ++i;
  return i < text.size() && text[i] == 'm' ? i + 1 - at : 0;
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return text.substr(i);
}

// Closes one line of `stream` into `out`, taking stop records out.
void Close(ConsoleIntake& out, std::string_view stream, std::string text) {
  // A stop record never becomes a console line; it goes only into out.stops.
  if (auto stop = ParseDebugStop(text)) {
    out.stops.push_back(std::move(*stop));
    return;
  }
  ConsoleLine line;
  // Only stderr lines get a class ("warn" or "err"); stdout and stdin lines start with an empty
  // class.
  line.cls = stream == "stderr" ? StderrClass(text) : std::string();
  if (stream == "stdout" || stream == "stderr") {
    // A progress line on either output stream becomes class "group", overriding warn or err, so
    // Push can replace the earlier line of the same kind.
    if (std::string kind = ProgressKind(text); !kind.empty()) {
      line.cls = "group";
      line.group = std::move(kind);
    }
  }
  line.text = std::move(text);
  out.lines.push_back(std::move(line));
}

void CloseOpen(ConsoleCarry& carry, ConsoleIntake& out) {
  // Cleared even when nothing is open, so an LF arriving after this point counts as an empty line
  // and not as the pair of an earlier CR.
  carry.held_cr = false;
  // Unlike the break handling in TakeConsoleInput, an empty open line is dropped here rather than
  // emitted as a blank line.
  if (carry.open.empty()) return;
  Close(out, carry.open_stream, std::move(carry.open));
  carry.open.clear();
  carry.open_stream.clear();
}

}  // namespace

std::string StripAnsi(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == kEsc) {
      // A CSI sequence runs up to its final byte (a letter, '@' or '~'), which is dropped too;
      // "\x1b[1;31mred" leaves "red", and an unterminated one drops the rest of the text.
      if (i + 1 < text.size() && text[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < text.size() && !std::isalpha(static_cast<unsigned char>(text[j])) && text[j] != '@' &&
               text[j] != '~')
          ++j;
        i = std::min(j + 1, text.size());
      } else if (i + 1 < text.size() && text[i + 1] == ']') {
        // An OSC sequence runs to BEL or to ESC followed by a backslash; without either it
        // swallows the rest of the text.
        std::size_t j = i + 2;
        while (j < text.size() && text[j] != '\a' && !(text[j] == kEsc && j + 1 < text.size() && text[j + 1] == '\\')) ++j;
        // The terminator is skipped as well: one byte for BEL, two for ESC backslash.
        i = j >= text.size() ? j : j + (text[j] == '\a' ? 1 : 2);
      } else {
        ++i;  // a lone escape
      }
      continue;
    }
    if (std::size_t n = BareColourCode(text, i)) {
      i += n;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::string StderrClass(std::string_view line) {
  // Only the first 64 characters after leading blanks are looked at, lower-cased, so "
  // Warning[E12]: x" is a warning while any other line, empty ones included, is an error.
  const std::string lower = ascii::Lower(TrimLeft(line).substr(0, 64));
  if (StartsWith(lower, "warning:")) return "warn";
  if (StartsWith(lower, "warning[")) {
    // The "]:" has to fall inside that 64-character window.
    const auto close = lower.find("]:");
    if (close != std::string::npos) return "warn";
  }
  return "err";
}

std::optional<DebugStop> ParseDebugStop(std::string_view line) {
  // The line must begin with the marker itself; leading blanks are not skipped before it.
  if (!StartsWith(line, kDebugMarker)) return std::nullopt;
  std::string_view rest = line.substr(kDebugMarker.size());
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
  // Parses with exceptions turned off, so bad JSON yields a discarded value instead of throwing.
  Json record = Json::parse(rest, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return std::nullopt;
  auto t = record.find("t");
  auto number = record.find("line");
  if (t == record.end() || *t != "stop" || number == record.end() || !number->is_number()) return std::nullopt;
  DebugStop stop;
  stop.line = static_cast<int>(number->get<double>());
  // A missing or non-string file or func leaves that field empty.
  if (auto f = record.find("file"); f != record.end() && f->is_string()) stop.file = f->get<std::string>();
  if (auto f = record.find("func"); f != record.end() && f->is_string()) stop.func = f->get<std::string>();
  if (auto v = record.find("vars"); v != record.end() && v->is_object()) {
    for (auto it = v->begin(); it != v->end(); ++it) {
      // String values are kept as they are; any other value is stored as its JSON text, so 3
      // becomes "3" and [1,2] becomes "[1,2]".
      stop.vars[it.key()] = it.value().is_string() ? it.value().get<std::string>() : it.value().dump();
    }
  }
  return stop;
}

std::string ProgressKind(std::string_view line) {
  const std::string_view text = TrimLeft(line);
  if (StartsWith(text, "Downloading ") || text.find("\xe2\x94\x81") != std::string_view::npos)  // "━" bars
    return "download";
  if (StartsWith(text, "Collecting ") || StartsWith(text, "Requirement already satisfied") ||
      StartsWith(text, "Using cached "))
    return "collect";
  if (StartsWith(text, "Compiling ")) return "compile";
  // "[ 42%] Building …" and "[12/80] …" progress of build tools.
  if (text.size() > 3 && text[0] == '[') {
    std::size_t i = 1;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t digits = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i > digits && i < text.size() && (text[i] == '%' || text[i] == '/')) return "compile";
  }
  return {};
}

ConsoleIntake TakeConsoleInput(ConsoleCarry& carry, std::string_view stream, std::string_view text) {
  ConsoleIntake out;
  // "close" marks the end of output and flushes any partial line.
  if (stream == "close") {
    CloseOpen(carry, out);
    return out;
  }
  if (stream == "stdin") {
    carry.held_cr = false;
    // An echoed answer joins the open prompt line, and the line is closed with the prompt's
    // stream.
    if (!carry.open.empty()) {
      carry.open += text;
      CloseOpen(carry, out);
      // The prompt and the answer are one line; it keeps the prompt's class.
    } else {
      // With no prompt open, the answer becomes a line of its own.
      out.lines.push_back({std::string(text), "stdin", {}});
    }
    return out;
  }
  // Switching streams finishes the other stream's partial line, so stdout and stderr text never
  // share a line.
  if (!carry.open.empty() && carry.open_stream != stream) CloseOpen(carry, out);
  std::string chunk = stream == "stderr" ? StripAnsi(text) : std::string(text);
  if (carry.held_cr) {
    carry.held_cr = false;
    // The CR that ended the last chunk closed its line already; a LF right after it is its pair.
    if (StartsWith(chunk, "\n")) chunk.erase(0, 1);
  }
  // Example: the chunk "50%\r" closes the line "50%" in this call and sets held_cr; if the next
  // chunk starts with "\n", that LF is dropped, so a CRLF split across chunks gives one line, not
  // an extra empty one.
  if (!chunk.empty() && chunk.back() == '\r') {
    chunk.pop_back();
    carry.held_cr = true;
  }
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    const char c = chunk[i];
    if (c == '\r' || c == '\n') {
      // A CRLF inside one chunk is a single break.
      if (c == '\r' && i + 1 < chunk.size() && chunk[i + 1] == '\n') ++i;
      carry.open_stream = std::string(stream);
      // Every break closes the open line even when it is empty, so blank output lines are kept.
      Close(out, stream, std::move(carry.open));
      carry.open.clear();
      carry.open_stream.clear();
      continue;
    }
    carry.open.push_back(c);
  }
  if (carry.held_cr) {
    // The line the CR ended is closed now; only the decision about a following LF waits.
    Close(out, stream, std::move(carry.open));
    carry.open.clear();
  }
  // The partial line remembers its stream so a later chunk from another stream can close it first.
  carry.open_stream = carry.open.empty() ? std::string() : std::string(stream);
  return out;
}

std::optional<TraceLink> ParseTraceLink(std::string_view line, std::string_view project_dir,
                                        const std::set<std::string>& generated) {
  const auto start = line.find("File \"");
  if (start == std::string_view::npos) return std::nullopt;
  const auto path_at = start + 6;
  const auto quote = line.find('"', path_at);
  if (quote == std::string_view::npos) return std::nullopt;
  std::string_view after = line.substr(quote + 1);
  if (!StartsWith(after, ", line ")) return std::nullopt;
  after.remove_prefix(7);
  int number = 0;
  std::size_t i = 0;
  while (i < after.size() && IsDigit(after[i]) && number < 10000000) number = number * 10 + (after[i++] - '0');
  if (i == 0 || number <= 0) return std::nullopt;

  std::string path(line.substr(path_at, quote - path_at));
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string dir(project_dir);
  std::replace(dir.begin(), dir.end(), '\\', '/');
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::string rel;
  // An absolute path starts with '/' or has a drive letter such as "C:".
  const bool absolute = StartsWith(path, "/") || (path.size() > 2 && path[1] == ':');
  if (absolute) {
    // The prefix is compared case-insensitively and must be followed by '/', so "/proj2/x.py" does
    // not match the directory "/proj".
    if (dir.empty() || path.size() <= dir.size() + 1 || ascii::Lower(path.substr(0, dir.size())) != ascii::Lower(dir) ||
        path[dir.size()] != '/')
      return std::nullopt;
    rel = path.substr(dir.size() + 1);
  } else {
    rel = path;
  }
  const std::string lower = ascii::Lower(rel);
  if (lower.size() < 4 || lower.substr(lower.size() - 3) != ".py") return std::nullopt;
  // Rejects paths that climb out of the project, start with "./", contain a colon, or lie under
  // ".kelo/".
  if (StartsWith(lower, "../") || lower.find("/../") != std::string::npos || StartsWith(lower, "./") ||
      lower.find(':') != std::string::npos || StartsWith(lower, ".kelo/"))
    return std::nullopt;
  const std::string base = lower.substr(lower.rfind('/') == std::string::npos ? 0 : lower.rfind('/') + 1);
  static constexpr std::array<std::string_view, 7> kSupport = {"main.py",  "variables.py",    "theme.py",
                                                                "fun.py",   "kelo_fun_more.py", "kelo.py",
                                                                "kelo_modules.py"};
  // Support scripts are matched by base name, and files named with the "_kelo_" prefix are
  // rejected too.
  if (std::find(kSupport.begin(), kSupport.end(), base) != kSupport.end() || StartsWith(base, "_kelo_"))
    return std::nullopt;
  for (const std::string& g : generated) {
    // Generated files are compared case-insensitively; the returned path keeps its original case.
    if (ascii::Lower(g) == lower) return std::nullopt;
  }
  return TraceLink{rel, number};
}

std::vector<DebugStop> ConsoleBuffer::Take(std::string_view stream, std::string_view text) {
  ConsoleIntake intake = TakeConsoleInput(carry_, stream, text);
  for (ConsoleLine& line : intake.lines) Push(std::move(line));
  // Lines stay in the buffer; only the stop records go back to the caller.
  return std::move(intake.stops);
}

void ConsoleBuffer::Push(ConsoleLine line) {
  if (line.text.find("[Kelo]") != std::string::npos) {
    // Lines containing "[Kelo]" are also kept in a separate history, capped at kKeloLinesMax by
    // dropping the oldest.
    kelo_lines_.push_back(line.text);
    if (kelo_lines_.size() > kKeloLinesMax) kelo_lines_.pop_front();
  }
  if (line.cls == "group") {
    // A progress update overwrites the first earlier group line of the same kind in place, keeping
    // its position, so repeated updates of one kind fill a single line.
    auto same = std::find_if(lines_.begin(), lines_.end(),
                             [&](const ConsoleLine& l) { return l.cls == "group" && l.group == line.group; });
    if (same != lines_.end()) {
      *same = std::move(line);
      return;
    }
  }
  lines_.push_back(std::move(line));
  // The buffer is capped at kConsoleMaxLines by dropping the oldest line.
  if (lines_.size() > kConsoleMaxLines) lines_.pop_front();
}

void ConsoleBuffer::Reset(ConsoleLine first) {
  Clear();
  Push(std::move(first));
}

void ConsoleBuffer::Clear() {
  lines_.clear();
  // Resetting the carry discards any half-received line and any held CR; kelo_lines_ is left as it
  // is.
  carry_ = ConsoleCarry{};
}

Json ConsoleLineJson(const ConsoleLine& line) {
  Json out = {{"text", line.text}, {"cls", line.cls}};
  // The "group" key is written only for progress lines.
  if (!line.group.empty()) out["group"] = line.group;
  return out;
}

Json DebugStopJson(const DebugStop& stop) {
  // An empty file becomes JSON null.
  return Json{{"file", stop.file.empty() ? Json() : Json(stop.file)},
              {"line", stop.line},
              {"func", stop.func},
              {"vars", stop.vars}};
}

}  // namespace kelo::editor
