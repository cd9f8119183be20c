// Symbolic links inside a project that point out of it: every host command that takes a
// project-relative path, and every project command run through the editor, must refuse to go
// through them, change nothing outside the project and answer nothing from outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "backups/zip_fixture.hpp"
#include "kelo/common/clock.hpp"
#include "kelo/common/random.hpp"
#include "kelo/files/disk_fs.hpp"
#include "kelo/host/command.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::host {
namespace {

namespace fs = std::filesystem;

// Every file outside the project holds this text and has a name starting with "xo-", so that an
// answer carrying either came from outside.
constexpr std::string_view kOutsideText = "XO-CONTENT";

void Write(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Every entry below `root` (links as links, never followed) with its kind and content.
std::map<std::string, std::string> Snapshot(const fs::path& root, const fs::path& skip) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (path == skip) {
      it.disable_recursion_pending();
      continue;
    }
    const fs::file_status status = it->symlink_status();
    std::string value;
    if (fs::is_symlink(status)) {
      value = "link:" + fs::read_symlink(path).string();
    } else if (fs::is_directory(status)) {
      value = "dir";
    } else {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      value = "file:" + text.str();
    }
    out[fs::relative(path, root).string()] = value;
  }
  return out;
}

enum class Layout {
  FourLinks,      // lnk → outside file, lnkdir → outside folder, BackUp and Resources → outside
  LinksInBackUp,  // a real BackUp holding links to outside archives and folders
};

class LinkFixture {
 public:
  explicit LinkFixture(Layout layout) {
    std::random_device rd;
    do {
      root_ = fs::temp_directory_path() / ("kelo-links-" + std::to_string(rd()));
    } while (!fs::create_directory(root_));
    const fs::path outside = root_ / "outside";
    Write(outside / "xo-secret.txt", kOutsideText);
    Write(outside / "dir/xo-file.txt", kOutsideText);
    Write(outside / "res/xo-logo.png", kOutsideText);
    Write(outside / "backups/20200102_000000/xo-old.txt", kOutsideText);
    testing::WriteZip(outside / "backups/20200101_000000.zip", {{"main.py", std::string(kOutsideText)}});
    testing::WriteZip(outside / "backups/xo-named.zip", {{"main.py", std::string(kOutsideText)}});
    Write(root_ / "pick/logo.png", "picked");

    FixedClock clock{1'700'000'000'000};
    SeededRandom random{7};
    files::DiskFs disk;
    project::StoreContext context{&disk, &clock, &random, text::Lang::Zh};
    auto created = project::ProjectStore::Create("Demo", root_.string(), "blank", "tk", context);
    EXPECT_TRUE(created) << (created ? "" : created.error());
    project_ = root_ / "Demo";
    fs::create_symlink(outside / "xo-secret.txt", project_ / "lnk");
    fs::create_directory_symlink(outside / "dir", project_ / "lnkdir");
    if (layout == Layout::FourLinks) {
      fs::remove_all(project_ / "Resources");
      fs::create_directory_symlink(outside / "res", project_ / "Resources");
      fs::create_directory_symlink(outside / "backups", project_ / "BackUp");
    } else {
      const fs::path backups = project_ / "BackUp";
      fs::create_directories(backups);
      fs::create_symlink(outside / "backups/20200101_000000.zip", backups / "20200101_000000.zip");
      fs::create_directory_symlink(outside / "backups/20200102_000000", backups / "20200102_000000");
      fs::create_symlink(outside / "backups/xo-named.zip", backups / "evil.zip");
      testing::WriteZip(backups / "20230101_000000.zip", {{"main.py", "print('own')"}});
    }
    before_ = Outside();
  }
  ~LinkFixture() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  std::string dir() const { return project_.string(); }
  std::string picked() const { return (root_ / "pick/logo.png").string(); }
  //! Everything of the fixture but the project folder itself.
  std::map<std::string, std::string> Outside() const { return Snapshot(root_, project_); }
  const std::map<std::string, std::string>& before() const { return before_; }

 private:
  fs::path root_;
  fs::path project_;
  std::map<std::string, std::string> before_;
};

struct Case {
  Layout layout;
  const char* cmd;
  Json args;         // "{P}" in a text is replaced by the project folder, "{PICK}" by a picked file
  const char* want;  // a host error text, a command-set error code for project_command, or "" for ok
  Json value = nullptr;  // when set, the answer of a successful call
};

