#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "kelo/host/dispatcher.hpp"

namespace kelo::host {
namespace {

std::atomic<int> g_running{0};
std::atomic<int> g_overlap{0};
std::atomic<int> g_calls{0};

Result<Json> Slow(CommandContext&, const Json& args) {
  if (++g_running > 1) ++g_overlap;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  --g_running;
  ++g_calls;
  return Json{{"n", args["n"]}};
}

Result<Json> Fails(CommandContext&, const Json&) { return Error("无法写入临时文件：disk full"); }

Result<Json> Throws(CommandContext&, const Json&) { throw std::runtime_error("boom"); }

Result<Json> Echo(CommandContext&, const Json& args) { return args; }

const std::vector<Command>& TestTable() {
  static const std::vector<Command> table = {
      {"slow", {{"n", ArgType::Int}}, RunMode::Inline, &Slow},
      {"slow_bg", {{"n", ArgType::Int}}, RunMode::Background, &Slow},
      {"fails", {}, RunMode::Inline, &Fails},
      {"throws", {}, RunMode::Inline, &Throws},
      {"echo",
       {{"path", ArgType::String}, {"files", ArgType::StringArray}, {"log", ArgType::String, true},
        {"data", ArgType::Bytes, true}},
       RunMode::Inline,
       &Echo},
  };
  return table;
}

struct Fixture {
  HostState state;
  NullEventSink events;
  CommandContext ctx{state, events, nullptr, nullptr, {}};
};

// Each row is one call and the exact answer the page must see; a wrong message here would be
// shown to users as it stands.
TEST(CommandDispatch, ArgumentErrorsNameTheCommandAndKey) {
  Fixture f;
  struct Case {
    const char* name;
    Json args;
    const char* error;  // empty: must succeed
  };
  const Case cases[] = {
      {"no_such", Json::object(), "command no_such not found"},
      {"echo", Json{{"files", Json::array()}}, "command echo missing required key path"},
      {"echo", Json{{"path", nullptr}, {"files", Json::array()}}, "command echo missing required key path"},
      {"echo", Json{{"path", 5}, {"files", Json::array()}},
       "invalid args `path` for command `echo`: invalid type: integer, expected a string"},
      {"echo", Json{{"path", "a"}, {"files", Json::array({"x", 1})}},
       "invalid args `files` for command `echo`: invalid type: sequence, expected a sequence of strings"},
      {"echo", Json{{"path", "a"}, {"files", Json::array()}, {"data", Json::array({1, 256})}},
       "invalid args `data` for command `echo`: invalid type: sequence, expected a sequence of bytes 0-255"},
      {"echo", Json{{"path", "a"}, {"files", Json::array()}, {"log", nullptr}}, ""},
      {"echo", Json{{"path", "a"}, {"files", Json::array()}}, ""},
      {"fails", Json::object(), "无法写入临时文件：disk full"},
      {"throws", Json::object(), "boom"},
  };
  for (const Case& c : cases) {
    Result<Json> r = RunCommand(f.ctx, c.name, c.args, TestTable());
    if (*c.error == '\0') {
      EXPECT_TRUE(r.ok()) << c.name << " " << c.args.dump() << ": " << (r ? "" : r.error());
    } else {
      ASSERT_FALSE(r.ok()) << c.name << " " << c.args.dump();
      EXPECT_EQ(r.error(), c.error);
    }
  }
}

// A missing key must stop the command before it runs (it could otherwise act on defaults).
TEST(CommandDispatch, CommandWithMissingKeyDoesNotRun) {
  Fixture f;
  g_calls = 0;
  auto r = RunCommand(f.ctx, "slow", Json::object(), TestTable());
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(g_calls.load(), 0);
}

// Inline commands must never overlap (they share the store and the settings), and must run off
// the calling thread; background ones may overlap.
TEST(CommandDispatch, InlineCommandsRunOneAtATimeOffTheCallerThread) {
  Fixture f;
  Dispatcher dispatcher(f.ctx, TestTable());
  g_overlap = 0;
  std::vector<std::future<Reply>> replies;
  const auto caller = std::this_thread::get_id();
  std::atomic<bool> ran_on_caller{false};
  for (int i = 0; i < 6; ++i) {
    auto promise = std::make_shared<std::promise<Reply>>();
    replies.push_back(promise->get_future());
    dispatcher.Invoke("slow", Json{{"n", i}}, [promise, caller, &ran_on_caller](Reply r) {
      if (std::this_thread::get_id() == caller) ran_on_caller = true;
      promise->set_value(std::move(r));
    });
  }
  for (int i = 0; i < 6; ++i) {
    Reply r = replies[i].get();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.value["n"], i) << "inline replies keep the order of the calls";
  }
  EXPECT_EQ(g_overlap.load(), 0);
  EXPECT_FALSE(ran_on_caller.load());

  g_overlap = 0;
  std::vector<std::future<Reply>> background;
  for (int i = 0; i < 4; ++i) {
    background.push_back(std::async(std::launch::async, [&dispatcher, i] {
      return dispatcher.InvokeAndWait("slow_bg", Json{{"n", i}});
    }));
  }
  for (auto& b : background) EXPECT_TRUE(b.get().ok);
  EXPECT_GT(g_overlap.load(), 0) << "background commands run concurrently on the pool";
}

// The real table: every row has a handler, names are unique, and the shell's commands exist.
TEST(CommandTable, RowsAreUniqueAndComplete) {
  std::set<std::string_view> names;
  for (const Command& c : CommandTable()) {
    EXPECT_TRUE(names.insert(c.name).second) << "duplicate " << c.name;
    EXPECT_NE(c.handler, nullptr) << c.name;
  }
  for (const char* name : {"load_config", "save_config", "lan_ip", "reveal_window", "window_set_size",
                           "window_set_min_size", "window_center", "window_set_title", "window_monitor"}) {
    EXPECT_NE(FindCommand(name), nullptr) << name;
  }
}

// Without a window (serve mode) the page is told nothing was sized, so it does not wait for a
// resize that cannot come.
TEST(HostCommands, WindowSetSizeWithoutAWindowSaysSo) {
  Fixture f;
  auto r = RunCommand(f.ctx, "window_set_size", Json{{"width", 1200}, {"height", 800}});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, Json(false));
}

// lan_ip never answers a loopback address (the page shows 127.0.0.1 itself for null).
TEST(HostCommands, LanIpIsNullOrNotLoopback) {
  Fixture f;
  auto r = RunCommand(f.ctx, "lan_ip", Json::object());
  ASSERT_TRUE(r.ok());
  if (r->is_string()) EXPECT_NE(r->get<std::string>().rfind("127.", 0), 0u);
  else EXPECT_TRUE(r->is_null());
}

}  // namespace
}  // namespace kelo::host
