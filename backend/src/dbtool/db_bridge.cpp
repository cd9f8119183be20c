/*
 * Reaches databases by running a Python script as a child process, trying one interpreter after
 * another until one runs it. The request travels as JSON on standard input. The script prints a
 * start line, then a JSON object; the last such object is taken as the answer and normalised to
 * ok/cols/rows/error/info. Driver listing and pip installs use the same candidate order. Once the
 * start line has been seen, a failed run is reported and not retried.
 */
#include "kelo/dbtool/db_bridge.hpp"

#include "kelo/common/names.hpp"
#include "kelo/common/utf8.hpp"
#include "kelo/platform/process.hpp"

namespace kelo::dbtool {
namespace {

//! The bridge waits for its child like the request it serves: without a practical limit (a
//! statement may run long); the cap only ends a child that would otherwise hang forever.
constexpr std::chrono::hours kNoPracticalLimit{24};

//! The line the script prints once it runs; from then on the request may have had effects.
constexpr std::string_view kStartedLine = "kelo-db-bridge: started";

// The error text returned by DbDrivers and InstallDrivers when no candidate interpreter could be
// used.
constexpr std::string_view kNoPython = "找不到可用的 Python";

// The interpreter is argv[0]. PYTHONIOENCODING and PYTHONUTF8 make the child's streams UTF-8
// whatever the system locale.
platform::SpawnOptions PythonOptions(const std::string& python, std::vector<std::string> args) {
  platform::SpawnOptions options;
  options.argv.push_back(python);
  for (auto& arg : args) options.argv.push_back(std::move(arg));
  options.env = {{"PYTHONIOENCODING", "utf-8"}, {"PYTHONUTF8", "1"}};
  return options;
}

std::string Script() {
  auto script = BridgeScriptFile("db_bridge.py");
  // When the script file is not available, the script text is empty. Running -c with an empty
  // script prints no start line and no driver array, so every candidate is skipped.
  return script ? std::string(*script) : std::string();
}

// Counts the start line only as a whole line: it must follow the start of the output or a '\n',
// and be followed by the end, '\n' or '\r'. So "x kelo-db-bridge: started" does not count, and the
// search resumes after that match.
bool Announced(std::string_view output) {
  size_t at = 0;
  while ((at = output.find(kStartedLine, at)) != std::string_view::npos) {
    const bool line_start = at == 0 || output[at - 1] == '\n';
    const size_t end = at + kStartedLine.size();
    const bool line_end = end == output.size() || output[end] == '\n' || output[end] == '\r';
    if (line_start && line_end) return true;
    at = end;
  }
  return false;
}

// Splits on '\n' and strips one trailing '\r' from each line. The loop runs while start <= size,
// so "a\r\nb\n" gives "a", "b", "", and empty text gives one empty line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

// A trimmed, non-blank user choice is tried first, then "python", "python3" and "py" in that
// order.
std::vector<std::string> PythonCandidates(std::string_view python) {
  std::vector<std::string> candidates;
  std::string chosen = names::TrimSpace(python);
  if (!chosen.empty()) candidates.push_back(std::move(chosen));
  for (const char* name : {"python", "python3", "py"}) candidates.emplace_back(name);
  return candidates;
}

// Walks the lines from the last one back, so the final JSON object printed wins. Lines not
// starting with '{', or failing to parse, are skipped, because parsing is done without exceptions.
std::optional<Json> FindJsonResult(std::string_view output) {
  const auto lines = Lines(output);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    std::string line = names::TrimSpace(*it);
    if (line.empty() || line.front() != '{') continue;
    Json parsed = Json::parse(line, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) return parsed;
  }
  return std::nullopt;
}

Json NormaliseResult(const Json& printed) {
  Json out;
  // "ok" is true only when the printed value equals boolean true; a missing "ok" reads as false.
  out["ok"] = printed.value("ok", false) == true;
  const auto cols = printed.find("cols");
  // A missing or non-array "cols" or "rows" is replaced by an empty array, so callers always
  // receive arrays.
  out["cols"] = cols != printed.end() && cols->is_array() ? *cols : Json::array();
  const auto rows = printed.find("rows");
  out["rows"] = rows != printed.end() && rows->is_array() ? *rows : Json::array();
  if (auto error = printed.find("error"); error != printed.end() && !error->is_null()) {
    // A non-string error is kept as its JSON text, so {"code":5} becomes the string {"code":5}. A
    // null error is omitted.
    out["error"] = error->is_string() ? error->get<std::string>() : error->dump();
  }
  if (auto info = printed.find("info"); info != printed.end() && !info->is_null()) {
    out["info"] = info->is_string() ? info->get<std::string>() : info->dump();
  }
  return out;
}

Json FailedResult(std::string error) {
  return Json{{"ok", false}, {"cols", Json::array()}, {"rows", Json::array()},
              {"error", std::move(error)}};
}

Json RunBridge(std::string_view python, std::string_view mode, const Json& request) {
  const std::string script = Script();
  // The replace handler substitutes invalid UTF-8 in request strings instead of letting dump
  // throw.
  const std::string input = request.dump(-1, ' ', false, Json::error_handler_t::replace);
  for (const std::string& candidate : PythonCandidates(python)) {
    auto run = platform::RunCapture(PythonOptions(candidate, {"-c", script, std::string(mode)}),
                                    input, kNoPracticalLimit);
    if (!run) continue;  // could not start
    const std::string out = Utf8Lossy(run->out);
    if (!Announced(out)) continue;  // started, but not as a Python that runs the script
    if (auto printed = FindJsonResult(out)) return NormaliseResult(*printed);
    // The script ran and died without an answer: its request may have had effects, so it is
    // not tried again with another interpreter.
    std::string reason = LastLines(Utf8Lossy(run->err), 1);
    if (reason.empty()) {
      reason = "Python 进程没有返回结果（退出码 " + std::to_string(run->code) + "）";
    }
    return FailedResult(std::move(reason));
  }
  // Reached only when no candidate printed the start line.
  return FailedResult("NO_PYTHON");
}

// Unlike RunBridge, there is no start line check here. The first line starting with '[' that
// parses as an array is the answer. A candidate that ran but printed no such line falls through to
// the next candidate.
Result<Json> DbDrivers(std::string_view python) {
  const std::string script = Script();
  for (const std::string& candidate : PythonCandidates(python)) {
    auto run = platform::RunCapture(PythonOptions(candidate, {"-c", script, "drivers"}), "",
                                    kNoPracticalLimit);
    if (!run) continue;
    const std::string out = Utf8Lossy(run->out);
    for (std::string_view line : Lines(out)) {
      const std::string trimmed = names::TrimSpace(line);
      if (trimmed.empty() || trimmed.front() != '[') continue;
      const Json found = Json::parse(trimmed, nullptr, false);
      if (found.is_discarded() || !found.is_array()) continue;
      Json installed = Json::array();
      Json missing = Json::array();
      for (const Json& pair : found) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) continue;
        (pair[1] == 1 ? installed : missing).push_back(pair[0]);
      }
      return Json{{"installed", installed}, {"missing", missing}};
    }
  }
  return Error(std::string(kNoPython));
}

