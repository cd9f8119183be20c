// Finding the Python interpreters of this machine: where to look, and what each one is.
#include "kelo/python/interpreters.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "kelo/common/names.hpp"
#include "kelo/platform/process.hpp"
#include "kelo/runner/utf8_stream.hpp"

namespace kelo::python {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A probe that hangs (a broken shim waiting for something) must not hold detection forever.
constexpr auto kProbeLimit = 20s;

// Names of subfolders of a project root that are searched for the project's own environment.
constexpr const char* kProjectEnvNames[] = {"venv", ".venv", "env"};
// Distribution folder names looked for under the home folder and under LOCALAPPDATA, PROGRAMFILES
// and PROGRAMDATA.
constexpr const char* kCondaDistributions[] = {"anaconda3", "miniconda3", "miniforge3",
                                               "mambaforge", "micromamba"};
// The minor versions whose installations are probed by place, newest first.
constexpr int kProbedMinors[] = {13, 12, 11, 10, 9, 8};

// ASCII lowercasing. The unsigned char cast keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The error_code overload keeps a missing or unreadable path from throwing; such a path counts as
// not a directory.
bool IsDir(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// What identifies one interpreter file: on this system paths differ by case, and a folder
// reached through a link (/bin → /usr/bin) is the same folder. The file name itself is kept, so
// an environment's python (a link to its base) stays its own.
std::string SeenKey(const std::string& path) {
  // A bare name such as python3 is its own key; only paths containing a slash are normalised.
  if (path.find('/') == std::string::npos) return path;
  fs::path p = fs::path(path).lexically_normal();
  std::error_code ec;
  // Only the parent is made canonical, so the file itself is not followed when it is a link.
  // /bin/python3 and /usr/bin/python3 share a key when /bin links to /usr/bin, while
  // venv/bin/python keeps its own.
  fs::path parent = fs::weakly_canonical(fs::absolute(p.parent_path(), ec), ec);
  // When the parent cannot be resolved, the lexically normal path is the key.
  if (ec) return p.string();
  return (parent / p.filename()).string();
}

// The pyenv installation of each probed minor version: its newest patch release.
std::vector<fs::path> PyenvInterpreters(const fs::path& versions) {
  std::vector<fs::path> found;
  if (!IsDir(versions)) return found;
  std::vector<std::pair<int, int>> releases;  // (minor, patch) of folders named 3.minor.patch
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(versions, ec)) {
    const std::string name = entry.path().filename().string();
    int minor = -1;
    int patch = -1;
    char tail = 0;
    // The %c catches trailing text, so 3.12.1rc1 reads three items and is skipped. The string
    // comparison also refuses forms such as 3.012.1, which sscanf reads as 12 and 1.
    if (std::sscanf(name.c_str(), "3.%d.%d%c", &minor, &patch, &tail) == 2 && minor >= 0 &&
        patch >= 0 && name == "3." + std::to_string(minor) + "." + std::to_string(patch)) {
      releases.emplace_back(minor, patch);
    }
  }
  // Folders are taken in kProbedMinors order, newest minor first. With 3.12.1 and 3.12.4 present,
  // only 3.12.4/bin/python3 is taken, and only if that file exists.
  for (int minor : kProbedMinors) {
    int best = -1;
    for (const auto& [m, p] : releases) {
      if (m == minor) best = std::max(best, p);
    }
    if (best < 0) continue;
    auto python = versions / ("3." + std::to_string(minor) + "." + std::to_string(best)) /
                  "bin" / "python3";
    if (IsFile(python)) found.push_back(python);
  }
  return found;
}

// HOME is tried first, then USERPROFILE; an empty value counts as unset.
std::optional<fs::path> HomeFolder(const EnvLookup& env) {
  if (auto home = env("HOME"); home && !home->empty()) return fs::path(*home);
  if (auto home = env("USERPROFILE"); home && !home->empty()) return fs::path(*home);
  return std::nullopt;
}

// Gathers conda folders, each existing directory once after lexical normalisation. The order is:
// the active conda variables, the lines of the user's environments.txt, the usual distribution
// places under each base folder, /opt/conda, and then the envs subfolders of everything gathered
// so far.
std::vector<fs::path> CondaFolders(const EnvLookup& env) {
  std::vector<fs::path> folders;
  auto add = [&](const fs::path& folder) {
    if (folder.empty() || !IsDir(folder)) return;
    fs::path clean = folder.lexically_normal();
    if (std::find(folders.begin(), folders.end(), clean) == folders.end()) {
      folders.push_back(clean);
    }
  };
  if (auto exe = env("CONDA_EXE"); exe && !exe->empty()) {
    // The folder two levels above the conda executable is taken as the installation folder.
    add(fs::path(*exe).parent_path().parent_path());
  }
  if (auto root = env("CONDA_ROOT"); root && !root->empty()) add(*root);
  if (auto prefix = env("CONDA_PREFIX"); prefix && !prefix->empty()) {
    fs::path p(*prefix);
    // An active environment inside some envs folder also adds the root above it, before the
    // environment itself.
    if (p.parent_path().filename() == "envs") add(p.parent_path().parent_path());
    add(p);
  }
  const auto home = HomeFolder(env);
  if (home) {
    // A missing file yields no lines. Each line is trimmed and added only if it names a directory.
    std::ifstream listed(*home / ".conda" / "environments.txt");
    std::string line;
    while (std::getline(listed, line)) add(names::TrimSpace(line));
  }
  std::vector<fs::path> bases;
  if (home) bases.push_back(*home);
  for (const char* var : {"LOCALAPPDATA", "PROGRAMFILES", "PROGRAMDATA"}) {
    if (auto base = env(var); base && !base->empty()) bases.emplace_back(*base);
  }
  for (const auto& base : bases) {
    for (const char* name : kCondaDistributions) add(base / name);
  }
  add("/opt/conda");

  // The bound is fixed first, so environments added in this loop are not searched for envs of
  // their own. Indexing, unlike iterators, stays valid while the vector grows.
  const size_t gathered = folders.size();
  for (size_t i = 0; i < gathered; ++i) {
    std::vector<fs::path> envs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folders[i] / "envs", ec)) {
      if (entry.is_directory(ec)) envs.push_back(entry.path());
    }
    // Sorting makes the environment order independent of the directory listing order.
    std::sort(envs.begin(), envs.end());
    for (const auto& e : envs) add(e);
  }
  return folders;
}

