/*
 * Tests the project document layer: Load turns text into a Project whose json() is already
 * normalised, Serialize writes it back, and FindForm, EntryForm, FindWidget, Runtime and
 * EffectiveProps read from it. The tests cover a byte-exact round trip, the key order in which
 * defaults are added, the value each missing or malformed field takes, the texts Load refuses and
 * the error text it gives for each, and catalog defaults beneath a widget's own props. Load's
 * result is tested for truth before it is read, through error() on failure and through * or -> on
 * success.
 */
#include "kelo/project/document.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo::project {
namespace {

// Helper for the rules table: a failed load is recorded as a non-fatal failure with its error
// text, and a null Json comes back so the caller's contains check fails instead of reading an
// empty result.
Json LoadJson(const std::string& text) {
  auto loaded = Load(text);
  EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
  return loaded ? loaded->json() : Json();
}

// A normalised file with unknown keys at every level and keys in an unusual order. Loading and
// saving it must give back exactly the same bytes: anything else is a diff the user never made.
constexpr const char* kNormalised = R"({
  "zeta": {
    "keep": [
      1,
      0.5,
      "x"
    ]
  },
  "name": "演示",
  "schemaVersion": 2,
  "forms": [
    {
      "widgets": [
        {
          "id": "id_w1",
          "type": "Button",
          "name": "Button1",
          "x": 0.25,
          "y": 12,
          "w": 1,
          "h": 0.0001,
          "rel": {
            "w": true
          },
          "futureFlag": true,
          "props": {
            "text": "好",
            "custom": {
              "nested": []
            }
          },
          "events": {},
          "parentId": null,
          "vars": []
        }
      ],
      "id": "id_f1",
      "name": "Main",
      "width": 800.5,
      "height": 600,
      "bgColor": "#ffffff",
      "unknownFormKey": "kept"
    }
  ],
  "title": "演示程序",
  "variables": [],
  "entryFormId": "id_f1",
  "theme": {
    "skinId": "default",
    "bg": "#f5f6f8",
    "surface": "#ffffff",
    "fg": "#1a2433",
    "primary": "#2b6de3",
    "border": "#c8d2e0",
    "tabBg": "#e7ecf3",
    "font": "Microsoft YaHei UI",
    "fontSize": 11,
    "ttkStyle": "clam"
  },
  "createdAt": 1718000000000,
  "apis": [],
  "avg": null
})";

// The expected text is the input itself. Serialize must reproduce the indentation, the key order,
// float spellings such as 0.0001 and 800.5, the large integer createdAt and the non-ASCII text
// exactly.
TEST(Document, UneditedNormalisedFileRoundTripsByteForByte) {
  auto loaded = Load(kNormalised);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(Serialize(*loaded), kNormalised);
}

// A file missing its defaults gains them at the end of each object; its own keys, unknown ones
// included, keep their places, and a second load and save changes nothing more.
TEST(Document, NormalisationAppendsDefaultsAndIsStable) {
  // Unknown keys sit at every level: x-tool at the root, w? in a form, q in a widget and extra in
  // the theme. This checks that each level keeps its own order.
  const std::string text =
      R"({"x-tool":{"v":1},"forms":[{"id":"f","name":"A","w?":1,"widgets":[{"id":"w","type":"Label","q":2}]}],)"
      R"("name":"P","theme":{"primary":"#ff0000","extra":1}})";
  auto first = Load(text);
  ASSERT_TRUE(first) << first.error();
  const Json& root = first->json();
  std::vector<std::string> keys;
  // The root's keys in stored order: the file's own four come first, then the added defaults in
  // the order normalisation appends them.
  for (auto it = root.begin(); it != root.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"x-tool", "forms", "name", "theme", "schemaVersion", "variables",
                                            "title", "entryFormId"}));
  const Json& widget = root["forms"][0]["widgets"][0];
  keys.clear();
  for (auto it = widget.begin(); it != widget.end(); ++it) keys.push_back(it.key());
  // The widget keeps id, type and its unknown q, then gains props, events, parentId and vars; no
  // geometry keys are added.
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "type", "q", "props", "events", "parentId", "vars"}));
  // The stored theme keys win and the unknown extra is kept, while the missing bg and fontSize
  // come from the default skin.
  EXPECT_EQ(root["theme"]["primary"], "#ff0000");
  EXPECT_EQ(root["theme"]["extra"], 1);
  EXPECT_EQ(root["theme"]["bg"], "#f5f6f8");
  EXPECT_EQ(root["theme"]["fontSize"], 11);

  // Stability: a second Load of the saved text must find nothing more to add, so its Serialize
  // output equals the first.
  const std::string saved = Serialize(*first);
  auto second = Load(saved);
  ASSERT_TRUE(second);
  EXPECT_EQ(Serialize(*second), saved);
}

