// Saving, opening and creating: what reaches the folder, what is removed and what is never
// removed.
#include <set>

#include "kelo/catalog/catalog.hpp"
#include "kelo/codegen/generator.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/project/templates.hpp"
#include "store_fixture.hpp"

namespace kelo::project::testing {
namespace {

using SaveTest = StoreTest;

// An Fs that lets a test act while a project is being written.
class HookedFs : public MemoryFs {
 public:
  // Optional hook; when set, it runs at the start of every WriteProject call, before MemoryFs
  // writes any file.
  std::function<void()> during_write;
  Result<void> WriteProject(std::string_view base, std::span<const OutFile> files) override {
    // Running the hook before delegating puts the test's action inside Save, after Save has
    // started but before its files reach MemoryFs.
    if (during_write) during_write();
    return MemoryFs::WriteProject(base, files);
  }
};

// Create strips characters a folder name cannot hold, so My:App gives /work/MyApp, but keeps the
// name unchanged in the document and starts clean. A second Create of the same name fails because
// the folder now exists. A name made only of spaces and path characters is refused with kBadName.
TEST_F(SaveTest, CreateCleansTheFolderNameAndKeepsTheProjectName) {
  auto store = Create("My:App");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->dir(), "/work/MyApp");
  EXPECT_EQ(store->project().json()["name"], "My:App");
  EXPECT_TRUE(HasFile("/work/MyApp/project.kelo.json"));
  EXPECT_TRUE(HasFile("/work/MyApp/ico.png"));
  EXPECT_TRUE(fs.IsDir("/work/MyApp/Resources"));
  EXPECT_FALSE(store->dirty());
  EXPECT_FALSE(ProjectStore::Create("My:App", "/work", "blank", "tk", Context())) << "the folder exists now";
  auto bad = ProjectStore::Create(" :/* ", "/work", "blank", "tk", Context());
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), kBadName);
}

// With the login template, the first form's handler file takes the project name (Shop_cmd.py), not
// the form name, and already defines Button1_click. The password literal appears only in the
// document's first variable, and reopening reads it back.
TEST_F(SaveTest, TemplateHandlerFilesTakeTheFormsHandlerName) {
  auto store = Create("Shop", "login");
  ASSERT_TRUE(store);
  const std::string handler = FileText("/work/Shop/Shop_cmd.py");
  EXPECT_NE(handler.find("def Button1_click"), std::string::npos);
  EXPECT_NE(handler.find("v.demo_password"), std::string::npos);
  EXPECT_EQ(handler.find("123456"), std::string::npos) << "the demo password lives in a project variable";
  EXPECT_FALSE(HasFile("/work/Shop/Form1_cmd.py"));
  auto reopened = ProjectStore::Open("/work/Shop", Context());
  ASSERT_TRUE(reopened);
  EXPECT_EQ((*reopened)->project().json()["variables"][0]["value"], "123456");
}

// The second form renamed Form2 → Login: the new files appear, the generated module of the old
// name goes, and the old handler file — the user's code — stays, its text carried over.
TEST_F(SaveTest, RenamingTheSecondFormMovesItsFiles) {
  auto store = Create("Demo");
  store->AddForm("Form2");
  ASSERT_TRUE(store->Save());
  ASSERT_TRUE(HasFile("/work/Demo/Form2.py"));
  // Appending a marker makes the user's text traceable: it must show up in Login_cmd.py after the
  // rename.
  ASSERT_TRUE(fs.WriteFile("/work/Demo/Form2_cmd.py", FileText("/work/Demo/Form2_cmd.py") + "\n# mine\n"));
  // No form id is given, so the edit applies to the active form, which AddForm made Form2.
  ASSERT_TRUE(store->UpdateForm(Json{{"name", "Login"}}));
  ASSERT_TRUE(store->Save());
  EXPECT_TRUE(HasFile("/work/Demo/Login.py"));
  EXPECT_NE(FileText("/work/Demo/Login_cmd.py").find("# mine"), std::string::npos);
  EXPECT_FALSE(HasFile("/work/Demo/Form2.py"));
  EXPECT_TRUE(HasFile("/work/Demo/Form2_cmd.py")) << "user code is never deleted by the tool";
  EXPECT_FALSE(store->dirty());
}

