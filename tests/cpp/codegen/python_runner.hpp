#pragma once

// Running the generated Python in tests: a temporary project folder, and /usr/bin/python3
// started directly or, for windows, under Xvfb (or the DISPLAY the test finds).

#include <filesystem>
#include <string>
#include <vector>

#include "kelo/codegen/generator.hpp"

namespace kelo::codegen::testing {

//! A fresh folder under the system temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void WriteFiles(const std::filesystem::path& dir, const std::vector<GeneratedFile>& files);
void WriteText(const std::filesystem::path& file, const std::string& text);
std::string ReadText(const std::filesystem::path& file);

struct PyRun {
  int code = -1;
  std::string out;
  std::string err;
};

//! True when /usr/bin/python3 exists (the interpreter with tkinter).
bool HavePython();
//! True when windows can be opened: a DISPLAY is set or xvfb-run exists.
bool HaveDisplay();

//! Runs /usr/bin/python3 with `args` in `cwd`, at most `timeout_s` seconds; `window` runs it
//! under `xvfb-run -a` unless a DISPLAY is set.
PyRun RunPython(const std::vector<std::string>& args, const std::filesystem::path& cwd, bool window = false,
                int timeout_s = 120);

//! Compiles every .py file below `dir` with Python's own compiler (a syntax error, a bad
//! escape, `return` outside a function … all fail); the output names the failing files.
PyRun CompileAll(const std::filesystem::path& dir);

//! The test's own scripts (tests/cpp/codegen/…).
std::filesystem::path TestScript(const std::string& name);

}  // namespace kelo::codegen::testing