// One row of the rules table: the input text, a JSON pointer into the normalised root, and the
// value expected there.
struct LoadCase {
  const char* text;
  const char* pointer;
  Json expected;
};

// In a form-less project the rows show three runtime rules. An apis key alone selects fastapi,
// even when empty, while a stored tk falls back to console. avg survives only with an avg object
// beside it. An entryFormId that names no form becomes the first form's id. A width of 0, -40 or a
// string becomes 900.
TEST(Document, NormalisationRules) {
  const LoadCase cases[] = {
      // The runtime of a form-less project.
      {R"({"forms":[],"apis":[]})", "/runtime", "fastapi"},
      {R"({"forms":[],"apis":[],"runtime":""})", "/runtime", "fastapi"},
      {R"({"forms":[]})", "/runtime", "console"},
      {R"({"forms":[],"runtime":"tk","apis":[]})", "/runtime", "console"},
      {R"({"forms":[],"runtime":"fastapi"})", "/apis", Json::array()},
      {R"({"forms":[],"runtime":"fastapi","apis":"x"})", "/apis", Json::array()},
      {R"({"forms":[],"runtime":"avg","avg":{"chapters":[]}})", "/runtime", "avg"},
      {R"({"forms":[],"runtime":"avg","avg":null})", "/runtime", "console"},
      {R"({"forms":[{"id":"a"}],"runtime":"web"})", "/runtime", "web"},
      // Project-level defaults.
      {R"({"forms":[],"schemaVersion":1})", "/schemaVersion", 2},
      {R"({"forms":[],"variables":{}})", "/variables", Json::array()},
      {R"({"forms":[],"name":"Demo","title":""})", "/title", "Demo"},
      {R"({"forms":[],"name":"","title":null})", "/title", "Kelo 程序"},
      {R"({"forms":[],"name":"Demo","title":"T"})", "/title", "T"},
      {R"({"forms":[]})", "/entryFormId", ""},
      {R"({"forms":[{"id":"a"},{"id":"b"}],"entryFormId":"zzz"})", "/entryFormId", "a"},
      {R"({"forms":[{"id":"a"},{"id":"b"}],"entryFormId":"b"})", "/entryFormId", "b"},
      // Form defaults; a size that would give broken geometry counts as missing.
      {R"({"forms":[{"id":"a","width":0}]})", "/forms/0/width", 900},
      {R"({"forms":[{"id":"a","width":-40}]})", "/forms/0/width", 900},
      {R"({"forms":[{"id":"a","width":"wide"}]})", "/forms/0/width", 900},
      {R"({"forms":[{"id":"a","height":null}]})", "/forms/0/height", 600},
      {R"({"forms":[{"id":"a","width":640.5}]})", "/forms/0/width", 640.5},
      {R"({"forms":[{"id":"a"}]})", "/forms/0/bgColor", "#f8f9fa"},
      {R"({"forms":[{"id":"a","bgColor":""}]})", "/forms/0/bgColor", "#f8f9fa"},
      {R"({"forms":[{"id":"a","widgets":{}}]})", "/forms/0/widgets", Json::array()},
      // Widget defaults.
      {R"({"forms":[{"id":"a","widgets":[{"id":"w"}]}]})", "/forms/0/widgets/0/props", Json::object()},
      {R"({"forms":[{"id":"a","widgets":[{"id":"w","events":[]}]}]})", "/forms/0/widgets/0/events",
       Json::object()},
      {R"({"forms":[{"id":"a","widgets":[{"id":"w"}]}]})", "/forms/0/widgets/0/parentId", nullptr},
      {R"({"forms":[{"id":"a","widgets":[{"id":"w","parentId":"p"}]}]})", "/forms/0/widgets/0/parentId", "p"},
      {R"({"forms":[{"id":"a","widgets":[{"id":"w","vars":null}]}]})", "/forms/0/widgets/0/vars",
       Json::array()},
      // The theme: the default skin overlaid by what is stored.
      {R"({"forms":[],"theme":{"primary":"#123456"}})", "/theme/surface", "#ffffff"},
      {R"({"forms":[],"theme":{"primary":"#123456"}})", "/theme/primary", "#123456"},
      {R"({"forms":[],"theme":"dark"})", "/theme/skinId", "default"},
  };
  // Each row loads on its own. contains is asserted first, so a row whose key is absent stops the
  // loop with that row's text and pointer printed.
  for (const LoadCase& c : cases) {
    Json root = LoadJson(c.text);
    Json::json_pointer pointer(c.pointer);
    ASSERT_TRUE(root.contains(pointer)) << c.text << " " << c.pointer;
    EXPECT_EQ(root[pointer], c.expected) << c.text << " " << c.pointer;
  }
}

// These texts parse as JSON but are not projects: not an object, no forms array, forms as an
// object, a non-object form, or a null widget. Each gets the single fixed corruption message.
TEST(Document, RefusesTextsThatAreNotProjects) {
  const char* corrupt[] = {
      "[]", "5", "null", R"({"name":"x"})", R"({"forms":{}})",
      R"({"forms":[1]})", R"({"forms":[{"id":"a","widgets":[null]}]})",
  };
  for (const char* text : corrupt) {
    auto loaded = Load(text);
    ASSERT_FALSE(loaded) << text;
    EXPECT_EQ(loaded.error(), "工程文件损坏") << text;
  }
  // Truncated text fails in the parser instead, with the parser's own message containing parse
  // error, so the two kinds of failure stay distinguishable.
  auto broken = Load("{\"forms\": [");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error(), "工程文件损坏");
  EXPECT_NE(broken.error().find("parse error"), std::string::npos) << broken.error();
  // A number beyond a double's range is the parser's error too, not an escaping exception.
  auto huge = Load(R"({"forms":[],"x":1e2100})");
  // The error must contain the literal 1e2100, quoting the offending number.
  ASSERT_FALSE(huge);
  EXPECT_NE(huge.error().find("1e2100"), std::string::npos) << huge.error();
}

// A hostile file nested very deeply must be refused, not crash the code that walks it.
TEST(Document, RefusesVeryDeepNesting) {
  // The text holds 100000 nested arrays and is well formed, yet must be refused with the
  // corruption message. 150 levels must still load, so the depth limit lies between the two.
  std::string deep = R"({"forms":[],"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  auto loaded = Load(deep);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "工程文件损坏");
  std::string fine = R"({"forms":[],"x":)" + std::string(150, '[') + std::string(150, ']') + "}";
  EXPECT_TRUE(Load(fine));
}