// Deleting the form removes only the generated module Report.py; Report_cmd.py holds user code and
// stays.
TEST_F(SaveTest, DeletingAFormRemovesItsModuleButNotItsHandlers) {
  auto store = Create("Demo");
  const std::string id = store->AddForm("Report")["id"];
  ASSERT_TRUE(store->Save());
  ASSERT_TRUE(store->DeleteForm(id));
  ASSERT_TRUE(store->Save());
  EXPECT_FALSE(HasFile("/work/Demo/Report.py"));
  EXPECT_TRUE(HasFile("/work/Demo/Report_cmd.py"));
}

// Stale clean-up removes generated files only: a user's module that happens to match the old
// naming pattern (form<digits>.py) survives.
TEST_F(SaveTest, StaleCleanUpSparesUserFiles) {
  auto store = Create("Demo");
  // form7.py matches the old name pattern but has no generated header, so it counts as user code.
  ASSERT_TRUE(fs.WriteFile("/work/Demo/form7.py", "def helper():\n    return 7\n"));
  // Form9.py carries the generated-file header and belongs to no form, so the save removes it as
  // stale output.
  ASSERT_TRUE(fs.WriteFile("/work/Demo/Form9.py", "# -*- coding: utf-8 -*-\n# 本文件由 Kelo 自动生成，重新保存会覆盖\n"));
  ASSERT_TRUE(store->Save());
  EXPECT_TRUE(HasFile("/work/Demo/form7.py"));
  EXPECT_FALSE(HasFile("/work/Demo/Form9.py"));
}

// Renaming the project renames the main module; the first form's handler text follows it.
TEST_F(SaveTest, ProjectRenameCarriesTheFirstHandlerFile) {
  auto store = Create("Demo");
  // Adds a line to the handler file so the test can see its text move to Shop_cmd.py.
  ASSERT_TRUE(fs.WriteFile("/work/Demo/Demo_cmd.py", FileText("/work/Demo/Demo_cmd.py") + "\nANSWER = 42\n"));
  std::string text = FileText("/work/Demo/project.kelo.json");
  const std::string from = "\"name\": \"Demo\"";
  // The search assumes the saved JSON has a space after the colon. If that text were absent, find
  // would return npos and replace would throw std::out_of_range.
  text.replace(text.find(from), from.size(), "\"name\": \"Shop\"");
  ASSERT_TRUE(fs.WriteFile("/work/Demo/project.kelo.json", text));
  // Reload reads the edited document from disk, so the store sees the project renamed from Demo to
  // Shop without any in-memory edit.
  ASSERT_TRUE(store->Reload());
  ASSERT_TRUE(store->Save());
  EXPECT_NE(FileText("/work/Demo/Shop_cmd.py").find("ANSWER = 42"), std::string::npos);
  // Demo.py, the generated main module of the old name, is removed, while Demo_cmd.py stays as
  // user code.
  EXPECT_FALSE(HasFile("/work/Demo/Demo.py"));
  EXPECT_TRUE(HasFile("/work/Demo/Demo_cmd.py"));
  EXPECT_EQ(store->project().json()["fileModule"], "Shop");
}

// A save clears the dirty flag only when no edit arrived while it wrote.
TEST_F(SaveTest, AnEditDuringTheWriteKeepsTheProjectDirty) {
  // A separate HookedFs is needed because the fixture's fs has no hook; the store is built on it
  // through its own context.
  HookedFs hooked;
  StoreContext context{&hooked, &clock, &random, text::Lang::Zh};
  auto created = ProjectStore::Create("Demo", "/work", "blank", "tk", context);
  ASSERT_TRUE(created);
  ProjectStore& store = **created;
  store.AddWidget("Label", 0, 0);
  // The hook clears itself first so it fires on the first Save only. The second Save then meets no
  // concurrent edit and may clear the dirty flag.
  hooked.during_write = [&] {
    hooked.during_write = nullptr;
    store.AddWidget("Button", 0, 0);
  };
  // This Save succeeds, but the Button arrived during its write, so dirty stays set.
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.dirty());
}

