// The files panel's operations on disk: new folder, file and database (with db.py whose queries
// bind their parameters), cleaning, and a confirmed delete of a form's UI file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "files/temp_dir.hpp"
#include "kelo/files/disk_fs.hpp"
#include "kelo/host/command.hpp"
#include "kelo/panel/panel_ops.hpp"
#include "kelo/platform/system_time.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::panel {
namespace {

namespace fs = std::filesystem;
using kelo::testing::TempDir;

TEST(PanelOps, NewFolderAndFileGoThroughTheNameRules) {
  TempDir dir;
  // NewFolder takes the base, a parent folder relative to it and the name. It returns the new
  // folder's path relative to the base.
  EXPECT_EQ(*NewFolder(dir.path(), "", "新建文件夹", text::Lang::Zh), "新建文件夹");
  EXPECT_TRUE(fs::is_directory(dir / "新建文件夹"));
  // A trailing slash on the parent folder is accepted and does not double in the result.
  EXPECT_EQ(*NewFile(dir.path(), "新建文件夹/", "notes.txt", text::Lang::Zh), "新建文件夹/notes.txt");
  dir.Write("新建文件夹/notes.txt", "kept");
  // A name that already exists is refused, and the file's content is left as it was.
  EXPECT_EQ(NewFile(dir.path(), "新建文件夹", "notes.txt", text::Lang::Zh).error(), "「notes.txt」已经存在了");
  EXPECT_EQ(dir.Read("新建文件夹/notes.txt"), "kept");
  // A name that points outside its parent is refused by the name rules.
  EXPECT_FALSE(NewFolder(dir.path(), "", "../out", text::Lang::Zh));
  // A parent folder outside the base is refused before the name is looked at.
  EXPECT_EQ(NewFile(dir.path(), "../..", "x.txt", text::Lang::Zh).error(), "非法路径");
}

TEST(PanelOps, CleanAsksBeforeAUsersBuildFolderAndKeepsMovedFiles) {
  TempDir dir;
  dir.Write("__pycache__/a.pyc", "x");
  dir.Write("build/pyinstaller/x", "x");
  dir.Write("build/my_notes.txt", "the user's");
  dir.Write(".kelo/debug_main.py", "x");
  dir.Write(".kelo/_moved_20260101_000000/ai.json", "{}");
  // Without confirmation, clean removes __pycache__ and .kelo/debug_main.py, giving 2. It only
  // lists build, because build holds a file that is not packager output.
  CleanReport first = CleanProject(dir.path(), false);
  EXPECT_EQ(first.removed, 2);
  EXPECT_EQ(first.needs_confirm, (std::vector<std::string>{"build"}));
  EXPECT_EQ(dir.Read("build/my_notes.txt"), "the user's");
  EXPECT_FALSE(fs::exists(dir / "__pycache__"));
  EXPECT_FALSE(fs::exists(dir / ".kelo/debug_main.py"));
  // Files moved out by the secret scan under .kelo are kept by clean.
  EXPECT_EQ(dir.Read(".kelo/_moved_20260101_000000/ai.json"), "{}");
  CleanReport second = CleanProject(dir.path(), true);
  // With confirmation, build goes too, counted as one removal.
  EXPECT_EQ(second.removed, 1);
  EXPECT_FALSE(fs::exists(dir / "build"));
  // a build folder holding only the packagers' work goes without asking
  dir.Write("build/PYD/m.py", "x");
  dir.Write("build/App.spec", "x");
  // A build folder holding only PYD and a .spec counts as packager work and goes without asking. A
  // second run finds nothing, so the count is 0.
  EXPECT_EQ(CleanProject(dir.path(), false).removed, 1);
  EXPECT_EQ(CleanProject(dir.path(), false).removed, 0);
}

TEST(PanelOps, NewDatabaseWithBindingHelperNeverOverwritten) {
  TempDir dir;
  host::HostState state;
  host::NullEventSink events;
  host::CommandContext ctx{state, events, nullptr, nullptr, {}};
  // The database goes in folder "data" under base; "shop" has no extension, so it becomes shop.db.
  auto made = host::RunCommand(ctx, "new_database",
                               Json{{"base", dir.path().string()}, {"folder", "data"}, {"name", "shop"},
                                    {"python", "/usr/bin/python3"}});
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ((*made)["rel"], "data/shop.db");
  EXPECT_EQ((*made)["dbPy"], true);
  // db.py is written at the base, not inside the database's folder. DB_FILE is a path relative to
  // the base.
  const std::string helper = dir.Read("db.py");
  EXPECT_NE(helper.find("DB_FILE = \"data/shop.db\""), std::string::npos);

  // the helper binds values and quotes names: a hostile value and table name stay data
  dir.Write("use.py",
            "import db\n"
            "db.create_table('t\"; DROP TABLE _kelo_meta; --', {'name': 'TEXT'})\n"
            "db.execute('INSERT INTO \"t\"\"; DROP TABLE _kelo_meta; --\" (name) VALUES (?)', (\"x'); DROP TABLE _kelo_meta; --\",))\n"
            "rows = db.query('SELECT name FROM sqlite_master ORDER BY name')\n"
            "print(sorted(r[0] for r in rows))\n"
            "print(db.query('SELECT name FROM \"t\"\"; DROP TABLE _kelo_meta; --\"'))\n");
  // The script runs from the base folder, so that import db finds db.py and the relative DB_FILE
  // resolves.
  const std::string command = "cd '" + dir.path().string() + "' && /usr/bin/python3 use.py > out.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.Read("out.txt");
  // _kelo_meta is still listed, the table exists under its full odd name, and the value comes back
  // unchanged.
  EXPECT_EQ(dir.Read("out.txt"),
            "['_kelo_meta', 't\"; DROP TABLE _kelo_meta; --']\n[(\"x'); DROP TABLE _kelo_meta; --\",)]\n");

  // db.py now holds the user's own text, so the second database must not replace it.
  dir.Write("db.py", "# mine\n");
  auto second = host::RunCommand(ctx, "new_database",
                                 Json{{"base", dir.path().string()}, {"folder", ""}, {"name", "more.sqlite"},
                                      {"python", "/usr/bin/python3"}});
  ASSERT_TRUE(second) << second.error();
  // An empty folder puts the file at the base, and a name with an extension keeps it.
  EXPECT_EQ((*second)["rel"], "more.sqlite");
  EXPECT_EQ((*second)["dbPy"], false);
  EXPECT_EQ(dir.Read("db.py"), "# mine\n");
  EXPECT_TRUE(fs::exists(dir / "more.sqlite"));
}

TEST(PanelCommands, DeletingAFormsUiFileRemovesTheFormAndItsFiles) {
  TempDir root;
  files::DiskFs disk;
  platform::SystemClock clock;
  platform::SystemRandom random;
  auto created = project::ProjectStore::Create("Demo", root.path().string(), "login", "tk", {&disk, &clock, &random});
  ASSERT_TRUE(created) << created.error();
  (*created)->AddForm("Form2");
  ASSERT_TRUE((*created)->Save());
  const std::string dir = (root / "Demo").string();
  ASSERT_TRUE(fs::exists(root / "Demo/Form2.py"));
  host::HostState state;
  host::NullEventSink events;
  host::CommandContext ctx{state, events, nullptr, nullptr, {}};
  // project_open sets the open project in the host state. The panel commands then take paths
  // relative to it.
  ASSERT_TRUE(host::RunCommand(ctx, "project_open", Json{{"dir", dir}}));

  auto refused = host::RunCommand(ctx, "files_delete", Json{{"rel", "project.kelo.json"}, {"isDir", false}});
  ASSERT_FALSE(refused);
  // The command returns the same refusal text that CheckDelete gives for a core file.
  EXPECT_EQ(refused.error(), "「project.kelo.json」是工程必需文件，不能删除");

  // Deleting the UI file removes the form, so its handler file disappears along with it.
  auto done = host::RunCommand(ctx, "files_delete", Json{{"rel", "Form2.py"}, {"isDir", false}});
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ((*done)["deletedForm"], true);
  EXPECT_FALSE(fs::exists(root / "Demo/Form2.py"));
  EXPECT_FALSE(fs::exists(root / "Demo/Form2_cmd.py"));
  // one form left: its UI file may not go
  auto last = host::RunCommand(ctx, "files_guard", Json{{"rel", "Demo.py"}, {"isDir", false}, {"action", "delete"}});
  ASSERT_TRUE(last);
  EXPECT_EQ((*last)["allowed"], false);
  EXPECT_EQ((*last)["message"], "工程只有一个界面，删掉就没界面可用了");
}

}  // namespace
}  // namespace kelo::panel