// A stray invalid byte (a hand edit in another encoding) costs one character, not the project.
TEST(Document, InvalidUtf8IsReadAsReplacementCharacters) {
  // A lone \xE9 byte is not valid UTF-8. It becomes U+FFFD, encoded as EF BF BD, and the rest of
  // the name is kept.
  auto loaded = Load("{\"forms\":[],\"name\":\"caf\xE9\"}");
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded->json()["name"], "caf\xEF\xBF\xBD");
}

TEST(Document, LookUps) {
  // Two forms, the first holding two widgets. entryFormId names the second form, and no runtime is
  // stored.
  auto loaded = Load(R"({"forms":[{"id":"a","widgets":[{"id":"w1"},{"id":"w2"}]},{"id":"b"}],"entryFormId":"b"})");
  ASSERT_TRUE(loaded);
  const Project& project = *loaded;
  // EntryForm follows entryFormId rather than taking the first form.
  ASSERT_NE(project.EntryForm(), nullptr);
  EXPECT_EQ((*project.EntryForm())["id"], "b");
  EXPECT_EQ(project.FindForm("zz"), nullptr);
  const Json* form = project.FindForm("a");
  ASSERT_NE(form, nullptr);
  ASSERT_NE(FindWidget(*form, "w2"), nullptr);
  EXPECT_EQ(FindWidget(*form, "w3"), nullptr);
  // With forms present and no runtime stored, Runtime reports tk.
  EXPECT_EQ(project.Runtime(), "tk");
  // A default-constructed Project has no forms, so EntryForm returns null.
  EXPECT_EQ(Project().EntryForm(), nullptr);
}

TEST(Document, EffectivePropertiesOverlayCatalogDefaults) {
  // A Button with one catalog key overridden (fg) and one key the catalog lacks (mine).
  Json widget = {{"type", "Button"}, {"props", {{"fg", "#123456"}, {"mine", 1}}}};
  Json props = EffectiveProps(widget);
  // text, bg and relief come from the Button catalog defaults, fg comes from the widget, and mine
  // is passed through.
  EXPECT_EQ(props["text"], "按钮");
  EXPECT_EQ(props["bg"], "#e9eef6");
  EXPECT_EQ(props["fg"], "#123456");
  EXPECT_EQ(props["mine"], 1);
  EXPECT_EQ(props["relief"], "raised");
  // An unknown type has no catalog entry, so the result is exactly the widget's own props.
  EXPECT_EQ(EffectiveProps(Json{{"type", "NoSuchType"}, {"props", {{"a", 1}}}}), (Json{{"a", 1}}));
}

}  // namespace
}  // namespace kelo::project