// The environment fields of an interpreter found at `path`.
void ClassifyEnvironment(const std::string& path, EnvTag tag, Interpreter& record) {
  // The environment folder is the interpreter's folder, or that folder's parent when it is named
  // bin or Scripts in any case.
  fs::path dir = fs::path(path).parent_path();
  const std::string dir_name = Lower(dir.filename().string());
  if (dir_name == "bin" || dir_name == "scripts") dir = dir.parent_path();
  const std::string name = dir.filename().string();

  // A pyvenv.cfg or the Venv tag marks a venv. A generic name gets its parent prepended, so
  // /work/app/.venv/bin/python becomes "app/.venv".
  if (IsFile(dir / "pyvenv.cfg") || tag == EnvTag::Venv) {
    record.env_kind = "venv";
    const std::string lower = Lower(name);
    const bool generic = lower == "env" || lower == "venv" || lower == ".venv";
    record.env_name = generic ? dir.parent_path().filename().string() + "/" + name : name;
    return;
  }
  std::string slashed = Lower(path);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  // Backslashes were turned into slashes, so Windows paths under envs match too.
  const bool in_envs = slashed.find("/envs/") != std::string::npos;
  const bool has_meta = IsDir(dir / "conda-meta");
  // conda-meta outside any envs folder, on an untagged candidate, means the base installation.
  // Anything in envs, or with conda-meta, or tagged Conda is named after its folder, so a
  // Conda-tagged miniconda3 root is named "miniconda3".
  if (has_meta && !in_envs && tag != EnvTag::Conda) {
    record.env_kind = "conda";
    record.env_name = "base";
  } else if (has_meta || in_envs || tag == EnvTag::Conda) {
    record.env_kind = "conda";
    record.env_name = name.empty() ? "conda" : name;
  }
}

