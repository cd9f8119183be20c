// Encrypting and decrypting project files on disk, and the host commands that do it for the
// open project. Catches lost data (a plain file deleted without a good container, an existing
// file overwritten), project files turned into containers, and an unsorted or stale list.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/temp_dir.hpp"
#include "kelo/codegen/kel_container.hpp"
#include "kelo/files/disk_fs.hpp"
#include "kelo/host/command.hpp"
#include "kelo/platform/files.hpp"
#include "kelo/platform/system_time.hpp"
#include "kelo/project/project_store.hpp"
#include "kelo/resources/resource_crypt.hpp"

namespace kelo::resources {
namespace {

namespace fs = std::filesystem;
using kelo::testing::TempDir;

// Builds the path through TempDir's operator/, so every check names a file by its project-relative
// path.
bool Exists(const TempDir& dir, std::string_view rel) { return fs::exists(dir / rel); }

// The tree mixes project files, Python sources, a readme, an existing container and files under
// __pycache__, .git, BackUp and build. Only three plain resources come back from the whole-project
// pass.
TEST(ResourceCrypt, FolderPassSkipsProjectFilesContainersAndCaches) {
  TempDir dir;
  for (const char* rel : {"project.kelo.json", ".kelo-ui.json", "main.py", "Form1.py", "_kelo_assets.py", "data.csv",
                          "Resources/logo.png", "Resources/old/a.JPG", "Resources/b.png.kel", "Resources/readme.md",
                          "Resources/__pycache__/x.json", "Resources/.git/y.json", "BackUp/z.json", "build/w.json"}) {
    dir.Write(rel, "x");
  }
  // An empty selection covers the whole project root.
  auto root = EncryptTargets(dir.path(), "");
  ASSERT_TRUE(root) << root.error();
  // The list is in byte order: uppercase "Resources/..." sorts before lowercase "data.csv". The
  // uppercase ".JPG" extension is still picked up.
  EXPECT_EQ(*root, (std::vector<std::string>{"Resources/logo.png", "Resources/old/a.JPG", "data.csv"}));
  // A folder given with a backslash is accepted, and results still use forward slashes.
  auto folder = EncryptTargets(dir.path(), "Resources\\old");
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, (std::vector<std::string>{"Resources/old/a.JPG"}));
  // Naming a project file directly is an error rather than an empty list.
  EXPECT_EQ(EncryptTargets(dir.path(), "project.kelo.json").error(), "工程文件不能加密");
  // A path that climbs out of the root with ".." is refused.
  EXPECT_EQ(EncryptTargets(dir.path(), "../x.png").error(), "非法路径");
  // Decrypt targets come back as plain names without ".kel". Only the one container under
  // Resources qualifies.
  auto decrypt = DecryptTargets(dir.path(), "Resources");
  ASSERT_TRUE(decrypt);
  EXPECT_EQ(*decrypt, (std::vector<std::string>{"Resources/b.png"}));
  // Naming the container itself yields the same plain name as naming its folder.
  EXPECT_EQ(*DecryptTargets(dir.path(), "Resources/b.png.kel"), (std::vector<std::string>{"Resources/b.png"}));
}

TEST(ResourceCrypt, EncryptThenDecryptRoundTrip) {
  TempDir dir;
  const std::string plain("\x89PNG\0\x01\x02 图片", 16);
  dir.Write("Resources/logo.png", plain);
  // A successful encrypt removes the plain file and writes "<rel>.kel" holding the relative name
  // and the bytes. It reports the rel in listed, for the caller to add to the project's list.
  auto report = EncryptFiles(dir.path(), {"Resources/logo.png"});
  EXPECT_EQ(report.done, 1);
  EXPECT_TRUE(report.failures.empty());
  EXPECT_EQ(report.listed, (std::vector<std::string>{"Resources/logo.png"}));
  EXPECT_FALSE(Exists(dir, "Resources/logo.png"));
  auto read = codegen::ReadKel(dir.Read("Resources/logo.png.kel"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, "Resources/logo.png");
  EXPECT_EQ(read->bytes, plain);

  // Decrypt takes the plain rel, restores the bytes, deletes the container and reports the rel in
  // unlisted.
  auto back = DecryptFiles(dir.path(), {"Resources/logo.png"});
  EXPECT_EQ(back.done, 1);
  EXPECT_EQ(back.unlisted, (std::vector<std::string>{"Resources/logo.png"}));
  EXPECT_EQ(dir.Read("Resources/logo.png"), plain);
  EXPECT_FALSE(Exists(dir, "Resources/logo.png.kel"));
}

TEST(ResourceCrypt, ExistingContainerOnlyCountsAndFailuresDoNotStopOthers) {
  TempDir dir;
  dir.Write("a.png", "plain a");
  dir.Write("a.png.kel", codegen::PackKel("a.png", "older"));
  dir.Write("b.txt", "plain b");
  // a.png already has a container, so it counts as done and is listed while its plain file stays.
  // missing.png and the ".." path fail one by one without stopping b.txt, so done is 2 and
  // failures keep request order.
  auto report = EncryptFiles(dir.path(), {"a.png", "missing.png", "b.txt", "../x.png"});
  EXPECT_EQ(report.done, 2);
  EXPECT_EQ(report.listed, (std::vector<std::string>{"a.png", "b.txt"}));
  ASSERT_EQ(report.failures.size(), 2u);
  EXPECT_EQ(report.failures[0].rel, "missing.png");
  EXPECT_EQ(report.failures[1].error, "非法路径");
  EXPECT_EQ(dir.Read("a.png"), "plain a");  // left alone beside its container
}

TEST(ResourceCrypt, DecryptRefusesDamageAndNeverOverwritesADifferentFile) {
  TempDir dir;
  std::string damaged = codegen::PackKel("c.txt", "hello");
  // Flipping one bit inside a packed container must make its check fail.
  damaged[12 + 5 + 4] ^= 0x20;
  dir.Write("c.txt.kel", damaged);
  dir.Write("d.txt.kel", codegen::PackKel("d.txt", "container text"));
  // d.txt already holds different text, so decrypting would overwrite it. That case fails and both
  // files stay.
  dir.Write("d.txt", "the user's newer text");
  dir.Write("e.txt.kel", codegen::PackKel("e.txt", "same"));
  // e.txt already matches the container's content, so decrypt succeeds, removes the container and
  // unlists e.txt.
  dir.Write("e.txt", "same");
  // Only a tag, too short to be a container.
  dir.Write("f.txt.kel", "KEL1");
  auto report = DecryptFiles(dir.path(), {"c.txt", "d.txt", "e.txt", "f.txt"});
  // Of the four names only e.txt succeeds. Failures keep request order c, d, f, so index 2 is f.
  EXPECT_EQ(report.done, 1);
  EXPECT_EQ(report.unlisted, (std::vector<std::string>{"e.txt"}));
  ASSERT_EQ(report.failures.size(), 3u);
  EXPECT_EQ(report.failures[0].error, "校验失败，文件可能被改过");
  EXPECT_EQ(report.failures[2].error, "不是有效的加密资源文件（太短）");
  EXPECT_EQ(dir.Read("d.txt"), "the user's newer text");
  EXPECT_TRUE(Exists(dir, "c.txt.kel") && Exists(dir, "d.txt.kel"));
  EXPECT_FALSE(Exists(dir, "e.txt.kel"));
}

TEST(ResourceCrypt, LinkOutOfTheProjectIsRefused) {
  TempDir dir;
  TempDir outside;
  outside.Write("secret.txt", "outside");
  // Resources is a link into another temp folder. The requested file resolves outside the root, is
  // refused and stays unchanged.
  fs::create_directory_symlink(outside.path(), dir / "Resources");
  auto report = EncryptFiles(dir.path(), {"Resources/secret.txt"});
  EXPECT_EQ(report.done, 0);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0].error, "非法路径");
  EXPECT_EQ(outside.Read("secret.txt"), "outside");
}