// Blank names are dropped, and so are names starting with '-', so no entry reaches pip as an
// option.
std::vector<std::string> CleanPackageNames(const std::vector<std::string>& packages) {
  std::vector<std::string> names;
  for (const std::string& package : packages) {
    std::string name = names::TrimSpace(package);
    if (name.empty() || name.front() == '-') continue;
    names.push_back(std::move(name));
  }
  return names;
}

// Lines are trimmed only to test for blankness; kept lines stay as printed. For "a\n\n b\nc" with
// count 2 the result is " b\nc". A count of 0 gives empty text.
std::string LastLines(std::string_view text, size_t count) {
  std::vector<std::string> kept;
  for (std::string_view line : Lines(text)) {
    std::string trimmed = names::TrimSpace(line);
    if (!trimmed.empty()) kept.emplace_back(line);
  }
  const size_t from = kept.size() > count ? kept.size() - count : 0;
  std::string out;
  for (size_t i = from; i < kept.size(); ++i) {
    if (!out.empty()) out += '\n';
    out += kept[i];
  }
  return out;
}

Result<Json> InstallDrivers(std::string_view python, const std::vector<std::string>& packages) {
  std::vector<std::string> names = CleanPackageNames(packages);
  if (names.empty()) return Error("没有要安装的包");
  // --no-input keeps pip from waiting on a prompt.
  std::vector<std::string> args = {"-m", "pip", "install", "--no-input"};
  args.insert(args.end(), names.begin(), names.end());
  for (const std::string& candidate : PythonCandidates(python)) {
    auto run = platform::RunCapture(PythonOptions(candidate, args), "", kNoPracticalLimit);
    if (!run) continue;
    // Stdout and stderr are joined, and their last six non-blank lines form the log. The first
    // candidate that starts is final: a failing pip run is reported with ok false and is not
    // retried with another interpreter.
    const std::string output = Utf8Lossy(run->out) + "\n" + Utf8Lossy(run->err);
    return Json{{"ok", run->code == 0}, {"log", LastLines(output, 6)}};
  }
  return Error(std::string(kNoPython));
}

}  // namespace kelo::dbtool
