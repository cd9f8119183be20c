// Runs the command case files in cases/: each file is a script of command lines with the result
// each must give. One test per file (one file per command group).
//
// Format (one directive per line; "#" starts a comment line):
//   @project <template>|none   a fresh in-memory disk; with a template, project "Demo" in /p/Demo
//                              and the working folder there (none: an empty /p)
//   @editor / @cli             run the next lines inside the editor (bound to the open project) or
//                              as the command line
//   @stdin <text>              piped standard input of the next command ("\n" for line breaks)
//   @env <NAME> <value>        an environment variable the commands see
//   @cwd <path>                the working folder ("-" for none)
//   @write <path> <text>       writes a file ("\n" for line breaks)
//   @link <path> <target>      makes a symbolic link (replacing what is at <path>)
//   @snapshot / @unchanged     remembers every file / checks that every file is as remembered
//   @without <text>            the last result, as JSON text, does not hold <text>
//   > <command line>           runs a line; then its expectations:
//   ok | error <CODE>          the outcome
//   <path> = <json>            the value at a path of the envelope (data.x, error.hint, a.b[2])
//   <path> ~ <text>            a text value that contains <text>
//   <path> # <n>               an array or object of n entries
//   <path> !                   no value at that path
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kelo/commands/runner.hpp"
#include "kelo/common/clock.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/common/memory_fs.hpp"
#include "kelo/common/random.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::commands {
namespace {

namespace fs = std::filesystem;

std::string Unescape(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The value at "data.forms[0].name"; null pointer when absent.
const Json* At(const Json& root, const std::string& path) {
  const Json* node = &root;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      const size_t index = std::stoul(path.substr(i + 1, close - i - 1));
      if (!node->is_array() || index >= node->size()) return nullptr;
      node = &(*node)[index];
      i = close + 1;
      continue;
    }
    size_t end = path.find_first_of(".[", i);
    if (end == std::string::npos) end = path.size();
    const std::string key = path.substr(i, end - i);
    if (!node->is_object() || !node->contains(key)) return nullptr;
    node = &(*node)[key];
    i = end;
  }
  return node;
}

class CaseScript {
 public:
  explicit CaseScript(std::string file) : file_(std::move(file)) {}