TEST_F(SaveTest, AFailedWriteKeepsDirtyAndTheQueues) {
  auto store = Create("Demo");
  const std::string id = store->AddForm("Report")["id"];
  ASSERT_TRUE(store->Save());
  ASSERT_TRUE(store->DeleteForm(id));
  // Replacing the project folder with a plain file makes the next write fail inside the
  // filesystem.
  ASSERT_TRUE(fs.Remove("/work/Demo"));
  ASSERT_TRUE(fs.WriteFile("/work/Demo", "a file where the folder was"));
  EXPECT_FALSE(store->Save());
  EXPECT_TRUE(store->dirty());
  // The pending drops queued by DeleteForm, three here, survive the failed Save along with the
  // dirty flag.
  EXPECT_EQ(store->pending_form_drops().size(), 3u);
}

// A handler file that exists but cannot be read stops the save instead of writing stubs over it.
TEST_F(SaveTest, AnUnreadableHandlerFileStopsTheSave) {
  class UnreadableFs : public MemoryFs {
   public:
    Result<std::string> ReadFile(std::string_view path) override {
      // Reading any path ending in Demo_cmd.py fails while the file still exists, so the store
      // meets a handler file it cannot read.
      if (std::string_view(path).ends_with("Demo_cmd.py")) return Error("Permission denied");
      return MemoryFs::ReadFile(path);
    }
  } locked;
  StoreContext context{&locked, &clock, &random, text::Lang::Zh};
  auto created = ProjectStore::Create("Demo", "/work", "blank", "tk", context);
  ASSERT_TRUE(created);
  // Records what Create wrote, to prove the failed Save left the file untouched.
  const std::string before = locked.files().at("/work/Demo/Demo_cmd.py");
  (*created)->AddWidget("Button", 0, 0);
  // The new widget gives Save something to write; Save must fail instead of replacing the
  // unreadable file.
  EXPECT_FALSE((*created)->Save());
  EXPECT_EQ(locked.files().at("/work/Demo/Demo_cmd.py"), before);
}

// A save killed mid-write leaves "{file}.tmp{pid}-{n}" beside its target. The next open and the
// next save take away those of ended processes in the folders they write, and nothing else.
TEST_F(SaveTest, OpenAndSaveRemoveStaleWriteTemps) {
  auto created = Create("Demo");
  ASSERT_TRUE(created);
  const std::string dir = created->dir();
  // Pid 4242 is never marked live in MemoryFs, so its temp counts as left by an ended process. Pid
  // 77 is marked live, and its temp must survive.
  const std::string stale = dir + "/" + paths::WriteTempName("main.py", 4242, 1);
  const std::string running = dir + "/" + paths::WriteTempName("main.py", 77, 2);
  fs.MarkLive(77);
  ASSERT_TRUE(fs.WriteFile(stale, "half"));
  ASSERT_TRUE(fs.WriteFile(running, "half"));
  // notes.tmp does not follow the temp naming, so it is never a candidate for removal.
  ASSERT_TRUE(fs.WriteFile(dir + "/notes.tmp", "mine"));
  auto opened = ProjectStore::Open(dir, Context());
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_FALSE(HasFile(stale));
  EXPECT_TRUE(HasFile(running));
  EXPECT_TRUE(HasFile(dir + "/notes.tmp"));

  // The stale temp is written again to show that Save, not only Open, removes it.
  ASSERT_TRUE(fs.WriteFile(stale, "half"));
  ASSERT_TRUE((*opened)->Save());
  EXPECT_FALSE(HasFile(stale));
  EXPECT_TRUE(HasFile(running));
}

