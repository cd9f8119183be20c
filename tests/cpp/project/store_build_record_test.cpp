// The build record: a save by the same build takes an unchanged form's module from disk, and what
// reaches the folder is exactly what a full generation writes.
#include <functional>

#include "kelo/common/fingerprint.hpp"
#include "kelo/common/json_text.hpp"
#include "store_fixture.hpp"

namespace kelo::project::testing {
namespace {

class BuildRecordTest : public StoreTest {
 protected:
  StoreContext Recording(const std::string& stamp = "build A") {
    StoreContext context = Context();
    context.generator_stamp = stamp;
    return context;
  }

  std::unique_ptr<ProjectStore> CreateRecorded(const std::string& name) {
    auto store = ProjectStore::Create(name, "/work", "blank", "tk", Recording());
    EXPECT_TRUE(store) << (store ? "" : store.error());
    return store ? std::move(*store) : nullptr;
  }

  //! Every file a full generation (no record) gives now is on disk with exactly that text.
  void ExpectFolderMatchesFullGeneration(ProjectStore& store, const std::string& step) {
    auto files = store.Generate();
    ASSERT_TRUE(files) << files.error();
    for (const auto& file : *files) {
      if (file.rel == kProjectFile) continue;
      EXPECT_EQ(FileText(JoinPath(store.dir(), file.rel)), file.content) << step << ": " << file.rel;
    }
  }
};

// Edits that touch one form, every form, the names, the entry form and the language; an undo
// brings back inputs recorded two saves ago.
TEST_F(BuildRecordTest, SavesWriteWhatAFullGenerationWrites) {
  auto store = CreateRecorded("Demo");
  ASSERT_TRUE(store);
  const std::string first = store->ActiveForm()["id"];
  const std::string second = store->AddForm("Form2")["id"];
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"a widget on the second form", [&] { store->AddWidget("Button", 10, 10); }},
      {"a property on the first form",
       [&] {
         store->SetActiveForm(first);
         const Json* label = store->AddWidget("Label", 5, 5);
         store->SetProp((*label)["id"].get<std::string>(), "text", "你好");
       }},
      {"the program title", [&] { store->SetTitle("Shop"); }},
      {"the second form renamed",
       [&] {
         store->SetActiveForm(second);
         ASSERT_TRUE(store->UpdateForm(Json{{"name", "Login"}}));
       }},
      {"another entry form", [&] { store->SetEntryForm(second); }},
      {"a project variable", [&] { store->AddVar(); }},
      {"the language", [&] { store->set_lang(text::Lang::En); }},
      {"undo", [&] { store->Undo(); }},
      {"undo again", [&] { store->Undo(); }},
  };
  ASSERT_TRUE(store->Save());
  for (const auto& [step, edit] : steps) {
    edit();
    ASSERT_TRUE(store->Save()) << step;
    ExpectFolderMatchesFullGeneration(*store, step);
    EXPECT_TRUE(HasFile(JoinPath(store->dir(), kBuildRecordFile))) << step;
  }
}

// A planted module text, entered in the record as if generated, shows whether a save took the
// module from disk. It is taken only when the build, the form's inputs and the file all agree.
TEST_F(BuildRecordTest, AModuleIsTakenFromDiskOnlyWhenBuildInputsAndFileAgree) {
  const std::string planted = "# planted\n";
  struct Case {
    std::string name;
    std::function<void(ProjectStore&, const std::string& dir)> change;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"an edit on the other form", [](ProjectStore& s, const std::string&) { s.AddWidget("Label", 1, 1); }, true},
      {"nothing changed", [](ProjectStore&, const std::string&) {}, true},
      {"the form itself changed",
       [](ProjectStore& s, const std::string&) {
         s.SetActiveForm(s.project().forms()[1]["id"].get<std::string>());
         s.AddWidget("Label", 1, 1);
       },
       false},
      {"a project setting changed", [](ProjectStore& s, const std::string&) { s.SetTitle("Other"); }, false},
      {"another language", [](ProjectStore& s, const std::string&) { s.set_lang(text::Lang::En); }, false},
      {"the file changed by hand",
       [this](ProjectStore&, const std::string& dir) { ASSERT_TRUE(fs.WriteFile(JoinPath(dir, "Form2.py"), "# mine\n")); },
       false},
      {"a damaged record",
       [this](ProjectStore&, const std::string& dir) { ASSERT_TRUE(fs.WriteFile(JoinPath(dir, kBuildRecordFile), "{\"gen")); },
       false},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto store = CreateRecorded("P" + std::to_string(++n));
    ASSERT_TRUE(store);
    store->AddForm("Form2");
    ASSERT_TRUE(store->Save());
    const std::string dir = store->dir();
    const std::string module = JoinPath(dir, "Form2.py");
    const std::string real = FileText(module);
    // Plant a text and enter it in the record.
    const std::string record_path = JoinPath(dir, kBuildRecordFile);
    Json record = Json::parse(FileText(record_path));
    ASSERT_TRUE(record["modules"].contains("Form2.py")) << record.dump();
    record["modules"]["Form2.py"]["text"] = FingerprintHex(FingerprintOf(planted));
    ASSERT_TRUE(fs.WriteFile(record_path, record.dump()));
    ASSERT_TRUE(fs.WriteFile(module, planted));

    store->SetActiveForm(store->project().forms()[0]["id"].get<std::string>());
    c.change(*store, dir);
    ASSERT_TRUE(store->Save()) << c.name;
    if (c.taken) {
      EXPECT_EQ(FileText(module), planted) << c.name;
    } else {
      EXPECT_NE(FileText(module), planted) << c.name;
      ExpectFolderMatchesFullGeneration(*store, c.name);
    }
  }
  // Another build never takes the planted text.
  auto store = CreateRecorded("Q");
  store->AddForm("Form2");
  ASSERT_TRUE(store->Save());
  const std::string record_path = JoinPath(store->dir(), kBuildRecordFile);
  Json record = Json::parse(FileText(record_path));
  record["modules"]["Form2.py"]["text"] = FingerprintHex(FingerprintOf(planted));
  ASSERT_TRUE(fs.WriteFile(record_path, record.dump()));
  ASSERT_TRUE(fs.WriteFile(JoinPath(store->dir(), "Form2.py"), planted));
  auto other_build = ProjectStore::Open(store->dir(), Recording("build B"));
  ASSERT_TRUE(other_build);
  ASSERT_TRUE((*other_build)->Save());
  EXPECT_NE(FileText(JoinPath(store->dir(), "Form2.py")), planted);
  EXPECT_NE(FileText(record_path).find("build B"), std::string::npos);
}

// Without a stamp nothing is read or written.
TEST_F(BuildRecordTest, NoStampNoRecord) {
  auto store = Create("Demo");
  store->AddForm("Form2");
  ASSERT_TRUE(store->Save());
  EXPECT_FALSE(HasFile(JoinPath(store->dir(), kBuildRecordFile)));
}

}  // namespace
}  // namespace kelo::project::testing