  void Run() {
    std::ifstream in(file_);
    ASSERT_TRUE(in) << "cannot read " << file_;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string where = fs::path(file_).filename().string() + ":" + std::to_string(number);
      if (line.empty() || line[0] == '#') continue;
      if (line[0] == '@') {
        Directive(line.substr(1), where);
      } else if (line.rfind("> ", 0) == 0) {
        RunCommand(line.substr(2));
      } else {
        Expect(line, where);
      }
    }
  }

 private:
  void Fresh(const std::string& tpl) {
    fs_ = std::make_unique<MemoryFs>();
    store_.reset();
    editor_ = false;
    env_.clear();
    cwd_ = "/p";
    ASSERT_TRUE(fs_->MakeDirs("/p"));
    if (tpl != "none") {
      project::StoreContext context{fs_.get(), &clock_, &random_, text::Lang::Zh};
      auto created = project::ProjectStore::Create("Demo", "/p", tpl, "tk", context);
      ASSERT_TRUE(created) << created.error();
      cwd_ = "/p/Demo";
    }
  }

  void Directive(const std::string& text, const std::string& where) {
    const size_t space = text.find(' ');
    const std::string name = text.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : text.substr(space + 1);
    if (name == "project") {
      Fresh(rest);
    } else if (name == "editor") {
      editor_ = true;
      project::StoreContext context{fs_.get(), &clock_, &random_, text::Lang::Zh};
      auto opened = project::ProjectStore::Open(cwd_, context);
      store_ = opened ? std::move(*opened) : nullptr;
    } else if (name == "cli") {
      editor_ = false;
      store_.reset();
    } else if (name == "env") {
      const size_t gap = rest.find(' ');
      env_[rest.substr(0, gap)] = gap == std::string::npos ? "" : rest.substr(gap + 1);
    } else if (name == "cwd") {
      cwd_ = rest == "-" ? "" : rest;
    } else if (name == "stdin") {
      stdin_ = Unescape(rest);
    } else if (name == "write") {
      const size_t gap = rest.find(' ');
      ASSERT_TRUE(fs_->WriteFile(rest.substr(0, gap), Unescape(rest.substr(gap + 1)))) << where;
    } else if (name == "link") {
      const size_t gap = rest.find(' ');
      fs_->AddLink(rest.substr(0, gap), rest.substr(gap + 1));
    } else if (name == "without") {
      EXPECT_EQ(WriteJsJson(last_, 0).find(rest), std::string::npos)
          << where << " (after: " << last_line_ << "): the result holds " << rest;
    } else if (name == "snapshot") {
      snapshot_ = fs_->files();
    } else if (name == "unchanged") {
      EXPECT_EQ(fs_->files(), snapshot_) << where << ": the disk changed";
    } else {
      ADD_FAILURE() << where << ": unknown directive @" << name;
    }
  }

  void RunCommand(const std::string& line) {
    CommandEnv env;
    env.fs = fs_.get();
    env.clock = &clock_;
    env.random = &random_;
    env.cwd = cwd_;
    env.get_env = [vars = env_](const std::string& name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
    std::optional<std::string> input = std::move(stdin_);
    stdin_.reset();
    env.read_stdin = [input](bool explicit_request) -> std::optional<std::string> {
      if (input) return input;
      return explicit_request ? std::optional<std::string>("") : std::nullopt;
    };
    CommandRunner runner(env);
    last_line_ = line;
    last_ = editor_ ? runner.RunInEditor(store_.get(), line, text::Lang::Zh) : runner.RunLine(line);
  }

  void Expect(const std::string& line, const std::string& where) {
    const std::string context = where + " (after: " + last_line_ + ")\n" + WriteJsJson(last_, 2).substr(0, 3000);
    if (line == "ok") {
      EXPECT_EQ(last_.value("ok", false), true) << context;
      return;
    }
    if (line.rfind("error ", 0) == 0) {
      EXPECT_EQ(last_.value("ok", true), false) << context;
      const Json* code = At(last_, "error.code");
      EXPECT_TRUE(code && *code == line.substr(6)) << context;
      return;
    }
    const size_t gap = line.find(' ');
    ASSERT_NE(gap, std::string::npos) << where << ": cannot read expectation";
    const std::string path = line.substr(0, gap);
    const std::string rest = line.substr(gap + 1);
    const Json* value = At(last_, path);
    if (rest == "!") {
      EXPECT_EQ(value, nullptr) << context;
      return;
    }
    ASSERT_NE(value, nullptr) << "no " << path << " at " << context;
    const char op = rest[0];
    const std::string operand = rest.size() > 2 ? rest.substr(2) : "";
    if (op == '=') {
      EXPECT_EQ(*value, Json::parse(operand)) << path << " at " << context;
    } else if (op == '~') {
      ASSERT_TRUE(value->is_string()) << path << " at " << context;
      EXPECT_NE(value->get<std::string>().find(operand), std::string::npos) << path << " at " << context;
    } else if (op == '#') {
      EXPECT_EQ(value->size(), std::stoul(operand)) << path << " at " << context;
    } else {
      ADD_FAILURE() << where << ": unknown operator " << op;
    }
  }

  std::string file_;
  std::unique_ptr<MemoryFs> fs_ = std::make_unique<MemoryFs>();
  FixedClock clock_{1'700'000'000'000};
  SeededRandom random_{11};
  std::unique_ptr<project::ProjectStore> store_;
  bool editor_ = false;
  std::string cwd_ = "/p";
  std::optional<std::string> stdin_;
  std::map<std::string, std::string> env_;
  std::map<std::string, std::string> snapshot_;
  Json last_;
  std::string last_line_;
};

std::vector<std::string> CaseFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(KELO_SOURCE_DIR) / "tests/cpp/commands/cases")) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class CommandCases : public ::testing::TestWithParam<std::string> {};

TEST_P(CommandCases, Script) { CaseScript(GetParam()).Run(); }

INSTANTIATE_TEST_SUITE_P(Files, CommandCases, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fs::path(info.param).stem().string();
                         });

}  // namespace
}  // namespace kelo::commands
