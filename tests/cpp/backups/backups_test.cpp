/*
 * Exercises the project backup functions end to end on real directories: BackupProject zips a
 * project into its BackUp folder, ListBackups reads the archives back, and RestoreBackup and
 * RenameBackup act on them by name. The host command table is then driven with the same calls as
 * JSON arguments. gtest builds a new BackupTest for each test, so each test gets its own TempDir
 * project. Backups are seeded either through BackupProject or by hand, with WriteZip for archives
 * and plain writes for folder-style backups. Name rules are asserted through the exact error
 * strings the host returns.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "files/temp_dir.hpp"
#include "kelo/backups/backups.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/names.hpp"
#include "kelo/host/command.hpp"
#include "kelo/host/events.hpp"
#include "zip_fixture.hpp"

namespace kelo::backups {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteZip;
using testing::ZipNames;

// Backdates a file or folder's modification time so tests can fix the newest-first order without
// sleeping. For example, seconds_ago 100 stamps it 100 seconds before now on the filesystem clock.
void SetTime(const fs::path& path, int seconds_ago) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
}

// The host's name rule and the UI's sanitizeBackupName read the same table of cases.
TEST(BackupNames, SharedCaseTable) {
  // KELO_SOURCE_DIR is a compile-time macro for the source tree, so the table is read from the
  // checked-in file at run time rather than copied into the test.
  std::ifstream in(std::string(KELO_SOURCE_DIR) + "/tests/cases/backup_names.json");
  const Json cases = Json::parse(in);
  // Guards against a truncated table passing vacuously: with ten or fewer cases the loop below
  // would check almost nothing.
  ASSERT_GT(cases.size(), 10u);
  for (const Json& c : cases) {
    const std::string name = c["name"];
    auto checked = names::CheckBackupName(name);
    // Each case holds a name and one of three outcomes: an ok key with the cleaned name it must
    // turn into, a problem of empty, or anything else, which means an illegal character.
    if (c.contains("ok")) {
      ASSERT_TRUE(checked) << name << ": " << checked.error();
      EXPECT_EQ(*checked, c["ok"].get<std::string>());
    } else if (c["problem"] == "empty") {
      ASSERT_FALSE(checked) << name;
      EXPECT_EQ(checked.error(), "备份名不能为空");
    } else {
      ASSERT_FALSE(checked) << name;
      // The illegal-character message quotes the name after TrimSpace, so a case with surrounding
      // blanks expects them gone from the message.
      EXPECT_EQ(checked.error(), "备份名含有非法字符: " + names::TrimSpace(name));
    }
  }
}

class BackupTest : public ::testing::Test {
 protected:
  TempDir project;
  // Initialised from project, so project must stay declared above it; member order decides
  // construction order.
  const fs::path backups = project / "BackUp";
};

// Excluded folders at any depth, the editor memo, the build record, links and the temporary
// files of killed writes must stay out of the archive.
TEST_F(BackupTest, ArchiveLeavesOutExcludedFoldersMemoAndLinks) {
  // A second directory that links point into, so the archive can be checked for content reached
  // only by following a link.
  TempDir outside;
  outside.Write("secret.txt", "not mine");
  project.Write("main.py", "print(1)");
  project.Write("sub/a.py", "a");
  project.Write("sub/.kelo-ui.json", "{}");
  project.Write(".kelo-ui.json", "{}");
  project.Write(".kelo-build.json", "{}");
  project.Write("Resources/img.png", "png");
  // Two of these sit under deep/, which shows node_modules and build are dropped at any depth, not
  // only at the top.
  for (const char* rel : {"dist/x", ".git/config", "venv/x", ".venv/x", "build/x", ".kelo/dbg.py",
                          "backup/old.txt", "__pycache__/m.pyc", "deep/node_modules/y.js",
                          "deep/build/z"}) {
    project.Write(rel, "excluded");
  }
  // An older archive inside BackUp must not be packed into the new one, or each backup would nest
  // the one before it.
  project.Write("BackUp/earlier.zip", "old");
  // Names of the form file.tmp<digits>-<digits>, both at the top level and in sub, are the
  // leftovers of killed writes and must be skipped.
  project.Write("main.py.tmp4242-17", "half written");
  project.Write("sub/a.py.tmp1-2", "half written");
  // A file link and a directory link both lead outside; neither link.txt nor anything under
  // linked_dir may appear in the archive.
  fs::create_symlink(outside / "secret.txt", project / "link.txt");
  fs::create_directory_symlink(outside.path(), project / "linked_dir");

  // The name is trimmed to 手动 before it becomes the file name, and keep 10 is well above the
  // single backup, so nothing is pruned.
  auto archive = BackupProject(project.path(), "  手动 ", 10);
  ASSERT_TRUE(archive) << archive.error();
  EXPECT_EQ(*archive, backups / "手动.zip");
  // Checks that no temporary file is left beside the finished archive.
  EXPECT_FALSE(fs::exists(backups / "手动.zip.tmp"));
  // Only real files outside the excluded folders remain: Resources is kept, and the memo is
  // dropped at the top level and in sub.
  EXPECT_EQ(ZipNames(*archive),
            (std::set<std::string>{"Resources/img.png", "main.py", "sub/a.py"}));
}

// libzip writes nothing at all for an archive without entries; the backup must still exist.
TEST_F(BackupTest, EmptyProjectGivesReadableEmptyArchive) {
  // The only file sits in an excluded folder, so the archive has zero entries.
  project.Write("build/only.txt", "x");
  auto archive = BackupProject(project.path(), "empty", 0);
  ASSERT_TRUE(archive) << archive.error();
  // ZipNames returns {"<unreadable>"} when the file cannot be opened, so an empty set proves the
  // archive exists, opens and holds no entries.
  EXPECT_TRUE(ZipNames(*archive).empty());
  auto list = ListBackups(project.path());
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  // The listing counts entries, so the empty archive shows zero files instead of being skipped.
  EXPECT_EQ((*list)[0].files, 0u);
  // Restoring from a zero-entry archive succeeds and writes nothing.
  EXPECT_TRUE(RestoreBackup(project.path(), "empty"));
}

TEST_F(BackupTest, FailuresAndStaleTempFile) {
  // A missing project directory is rejected even with a valid name.
  EXPECT_EQ(BackupProject(project / "missing", "x", 0).error(), "工程目录不存在");
  // A name with path separators is refused outright, not cleaned; the next check confirms nothing
  // was written above the project.
  EXPECT_EQ(BackupProject(project.path(), "../../x", 0).error(), "备份名含有非法字符: ../../x");
  EXPECT_FALSE(fs::exists(project.path().parent_path() / "x.zip"));

  project.Write("a.txt", "1");
  // A stale temporary file with the same name as the one this backup would use must not block the
  // new backup.
  project.Write("BackUp/n.zip.tmp", "left by an interrupted backup");
  ASSERT_TRUE(BackupProject(project.path(), "n", 0));
  EXPECT_FALSE(fs::exists(backups / "n.zip.tmp"));
  // The stale file is gone and the archive holds only the real file.
  EXPECT_EQ(ZipNames(backups / "n.zip"), std::set<std::string>{"a.txt"});
}

// An unreadable file must fail the backup, name the file, and leave no archive behind. Root
// reads every file, so as root the backup runs in a child that has dropped to "nobody".
TEST_F(BackupTest, UnreadableFileIsNamedInTheError) {
  project.Write("ok.txt", "1");
  project.Write("locked.txt", "2");
  // Leaves locked.txt readable only by its owner. In the root branch the file stays root-owned, so
  // the user nobody cannot read it; the other branch then clears even the owner's bits.
  fs::permissions(project / "locked.txt", fs::perms::owner_read | fs::perms::owner_write);
  std::string error;
  if (::geteuid() != 0) {
    // With no permission bits at all, even the owning user fails to open the file.
    fs::permissions(project / "locked.txt", fs::perms::none);
    auto archive = BackupProject(project.path(), "n", 0);
    ASSERT_FALSE(archive);
    error = archive.error();
  } else {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user \"nobody\" to drop to";
    // The project folder and ok.txt go to nobody so the child can list the folder, read ok.txt and
    // create BackUp. locked.txt stays root's, which makes it the only unreadable file.
    ASSERT_EQ(::chown(project.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chown((project / "ok.txt").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // The child's error text lives in another process, so it is sent back through this pipe.
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_fds[0]);
      // setgid must come before setuid: once the user is nobody, the process can no longer change
      // its group. Exit code 2 marks a failed drop for the parent's status check.
      if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(2);
      auto archive = BackupProject(project.path(), "n", 0);
      // The sentinel gives the prefix check below a readable failure if the backup wrongly
      // succeeds.
      const std::string text = archive ? std::string("<succeeded>") : archive.error();
      (void)!::write(pipe_fds[1], text.data(), text.size());
      ::_exit(0);
    }
    ::close(pipe_fds[1]);
    char buffer[512];
    // The parent closed its copy of the write end first, so read returns 0 once the child exits;
    // otherwise this loop would block forever.
    ssize_t n = 0;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) error.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A zero exit rules out the drop failure (code 2) and a crash.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed to drop to nobody";
  }
  // The message names the file by its project-relative path; the system's reason after the colon
  // varies, so only the prefix is compared.
  EXPECT_TRUE(error.starts_with("备份失败: locked.txt: ")) << error;
  EXPECT_FALSE(fs::exists(backups / "n.zip"));
  EXPECT_FALSE(fs::exists(backups / "n.zip.tmp"));
}

// Prunes only backups whose name is a timestamp, newest kept first, counting both zip archives and
// older folder backups.
TEST_F(BackupTest, PruningKeepsNewestTimestampBackupsAndEveryNamedOne) {
  project.Write("main.py", "x");
  fs::create_directories(backups);
  // Seeds ten dated archives. The zero pad keeps days two digits wide: day 1 gives 20240101_080000
  // and day 10 gives 20240110_080000.
  for (int day = 1; day <= 10; ++day) {
    const std::string name = "202401" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
                             "_080000";
    WriteZip(backups / (name + ".zip"), {{"main.py", "old"}});
  }
  // A timestamp-named folder, older than every archive, which pruning must remove like an archive.
  fs::create_directories(backups / "20231231_080000");  // an old-style folder backup
  project.Write("BackUp/20231231_080000/main.py", "older");
  WriteZip(backups / "手动.zip", {{"main.py", "named"}});
  // The trailing x breaks the timestamp form, so this counts as a named backup despite its
  // date-like start.
  WriteZip(backups / "19990101_000000x.zip", {{"main.py", "not a timestamp"}});

  // This makes twelve timestamp backups: the folder, ten archives and 20240111. keep 10 removes
  // the two oldest, the folder and 20240101_080000.
  ASSERT_TRUE(BackupProject(project.path(), "20240111_080000", 10));
  EXPECT_FALSE(fs::exists(backups / "20231231_080000"));
  EXPECT_FALSE(fs::exists(backups / "20240101_080000.zip"));
  EXPECT_TRUE(fs::exists(backups / "20240102_080000.zip"));
  EXPECT_TRUE(fs::exists(backups / "20240111_080000.zip"));
  EXPECT_TRUE(fs::exists(backups / "手动.zip"));
  EXPECT_TRUE(fs::exists(backups / "19990101_000000x.zip"));
  // Twelve remain: ten timestamp backups plus 手动 and the near-timestamp name.
  EXPECT_EQ(ListBackups(project.path())->size(), 12u);

  // keep 0 never prunes; a named backup never counts against keep.
  ASSERT_TRUE(BackupProject(project.path(), "20240112_080000", 0));
  EXPECT_TRUE(fs::exists(backups / "20240102_080000.zip"));
  // With keep 1, only 20240113 is left among the timestamp backups, while 手动 stays.
  ASSERT_TRUE(BackupProject(project.path(), "20240113_080000", 1));
  EXPECT_FALSE(fs::exists(backups / "20240112_080000.zip"));
  EXPECT_FALSE(fs::exists(backups / "20240102_080000.zip"));
  EXPECT_TRUE(fs::exists(backups / "20240113_080000.zip"));
  EXPECT_TRUE(fs::exists(backups / "手动.zip"));
}

TEST_F(BackupTest, ListIsNewestFirstAndZipWinsOverFolder) {
  EXPECT_TRUE(ListBackups(project.path())->empty());
  fs::create_directories(backups);
  WriteZip(backups / "older.zip", {{"a", "1"}, {"b", "2"}});
  // The upper-case .ZIP extension is still recognised, and the name is listed without it.
  WriteZip(backups / "NEWER.ZIP", {{"a", "1"}});
  WriteZip(backups / "same.zip", {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // A folder with the same name as an archive: the listing shows one entry, with the archive's
  // three files.
  project.Write("BackUp/same/x.txt", "folder loses to the zip");
  project.Write("BackUp/folder/x.txt", "1");
  project.Write("BackUp/folder/sub/y.txt", "2");
  // An unreadable archive is listed with zero files instead of failing the whole listing.
  project.Write("BackUp/broken.zip", "not a zip");
  // Neither a temporary archive nor a loose file counts as a backup.
  project.Write("BackUp/half.zip.tmp", "ignored");
  project.Write("BackUp/notes.txt", "ignored");
  // Ages in seconds: NEWER 100, folder 200, same and broken 300, older 500, which sets the
  // expected newest-first order.
  SetTime(backups / "older.zip", 500);
  SetTime(backups / "NEWER.ZIP", 100);
  SetTime(backups / "same.zip", 300);
  // For a folder backup the time is the folder's own timestamp, and its file count includes nested
  // files.
  SetTime(backups / "folder", 200);
  SetTime(backups / "broken.zip", 300);

  auto listed = ListBackups(project.path());
  ASSERT_TRUE(listed);
  const std::vector<BackupInfo>& list = *listed;
  // Pairs of name and file count let one equality check both order and counts.
  std::vector<std::pair<std::string, uint64_t>> got;
  for (const BackupInfo& info : list) got.emplace_back(info.name, info.files);
  const std::vector<std::pair<std::string, uint64_t>> want = {
      {"NEWER", 1}, {"folder", 2}, {"same", 3}, {"broken", 0}, {"older", 2}};
  EXPECT_EQ(got, want);
  const auto now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
  // time is seconds since the Unix epoch. NEWER was stamped 100 seconds back, so it must land
  // within 2 seconds of now minus 100.
  EXPECT_NEAR(static_cast<double>(list[0].time), static_cast<double>(now - 100), 2.0);
}

TEST_F(BackupTest, RestoreOverwritesAndKeepsExtraFiles) {
  project.Write("main.py", "v1");
  project.Write("sub/deep/a.py", "a1");
  ASSERT_TRUE(BackupProject(project.path(), "v1", 0));
  // The new text is longer than v1, so a restore that did not truncate would leave trailing text
  // behind.
  project.Write("main.py", "v2 with more text");
  // Removing sub makes the restore recreate nested folders.
  fs::remove_all(project / "sub");
  // A file absent from the backup must survive: restore overwrites but never deletes.
  project.Write("extra.py", "new file");

  // The name is trimmed before lookup, as in BackupProject.
  ASSERT_TRUE(RestoreBackup(project.path(), " v1 "));
  EXPECT_EQ(project.Read("main.py"), "v1");
  EXPECT_EQ(project.Read("sub/deep/a.py"), "a1");
  EXPECT_EQ(project.Read("extra.py"), "new file");
  // No temporary restore file may remain anywhere in the tree.
  for (const auto& entry : fs::recursive_directory_iterator(project.path())) {
    EXPECT_EQ(entry.path().string().find(".restore.tmp"), std::string::npos) << entry.path();
  }
}

// A hostile archive: nothing may land outside the project or behind a link inside it.
TEST_F(BackupTest, HostileArchiveWritesNothingOutsideTheProject) {
  TempDir outside;
  // A link to a folder outside the project, so an entry under link/ would write outside.
  fs::create_directory_symlink(outside.path(), project / "link");
  // The link's target does not exist, so an entry for file_link.txt written through the link would
  // create a file outside.
  fs::create_symlink(outside / "target.txt", project / "file_link.txt");
  fs::create_directories(project / "real");
  // A link that stays inside the project, used to show entries through links are refused even
  // then.
  fs::create_directory_symlink(project / "real", project / "inner_link");
  // The file one level above the project, which the parent-relative entries aim at.
  const fs::path sibling = project.path().parent_path() / "kelo-escape.txt";
  fs::create_directories(backups);
  // WriteZip stores names as given, so each path form reaches the restore unchanged: parent steps,
  // backslashes, absolute paths, drive letters, paths through links and a bare folder entry.
  WriteZip(backups / "evil.zip", {{"../kelo-escape.txt", "x"},
                                  {"sub/../../kelo-escape.txt", "x"},
                                  {"..\\kelo-escape.txt", "x"},
                                  {(outside / "abs.txt").string(), "x"},
                                  {"\\abs.txt", "x"},
                                  {"C:/drive.txt", "x"},
                                  {"c:drive.txt", "x"},
                                  {"link/through.txt", "x"},
                                  {"inner_link/through.txt", "x"},
                                  {"folder/", ""},
                                  {"win\\sub\\kept.txt", "kept too"},
                                  {"file_link.txt", "through a link to outside"},
                                  {"ok.txt", "kept"}});
  // Rejected entries are skipped, not fatal, so the restore as a whole succeeds.
  ASSERT_TRUE(RestoreBackup(project.path(), "evil"));
  EXPECT_FALSE(fs::exists(sibling));
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_EQ(project.Read("ok.txt"), "kept");
  // Backslashes in entry names are treated as folder separators.
  EXPECT_EQ(project.Read("win/sub/kept.txt"), "kept too");
  EXPECT_TRUE(fs::is_symlink(project / "file_link.txt"));  // skipped: it leads outside
  // A folder-only entry creates nothing on its own.
  EXPECT_FALSE(fs::exists(project / "folder"));
  EXPECT_TRUE(fs::is_empty(project / "real"));  // not even through a link that stays inside
  // Drive-letter names produce neither a C: folder nor a literal file named after the entry.
  EXPECT_FALSE(fs::exists(project / "C:"));
  EXPECT_FALSE(fs::exists(project / "c:drive.txt"));
}

// A damaged entry late in the archive must stop the restore before the first file is written.
TEST_F(BackupTest, DamagedArchiveWritesNothing) {
  project.Write("first.txt", "current");
  fs::create_directories(backups);
  // WriteZip stores entries uncompressed, so the marker text lies verbatim in the file's bytes.
  WriteZip(backups / "bad.zip", {{"first.txt", "from backup"}, {"second.txt", "DAMAGE-ME-HERE"}});
  {
    // The block scope closes the stream, flushing the altered byte to disk before the restore
    // opens the archive.
    std::fstream file(backups / "bad.zip", std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find("DAMAGE-ME-HERE");
    ASSERT_NE(at, std::string::npos);
    file.seekp(static_cast<std::streamoff>(at));
    // Changing one byte of the second entry's data makes its content disagree with the checksum
    // recorded for the entry, so reading that entry fails.
    file.put('X');
  }
  auto restored = RestoreBackup(project.path(), "bad");
  ASSERT_FALSE(restored);
  EXPECT_TRUE(restored.error().starts_with("读取 second.txt 失败: ")) << restored.error();
  // first.txt comes earlier in the archive yet is unchanged, so every entry is read before any
  // file is written.
  EXPECT_EQ(project.Read("first.txt"), "current");

  project.Write("BackUp/junk.zip", "this is not an archive at all");
  auto junk = RestoreBackup(project.path(), "junk");
  ASSERT_FALSE(junk);
  // A file that is not an archive at all fails at open with its own message, distinct from a
  // damaged entry.
  EXPECT_TRUE(junk.error().starts_with("备份压缩包已损坏: ")) << junk.error();

  // A name with neither an archive nor a folder fails at open.
  EXPECT_TRUE(RestoreBackup(project.path(), "nothing").error().starts_with("打开备份失败: "));
  EXPECT_EQ(RestoreBackup(project.path(), "../../x").error(), "备份名含有非法字符: ../../x");
}

// A folder backup goes through the same exclusions as an archive: the memo and the build folder
// inside it are not copied back.
TEST_F(BackupTest, FolderBackupRestoresWithTheArchiveRules) {
  project.Write("BackUp/old/main.py", "from folder");
  project.Write("BackUp/old/.kelo-ui.json", "memo");
  project.Write("BackUp/old/build/out.bin", "build");
  project.Write("main.py", "current");
  ASSERT_TRUE(RestoreBackup(project.path(), "old"));
  EXPECT_EQ(project.Read("main.py"), "from folder");
  EXPECT_FALSE(fs::exists(project / ".kelo-ui.json"));
  EXPECT_FALSE(fs::exists(project / "build"));
}

TEST_F(BackupTest, Rename) {
  fs::create_directories(backups);
  WriteZip(backups / "a.zip", {{"x", "1"}});
  // An archive and a folder share the name a, so a rename must move both.
  project.Write("BackUp/a/x", "folder of the same name");
  WriteZip(backups / "b.zip", {{"x", "1"}});
  // c exists only as a folder, yet it still blocks renaming to c.
  project.Write("BackUp/c/x", "folder only");

  // The new name is trimmed before the clash check, so " b " collides with b.
  EXPECT_EQ(RenameBackup(project.path(), "a", " b ").error(), "备份 b 已存在");
  EXPECT_EQ(RenameBackup(project.path(), "a", "c").error(), "备份 c 已存在");
  EXPECT_EQ(RenameBackup(project.path(), "../a", "d").error(), "备份名含有非法字符: ../a");
  EXPECT_EQ(RenameBackup(project.path(), "a", "../../d").error(), "备份名含有非法字符: ../../d");
  // A missing source passes the name checks and fails at the move itself.
  EXPECT_TRUE(RenameBackup(project.path(), "nope", "d").error().starts_with("重命名失败: "));

  ASSERT_TRUE(RenameBackup(project.path(), "a", "新名字"));
  EXPECT_TRUE(fs::exists(backups / "新名字.zip"));
  EXPECT_TRUE(fs::is_directory(backups / "新名字"));
  EXPECT_FALSE(fs::exists(backups / "a.zip"));
  EXPECT_FALSE(fs::exists(backups / "a"));
}

// The rows of the command table: argument keys as the UI sends them and the JSON shapes back.
TEST_F(BackupTest, CommandsThroughTheTable) {
  host::HostState state;
  host::NullEventSink events;
  // The context gets the state and a sink that discards events, with the other members null or
  // empty; the backup commands run without them.
  host::CommandContext ctx{state, events, nullptr, nullptr, {}};
  project.Write("main.py", "x");
  const std::string dir = project.path().string();

  // The table requires keep and rejects the call before running the command.
  EXPECT_EQ(host::RunCommand(ctx, "backup_project", {{"dir", dir}, {"name", "n"}}).error(),
            "command backup_project missing required key keep");
  auto path = host::RunCommand(ctx, "backup_project", {{"dir", dir}, {"name", "n"}, {"keep", 10}});
  ASSERT_TRUE(path) << path.error();
  // The result is the archive's full path as a JSON string.
  EXPECT_EQ(*path, Json((backups / "n.zip").string()));

  auto list = host::RunCommand(ctx, "list_backups", {{"dir", dir}});
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0]["name"], "n");
  EXPECT_EQ((*list)[0]["files"], 1);
  EXPECT_TRUE((*list)[0]["time"].is_number_unsigned());
  std::vector<std::string> keys;
  for (auto& [key, value] : (*list)[0].items()) keys.push_back(key);
  // Checks both the set of keys and their order.
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "time", "files"}));

  // Rename and restore return JSON null on success.
  EXPECT_EQ(*host::RunCommand(ctx, "rename_backup", {{"dir", dir}, {"old", "n"}, {"new", "m"}}),
            Json(nullptr));
  EXPECT_EQ(*host::RunCommand(ctx, "restore_backup", {{"dir", dir}, {"name", "m"}}), Json(nullptr));
  EXPECT_EQ(host::RunCommand(ctx, "restore_backup", {{"dir", dir}, {"name", "/etc/x"}}).error(),
            "备份名含有非法字符: /etc/x");
}

}  // namespace
}  // namespace kelo::backups
