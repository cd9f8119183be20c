// Packaging rules in core: the packager command lines against the table the driver is checked
// against too, module lists, the version resource, the PNG icon, secret files and texts, the
// publish options and the driver text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "kelo/common/base64.hpp"
#include "kelo/packaging/bundle_files.hpp"
#include "kelo/packaging/packager_args.hpp"
#include "kelo/packaging/publish_files.hpp"
#include "kelo/packaging/publish_options.hpp"
#include "kelo/packaging/secret_files.hpp"

namespace kelo::packaging {
namespace {

// Reads the whole shared table into a string. Only its "cases" array is returned.
Json Cases() {
  std::ifstream in(KELO_SOURCE_DIR "/tests/cases/packager_args.json");
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str())["cases"];
}

// A missing key yields an empty list, so cases may leave optional lists out.
std::vector<std::string> Strings(const Json& plan, const char* key) {
  std::vector<std::string> out;
  if (plan.contains(key)) {
    for (const auto& v : plan[key]) out.push_back(v.get<std::string>());
  }
  return out;
}

// Keys read with [] must be in every case. Keys read with value() fall back to the defaults shown,
// e.g. tool pyinstaller, upx true, compiler mingw64.
PackagerPlan PlanOf(const Json& j) {
  PackagerPlan p;
  p.tool = j.value("tool", "pyinstaller");
  p.root = j["root"];
  p.outdir = j["outdir"];
  p.name = j["name"];
  p.onefile = j["onefile"];
  p.noconsole = j["noconsole"];
  p.icon = j.value("icon", "");
  p.extra_paths = Strings(j, "extraPaths");
  p.upx = j.value("upx", true);
  p.excludes = Strings(j, "excludes");
  p.form_modules = Strings(j, "formModules");
  p.res_dir = j.value("resDir", "");
  p.res_name = j.value("resName", "");
  if (j.contains("carried")) {
    for (const auto& c : j["carried"]) p.carried.push_back({c["file"], c["rel"]});
  }
  p.assets_dir = j.value("assetsDir", "");
  p.embedded_assets = j.value("embeddedAssets", false);
  p.version_file = j.value("versionFile", "");
  p.compiler = j.value("compiler", "mingw64");
  p.version = j.value("version", "");
  p.entry = j["entry"];
  p.data_sep = j["sep"];
  return p;
}

TEST(PackagerArgs, SharedTable) {
  const Json cases = Cases();
  // Requiring at least four cases stops an empty or truncated table from passing with no
  // comparisons.
  ASSERT_GE(cases.size(), 4u);
  for (const Json& c : cases) {
    EXPECT_EQ(PackagerArgs(PlanOf(c["plan"])), c["args"].get<std::vector<std::string>>()) << c["case"];
  }
}

TEST(PackagerArgs, ModuleListsAndFolders) {
  // Splits on both the ASCII comma and the full-width comma, trims spaces and drops empty pieces.
  EXPECT_EQ(SplitModuleList(" pandas，cv2 , ,numpy"), (std::vector<std::string>{"pandas", "cv2", "numpy"}));
  EXPECT_TRUE(SplitModuleList(" ， ").empty());
  EXPECT_EQ(RelFolder("Resources/v/a.mp4"), "Resources/v");
  // A bare file name has no folder part, so it maps to ".".
  EXPECT_EQ(RelFolder("a.mp4"), ".");
}

TEST(PublishFiles, VersionResource) {
  EXPECT_EQ(VersionTuple("2.1"), "2, 1, 0, 0");
  // Parts past the fourth are dropped and a non-numeric part becomes 0: "1.x.3.4.5" gives 1, 0, 3,
  // 4.
  EXPECT_EQ(VersionTuple("1.x.3.4.5"), "1, 0, 3, 4");
  EXPECT_EQ(VersionTuple(""), "0, 0, 0, 0");
  // a quote or backslash in the name stays inside its literal
  const std::string text = VersionInfoText("A'b\\\"c", "2.1", "");
  EXPECT_NE(text.find("filevers=(2, 1, 0, 0)"), std::string::npos);
  EXPECT_NE(text.find("StringStruct(\"FileDescription\", \"A'b\\\\\\\"c\")"), std::string::npos) << text;
  EXPECT_NE(text.find("StringStruct(\"CompanyName\", \"Kelo\")"), std::string::npos);
  // The translation block names language 1033 with code page 1200.
  EXPECT_NE(text.find("[1033, 1200]"), std::string::npos);
}

// Builds only what the converter reads. That is the 8-byte signature, the IHDR length 13 and tag,
// then width and height big-endian. Nine zero bytes follow for the other IHDR fields and the CRC,
// 33 bytes in all.
std::string Png(uint32_t w, uint32_t h) {
  std::string png = "\x89PNG\r\n\x1a\n";
  png += std::string("\0\0\0\x0dIHDR", 8);
  for (uint32_t v : {w, h}) {
    for (int i = 3; i >= 0; --i) png.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  png += std::string(9, '\0');
  return png;
}

TEST(PublishFiles, PngWrappedIntoIco) {
  // A height of 300 tests the rule that a size of 256 or more is stored as 0 in the icon entry.
  const std::string png = Png(48, 300);
  auto ico = PngToIco(png);
  ASSERT_TRUE(ico);
  // The icon header: reserved 0, type 1 (icon), one image.
  const std::string header("\0\0\1\0\1\0", 6);
  EXPECT_EQ(ico->substr(0, 6), header);
  EXPECT_EQ(static_cast<unsigned char>((*ico)[6]), 48);
  EXPECT_EQ(static_cast<unsigned char>((*ico)[7]), 0);  // 256 or more is written as 0
  // Bytes 10–13 are the colour planes (1) and bits per pixel (32), both little-endian.
  EXPECT_EQ(ico->substr(10, 4), std::string("\1\0\x20\0", 4));
  // Only the low size byte is checked; the 33-byte PNG fits in it.
  EXPECT_EQ(static_cast<unsigned char>((*ico)[14]), png.size());
  // The image offset 22 is the 6-byte header plus one 16-byte directory entry. The PNG is copied
  // unchanged from there.
  EXPECT_EQ(ico->substr(18, 4), std::string("\x16\0\0\0", 4));
  EXPECT_EQ(ico->substr(22), png);
  EXPECT_FALSE(PngToIco("GIF89a not a png at all"));
}

TEST(SecretFiles, NamesAndTexts) {
  // File names match without regard to case, including extensions such as .PEM.
  for (const char* name : {"ai.json", "AI.JSON", ".env", "config.json", "server.key", "id.PEM", "c.pfx", "d.p12"}) {
    EXPECT_TRUE(IsSecretFileName(name)) << name;
  }
  // CA bundle .pem files are not secrets. A name only near a secret one (a .bak copy, "env"
  // without the dot) is not either.
  for (const char* name : {"cacert.pem", "CA-Bundle.pem", "ca-certificates.pem", "ai.json.bak", "keys.txt", "env"}) {
    EXPECT_FALSE(IsSecretFileName(name)) << name;
  }
  const struct {
    const char* text;
    bool hit;
  } texts[] = {
      {"KEY=sk-abcdefghijklmnop", true},
      {"KEY=sk-abcdefghijklmno", false},  // 15 characters
      {R"({"apiKey": "12345678"})", true},
      {R"({'ACCESS_KEY' = 'abcdefgh'})", true},
      {R"({"secret": "1234567"})", false},
      {R"({"apiKeyHint": "12345678"})", false},
      {"apiKey: 12345678", false},
  };
  // Every case also checks that the returned reason never contains the matched value.
  for (const auto& t : texts) {
    const std::string reason = SecretInText(t.text);
    EXPECT_EQ(!reason.empty(), t.hit) << t.text;
    EXPECT_EQ(reason.find("1234"), std::string::npos);
  }
  // Both slash kinds become underscores, so a moved file's path flattens into one name.
  EXPECT_EQ(MovedName("a/b\\c.key"), "a_b_c.key");
  // The count includes the file shown, so 3 reads as "2 more". A count of 1 leaves the suffix out.
  EXPECT_EQ(BlockedMessage("cfg/app.ini", "含有密钥字段", 3), "工程里有不能打包的文件：cfg/app.ini — 含有密钥字段（还有 2 个）。先删掉或移出去再打包。");
  EXPECT_EQ(BlockedMessage("a.ini", "含有密钥字段", 1), "工程里有不能打包的文件：a.ini — 含有密钥字段。先删掉或移出去再打包。");
}

// The bundle list offers resources a program reads, never sources, packaging's own files, the
// project file or a secret file, and never walks into backups or earlier builds.
TEST(BundleFiles, OfferedNamesAndFolders) {
  for (const char* name : {"logo.png", "LOGO.PNG", "a.b.jpeg", "shop.db", "x.sqlite3", "clip.mp4", "font.woff2",
                           "logo.png.kel", "notes.md", "data.json", "song.mp3", "doc.pdf"}) {
    EXPECT_TRUE(IsBundleFileName(name)) << name;
  }
  // A bare extension (".png") or an extension without a dot ("png") is not offered.
  for (const char* name : {"main.py", "Form1_cmd.py", "x.pyc", "_kelo_assets.py", "_kelo_res.png", "_appicon.ico",
                           "project.kelo.json", "PROJECT.KELO.JSON", "ai.json", "config.json", ".env", "server.key",
                           "setup.exe", "README", ".png", "archive.zip", "png"}) {
    EXPECT_FALSE(IsBundleFileName(name)) << name;
  }
  for (const char* name : {"__pycache__", "build", "dist", "BackUp", ".kelo", ".git", "node_modules"}) {
    EXPECT_TRUE(IsBundleSkippedFolder(name)) << name;
  }
  for (const char* name : {"Resources", "data", "assets", "img"}) EXPECT_FALSE(IsBundleSkippedFolder(name)) << name;
}

TEST(PublishOptions, NormalisedAndChecked) {
  const PublishProject tk{"演示", "tk"};
  // The name loses path characters and surrounding spaces. A blank version becomes 1.0.0, the
  // description falls back to the project name, and backslashes in bundle paths become slashes.
  auto o = NormalizePublishOptions(Json{{"name", " a/b:c* "}, {"version", " "}, {"tool", "nuitka"}, {"console", false},
                                        {"bundleFiles", {"Resources\\x.png"}}},
                                   tk);
  ASSERT_TRUE(o) << o.error();
  EXPECT_EQ((*o)["name"], "abc");
  EXPECT_EQ((*o)["version"], "1.0.0");
  EXPECT_EQ((*o)["desc"], "演示");
  EXPECT_EQ((*o)["tool"], "nuitka");
  EXPECT_EQ((*o)["outdir"], "dist");
  EXPECT_EQ((*o)["bundleFiles"], Json::array({"Resources/x.png"}));
  // When only path characters were typed, nothing is left, so the name is refused.
  EXPECT_EQ(NormalizePublishOptions(Json{{"name", "/:*"}}, tk).error(), "应用名称不能为空，且不能包含路径符号");
  EXPECT_EQ(NormalizePublishOptions(Json{{"bundleFiles", {"../x"}}}, tk).error(), "非法路径: ../x");
  // a console project keeps its console whatever the switch says
  const PublishProject console{"c", "console"};
  auto c = NormalizePublishOptions(Json{{"console", false}}, console);
  ASSERT_TRUE(c);
  EXPECT_EQ((*c)["console"], true);
  // The driver gets noconsole false because normalisation has already set console to true.
  EXPECT_EQ(DriverOptions(*c, console, "/p", "py", "console_main.py")["noconsole"], false);
  EXPECT_EQ(*PublishEntry(console), "console_main.py");
  // A project of kind "avg" has no publish entry, so PublishEntry returns an error.
  EXPECT_FALSE(PublishEntry({"d", "avg"}));
}

TEST(PublishOptions, DriverCarriesOptionsAsBase64Json) {
  // The name tries to close a string and run code if pasted into the script as text.
  auto o = NormalizePublishOptions(Json{{"name", "x\"); import os #"}}, {"p", "tk"});
  ASSERT_TRUE(o);
  const Json opt = DriverOptions(*o, {"p", "tk"}, "/p", "/usr/bin/python3", "main.py");
  auto script = DriverScript(opt);
  ASSERT_TRUE(script) << script.error();
  EXPECT_EQ(script->find("@KELO_PUBLISH_OPTIONS@"), std::string::npos);
  EXPECT_EQ(script->find("import os #"), std::string::npos);  // the name is not in the source as text
  // 15 is the length of OPTIONS_B64 = " up to and including the opening quote. The encoded text
  // ends at the next double quote.
  const size_t at = script->find("OPTIONS_B64 = \"") + 15;
  const std::string encoded = script->substr(at, script->find('"', at) - at);
  auto decoded = Base64Decode(encoded);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(Json::parse(*decoded), opt);
}

TEST(PublishOptions, OutputPath) {
  // A trailing slash on outdir is dropped. Without onefile the result nests a folder named after
  // the app.
  EXPECT_EQ(PublishOutputPath("/p", Json{{"outdir", "dist/"}, {"name", "A"}}, ""), "/p/dist/A/A");
  EXPECT_EQ(PublishOutputPath("/p", Json{{"outdir", "/o"}, {"name", "A"}, {"onefile", true}}, ".exe"), "/o/A.exe");
  // A drive-letter outdir counts as absolute. Its own backslashes are kept, the trailing one is
  // dropped and the file is joined with a slash.
  EXPECT_EQ(PublishOutputPath("C:/p", Json{{"outdir", "D:\\out\\"}, {"name", "A"}, {"onefile", true}}, ".exe"),
            "D:\\out/A.exe");
}

}  // namespace
}  // namespace kelo::packaging