Json Fill(const Json& value, const LinkFixture& fixture) {
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    if (text == "{P}") return fixture.dir();
    if (text == "{PICK}") return fixture.picked();
    return text;
  }
  if (value.is_array() || value.is_object()) {
    Json out = value;
    for (auto& [key, item] : out.items()) item = Fill(item, fixture);
    return out;
  }
  return value;
}

TEST(LinkSafety, NoCommandGoesThroughALinkOutOfTheProject) {
  const Layout four = Layout::FourLinks;
  const Layout inner = Layout::LinksInBackUp;
  const Json files_out = Json::array({Json{{"rel", "lnkdir/xo-file.txt"}, {"content", "x"}}});
  const Case cases[] = {
      // The file commands of the host.
      {four, "project_file_exists", {{"base", "{P}"}, {"rel", "lnkdir/xo-file.txt"}}, "", false},
      {four, "project_file_exists", {{"base", "{P}"}, {"rel", "lnk"}}, "", false},
      {four, "write_project", {{"base", "{P}"}, {"files", files_out}}, "非法路径: lnkdir/xo-file.txt"},
      {four, "write_project", {{"base", "{P}"}, {"files", Json::array({Json::array({"lnk", "x"})})}}, "非法路径: lnk"},
      {four, "write_project", {{"base", "{P}"}, {"files", Json::array({Json::array({"Resources/a.png", "x"})})}},
       "非法路径: Resources/a.png"},
      {four, "list_dir", {{"base", "{P}"}, {"rel", "lnkdir"}}, "非法路径"},
      {four, "list_dir", {{"base", "{P}"}, {"rel", "Resources"}}, "非法路径"},
      {four, "list_dir", {{"base", "{P}"}, {"rel", ""}}, ""},
      // Assets when Resources is a link.
      {four, "import_assets", {{"dir", "{P}"}, {"files", Json::array({"{PICK}"})}}, "非法路径"},
      {four, "list_assets", {{"dir", "{P}"}}, "非法路径"},
      {four, "delete_asset", {{"dir", "{P}"}, {"rel", "Resources/xo-logo.png"}}, "非法文件名"},
      // Backups when BackUp is a link.
      {four, "backup_project", {{"dir", "{P}"}, {"name", "20240101_000000"}, {"keep", 1}}, "非法路径"},
      {four, "list_backups", {{"dir", "{P}"}}, "非法路径"},
      {four, "restore_backup", {{"dir", "{P}"}, {"name", "20200101_000000"}}, "非法路径"},
      {four, "rename_backup", {{"dir", "{P}"}, {"old", "20200101_000000"}, {"new", "renamed"}}, "非法路径"},
      // Backups when only entries of a real BackUp are links.
      {inner, "list_backups", {{"dir", "{P}"}}, ""},
      {inner, "backup_project", {{"dir", "{P}"}, {"name", "20240101_000000"}, {"keep", 1}}, ""},
      {inner, "restore_backup", {{"dir", "{P}"}, {"name", "evil"}}, "非法路径"},
      {inner, "restore_backup", {{"dir", "{P}"}, {"name", "20200102_000000"}}, "非法路径"},
      {inner, "rename_backup", {{"dir", "{P}"}, {"old", "evil"}, {"new", "renamed"}},
       "重命名失败: No such file or directory"},
      // The project command set inside the editor.
      {four, "project_command", {{"line", "file read --rel lnk"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file read --rel lnkdir/xo-file.txt"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file write --rel lnkdir/new.txt --content x"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file write --rel lnk --content x"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file write --rel Resources/a.txt --content x"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file delete --rel lnkdir/xo-file.txt"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file delete --rel lnk"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file list --rel lnkdir"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file list --rel Resources"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file write --rel copy.txt --from lnk"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file write --rel copy.txt --from lnkdir/xo-file.txt"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "form set --menu @lnk"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "build --out lnkdir"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "build --out lnkdir/deeper"}}, "BAD_PATH"},
      {four, "project_command", {{"line", "file list"}}, ""},
  };
  for (const Case& c : cases) {
    LinkFixture fixture(c.layout);
    HostState state;
    NullEventSink events;
    CommandContext ctx{state, events, nullptr, nullptr, {}};
    const Json args = Fill(c.args, fixture);
    const std::string where = std::string(c.cmd) + " " + args.dump();
    if (std::string(c.cmd) == "project_command") {
      auto opened = RunCommand(ctx, "project_open", Json{{"dir", fixture.dir()}});
      ASSERT_TRUE(opened) << opened.error();
    }
    Result<Json> r = RunCommand(ctx, c.cmd, args);
    std::string answer;
    if (std::string(c.cmd) == "project_command") {
      ASSERT_TRUE(r) << where << ": " << r.error();
      answer = r->dump();
      if (*c.want == '\0') {
        EXPECT_EQ(r->value("ok", false), true) << where << ": " << answer;
      } else {
        EXPECT_EQ(r->value("ok", true), false) << where << ": " << answer;
        EXPECT_EQ((*r)["error"].value("code", ""), c.want) << where << ": " << answer;
      }
    } else if (*c.want == '\0') {
      ASSERT_TRUE(r) << where << ": " << r.error();
      answer = r->dump();
      if (!c.value.is_null()) EXPECT_EQ(*r, c.value) << where;
    } else {
      ASSERT_FALSE(r) << where << ": " << r->dump();
      answer = r.error();
      EXPECT_EQ(answer, c.want) << where;
    }
    EXPECT_EQ(fixture.Outside(), fixture.before()) << where << ": something outside the project changed";
    EXPECT_EQ(answer.find(kOutsideText), std::string::npos) << where << ": " << answer;
    if (args.dump().find("xo-") == std::string::npos) {
      EXPECT_EQ(answer.find("xo-"), std::string::npos) << where << ": an outside name came back: " << answer;
    }
  }
}