// The commands over the open project: the list is stored sorted, saved, and follows decrypts.
TEST(ResourceCommands, ListKeptSortedAndSaved) {
  TempDir root;
  files::DiskFs disk;
  platform::SystemClock clock;
  platform::SystemRandom random;
  // Creates the project folder "Demo" under the temp root, including its project.kelo.json. The
  // file system, clock and random source are passed in as services.
  auto created = project::ProjectStore::Create("Demo", root.path().string(), "login", "tk", {&disk, &clock, &random});
  ASSERT_TRUE(created) << created.error();
  const fs::path dir = root / "Demo";
  root.Write("Demo/Resources/z.png", "z");
  root.Write("Demo/Resources/a.json", "{}");
  host::HostState state;
  host::NullEventSink events;
  host::CommandContext ctx{state, events, nullptr, nullptr, {}};
  // The resource commands act on the open project, so project_open must run first.
  ASSERT_TRUE(host::RunCommand(ctx, "project_open", Json{{"dir", dir.string()}}));

  // z.png is named both directly and through its folder, yet count is 2: duplicates merge. The
  // stored list comes back sorted.
  auto done = host::RunCommand(ctx, "encrypt_resources", Json{{"rels", {"Resources/z.png", "Resources"}}});
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ((*done)["count"], 2);
  EXPECT_EQ((*done)["encryptedRes"], Json::array({"Resources/a.json", "Resources/z.png"}));
  // No saveError key means the new list was written to project.kelo.json, which is read back next.
  EXPECT_FALSE(done->contains("saveError"));
  const Json saved = Json::parse(*platform::ReadFile(dir / "project.kelo.json"));
  EXPECT_EQ(saved["encryptedRes"], Json::array({"Resources/a.json", "Resources/z.png"}));

  // Given the container name, decrypt restores z.png and drops it from the stored list.
  auto undone = host::RunCommand(ctx, "decrypt_resources", Json{{"rels", {"Resources/z.png.kel"}}});
  ASSERT_TRUE(undone);
  EXPECT_EQ((*undone)["encryptedRes"], Json::array({"Resources/a.json"}));
  EXPECT_EQ(root.Read("Demo/Resources/z.png"), "z");

  // read_kel takes an absolute container path and returns the stored name, a mime type, the bytes
  // as base64 and a validity flag. "e30=" is the base64 of "{}".
  auto preview = host::RunCommand(ctx, "read_kel", Json{{"path", (dir / "Resources/a.json.kel").string()}});
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ((*preview)["name"], "Resources/a.json");
  EXPECT_EQ((*preview)["mime"], "application/json");
  EXPECT_EQ((*preview)["base64"], "e30=");
  EXPECT_EQ((*preview)["valid"], true);
}

}  // namespace
}  // namespace kelo::resources
