// An editor that has a project open marks its folder; the command line and `kelo mcp` save their
// change anyway and say that the editor will ask to reload or overwrite. A mark left by a process
// that has ended says nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "kelo/commands/project_session.hpp"
#include "kelo/commands/runner.hpp"
#include "kelo/common/text.hpp"
#include "kelo/files/disk_fs.hpp"
#include "kelo/host/command.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/platform/system_time.hpp"
#include "kelo/project/project_store.hpp"
#include "kelo/projects/commands.hpp"
#include "kelo/projects/editor_mark.hpp"

namespace kelo::projects {
namespace {

namespace fs = std::filesystem;

class EditorMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelo_editor_mark_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    auto created = project::ProjectStore::Create("Demo", root_.string(), "blank", "tk", {&disk_, &clock_, &random_});
    ASSERT_TRUE(created) << created.error();
    dir_ = (root_ / "Demo").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Mark() const { return fs::path(dir_) / kEditorMarkFile; }
  void MarkBy(long pid) const {
    fs::create_directories(Mark().parent_path());
    ASSERT_TRUE(platform::WriteFileAtomic(Mark(), Json{{"pid", pid}}.dump()));
  }
  commands::CommandEnv Env() {
    commands::CommandEnv env;
    env.fs = &disk_;
    env.clock = &clock_;
    env.random = &random_;
    env.cwd = root_.string();
    env.editor_holding = EditorHolding;
    return env;
  }
  std::string ProjectFile() const { return *platform::ReadFile(fs::path(dir_) / "project.kelo.json"); }

  files::DiskFs disk_;
  platform::SystemClock clock_;
  platform::SystemRandom random_;
  fs::path root_;
  std::string dir_;
};

TEST_F(EditorMarkTest, TheEditorMarksWhatItHasOpenUntilItClosesIt) {
  host::HostState state;
  host::NullEventSink events;
  host::CommandContext ctx{state, events, nullptr, nullptr, {}};
  ASSERT_TRUE(host::RunCommand(ctx, "project_open", Json{{"dir", dir_}}));
  ASSERT_TRUE(fs::exists(Mark()));
  EXPECT_EQ(Json::parse(*platform::ReadFile(Mark()))["pid"], static_cast<long>(::getpid()));
  // Opening the same folder again replaces the open project: the old one going must not take
  // the new one's mark with it.
  ASSERT_TRUE(host::RunCommand(ctx, "project_open", Json{{"dir", dir_}}));
  EXPECT_TRUE(fs::exists(Mark()));
  ASSERT_TRUE(host::RunCommand(ctx, "project_close", Json::object()));
  EXPECT_FALSE(fs::exists(Mark()));
}

// A command line run while the editor holds the project: it saves (nothing is refused) and warns
// in the language asked for; a read-only command and a stale mark say nothing.
TEST_F(EditorMarkTest, TheCommandLineSavesAndWarnsWhileAnEditorHoldsTheProject) {
  const long editor = static_cast<long>(::getppid());  // a live process that is not this one
  MarkBy(editor);
  commands::CommandRunner runner(Env());
  const std::string before = ProjectFile();
  const Json added = runner.RunLine("widget add --type Button --lang en --dir " + dir_);
  ASSERT_TRUE(added.value("ok", false)) << added.dump();
  EXPECT_NE(ProjectFile(), before) << "the change is saved";
  ASSERT_TRUE(added.contains("warnings")) << added.dump();
  EXPECT_EQ(added["warnings"][0], text::T(text::Lang::En, "cli.editorOpen", {std::to_string(editor)}));

  const Json listed = runner.RunLine("widget list --dir " + dir_);
  EXPECT_FALSE(listed.contains("warnings")) << "reading changes nothing under the editor";

  MarkBy(0x7ffffffe);  // no such process: the editor that wrote it has ended
  const Json stale = runner.RunLine("widget add --type Label --dir " + dir_);
  ASSERT_TRUE(stale.value("ok", false));
  EXPECT_FALSE(stale.contains("warnings"));
}

// A batch saves once at its end, and only when every step succeeded: it warns exactly when it
// wrote the folder under the editor.
TEST_F(EditorMarkTest, ABatchWarnsWhenItSavedUnderTheEditor) {
  const long editor = static_cast<long>(::getppid());
  MarkBy(editor);
  commands::CommandRunner runner(Env());
  struct Case {
    const char* ops;
    bool no_save;
    bool saves;
  };
  const Case cases[] = {
      {R"([{"cmd":"widget.add","type":"Button"},{"cmd":"widget.add","type":"Label"}])", false, true},
      {R"([{"cmd":"widget.add","type":"Button"},{"cmd":"widget.add","type":"NoSuchType"}])", false, false},
      {R"([{"cmd":"widget.add","type":"Button"}])", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    const std::string before = ProjectFile();
    std::vector<std::string> line = {"batch", "--lang", "en", "--json", c.ops, "--dir", dir_};
    if (c.no_save) line.push_back("--no-save");
    const Json done = runner.RunArgs(line);
    ASSERT_TRUE(done.value("ok", false)) << done.dump();
    EXPECT_EQ(ProjectFile() != before, c.saves) << done.dump();
    if (c.saves) {
      ASSERT_TRUE(done.contains("warnings")) << done.dump();
      EXPECT_EQ(done["warnings"][0], text::T(text::Lang::En, "cli.editorOpen", {std::to_string(editor)}));
    } else {
      EXPECT_FALSE(done.contains("warnings")) << done.dump();
    }
  }
}

TEST_F(EditorMarkTest, AnOutsideToolSessionWarnsToo) {
  const long editor = static_cast<long>(::getppid());
  MarkBy(editor);
  commands::SessionOptions options;
  options.env = Env();
  options.dir = dir_;
  auto session = commands::ProjectSession::Open(options);
  ASSERT_TRUE(session) << session.failure().message;
  const Json done = (*session)->RunLines({"widget add --type Button"});
  ASSERT_TRUE(done.value("ok", false)) << done.dump();
  ASSERT_TRUE(done.contains("warnings")) << done.dump();
  EXPECT_EQ(done["warnings"][0], text::T(text::Lang::Zh, "cli.editorOpen", {std::to_string(editor)}));
}

}  // namespace
}  // namespace kelo::projects