TEST_F(SaveTest, OpenAndReload) {
  // A folder without a project document gives kNotProject.
  EXPECT_EQ(ProjectStore::Open("/work/None", Context()).error(), kNotProject);
  auto store = Create("Demo");
  store->AddForm("Second");
  store->SetEntryForm(store->active_form_id());
  ASSERT_TRUE(store->Save());
  // This widget is never saved, so Reload must drop it together with the undo history and the
  // dirty flag.
  store->AddWidget("Label", 0, 0);
  ASSERT_TRUE(store->Reload());
  EXPECT_FALSE(store->dirty());
  EXPECT_FALSE(store->CanUndo());
  // Second was both active and the entry form when saved, and it is active after Reload.
  EXPECT_EQ(store->ActiveForm()["name"], "Second");
  EXPECT_TRUE(store->ActiveForm()["widgets"].empty());
  // A document that parses as JSON but is an array rather than an object gives kCorruptProject.
  ASSERT_TRUE(fs.WriteFile("/work/Demo/project.kelo.json", "[1, 2]"));
  EXPECT_EQ(ProjectStore::Open("/work/Demo", Context()).error(), kCorruptProject);
}

// Rebuilding clears only a folder that is empty or holds a Kelo project, and keeps BackUp.
TEST_F(SaveTest, RebuildClearsOnlyProjectFolders) {
  // A folder holding a file that is not a project is refused with kNotEmpty and left as it is.
  ASSERT_TRUE(fs.WriteFile("/home/notes/todo.txt", "mine"));
  auto refused = ProjectStore::Rebuild("Notes", "/home/notes", "blank", "tk", Context());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kNotEmpty);
  EXPECT_TRUE(HasFile("/home/notes/todo.txt"));

  auto store = Create("Demo");
  ASSERT_TRUE(fs.WriteFile("/work/Demo/BackUp/1.zip", "zip"));
  ASSERT_TRUE(fs.WriteFile("/work/Demo/extra.txt", "x"));
  // Rebuilding an existing project folder removes other files such as extra.txt but keeps BackUp,
  // then builds the calc template's form with 17 widgets.
  auto rebuilt = ProjectStore::Rebuild("Demo", "/work/Demo", "calc", "tk", Context());
  ASSERT_TRUE(rebuilt);
  EXPECT_TRUE(HasFile("/work/Demo/BackUp/1.zip"));
  EXPECT_FALSE(HasFile("/work/Demo/extra.txt"));
  EXPECT_EQ((*rebuilt)->ActiveForm()["widgets"].size(), 17u);
}

TEST_F(SaveTest, LegacyTargetTakesTheFirstFreeName) {
  ASSERT_TRUE(fs.MakeDirs("/old/Shop_Kelo2"));
  // The target is the source path plus _Kelo2. Because /old/Shop_Kelo2 exists, the first free name
  // is Shop_Kelo2_2.
  EXPECT_EQ(ProjectStore::LegacyTargetDir(fs, clock, "/old/Shop"), "/old/Shop_Kelo2_2");
  // Backslashes become forward slashes and the trailing separator is dropped before the suffix is
  // added.
  EXPECT_EQ(ProjectStore::LegacyTargetDir(fs, clock, "D:\\old\\Cafe\\"), "D:/old/Cafe_Kelo2");
}

