// The editor's project in the host: opened from a folder, edited by command lines through the
// host command table, never saved by them.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "kelo/files/disk_fs.hpp"
#include "kelo/host/command.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/platform/system_time.hpp"
#include "kelo/project/project_store.hpp"
#include "kelo/projects/commands.hpp"

namespace kelo::projects {
namespace {

namespace fs = std::filesystem;

class HostProjectTest : public ::testing::Test {
 protected:
  // The project is created with a DiskFs, clock and random local to SetUp; after SetUp returns,
  // only the folder on disk is used.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelo_host_project_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    files::DiskFs disk;
    platform::SystemClock clock;
    platform::SystemRandom random;
    auto created = project::ProjectStore::Create("Demo", root_.string(), "login", "tk", {&disk, &clock, &random});
    ASSERT_TRUE(created) << created.error();
    dir_ = (root_ / "Demo").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  Result<Json> Run(const char* name, Json args) { return host::RunCommand(ctx_, name, args); }
  std::string ProjectFile() { return *platform::ReadFile(fs::path(dir_) / "project.kelo.json"); }

  fs::path root_;
  std::string dir_;
  host::HostState state_;
  host::NullEventSink events_;
  // One context serves the whole test, so the host state and its open project carry over from one
  // Run to the next.
  host::CommandContext ctx_{state_, events_, nullptr, nullptr, {}};
};

TEST_F(HostProjectTest, CommandLinesEditTheOpenProjectWithoutSaving) {
  // Without an open project the command call still succeeds; the refusal comes back as an error
  // code inside the answer.
  auto none = Run("project_command", Json{{"line", "form list"}});
  ASSERT_TRUE(none);
  EXPECT_EQ((*none)["error"]["code"], "NO_PROJECT");

  auto opened = Run("project_open", Json{{"dir", dir_}});
  ASSERT_TRUE(opened) << opened.error();
  // The login template's first form has 8 widgets.
  EXPECT_EQ((*opened)["project"]["forms"][0]["widgets"].size(), 8u);
  const std::string on_disk = ProjectFile();

  // A leading slash on the line is accepted, just like the bare form of the next command.
  auto added = Run("project_command", Json{{"line", "/widget add Button --text 确定"}, {"lang", "en"}});
  ASSERT_TRUE(added);
  EXPECT_EQ((*added)["ok"], true);
  EXPECT_EQ((*added)["data"]["name"], "Button3");
  auto listed = Run("project_command", Json{{"line", "widget list"}});
  EXPECT_EQ((*listed)["data"]["widgets"].size(), 9u) << "the next command sees the same open document";
  EXPECT_EQ(ProjectFile(), on_disk) << "commands in the editor never save";

  // run is refused inside the editor. A --rel path leaving the project folder gives BAD_PATH, and
  // nothing is written outside.
  auto blocked = Run("project_command", Json{{"line", "run"}});
  EXPECT_EQ((*blocked)["error"]["code"], "BLOCKED");
  auto outside = Run("project_command", Json{{"line", "file write --rel ../escape.txt --content x"}});
  EXPECT_EQ((*outside)["error"]["code"], "BAD_PATH");
  EXPECT_FALSE(fs::exists(root_ / "escape.txt"));

  // Closing drops the project, so commands report NO_PROJECT again.
  ASSERT_TRUE(Run("project_close", Json::object()));
  auto closed = Run("project_command", Json{{"line", "form list"}});
  EXPECT_EQ((*closed)["error"]["code"], "NO_PROJECT");
}

// The editor's opening answer must carry the active form (it draws it at once) and must not
// carry the other forms nor the document: a large project would cross the bridge twice.
TEST_F(HostProjectTest, BriefOpeningCarriesTheActiveFormOnly) {
  ASSERT_TRUE(Run("project_open", Json{{"dir", dir_}}));
  ASSERT_TRUE(Run("project_command", Json{{"line", "/form add --name Second"}}));
  // Saving first makes the second form part of what the brief reopening reads from disk.
  ASSERT_TRUE(Run("store_op", Json{{"op", "save"}}));

  auto opened = Run("project_open", Json{{"dir", dir_}, {"brief", true}});
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_FALSE(opened->contains("project"));
  const Json& state = (*opened)["state"];
  ASSERT_EQ(state["formOrder"].size(), 2u);
  EXPECT_EQ(state["complete"], false);
  // formOrder lists both forms and complete is false, while forms holds only the active one with
  // its widgets.
  ASSERT_EQ(state["forms"].size(), 1u);
  const std::string active = state["activeFormId"];
  ASSERT_TRUE(state["forms"].contains(active));
  EXPECT_TRUE(state["forms"][active].contains("widgets"));

  // store_state then returns all forms under the same revision the brief answer gave.
  auto rest = Run("store_state", Json::object());
  ASSERT_TRUE(rest);
  EXPECT_EQ((*rest)["forms"].size(), 2u);
  EXPECT_EQ((*rest)["revision"], state["revision"]) << "the forms fetched later belong to the same revision";
}

TEST_F(HostProjectTest, OpeningSomethingElseFails) {
  // root_ holds the Demo folder but no project document of its own, so opening fails with
  // NOT_PROJECT as an error of the command, not a code in its answer.
  auto missing = Run("project_open", Json{{"dir", root_.string()}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "NOT_PROJECT");
  // probe_project reports the kind and the project name found in the folder.
  auto probe = Run("probe_project", Json{{"dir", dir_}});
  ASSERT_TRUE(probe);
  EXPECT_EQ((*probe)["kind"], "kelo");
  EXPECT_EQ((*probe)["name"], "Demo");
}

}  // namespace
}  // namespace kelo::projects
