// Outside tools working on the editor's own store (the studio's endpoint): one undo step per
// call, nothing of a failed call left behind in the store or on disk, and a clear refusal while
// the editor has no project open.
#include <gtest/gtest.h>

#include "kelo/commands/mcp_server.hpp"
#include "kelo/commands/project_session.hpp"
#include "kelo/common/clock.hpp"
#include "kelo/common/memory_fs.hpp"
#include "kelo/common/random.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::commands {
namespace {

class EditorSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = project::ProjectStore::Create("Demo", "/work", "blank", "tk", {&fs, &clock, &random, text::Lang::Zh});
    ASSERT_TRUE(created) << created.error();
    store = std::move(*created);
    SessionOptions options;
    options.env.fs = &fs;
    options.env.clock = &clock;
    options.env.random = &random;
    options.editor_store = [this]() { return open ? store.get() : nullptr; };
    session = ProjectSession::OverEditor(std::move(options));
  }

  size_t WidgetCount() const {
    size_t n = 0;
    for (const Json& form : store->project().forms()) n += form["widgets"].size();
    return n;
  }

  MemoryFs fs;
  FixedClock clock{1'700'000'000'000};
  SeededRandom random{3};
  std::unique_ptr<project::ProjectStore> store;
  std::unique_ptr<ProjectSession> session;
  bool open = true;
};

// Several commands of one call undo together; the call is saved as the editor saves, so the
// generated files match the store the user sees.
TEST_F(EditorSessionTest, ACallIsOneUndoStepAndIsSaved) {
  const size_t history = store->HistorySize();
  Json result = session->RunLines({"form add --name Second", "widget add --form Second --type Button --text OK",
                                   "widget add --form Second --type Label"});
  ASSERT_TRUE(result["ok"].get<bool>()) << result.dump();
  EXPECT_EQ(store->HistorySize(), history + 1);
  EXPECT_EQ(WidgetCount(), 2u);
  EXPECT_FALSE(store->dirty());
  EXPECT_NE(fs.files().at("/work/Demo/project.kelo.json").find("Second"), std::string::npos);

  store->Undo();
  EXPECT_EQ(store->project().forms().size(), 1u);
  EXPECT_EQ(WidgetCount(), 0u);
  EXPECT_TRUE(store->dirty()) << "the undone call is not on disk until the editor saves";
}

// A failing command leaves the store, its history and the folder as they were; a store that kept
// the first commands, or a step for them, would let the next save or undo carry half a call.
TEST_F(EditorSessionTest, AFailedCallLeavesNothingBehind) {
  const std::string before = store->Snapshot();
  const size_t history = store->HistorySize();
  const auto files = fs.files();
  Json result = session->RunLines({"widget add --type Button", "widget set --widget Nobody --text x"});
  ASSERT_FALSE(result["ok"].get<bool>());
  EXPECT_EQ(store->Snapshot(), before);
  EXPECT_EQ(store->HistorySize(), history);
  EXPECT_FALSE(store->dirty());
  EXPECT_EQ(fs.files(), files);

  // A call that only reads adds no step: one undo must not skip over it to an older edit.
  ASSERT_TRUE(session->RunLines({"widget list"})["ok"].get<bool>());
  EXPECT_EQ(store->HistorySize(), history);
}

// Without a project in the editor every tool answers a tool error that says so; the protocol
// itself keeps working.
TEST_F(EditorSessionTest, NoProjectOpenIsAToolError) {
  open = false;
  McpServer server(*session);
  auto list = server.Handle(Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}});
  ASSERT_TRUE(list);
  EXPECT_FALSE((*list)["result"]["tools"].empty());
  for (const char* tool : {"widget_list", "run_commands", "read_code"}) {
    Json args = std::string(tool) == "run_commands" ? Json{{"commands", {"info"}}} : Json::object();
    auto answer = server.Handle(Json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/call"},
                                     {"params", {{"name", tool}, {"arguments", args}}}});
    ASSERT_TRUE(answer && answer->contains("result")) << tool;
    const Json& result = (*answer)["result"];
    EXPECT_TRUE(result["isError"].get<bool>()) << tool;
    EXPECT_EQ(result["structuredContent"]["error"]["code"], "NO_PROJECT") << tool;
    EXPECT_NE(result["content"][0]["text"].get<std::string>().find("编辑器里还没有打开工程"), std::string::npos) << tool;
  }
  auto resources = server.Handle(Json{{"jsonrpc", "2.0"}, {"id", 3}, {"method", "resources/list"}});
  ASSERT_TRUE(resources);
  EXPECT_TRUE((*resources)["result"]["resources"].empty());
}

}  // namespace
}  // namespace kelo::commands