TEST_F(SaveTest, AddRecentPutsThisProjectFirst) {
  auto store = Create("Demo");
  Json settings = {{"maxRecent", 2},
                   {"recentProjects", Json::array({Json{{"name", "A"}, {"path", "/a"}},
                                                   Json{{"name", "Demo"}, {"path", "/work/Demo"}},
                                                   Json{{"name", "B"}, {"path", "/b"}}})}};
  // Trace: [A, Demo, B] loses its old Demo entry and gains Demo at the front with lastOpened from
  // the clock, giving [Demo, A, B]. Then maxRecent 2 trims B. lastProjectDir becomes the project's
  // parent folder.
  const Json updated = store->AddRecent(settings);
  ASSERT_EQ(updated["recentProjects"].size(), 2u);
  EXPECT_EQ(updated["recentProjects"][0]["path"], "/work/Demo");
  EXPECT_EQ(updated["recentProjects"][0]["lastOpened"], clock.NowMs());
  EXPECT_EQ(updated["recentProjects"][1]["path"], "/a");
  EXPECT_EQ(updated["lastProjectDir"], "/work");
}

TEST_F(SaveTest, GenerateIsAPreview) {
  auto store = Create("Demo");
  // Comparing snapshots before and after shows that Generate builds the output list without
  // changing the document.
  const std::string before = store->Snapshot();
  auto files = store->Generate();
  ASSERT_TRUE(files);
  EXPECT_EQ(files->back().rel, "project.kelo.json");
  EXPECT_EQ(store->Snapshot(), before);
}

}  // namespace
}  // namespace kelo::project::testing

namespace kelo::project::testing {
namespace {

// Every template builds, passes the project check's naming rules, and its handler files already
// define every handler the forms call: saving again appends no stub to them.
TEST_F(SaveTest, EveryTemplateBuildsWithCompleteHandlerFiles) {
  for (const ProjectTemplate& tpl : Templates()) {
    SCOPED_TRACE(tpl.id);
    auto created = ProjectStore::Create("T_" + tpl.id, "/work", tpl.id, "tk", Context());
    ASSERT_TRUE(created) << created.error();
    ProjectStore& store = **created;
    EXPECT_EQ(store.Runtime(), tpl.runtime == "tk" ? "tk" : tpl.runtime);
    std::set<std::string> names;
    for (const Json& form : store.project().forms()) {
      for (const Json& w : form["widgets"]) {
        // The set spans all forms of one project, so a name reused on a different form also fails.
        EXPECT_TRUE(names.insert(w["name"].get<std::string>()).second) << "duplicate name " << w["name"];
        EXPECT_NE(catalog::Catalog::Builtin().Find(w["type"].get<std::string>()), nullptr) << w["type"];
      }
    }
    // A non-empty creation warning marks projects whose code is not generated at creation, so
    // their output is not compared.
    if (!store.creation_warning().empty()) {
      // Drama, web-service and component projects: the document is made, the code comes later.
      EXPECT_TRUE(HasFile(store.dir() + "/project.kelo.json"));
      continue;
    }
    auto files = store.Generate();
    ASSERT_TRUE(files) << files.error();
    for (const ProjectStore::OutputFile& file : *files) {
      // Read-only outputs are skipped. For the rest, any difference from disk means the next save
      // would change files the template wrote.
      if (file.readonly) continue;
      const std::string on_disk = FileText(store.dir() + "/" + file.rel);
      EXPECT_EQ(file.content, on_disk) << file.rel << " gets stubs the template should have written";
    }
  }
}

TEST_F(SaveTest, UnknownTemplateGivesBlankAndDramaProjectsStillOpen) {
  // An unknown template id is not an error: the project gets one blank form 900 wide.
  auto blank = Create("Plain", "no-such-template");
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->project().forms().size(), 1u);
  EXPECT_EQ(blank->ActiveForm()["width"], 900);
  auto drama = Create("Story", "avgEmpty");
  ASSERT_TRUE(drama);
  EXPECT_EQ(drama->Runtime(), "avg");
  EXPECT_EQ(drama->project().json()["avg"]["chapters"][0]["name"], "Story");
  // Reopening reads the avg runtime back from the saved document.
  auto reopened = ProjectStore::Open("/work/Story", Context());
  ASSERT_TRUE(reopened);
  EXPECT_EQ((*reopened)->Runtime(), "avg");
}

}  // namespace
}  // namespace kelo::project::testing
