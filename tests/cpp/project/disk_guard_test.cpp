// Changes made on disk behind the editor: by the command line, by a second writer of the project
// file, by a text editor in a handler file, a folder deleted or made read-only. A save never
// writes over them silently.
#include "kelo/project/disk_guard.hpp"

#include "kelo/project/store_ops.hpp"
#include "store_fixture.hpp"

namespace kelo::project::testing {
namespace {

EditOnDisk Edit(std::string rel, std::string base, std::optional<std::string> now, bool unreadable = false,
                std::optional<std::string> shown = std::nullopt) {
  EditOnDisk edit;
  edit.rel = std::move(rel);
  edit.base = std::move(base);
  edit.now = std::move(now);
  edit.unreadable = unreadable;
  edit.shown_now = std::move(shown);
  return edit;
}

// The verdict alone, from what was found on disk.
TEST(JudgeDiskTest, DecidesWhatCountsAsAChange) {
  const std::string known = R"({"forms":[]})";
  struct Case {
    const char* what;
    DiskObservation seen;
    bool gone;
    std::vector<std::string> changed;
  };
  const std::vector<Case> cases = {
      {"unchanged project file", {true, ContentHash(known), known, {}}, false, {}},
      {"rewritten with other content", {true, ContentHash(known), known + " ", {}}, false, {"project.kelo.json"}},
      {"project file deleted", {true, ContentHash(known), std::nullopt, {}}, false, {"project.kelo.json"}},
      {"never read: nothing to compare", {true, std::nullopt, "anything", {}}, false, {}},
      {"folder gone says only that",
       {false, ContentHash(known), std::nullopt, {Edit("Form1_cmd.py", "a", "b")}}, true, {}},
      {"edit's base still on disk", {true, ContentHash(known), known, {Edit("Form1_cmd.py", "a", "a")}}, false, {}},
      {"edited file changed by another writer",
       {true, ContentHash(known), known, {Edit("Form1_cmd.py", "a", "b"), Edit("util.py", "x", "x")}}, false, {"Form1_cmd.py"}},
      {"edited file deleted: nobody's text to lose",
       {true, ContentHash(known), known, {Edit("Form1_cmd.py", "a", std::nullopt)}}, false, {}},
      {"edited file unreadable", {true, ContentHash(known), known, {Edit("Form1_cmd.py", "a", "", true)}}, false, {"Form1_cmd.py"}},
      {"edit started from the code view's text (disk + new stubs)",
       {true, ContentHash(known), known, {Edit("Form1_cmd.py", "a\nstub", "a", false, "a\nstub")}}, false, {}},
      {"changed on disk, and not to what the code view showed",
       {true, ContentHash(known), known, {Edit("Form1_cmd.py", "a\nstub", "b", false, "b\nstub")}}, false, {"Form1_cmd.py"}},
      {"project file listed first",
       {true, ContentHash(known), "{}", {Edit("Form1_cmd.py", "a", "b")}}, false, {"project.kelo.json", "Form1_cmd.py"}},
  };
  for (const Case& c : cases) {
    const DiskReport report = JudgeDisk(c.seen);
    EXPECT_EQ(report.folder_gone, c.gone) << c.what;
    EXPECT_EQ(report.changed, c.changed) << c.what;
    EXPECT_EQ(report.Clear(), !c.gone && c.changed.empty()) << c.what;
  }
}

// An Fs in which one folder takes no writes (a read-only mount).
class ReadOnlyFs : public MemoryFs {
 public:
  std::string read_only;  //!< the folder refusing writes; empty: none
  bool Refuses(std::string_view path) const { return !read_only.empty() && path.starts_with(read_only); }
  Result<void> WriteProject(std::string_view base, std::span<const OutFile> files) override {
    if (Refuses(base)) return Error(std::string(files.empty() ? "" : files[0].rel) + ": Read-only file system");
    return MemoryFs::WriteProject(base, files);
  }
  Result<void> WriteFile(std::string_view path, std::string_view content) override {
    if (Refuses(path)) return Error("Read-only file system");
    return MemoryFs::WriteFile(path, content);
  }
  bool CanWrite(std::string_view path) override { return !Refuses(path); }
};

class DiskGuardTest : public StoreTest {
 protected:
  const std::string kFile = "/work/Demo/project.kelo.json";
  const std::string kHandler = "/work/Demo/Demo_cmd.py";

  // The project as the editor holds it: created, then opened from disk.
  std::unique_ptr<ProjectStore> OpenDemo() {
    Create("Demo");
    auto store = ProjectStore::Open("/work/Demo", Context());
    EXPECT_TRUE(store);
    return store ? std::move(*store) : nullptr;
  }
};

// The command line opens the same folder, adds a widget and saves; the editor's next save is
// refused and the command line's widget stays on disk until the user chooses.
TEST_F(DiskGuardTest, ACommandLineSaveIsNotOverwritten) {
  auto editor = OpenDemo();
  editor->AddWidget("Label", 10, 10);
  {
    auto cli = ProjectStore::Open("/work/Demo", Context());
    ASSERT_TRUE(cli);
    (*cli)->AddWidget("Button", 50, 50);
    ASSERT_TRUE((*cli)->Save());
  }
  const std::string theirs = FileText(kFile);
  EXPECT_EQ(editor->CheckDisk().changed, std::vector<std::string>{"project.kelo.json"});
  auto saved = editor->Save();
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), kDiskChanged);
  EXPECT_EQ(FileText(kFile), theirs) << "a refused save writes nothing";
  EXPECT_TRUE(editor->dirty()) << "the editor's work is still unsaved, not dropped";

