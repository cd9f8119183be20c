/*
 * Tests how Python interpreters are found. PythonCandidates lists the places to try, in priority
 * order and with an environment tag. ProbeCandidates runs each candidate and keeps the Python 3
 * interpreters that start, once each, with their version, tkinter support and environment kind and
 * name. CheckInterpreter applies the same probing to one typed path and gives a specific message
 * for each way it can be unusable. DetectPythons runs against the real machine. Fake interpreters
 * are shell scripts, and environment variables come from an injected lookup, so HOME, PATH and
 * CONDA_PREFIX are fixed per test.
 */
#include "kelo/python/interpreters.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runner/test_support.hpp"

namespace kelo::python {
namespace {

namespace fs = std::filesystem;
using kelo::testing::kSystemPython;
using kelo::testing::TempDir;
using kelo::testing::WriteExecutable;
using kelo::testing::WriteText;

// A stand-in interpreter: answers the version probe with `version` and the tkinter probe with
// `tk_code`; `version_code` other than 0 makes it a broken interpreter.
void FakePython(const fs::path& path, const std::string& version, int tk_code = 0,
                int version_code = 0) {
  // The script branches on its second argument. When that is the tkinter import, the script exits
  // with tk_code. Every other call prints the version and exits with version_code, so a nonzero
  // version_code prints a version but still fails.
  WriteExecutable(path, "case \"$2\" in\n"
                        "  'import tkinter') exit " + std::to_string(tk_code) + " ;;\n"
                        "  *) echo '" + version + "'; exit " + std::to_string(version_code) +
                            " ;;\n"
                        "esac\n");
}

// Names missing from the map give nullopt, so a variable the test does not list reads as unset.
EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// Each candidate becomes one line with a venv or conda suffix. Order and tags are then compared as
// a single string, and a mismatch shows the whole list.
std::string Describe(const std::vector<Candidate>& candidates) {
  std::string text;
  for (const auto& c : candidates) {
    text += c.path + (c.tag == EnvTag::Venv ? " [venv]" : c.tag == EnvTag::Conda ? " [conda]" : "");
    text += "\n";
  }
  return text;
}

// The order of the places decides which interpreter becomes the default, so it is checked
// whole: preferred, project environments, conda (distributions, then their environments),
// bare names, then this system's installation places with one pyenv build per minor version.
TEST(PythonCandidatesTest, PlacesComeInTheirOrder) {
  TempDir t;
  const fs::path home = t / "home";
  const fs::path proj = t / "proj";
  FakePython(proj / ".venv" / "bin" / "python", "3.11.1");
  FakePython(proj / "env" / "bin" / "python3", "3.11.1");
  const fs::path self_env = t / "selfenv";
  // A pyvenv.cfg at a root folder marks that root itself as an environment, so its bin/python is
  // listed with the venv tag.
  WriteText(self_env / "pyvenv.cfg", "home = /usr/bin\n");
  FakePython(self_env / "bin" / "python", "3.11.1");
  FakePython(home / "miniconda3" / "bin" / "python", "3.10.0");
  // Here zeta is written before alpha, yet the expected list has alpha first, because environments
  // under envs come sorted by name.
  FakePython(home / "miniconda3" / "envs" / "zeta" / "bin" / "python", "3.10.0");
  FakePython(home / "miniconda3" / "envs" / "alpha" / "bin" / "python", "3.10.0");
  const fs::path other = t / "other";
  FakePython(other / "bin" / "python", "3.9.0");
  FakePython(other / "envs" / "tool" / "bin" / "python", "3.9.0");
  // The listed path has surrounding spaces and is followed by a blank line. The expectation has it
  // exactly once, so entries are trimmed and empty lines are skipped.
  WriteText(home / ".conda" / "environments.txt", "  " + (t / "listed").string() + "  \n\n");
  FakePython(t / "listed" / "bin" / "python", "3.9.0");
  // Both 3.12.1 and 3.12.10 exist, and only 3.12.10 is expected, which shows a numeric comparison
  // where 10 is above 1. The 2.7.18, 3.14.0, myenv and 3.8.1rc1 folders must not appear. Newer
  // minors come first.
  for (const char* v : {"3.12.1", "3.12.10", "3.11.2", "2.7.18", "3.14.0", "myenv", "3.8.1rc1"}) {
    FakePython(home / ".pyenv" / "versions" / v / "bin" / "python3", v);
  }

  // CONDA_PREFIX names an environment inside other. The expected order puts other's own bin/python
  // before that environment.
  auto env = FakeEnv({{"HOME", home.string()},
                      {"CONDA_PREFIX", (other / "envs" / "tool").string()}});
  // The preferred path is trimmed, and the blank root is skipped without producing a candidate.
  auto candidates = PythonCandidates("  /opt/preferred/python  ",
                                     {proj.string(), "   ", self_env.string()}, env);

  std::string expected = "/opt/preferred/python\n";
  expected += (proj / ".venv/bin/python").string() + " [venv]\n";
  expected += (proj / "env/bin/python3").string() + " [venv]\n";
  expected += (self_env / "bin/python").string() + " [venv]\n";
  expected += (other / "bin/python").string() + " [conda]\n";
  expected += (other / "envs/tool/bin/python").string() + " [conda]\n";
  expected += (t / "listed/bin/python").string() + " [conda]\n";
  expected += (home / "miniconda3/bin/python").string() + " [conda]\n";
  expected += (home / "miniconda3/envs/alpha/bin/python").string() + " [conda]\n";
  expected += (home / "miniconda3/envs/zeta/bin/python").string() + " [conda]\n";
  expected += "python3\npython\n";
  // The fixed system paths are expected only if they exist on this machine, so the expectation
  // reads the real filesystem.
  for (const char* fixed : {"/usr/bin/python3", "/usr/local/bin/python3"}) {
    if (fs::is_regular_file(fixed)) expected += std::string(fixed) + "\n";
  }
  expected += (home / ".pyenv/versions/3.12.10/bin/python3").string() + "\n";
  expected += (home / ".pyenv/versions/3.11.2/bin/python3").string() + "\n";
  EXPECT_EQ(Describe(candidates), expected);
}

struct Expect {
  std::string path;
  std::string version;
  bool tk;
  std::string kind;
  std::string name;
};

// Probing keeps Python 3 interpreters that start, each once, with the environment fields of
// the place they were found in.
TEST(ProbeCandidatesTest, KeepsWorkingInterpretersWithTheirEnvironment) {
  TempDir t;
  const fs::path plain = t / "plain" / "python3";
  FakePython(plain, "3.12.4");
  FakePython(t / "old" / "python", "2.7.18");
  // This interpreter prints a version but exits with 1, so probing drops it.
  FakePython(t / "broken" / "python", "3.12.0", 0, 1);
  const fs::path notk = t / "notk" / "bin" / "python";
  // A failed tkinter import keeps the interpreter but sets has_tkinter to false.
  FakePython(notk, "3.10.2", 1);
  const fs::path venv = t / "MyProj" / ".venv" / "bin" / "python";
  FakePython(venv, "3.11.9");
  // An empty pyvenv.cfg two levels above the python makes it a venv even though its candidate is
  // untagged. Its name joins the project folder and the environment folder.
  WriteText(t / "MyProj" / ".venv" / "pyvenv.cfg", "");
  const fs::path named_venv = t / "work" / "tools" / "bin" / "python";
  // There is no pyvenv.cfg here, but the Venv tag still gives kind venv, named after the
  // environment folder alone.
  FakePython(named_venv, "3.11.9");
  const fs::path base = t / "miniforge3" / "bin" / "python";
  FakePython(base, "3.10.1");
  // With a conda-meta folder next to bin and no tag, the interpreter is the distribution's base
  // and is named "base".
  fs::create_directories(t / "miniforge3" / "conda-meta");
  const fs::path in_envs = t / "miniforge3" / "envs" / "ml" / "bin" / "python";
  FakePython(in_envs, "3.9.7");
  const fs::path tagged_base = t / "conda2" / "bin" / "python";
  FakePython(tagged_base, "3.10.1");
  // The same layout carrying the Conda tag is named after its folder, "conda2", instead of "base".
  fs::create_directories(t / "conda2" / "conda-meta");
  // The link reaches the same file as plain, so that candidate is dropped as already seen.
  // Duplicates are judged by the resolved file, not by the path text.
  fs::create_symlink(t / "plain", t / "plain-link");

  const std::vector<Candidate> candidates = {
      {plain.string(), EnvTag::None},
      {(t / "plain-link" / "python3").string(), EnvTag::None},  // same file through a link
      {plain.string(), EnvTag::None},
      {(t / "old" / "python").string(), EnvTag::None},
      {(t / "broken" / "python").string(), EnvTag::None},
      {(t / "missing" / "python").string(), EnvTag::None},
      {notk.string(), EnvTag::None},
      {venv.string(), EnvTag::None},
      {named_venv.string(), EnvTag::Venv},
      {base.string(), EnvTag::None},
      {in_envs.string(), EnvTag::None},
      {tagged_base.string(), EnvTag::Conda},
      {"kelo-no-such-python", EnvTag::None},
      {"python3", EnvTag::None},  // resolves to the plain one below: already seen
  };
  // PATH holds only the plain folder, so the bare "python3" resolves to plain, which is already
  // kept.
  auto env = FakeEnv({{"PATH", (t / "plain").string()}});
  auto found = ProbeCandidates(candidates, env);

  // Results follow the candidate order. The 2.7 interpreter, the broken one, missing files, the
  // unknown bare name and the duplicates leave no entry.
  const std::vector<Expect> expected = {
      {plain.string(), "3.12.4", true, "", ""},
      {notk.string(), "3.10.2", false, "", ""},
      {venv.string(), "3.11.9", true, "venv", "MyProj/.venv"},
      {named_venv.string(), "3.11.9", true, "venv", "tools"},
      {base.string(), "3.10.1", true, "conda", "base"},
      {in_envs.string(), "3.9.7", true, "conda", "ml"},
      {tagged_base.string(), "3.10.1", true, "conda", "conda2"},
  };
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(found[i].path, expected[i].path) << i;
    EXPECT_EQ(found[i].version, expected[i].version) << i;
    EXPECT_EQ(found[i].has_tkinter, expected[i].tk) << i;
    EXPECT_EQ(found[i].env_kind, expected[i].kind) << i;
    EXPECT_EQ(found[i].env_name, expected[i].name) << i;
  }
  // The environment fields are empty here, so ToJson leaves envKind and envName out.
  EXPECT_EQ(found[0].ToJson().dump(), R"({"path":")" + plain.string() +
                                          R"(","version":"3.12.4","hasTkinter":true})");
  EXPECT_EQ(found[2].ToJson()["envKind"], "venv");
}

