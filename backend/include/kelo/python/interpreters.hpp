#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/text.hpp"
#include "kelo/common/result.hpp"

#include "kelo/common/json.hpp"

namespace kelo::python {

//! Kind of environment a candidate was found as.
enum class EnvTag { None, Venv, Conda };

//! A place where an interpreter may be, in the order they are probed.
struct Candidate {
  std::string path;  //!< a full path, or a bare command name looked up on PATH
  EnvTag tag = EnvTag::None;
};

//! One interpreter that answered the probes (the record detect_pythons answers).
struct Interpreter {
  std::string path;
  std::string version;
  bool has_tkinter = false;
  std::string env_kind;  //!< "venv", "conda", or empty for a plain install
  std::string env_name;  //!< empty for a plain install

  Json ToJson() const;
};

//! Reads one environment variable; nullopt when unset. Tests give their own.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

//! The host's own environment.
EnvLookup ProcessEnvironment();

//! The interpreter inside an environment or installation folder, when there is one.
std::optional<std::filesystem::path> InterpreterInside(const std::filesystem::path& folder);

//! Every place worth probing, in order: the preferred path, environments in and under the given
//! roots, conda installations and their environments, the bare command names, then the fixed
//! installation places of this system. No file is run.
std::vector<Candidate> PythonCandidates(const std::string& preferred,
                                        const std::vector<std::string>& roots,
                                        const EnvLookup& env);

//! Runs the version and tkinter probes on each candidate in order and keeps those that are
//! Python 3, each interpreter once. Never fails: a broken candidate is left out.
std::vector<Interpreter> ProbeCandidates(const std::vector<Candidate>& candidates,
                                         const EnvLookup& env);

//! One interpreter the user named (a full path, or a bare command name looked up on PATH), run
//! with the same probes as detection. Errors say what is wrong with it, in `lang`: "请填写解释器路径",
//! "找不到这个文件：{path}",
//! "请填写解释器的完整路径：{path}", "这个文件无法作为程序运行：{path}",
//! "这不是 Python 3 解释器：{path}".
Result<Interpreter> CheckInterpreter(const std::string& path,
                                     const EnvLookup& env = ProcessEnvironment(),
                                     text::Lang lang = text::Lang::Zh);

//! Both steps: what detect_pythons answers.
std::vector<Interpreter> DetectPythons(const std::string& preferred,
                                       const std::vector<std::string>& roots,
                                       const EnvLookup& env = ProcessEnvironment());

}  // namespace kelo::python
