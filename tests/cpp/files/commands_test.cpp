/*
 * These tests run the file commands of the host command table end to end through host::RunCommand,
 * against a fresh temporary folder for each test. The fixture builds one CommandContext over its
 * own HostState and a NullEventSink. Its Ok and Fails helpers record an unexpected outcome and
 * then return a neutral value, so one check failing does not stop the rest of the test.
 * FakeDialogs takes the place of the system pickers once it is assigned to ctx_.dialogs, and it
 * records the title, filters and mode each call receives. OpenCommands puts a fake xdg-open script
 * at the front of PATH, and TearDown restores the old PATH.
 */
#include "kelo/files/commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "temp_dir.hpp"

namespace kelo::files {
namespace {

namespace fs = std::filesystem;
using host::CommandContext;
using host::HostState;
using host::NullEventSink;
using testing::TempDir;

// Returns whatever a test has set in directory or files, and keeps the arguments of the last call
// so the test can check what the command passed on.
class FakeDialogs : public host::DialogOps {
 public:
  std::optional<std::string> PickDirectory(const std::string& title) override {
    last_title = title;
    return directory;
  }
  std::optional<std::vector<std::string>> PickFiles(const std::string& title,
                                                    const std::vector<host::FileFilter>& filters,
                                                    bool multiple) override {
    last_title = title;
    last_filters = filters;
    last_multiple = multiple;
    return files;
  }

  std::optional<std::string> directory;
  std::optional<std::vector<std::string>> files;
  std::string last_title;
  std::vector<host::FileFilter> last_filters;
  bool last_multiple = false;
};

class FileCommands : public ::testing::Test {
 protected:
  // Every command goes through the same lookup and argument checks the UI would use.
  Result<Json> Run(const std::string& name, const Json& args) { return host::RunCommand(ctx_, name, args); }
  Json Ok(const std::string& name, const Json& args) {
    auto result = Run(name, args);
    EXPECT_TRUE(result) << name << ": " << (result ? "" : result.error());
    return result ? *result : Json();
  }
  // Returns the error text, or an empty string if the command did not fail.
  std::string Fails(const std::string& name, const Json& args) {
    auto result = Run(name, args);
    EXPECT_FALSE(result) << name << " succeeded with " << (result ? result->dump() : "");
    return result ? "" : result.error();
  }
  // Builds an absolute path inside the temporary folder, so no test touches the working directory
  // by accident.
  std::string P(const char* rel) const { return (dir_ / rel).string(); }

