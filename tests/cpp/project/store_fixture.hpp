#pragma once

// A store over an in-memory folder with a clock the test moves by hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kelo/common/clock.hpp"
#include "kelo/common/memory_fs.hpp"
#include "kelo/common/random.hpp"
#include "kelo/project/project_store.hpp"

namespace kelo::project::testing {

class StoreTest : public ::testing::Test {
 protected:
  MemoryFs fs;
  FixedClock clock{1'700'000'000'000};
  SeededRandom random{7};

  StoreContext Context() { return {&fs, &clock, &random, text::Lang::Zh}; }

  //! A new project from a template in /work/<name>.
  std::unique_ptr<ProjectStore> Create(const std::string& name, const std::string& tpl = "blank") {
    auto store = ProjectStore::Create(name, "/work", tpl, "tk", Context());
    EXPECT_TRUE(store) << (store ? "" : store.error());
    return store ? std::move(*store) : nullptr;
  }

  //! The widget with that name on the active form (fails the test when missing).
  static const Json& Widget(const ProjectStore& store, const std::string& name) {
    for (const Json& w : store.ActiveForm()["widgets"]) {
      if (w["name"] == name) return w;
    }
    ADD_FAILURE() << "no widget " << name;
    static const Json kNone = Json::object();
    return kNone;
  }

  static std::string IdOf(const ProjectStore& store, const std::string& name) {
    return Widget(store, name)["id"].get<std::string>();
  }

  static std::vector<std::string> Names(const ProjectStore& store) {
    std::vector<std::string> names;
    for (const Json& w : store.ActiveForm()["widgets"]) names.push_back(w["name"].get<std::string>());
    return names;
  }

  bool HasFile(const std::string& path) { return fs.files().count(path) > 0; }
  std::string FileText(const std::string& path) {
    auto it = fs.files().find(path);
    return it == fs.files().end() ? std::string() : it->second;
  }
};

}  // namespace kelo::project::testing
