// The files panel's guards: what may be deleted or renamed, and new names. Catches a core file
// or the last form being deletable, a form's files renamed behind its back, and names that
// would leave the folder.
#include <gtest/gtest.h>

#include "kelo/project/file_guard.hpp"

namespace kelo::project {
namespace {

// Two forms with f1 as the entry form, so deleting Form2 does not touch the start form.
const Json kTwoForms = Json::parse(R"({"name":"Demo","entryFormId":"f1","forms":[
  {"id":"f1","name":"Main","widgets":[]},{"id":"f2","name":"Form2","widgets":[]}]})");
// One form and no entryFormId. Its UI module is Demo.py, named after the project, not after the
// form.
const Json kOneForm = Json::parse(R"({"name":"Demo","forms":[{"id":"f1","name":"Form2","widgets":[]}]})");

TEST(FileGuard, Classification) {
  const struct {
    const char* rel;
    bool dir;
    FileRole role;
  } cases[] = {
      {"project.kelo.json", false, FileRole::Core},
      {"PROJECT.KELO.JSON", false, FileRole::Core},
      {".kelo-ui.json", false, FileRole::Core},
      {"sub/project.kelo.json", false, FileRole::Plain},
      {"resources", true, FileRole::ReservedFolder},
      {"BackUp/", true, FileRole::ReservedFolder},
      {"events", true, FileRole::ReservedFolder},
      {"Resources/events", true, FileRole::Plain},
      {"Form2.py", false, FileRole::FormUi},
      {"templates/form2.html", false, FileRole::FormUi},
      {"Form2_web.py", false, FileRole::FormUi},
      {"events\\Form2_cmd.py", false, FileRole::FormUi},
      {"Form2_cmd.py", false, FileRole::FormEvent},
      {"notes.txt", false, FileRole::Plain},
  };
  // Core names match without regard to case, but only at the project root. Reserved folders are
  // matched at the top level, with or without a trailing slash. Form2_cmd.py is a FormEvent at the
  // root, but a FormUi file under events, with either slash.
  for (const auto& c : cases) EXPECT_EQ(ClassifyProjectPath(kTwoForms, c.rel, c.dir).role, c.role) << c.rel;
}

TEST(FileGuard, Delete) {
  auto core = CheckDelete(kTwoForms, ".kelo-ui.json", false, text::Lang::Zh);
  EXPECT_FALSE(core.allowed);
  EXPECT_EQ(core.message, "「.kelo-ui.json」是工程必需文件，不能删除");

  // the first form's module is named after the project
  EXPECT_EQ(CheckDelete(kOneForm, "Demo.py", false, text::Lang::Zh).message, "工程只有一个界面，删掉就没界面可用了");

  // Classified from one UI file, the delete removes the whole form. All of its files are listed
  // with the form's own capitalisation and forward slashes.
  auto ui = CheckDelete(kTwoForms, "Form2.py", false, text::Lang::Zh);
  ASSERT_TRUE(ui.allowed);
  EXPECT_EQ(ui.delete_form_id, "f2");
  EXPECT_EQ(ui.remove, (std::vector<std::string>{"Form2.py", "Form2_cmd.py", "templates/Form2.html", "Form2_web.py",
                                                 "events/Form2_cmd.py"}));
  EXPECT_NE(ui.confirm.find("· Form2_cmd.py"), std::string::npos) << "the handler file is named before it goes";
  // Form2 is not the entry form, so the confirmation says nothing about the start form.
  EXPECT_EQ(ui.confirm.find("启动界面"), std::string::npos);

  // the handler file alone: the form stays, the user is asked
  auto handler = CheckDelete(kTwoForms, "Form2_cmd.py", false, text::Lang::Zh);
  EXPECT_TRUE(handler.allowed);
  EXPECT_TRUE(handler.delete_form_id.empty());
  EXPECT_EQ(handler.remove, (std::vector<std::string>{"Form2_cmd.py"}));
  // The confirmation for a lone handler file mentions the logic code it holds.
  EXPECT_NE(handler.confirm.find("逻辑代码"), std::string::npos);

  auto folder = CheckDelete(kTwoForms, "data", true, text::Lang::Zh);
  // A folder may be deleted, but only after a confirmation that says its contents go too.
  EXPECT_EQ(folder.confirm, "确定要删除「data」吗？\n文件夹里的内容会一起删掉，删除后无法恢复。");
}

TEST(FileGuard, Rename) {
  EXPECT_EQ(CheckRename(kTwoForms, "project.kelo.json", false, text::Lang::Zh).message, "「project.kelo.json」是工程必需文件，不能改名");
  EXPECT_EQ(CheckRename(kTwoForms, "Resources", true, text::Lang::Zh).message, "「Resources」是工程固定目录，不能改名");
  // A form's handler file can only be renamed through the form, and the message names that form.
  EXPECT_EQ(CheckRename(kTwoForms, "Form2_cmd.py", false, text::Lang::Zh).message,
            "「Form2_cmd.py」是界面「Form2」的代码文件，请用属性面板的「重命名窗体」改");
  EXPECT_TRUE(CheckRename(kTwoForms, "data.csv", false, text::Lang::Zh).allowed);
}

TEST(FileGuard, NewNames) {
  const std::string bad = "名字里不能有 \\ / : * ? \" < > | 这些字符";
  const struct {
    const char* typed;
    const char* old;
    bool dir;
    const char* result;  // the name, or the error text
    bool ok;
  } cases[] = {
      {" report ", "data.csv", false, "report.csv", true},  // no dot: the old extension stays
      {"readme", "notes.txt", false, "readme.txt", true},
      {"v2.txt", "notes.csv", false, "v2.txt", true},
      {"folder", "old.d", true, "folder", true},             // folders keep what was typed
      {"", "a.txt", false, "", false},
      {"a/b", "", false, bad.c_str(), false},
      {"..", "", true, bad.c_str(), false},
      {"a..b", "", false, bad.c_str(), false},
      {".hidden", "", false, bad.c_str(), false},
      {"end.", "", false, bad.c_str(), false},
      {"c:x", "", false, bad.c_str(), false},
  };
  // ok() is asserted first so that the next line reads the value or the error that actually
  // exists.
  for (const auto& c : cases) {
    auto name = CheckNewName(c.typed, c.old, c.dir, text::Lang::Zh);
    ASSERT_EQ(name.ok(), c.ok) << c.typed;
    EXPECT_EQ(c.ok ? *name : name.error(), c.result) << c.typed;
  }
  EXPECT_EQ(*DatabaseFileName("shop", text::Lang::Zh), "shop.db");
  // A name that already has an extension keeps it, in its own case.
  EXPECT_EQ(*DatabaseFileName("shop.SQLite", text::Lang::Zh), "shop.SQLite");
  // With English selected, the same name error comes back in English.
  EXPECT_EQ(DatabaseFileName("a/b", text::Lang::En).error(), "Invalid characters in name");
}

}  // namespace
}  // namespace kelo::project