// Inside a real BackUp, links are no backups: they are not listed, and pruning leaves them (and
// what they point to) alone while it still prunes the project's own archives.
TEST(LinkSafety, BackupListAndPruneSkipLinks) {
  LinkFixture fixture(Layout::LinksInBackUp);
  HostState state;
  NullEventSink events;
  CommandContext ctx{state, events, nullptr, nullptr, {}};
  auto listed = RunCommand(ctx, "list_backups", Json{{"dir", fixture.dir()}});
  ASSERT_TRUE(listed) << listed.error();
  ASSERT_EQ(listed->size(), 1u) << listed->dump();
  EXPECT_EQ((*listed)[0]["name"], "20230101_000000");

  ASSERT_TRUE(RunCommand(ctx, "backup_project", Json{{"dir", fixture.dir()}, {"name", "20240101_000000"}, {"keep", 1}}));
  const fs::path backups = fs::path(fixture.dir()) / "BackUp";
  EXPECT_FALSE(fs::exists(backups / "20230101_000000.zip"));
  EXPECT_TRUE(fs::exists(backups / "20240101_000000.zip"));
  EXPECT_TRUE(fs::is_symlink(backups / "20200101_000000.zip"));
  EXPECT_TRUE(fs::is_symlink(backups / "20200102_000000"));
  EXPECT_EQ(fixture.Outside(), fixture.before());
}

// Opening a project whose BackUp or Resources leads out of it says so, once, in the answer.
TEST(LinkSafety, OpeningTellsOfLinkedProjectFolders) {
  for (Layout layout : {Layout::FourLinks, Layout::LinksInBackUp}) {
    LinkFixture fixture(layout);
    HostState state;
    NullEventSink events;
    CommandContext ctx{state, events, nullptr, nullptr, {}};
    auto opened = RunCommand(ctx, "project_open", Json{{"dir", fixture.dir()}, {"lang", "en"}});
    ASSERT_TRUE(opened) << opened.error();
    const Json& warnings = (*opened)["warnings"];
    if (layout == Layout::FourLinks) {
      ASSERT_EQ(warnings.size(), 2u) << warnings.dump();
      EXPECT_EQ(warnings[0].get<std::string>().rfind("BackUp in this project is a link", 0), 0u) << warnings.dump();
      EXPECT_EQ(warnings[1].get<std::string>().rfind("Resources in this project is a link", 0), 0u);
    } else {
      EXPECT_TRUE(warnings.empty()) << warnings.dump();
    }
  }
}

}  // namespace
}  // namespace kelo::host