  // Reload takes the disk's version; the next save goes through.
  ASSERT_TRUE(editor->Reload());
  EXPECT_EQ(Names(*editor), std::vector<std::string>{"Button1"});
  EXPECT_TRUE(editor->CheckDisk().Clear());
  editor->AddWidget("Entry", 10, 90);
  EXPECT_TRUE(editor->Save());
}

TEST_F(DiskGuardTest, OverwriteKeepsTheEditorsVersionAndTouchingIsNoChange) {
  auto editor = OpenDemo();
  // Written again with the same bytes (a backup tool, a sync): not a change.
  const std::string same = FileText(kFile);
  ASSERT_TRUE(fs.WriteFile(kFile, same));
  EXPECT_TRUE(editor->CheckDisk().Clear());

  ASSERT_TRUE(fs.WriteFile(kFile, same + "\n"));
  editor->AddWidget("Label", 10, 10);
  EXPECT_EQ(editor->Save().error(), kDiskChanged);
  ASSERT_TRUE(editor->Save({}, true));
  EXPECT_NE(FileText(kFile).find("Label1"), std::string::npos);
  EXPECT_TRUE(editor->CheckDisk().Clear()) << "what the store wrote is what it knows now";
  EXPECT_TRUE(editor->Save());
}

// A text editor changes the handler file while the code view holds unsaved edits of it.
TEST_F(DiskGuardTest, HandlerEditedOnDiskIsNotClobberedByCodeViewEdits) {
  auto editor = OpenDemo();
  const std::string base = FileText(kHandler);
  const std::string outside = base + "\ndef from_text_editor():\n    pass\n";
  const std::string mine = base + "\ndef mine():\n    pass\n";
  ASSERT_TRUE(fs.WriteFile(kHandler, outside));

  auto refused = editor->SaveWithCode({{"Demo_cmd.py", mine, base}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kDiskChanged);
  EXPECT_EQ(FileText(kHandler), outside);
  EXPECT_EQ(editor->CheckDisk({{"Demo_cmd.py", base}}).changed, std::vector<std::string>{"Demo_cmd.py"});

  // Edits that started from the disk's current text go through, as does an explicit overwrite.
  ASSERT_TRUE(editor->SaveWithCode({{"Demo_cmd.py", mine, outside}}));
  EXPECT_EQ(FileText(kHandler), mine);
  ASSERT_TRUE(fs.WriteFile(kHandler, outside));
  ASSERT_TRUE(editor->SaveWithCode({{"Demo_cmd.py", mine, base}}, true));
  EXPECT_EQ(FileText(kHandler), mine);
}

// An event bound and not saved yet: the code view shows the handler file with the new stub, and
// an edit starting from that text is not taken for another writer's change.
TEST_F(DiskGuardTest, EditFromTheCodeViewsStubbedTextIsNotAConflict) {
  auto editor = OpenDemo();
  const Json* added = editor->AddWidget("Button", 10, 10);
  ASSERT_NE(added, nullptr);
  const std::string handler = editor->BindEvent((*added)["id"].get<std::string>(), "click");
  std::string shown;
  auto files = editor->Generate();
  ASSERT_TRUE(files);
  for (const auto& f : *files) {
    if (f.rel == "Demo_cmd.py") shown = f.content;
  }
  ASSERT_NE(shown.find("def " + handler), std::string::npos);
  ASSERT_NE(shown, FileText(kHandler)) << "the stub is not on disk yet";
  ASSERT_TRUE(editor->SaveWithCode({{"Demo_cmd.py", shown + "\n# mine\n", shown}}));
  EXPECT_NE(FileText(kHandler).find("# mine"), std::string::npos);
}

// Without edits in the code view a handler changed on disk is not in the way: the save keeps it.
TEST_F(DiskGuardTest, HandlerChangedOnDiskWithoutEditsIsKept) {
  auto editor = OpenDemo();
  const std::string outside = FileText(kHandler) + "\ndef from_text_editor():\n    pass\n";
  ASSERT_TRUE(fs.WriteFile(kHandler, outside));
  editor->AddWidget("Label", 10, 10);
  ASSERT_TRUE(editor->Save());
  EXPECT_NE(FileText(kHandler).find("def from_text_editor"), std::string::npos);
}

// The folder is deleted while open: nothing is made again there (no half project, no memo), the
// work stays in memory, and it can be saved into another folder.
TEST_F(DiskGuardTest, DeletedFolderIsNotRecreatedAndWorkCanGoElsewhere) {
  auto editor = OpenDemo();
  editor->AddWidget("Label", 10, 10);
  ASSERT_TRUE(fs.Remove("/work/Demo"));

  EXPECT_TRUE(editor->CheckDisk().folder_gone);
  EXPECT_EQ(editor->Save().error(), kFolderGone);
  EXPECT_EQ(editor->SaveWithCode({{"Demo_cmd.py", "def mine():\n    pass\n", std::nullopt}}).error(), kFolderGone);
  editor->WriteUiMemo(EditorMemo{});
  EXPECT_FALSE(fs.Exists("/work/Demo")) << "the deleted folder must not come back half-written";
  EXPECT_TRUE(editor->dirty());

  ASSERT_TRUE(fs.WriteFile("/work/Busy/keep.txt", "mine"));
  EXPECT_EQ(editor->SaveAs("/work/Busy").error(), kExists);
  EXPECT_EQ(editor->dir(), "/work/Demo") << "a refused copy leaves the store where it was";

  ASSERT_TRUE(editor->SaveAs("/work/Rescued"));
  EXPECT_EQ(editor->dir(), "/work/Rescued");
  EXPECT_NE(FileText("/work/Rescued/project.kelo.json").find("Label1"), std::string::npos);
  EXPECT_TRUE(HasFile("/work/Rescued/Demo_cmd.py"));
  EXPECT_FALSE(editor->dirty());
  editor->AddWidget("Button", 10, 60);
  EXPECT_TRUE(editor->Save()) << "later saves go to the new folder";
}

TEST_F(DiskGuardTest, ReadOnlyFolderIsNamedAndTheWorkStaysInMemory) {
  ReadOnlyFs ro;
  auto created = ProjectStore::Create("Demo", "/work", "blank", "tk", {&ro, &clock, &random, text::Lang::Zh});
  ASSERT_TRUE(created);
  auto editor = std::move(*created);
  ro.read_only = "/work/Demo";
  editor->AddWidget("Label", 10, 10);
  EXPECT_EQ(editor->Save().error(), kReadOnly);
  EXPECT_EQ(editor->SaveWithCode({{"Demo_cmd.py", "x = 1\n", std::nullopt}}).error(), kReadOnly);
  EXPECT_TRUE(editor->dirty());
  EXPECT_EQ(Names(*editor), std::vector<std::string>{"Label1"});
  ro.read_only.clear();
  EXPECT_TRUE(editor->Save()) << "once the folder takes writes again, the same work saves";
}

// A copy saved out of a read-only folder takes the user's handler code along, not fresh stubs.
TEST_F(DiskGuardTest, CopyOutOfAReadOnlyFolderKeepsTheHandlerCode) {
  ReadOnlyFs ro;
  auto created = ProjectStore::Create("Demo", "/work", "blank", "tk", {&ro, &clock, &random, text::Lang::Zh});
  ASSERT_TRUE(created);
  auto editor = std::move(*created);
  auto handler = ro.ReadFile(kHandler);
  ASSERT_TRUE(handler);
  const std::string mine = *handler + "\ndef mine():\n    return 42\n";
  ASSERT_TRUE(ro.WriteFile(kHandler, mine));
  ro.read_only = "/work/Demo";
  editor->AddWidget("Label", 10, 10);
  EXPECT_EQ(editor->Save().error(), kReadOnly);

  ASSERT_TRUE(editor->SaveAs("/work/Copy"));
  auto copied = ro.ReadFile("/work/Copy/Demo_cmd.py");
  ASSERT_TRUE(copied);
  EXPECT_NE(copied->find("def mine():\n    return 42"), std::string::npos) << *copied;
  EXPECT_NE(ro.ReadFile("/work/Copy/project.kelo.json")->find("Label1"), std::string::npos);
  EXPECT_EQ(*ro.ReadFile(kHandler), mine) << "the read-only original is left as it was";
  EXPECT_FALSE(editor->dirty());
}

// The editor's operations: the refusal is a code, the list comes from checkDisk, and the code
// view's edits travel with the save.
TEST_F(DiskGuardTest, StoreOperationsCarryTheRefusalAndTheEdits) {
  auto editor = OpenDemo();
  const std::string base = FileText(kHandler);
  ASSERT_TRUE(fs.WriteFile(kHandler, base + "# outside\n"));
  const Json edits = Json::array({Json{{"rel", "Demo_cmd.py"}, {"content", base + "# mine\n"}, {"base", base}}});
  auto refused = RunStoreOp(*editor, "save", Json{{"code", edits}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kDiskChanged);
  auto report = RunStoreOp(*editor, "checkDisk", Json{{"edits", Json::array({Json{{"rel", "Demo_cmd.py"}, {"base", base}}})}});
  ASSERT_TRUE(report);
  EXPECT_EQ(report->value, (Json{{"folderGone", false}, {"changed", Json::array({"Demo_cmd.py"})}}));
  ASSERT_TRUE(RunStoreOp(*editor, "save", Json{{"code", edits}, {"overwrite", true}}));
  EXPECT_EQ(FileText(kHandler), base + "# mine\n");
  EXPECT_FALSE(RunStoreOp(*editor, "save", Json{{"code", "nope"}})) << "a malformed argument is refused";
}

}  // namespace
}  // namespace kelo::project::testing