  TempDir dir_;
  HostState state_;
  NullEventSink events_;
  // Members are initialized in declaration order, so state_ and events_ already exist when ctx_ is
  // built.
  CommandContext ctx_{state_, events_, nullptr, nullptr, {}};
};

// The rows are in the host table with the argument names and shapes the UI sends.
TEST_F(FileCommands, TableRowsAndArgumentChecks) {
  for (const char* name : {"pick_directory", "pick_files", "path_exists", "project_file_exists", "make_dir",
                           "ensure_dir", "read_text", "write_text", "read_file_bytes", "write_file_bytes",
                           "write_project", "list_dir", "remove_path", "rename_path", "copy_project_tree",
                           "import_assets", "import_files_to", "list_assets", "delete_asset", "open_path",
                           "open_in_explorer", "open_url"}) {
    EXPECT_NE(host::FindCommand(name), nullptr) << name;
  }
  // The folder picker and the tree copy are expected in the background mode.
  EXPECT_EQ(host::FindCommand("pick_directory")->mode, host::RunMode::Background);
  EXPECT_EQ(host::FindCommand("copy_project_tree")->mode, host::RunMode::Background);
  EXPECT_EQ(Fails("write_project", {{"base", P("p")}}), "command write_project missing required key files");
  // 256 does not fit in a byte, so the whole argument is refused, and the message names the data
  // key.
  EXPECT_NE(Fails("write_file_bytes", {{"path", P("b")}, {"data", {1, 256}}}).find("`data`"), std::string::npos);
}

TEST_F(FileCommands, TextAndBytesRoundTrip) {
  EXPECT_TRUE(Ok("write_text", {{"path", P("deep/er/t.txt")}, {"content", "中文\r\n"}}).is_null());
  EXPECT_EQ(dir_.Read("deep/er/t.txt"), "中文\r\n");
  EXPECT_TRUE(Ok("write_text", {{"path", P("deep/er/t.txt")}, {"content", "x"}}).is_null());
  EXPECT_EQ(dir_.Read("deep/er/t.txt"), "x");  // truncated, not appended

  dir_.Write("bad.txt", "\xEF\xBB\xBF" "a\xFF" "b");
  // The invalid byte is replaced instead of making the read fail, and the leading byte-order mark
  // stays in the text.
  EXPECT_EQ(Ok("read_text", {{"path", P("bad.txt")}}), "\xEF\xBB\xBF" "a\xEF\xBF\xBD" "b");  // BOM kept
  EXPECT_FALSE(Fails("read_text", {{"path", P("none.txt")}}).empty());

  EXPECT_TRUE(Ok("write_file_bytes", {{"path", P("b/bin")}, {"data", {0, 255, 10}}}).is_null());
  EXPECT_EQ(Ok("read_file_bytes", {{"path", P("b/bin")}}), Json({0, 255, 10}));

  EXPECT_EQ(Ok("path_exists", {{"path", P("b")}}), true);
  EXPECT_EQ(Ok("path_exists", {{"path", P("nope")}}), false);
  EXPECT_EQ(Ok("project_file_exists", {{"base", dir_.path().string()}, {"rel", "b/bin"}}), true);
  // bad.txt exists, but "../" leads out of the base folder b, so the answer is false.
  EXPECT_EQ(Ok("project_file_exists", {{"base", P("b")}, {"rel", "../bad.txt"}}), false);
  EXPECT_TRUE(Ok("ensure_dir", {{"path", P("x/y/z")}}).is_null());
  EXPECT_TRUE(fs::is_directory(dir_ / "x/y/z"));
  // Creating a folder that already exists succeeds; only a path under a regular file fails.
  EXPECT_TRUE(Ok("make_dir", {{"path", P("x/y/z")}}).is_null());
  EXPECT_FALSE(Fails("make_dir", {{"path", P("bad.txt/sub")}}).empty());
}

TEST_F(FileCommands, WriteProjectAcceptsBothFileShapes) {
  // A file may be given as an object with rel and content or as a two-element array; the backslash
  // in "ui\\Form1.py" becomes a folder separator.
  Json files = Json::array({{{"rel", "main.py"}, {"content", "1"}}, Json::array({"ui\\Form1.py", "2"})});
  EXPECT_TRUE(Ok("write_project", {{"base", P("p")}, {"files", files}}).is_null());
  EXPECT_EQ(dir_.Read("p/ui/Form1.py"), "2");
  EXPECT_EQ(Fails("write_project", {{"base", P("p")}, {"files", {{{"rel", "..\\x.py"}, {"content", ""}}}}}),
            "非法路径: ..\\x.py");
  EXPECT_NE(Fails("write_project", {{"base", P("p")}, {"files", {{{"rel", 5}}}}}).find("files"), std::string::npos);
}

TEST_F(FileCommands, ListingShapes) {
  dir_.Write("Resources/logo.png", "12");
  dir_.Write("main.py", "");
  // Each entry carries its modification time (milliseconds since the epoch) for sorting by time.
  Json listing = Ok("list_dir", {{"base", dir_.path().string()}, {"rel", ""}});
  ASSERT_EQ(listing.size(), 2u);
  for (Json& entry : listing) {
    ASSERT_TRUE(entry["mtime"].is_number_integer()) << entry.dump();
    // Only the type and a lower bound are checked, because the real time changes on every run.
    EXPECT_GT(entry["mtime"].get<int64_t>(), 1'600'000'000'000);
    entry.erase("mtime");
  }
  EXPECT_EQ(listing, Json::parse(R"([{"name":"Resources","rel":"Resources","isDir":true,"size":0},
                                      {"name":"main.py","rel":"main.py","isDir":false,"size":0}])"));
  EXPECT_EQ(Ok("list_assets", {{"dir", dir_.path().string()}}),
            Json::parse(R"([{"name":"logo.png","rel":"Resources/logo.png","size":2}])"));
  // Importing the same file twice gives the second copy a "_2" suffix instead of overwriting the
  // first.
  EXPECT_EQ(Ok("import_assets", {{"dir", P("q")}, {"files", {P("Resources/logo.png"), P("Resources/logo.png")}}}),
            Json({"Resources/logo.png", "Resources/logo_2.png"}));
  // The expected count is for the tree in q that the import above just created.
  EXPECT_EQ(Ok("copy_project_tree", {{"src", P("q")}, {"dst", P("q2")}}), 4);
}

TEST_F(FileCommands, PickersWithoutAWindowAnswerNull) {
  EXPECT_TRUE(Ok("pick_directory", {{"title", "选择文件夹"}}).is_null());
  EXPECT_TRUE(Ok("pick_files", {{"title", "t"}, {"multiple", true}}).is_null());
}

TEST_F(FileCommands, PickersPassTitleFiltersAndMode) {
  FakeDialogs dialogs;
  ctx_.dialogs = &dialogs;
  dialogs.directory = "/home/u/proj";
  EXPECT_EQ(Ok("pick_directory", {{"title", "选择文件夹"}}), "/home/u/proj");
  EXPECT_EQ(dialogs.last_title, "选择文件夹");
  dialogs.directory.reset();
  EXPECT_TRUE(Ok("pick_directory", {{"title", "x"}}).is_null());

  dialogs.files = std::vector<std::string>{"/a.png", "/b.jpg"};
  // The filter with no extensions is dropped, and each extension becomes a "*.ext" pattern.
  Json filters = Json::parse(R"([{"name":"png/jpg","extensions":["png","jpg"]},{"name":"none","extensions":[]}])");
  EXPECT_EQ(Ok("pick_files", {{"title", "图片"}, {"filters", filters}, {"multiple", true}}),
            Json({"/a.png", "/b.jpg"}));
  ASSERT_EQ(dialogs.last_filters.size(), 1u);
  EXPECT_EQ(dialogs.last_filters[0].name, "png/jpg");
  EXPECT_EQ(dialogs.last_filters[0].patterns, (std::vector<std::string>{"*.png", "*.jpg"}));
  EXPECT_TRUE(dialogs.last_multiple);
  // Without multiple, only the first picked path comes back, as a string.
  EXPECT_EQ(Ok("pick_files", {{"title", "one"}}), "/a.png");
  EXPECT_FALSE(dialogs.last_multiple);
  dialogs.files.reset();
  EXPECT_TRUE(Ok("pick_files", {{"title", "one"}}).is_null());
  // A cancelled multiple pick gives an empty array, while a cancelled single pick gives null.
  EXPECT_EQ(Ok("pick_files", {{"title", "many"}, {"multiple", true}}), Json::array());
}

// The opener gets one argument per call, exactly the path or link; a name with shell syntax in
// it opens only itself. A fake xdg-open on PATH records what it was given.
class OpenCommands : public FileCommands {
 protected:
  void SetUp() override {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    record_ = dir_ / "opened.txt";
    // The script appends each argument as a line of its own, so one argument split into two, or
    // two joined into one, changes the line count.
    dir_.Write("bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + record_.string() +
                                   "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    // Putting bin first makes this fake opener win over any real one on the system.
    setenv("PATH", (bin.string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }

  // Waits for the opener to have written `lines` lines.
  std::string Recorded(size_t lines) {
    // The opener may finish after the command returns, so this polls about every 10 ms, up to 500
    // times, and treats the "<missing>" text as nothing written yet.
    for (int i = 0; i < 500; ++i) {
      std::string text = dir_.Read("opened.txt");
      if (text != "<missing>" && static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return dir_.Read("opened.txt");
  }

  fs::path record_;
  std::string old_path_;
};

TEST_F(OpenCommands, ArgumentsReachTheOpenerUnchanged) {
  dir_.Write("a;touch x", "");
  const fs::path cwd = fs::current_path();
  // Changing into the temporary folder means a shell that ran "touch x" would create x there,
  // where the last check looks for it.
  fs::current_path(dir_.path());
  EXPECT_TRUE(Ok("open_path", {{"path", P("a;touch x")}}).is_null());
  EXPECT_EQ(Recorded(1), P("a;touch x") + "\n");
  EXPECT_TRUE(Ok("open_url", {{"url", "https://example.com/?q=1&x=$(id)"}}).is_null());
  EXPECT_EQ(Recorded(2), P("a;touch x") + "\nhttps://example.com/?q=1&x=$(id)\n");
  // The old working directory is restored before the check so later tests do not run in the
  // temporary folder.
  fs::current_path(cwd);
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

TEST_F(OpenCommands, ExplorerShowsTheNearestExistingFolder) {
  dir_.Write("proj/main.py", "");
  // None of not/yet/there exists, so the path is walked up to proj, the nearest folder that does
  // exist.
  EXPECT_TRUE(Ok("open_in_explorer", {{"path", P("proj/not/yet/there")}}).is_null());
  EXPECT_EQ(Recorded(1), P("proj") + "\n");
  // A file opens the folder that holds it, not the file itself.
  EXPECT_TRUE(Ok("open_in_explorer", {{"path", P("proj/main.py")}}).is_null());
  EXPECT_EQ(Recorded(2), P("proj") + "\n" + P("proj") + "\n");
}

TEST_F(OpenCommands, OnlyWebLinksAndAMissingOpener) {
  EXPECT_EQ(Fails("open_url", {{"url", "ftp://example.com"}}), "只允许 http/https 链接");
  // The scheme check is case-sensitive, so "HTTP" is refused too.
  EXPECT_EQ(Fails("open_url", {{"url", "HTTP://example.com"}}), "只允许 http/https 链接");
  EXPECT_EQ(Fails("open_url", {{"url", "file:///etc/passwd"}}), "只允许 http/https 链接");
  // PATH now names only a folder that does not exist, so no opener can be found; TearDown puts the
  // old PATH back.
  setenv("PATH", (dir_ / "empty").c_str(), 1);
  EXPECT_EQ(Fails("open_url", {{"url", "https://example.com"}}), "系统没能打开这个链接（ShellExecute 返回 2）");
  EXPECT_FALSE(Fails("open_path", {{"path", P("x")}}).empty());
}

}  // namespace
}  // namespace kelo::files