// The same interpreter reached as a bare name on the search path and by its full path appears
// once, under its full path.
TEST(ProbeCandidatesTest, BareNameAndFullPathAreOneInterpreter) {
  TempDir t;
  const fs::path python = t / "bin" / "python3";
  FakePython(python, "3.12.4");
  auto env = FakeEnv({{"PATH", (t / "bin").string()}});
  // The bare name is listed first, yet the single result carries the full path.
  auto found = ProbeCandidates({{"python3", EnvTag::None}, {python.string(), EnvTag::None}}, env);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, python.string());
}

// A path the user typed is run like a detected one; each way it can be unusable has its own
// words, and a bare name stands for the file the search path gives.
TEST(CheckInterpreterTest, AcceptsPythonThreeAndSaysWhatIsWrongOtherwise) {
  TempDir t;
  const fs::path good = t / "bin" / "python3";
  // tk_code is 1, which shows that a missing tkinter does not make an interpreter unacceptable.
  FakePython(good, "3.12.4", 1);
  FakePython(t / "old", "2.7.18");
  FakePython(t / "broken", "3.12.0", 0, 1);
  WriteText(t / "notes.txt", "not a program");
  auto env = FakeEnv({{"PATH", (t / "bin").string()}});

  // A full path, the same path padded with spaces and a bare name found through PATH all resolve
  // to one file.
  for (const std::string& typed : {good.string(), "  " + good.string() + " ", std::string("python3")}) {
    auto checked = CheckInterpreter(typed, env);
    ASSERT_TRUE(checked) << typed << ": " << checked.error();
    EXPECT_EQ(checked->path, good.string());
    EXPECT_EQ(checked->version, "3.12.4");
    EXPECT_FALSE(checked->has_tkinter);
  }

  const std::string d = t.path().string();
  // A directory gets the same "not found" message as a missing file. A relative path containing a
  // slash asks for a full path, while a name without a slash is looked up in PATH. A 2.7
  // interpreter and a failing one share the "not Python 3" message.
  const std::pair<std::string, std::string> refused[] = {
      {"", "请填写解释器路径"},
      {d + "/missing", "找不到这个文件：" + d + "/missing"},
      {d, "找不到这个文件：" + d},
      {"kelo-no-such-python", "找不到这个文件：kelo-no-such-python"},
      {"bin/python3", "请填写解释器的完整路径：bin/python3"},
      {d + "/notes.txt", "这个文件无法作为程序运行：" + d + "/notes.txt"},
      {d + "/old", "这不是 Python 3 解释器：" + d + "/old"},
      {d + "/broken", "这不是 Python 3 解释器：" + d + "/broken"},
  };
  for (const auto& [typed, error] : refused) {
    auto checked = CheckInterpreter(typed, env);
    ASSERT_FALSE(checked) << typed;
    EXPECT_EQ(checked.error(), error);
  }

  // The page asks in its own language.
  const std::pair<std::string, std::string> refused_en[] = {
      {"", "Enter the interpreter's path"},
      {"bin/python3", "Enter the interpreter's full path: bin/python3"},
      {d + "/old", "This is not a Python 3 interpreter: " + d + "/old"},
  };
  for (const auto& [typed, error] : refused_en) {
    // Passing Lang::En switches the messages to English. Without the argument they are Chinese.
    auto checked = CheckInterpreter(typed, env, text::Lang::En);
    ASSERT_FALSE(checked) << typed;
    EXPECT_EQ(checked.error(), error);
  }

  auto system = CheckInterpreter(kSystemPython, env);
  ASSERT_TRUE(system) << system.error();
  EXPECT_TRUE(system->has_tkinter);
}

// The real interpreter of the machine: version and tkinter answered by itself.
TEST(DetectPythonsTest, FindsThePreferredSystemInterpreterFirst) {
  // There are no roots, so the preferred system interpreter must come first and must not appear
  // again later in the list.
  auto found = DetectPythons(kSystemPython, {});
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].path, kSystemPython);
  EXPECT_TRUE(found[0].version.starts_with("3."));
  EXPECT_TRUE(found[0].has_tkinter);
  EXPECT_TRUE(found[0].env_kind.empty());
  for (size_t i = 1; i < found.size(); ++i) EXPECT_NE(found[i].path, kSystemPython);
}

}  // namespace
}  // namespace kelo::python