// Text that can go into a JSON answer as it is.
bool IsUtf8(const std::string& text) {
  runner::Utf8StreamDecoder decoder;
  return decoder.Feed(text) == text && decoder.Finish().empty();
}

// Runs without stdin or stderr pipes and captures stdout only when out is given. nullopt means the
// program did not start or ran past kProbeLimit; otherwise the exit code is returned.
std::optional<int> RunQuiet(const std::vector<std::string>& argv, std::string* out) {
  platform::SpawnOptions options;
  options.argv = argv;
  options.pipe_stdin = false;
  options.pipe_stdout = out != nullptr;
  options.pipe_stderr = false;
  auto run = platform::RunCapture(options, "", kProbeLimit);
  if (!run || run->timed_out) return std::nullopt;
  if (out) *out = run->out;
  return run->code;
}

}  // namespace

Json Interpreter::ToJson() const {
  Json record = {{"path", path}, {"version", version}, {"hasTkinter", has_tkinter}};
  // envKind and envName are added only for a classified environment, and always as a pair.
  if (!env_kind.empty()) {
    record["envKind"] = env_kind;
    record["envName"] = env_name;
  }
  return record;
}

EnvLookup ProcessEnvironment() {
  // Reads the real process environment at call time. A variable that is set but empty comes back
  // as an empty string.
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

std::optional<fs::path> InterpreterInside(const fs::path& folder) {
#ifdef _WIN32
  // Checked in order, and the first regular file wins, so on Windows a venv's Scripts/python.exe
  // is preferred over bin/python.
  const char* inside[] = {"Scripts/python.exe", "bin/python", "python.exe", "bin/python3"};
#else
  const char* inside[] = {"bin/python", "bin/python3"};
#endif
  for (const char* rel : inside) {
    fs::path candidate = folder / rel;
    if (IsFile(candidate)) return candidate;
  }
  return std::nullopt;
}

// Builds the ordered list that ProbeCandidates probes: the typed preference, environments under
// each root, conda folders, the bare names, fixed system paths, then pyenv. Duplicates stay in the
// list, and the first occurrence keeps its tag when probed.
std::vector<Candidate> PythonCandidates(const std::string& preferred,
                                        const std::vector<std::string>& roots,
                                        const EnvLookup& env) {
  std::vector<Candidate> candidates;
  auto add_inside = [&](const fs::path& folder, EnvTag tag) {
    if (auto python = InterpreterInside(folder)) candidates.push_back({python->string(), tag});
  };

  const std::string wanted = names::TrimSpace(preferred);
  if (!wanted.empty()) candidates.push_back({wanted, EnvTag::None});

  for (const auto& raw : roots) {
    const std::string root = names::TrimSpace(raw);
    if (root.empty()) continue;
    // A root that is itself a venv is added before its venv, .venv and env subfolders.
    if (IsFile(fs::path(root) / "pyvenv.cfg")) add_inside(root, EnvTag::Venv);
    for (const char* name : kProjectEnvNames) add_inside(fs::path(root) / name, EnvTag::Venv);
  }

  for (const auto& folder : CondaFolders(env)) add_inside(folder, EnvTag::Conda);

  for (const char* bare : {"python3", "python"}) candidates.push_back({bare, EnvTag::None});

  // The installation places of this system: the distribution's and the locally built
  // interpreter, then one pyenv installation per probed minor version.
  for (const char* fixed : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
    if (IsFile(fixed)) candidates.push_back({fixed, EnvTag::None});
  }
  fs::path pyenv_root;
  // PYENV_ROOT overrides ~/.pyenv. With neither available, pyenv is not searched.
  if (auto root = env("PYENV_ROOT"); root && !root->empty()) {
    pyenv_root = *root;
  } else if (auto home = HomeFolder(env)) {
    pyenv_root = *home / ".pyenv";
  }
  if (!pyenv_root.empty()) {
    for (const auto& python : PyenvInterpreters(pyenv_root / "versions")) {
      candidates.push_back({python.string(), EnvTag::None});
    }
  }
  return candidates;
}

namespace {

// Runs `path` for its version and whether it has tkinter; refuses a file that does not run or
// is not a Python 3.
Result<Interpreter> ProbeInterpreter(const std::string& path, EnvTag tag, text::Lang lang) {
  std::string out;
  // Prints the first word of sys.version, for example 3.12.4.
  auto code = RunQuiet({path, "-c", "import sys;print(sys.version.split()[0])"}, &out);
  // No code means the file could not be started or ran past kProbeLimit.
  if (!code) return Error(text::T(lang, "env.check.notProgram", {path}));
  Interpreter record;
  record.path = path;
  record.version = names::TrimSpace(out);
  // The candidate is refused on a non-zero exit, on a version not starting with "3." (Python 2
  // prints 2.x), or when the version or the path is not valid UTF-8.
  if (*code != 0 || !record.version.starts_with("3.") || !IsUtf8(record.version) || !IsUtf8(path)) {
    return Error(text::T(lang, "env.check.notPython3", {path}));
  }
  ClassifyEnvironment(path, tag, record);
  // Run only for an accepted interpreter; a failed or timed-out import counts as no tkinter.
  auto tk = RunQuiet({path, "-c", "import tkinter"}, nullptr);
  record.has_tkinter = tk && *tk == 0;
  return record;
}

}  // namespace

std::vector<Interpreter> ProbeCandidates(const std::vector<Candidate>& candidates,
                                         const EnvLookup& env) {
  std::vector<Interpreter> found;
  std::set<std::string> seen;
  for (const auto& candidate : candidates) {
    // The listed path's key is recorded before any check, so a later duplicate is skipped even if
    // this one fails.
    if (!seen.insert(SeenKey(candidate.path)).second) continue;
    std::string path = candidate.path;
    const bool bare = path.find('/') == std::string::npos && path.find('\\') == std::string::npos;
    // A named path that is not a regular file is skipped without being run.
    if (!bare && !IsFile(path)) continue;
    if (bare) {
      // A bare name is the file the search path gives; that file may have been seen already.
      if (auto resolved = platform::FindProgram(path, env("PATH"))) {
        path = resolved->string();
        if (!seen.insert(SeenKey(path)).second) continue;
      }
    }

    // Detection uses text::Lang::Zh messages, and a refused candidate is dropped without a report.
    if (auto record = ProbeInterpreter(path, candidate.tag, text::Lang::Zh)) found.push_back(std::move(*record));
  }
  return found;
}

Result<Interpreter> CheckInterpreter(const std::string& typed, const EnvLookup& env, text::Lang lang) {
  std::string path = names::TrimSpace(typed);
  // Blank input is refused before any lookup.
  if (path.empty()) return Error(text::T(lang, "env.check.empty"));
  const bool bare = path.find('/') == std::string::npos && path.find('\\') == std::string::npos;
  if (bare) {
    auto resolved = platform::FindProgram(path, env("PATH"));
    if (!resolved) return Error(text::T(lang, "env.check.missing", {path}));
    path = resolved->string();
  } else if (!fs::path(path).is_absolute()) {
    // A relative path would mean something else in every project folder a run starts in.
    return Error(text::T(lang, "env.check.relative", {path}));
  }
  // The resolved or absolute path must be a regular file, so a directory is reported as missing.
  if (!IsFile(path)) return Error(text::T(lang, "env.check.missing", {path}));
  return ProbeInterpreter(path, EnvTag::None, lang);
}

std::vector<Interpreter> DetectPythons(const std::string& preferred,
                                       const std::vector<std::string>& roots,
                                       const EnvLookup& env) {
  // The same env both builds the candidates and resolves the bare names.
  return ProbeCandidates(PythonCandidates(preferred, roots, env), env);
}

}  // namespace kelo::python
