/*
 * These tests check the skin table and the theme JSON built from it, the shape of generated ids,
 * and the editor memo's text form and file. Skins are looked up by id, with the default skin as
 * fallback. Overlaid themes take missing keys from the default theme. Ids join random characters
 * with base-36 time digits. The memo round-trips through compact JSON and a file in the project
 * folder.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "kelo/common/memory_fs.hpp"
#include "kelo/project/editor_memo.hpp"
#include "kelo/project/ids.hpp"
#include "kelo/project/theme.hpp"

namespace kelo::project {
namespace {

TEST(Skins, FifteenSkinsWithTheirDarkRuns) {
  const auto& skins = Skins();
  // Of the 15 skins, 8 count as dark; the joined strings check both membership and order.
  ASSERT_EQ(skins.size(), 15u);
  std::string order;
  std::string dark;
  for (const Skin& skin : skins) {
    order += skin.id + " ";
    if (IsDarkSkin(skin)) dark += skin.id + " ";
  }
  EXPECT_EQ(order,
            "default ocean mint sunset ink sakura space retro paper carbon midnight forest espresso crimson "
            "arctic ");
  EXPECT_EQ(dark, "ink space carbon midnight forest espresso crimson arctic ");
  EXPECT_EQ(FindSkin("retro").font, "SimSun");
  EXPECT_EQ(FindSkin("retro").ttk_style, "alt");
  EXPECT_EQ(FindSkin("sakura").Name(text::Lang::En), "Sakura");
  // An unknown id falls back to the default skin instead of failing.
  EXPECT_EQ(FindSkin("no-such").id, "default");
}

TEST(Skins, ThemesFromSkins) {
  EXPECT_EQ(DefaultTheme(), Json::parse(R"({"skinId":"default","bg":"#f5f6f8","surface":"#ffffff",
      "fg":"#1a2433","primary":"#2b6de3","border":"#c8d2e0","tabBg":"#e7ecf3",
      "font":"Microsoft YaHei UI","fontSize":11,"ttkStyle":"clam"})"));
  Json ink = SkinTheme("ink");
  EXPECT_EQ(ink["bg"], "#262b33");
  EXPECT_EQ(ink["fontSize"], 11);
  EXPECT_EQ(SkinTheme("unknown")["skinId"], "default");
  Json overlaid = OverlayTheme(Json{{"primary", "#000000"}, {"fontSize", 14}});
  EXPECT_EQ(overlaid["primary"], "#000000");
  EXPECT_EQ(overlaid["fontSize"], 14);
  EXPECT_EQ(overlaid["tabBg"], "#e7ecf3");
}

TEST(Ids, ShapeAndTimeSuffix) {
  FixedClock clock(1718000000000);  // base 36: lx8kuby8
  SeededRandom random(7);
  EXPECT_EQ(ToBase36(1718000000000), "lx8kuby8");
  EXPECT_EQ(ToBase36(0), "0");
  // An id is id_, then eight random base-36 characters, then the last four base-36 digits of the
  // time: 15 characters in all.
  const std::regex shape("id_[0-9a-z]{8}uby8");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = NewId(clock, random);
    EXPECT_EQ(id.size(), 15u);
    EXPECT_TRUE(std::regex_match(id, shape)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);  // the random part differs from id to id
  FixedClock early(35);
  // Time 35 is z in base 36, left-padded with zeros to four digits, giving 000z.
  EXPECT_EQ(NewId(early, random).substr(11), "000z");

  TemplateIdMaker maker(clock);
  // A template id holds the full base-36 time and a counter that rises by one per call, so one
  // millisecond later gives lx8kuby9 with counter 1.
  EXPECT_EQ(maker.Next(), "tpl_lx8kuby8_0");
  clock.Advance(1);
  EXPECT_EQ(maker.Next(), "tpl_lx8kuby9_1");
}

TEST(EditorMemo, ReadsWritesAndIgnoresWhatIsNotAMemo) {
  EditorMemo memo;
  memo.view = "code";
  memo.file = "events/Main_cmd.py";
  memo.line = 12;
  memo.col = 4;
  memo.lesson = LessonTipPosition{10.5, 200};
  const std::string text = SerializeEditorMemo(memo);
  EXPECT_EQ(text,
            R"({"view":"code","file":"events/Main_cmd.py","line":12,"col":4,"lesson":{"left":10.5,"top":200}})");
  EXPECT_EQ(ParseEditorMemo(text), memo);

  for (const char* bad : {"", "  ", "not json", "[1,2]", "\"design\""}) {
    EXPECT_FALSE(ParseEditorMemo(bad).has_value()) << bad;
  }
  // Wrongly typed fields are dropped one by one: view falls back to design, line is unset, and a
  // lesson without top is unset.
  auto odd = ParseEditorMemo(R"({"view":3,"line":"x","lesson":{"left":1}})");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->view, "design");
  EXPECT_FALSE(odd->line);
  EXPECT_FALSE(odd->lesson);

  MemoryFs fs;
  EXPECT_FALSE(ReadEditorMemo(fs, "/p"));
  ASSERT_TRUE(WriteEditorMemo(fs, "/p", memo));
  EXPECT_EQ(fs.files().at("/p/.kelo-ui.json"), text);
  EXPECT_EQ(ReadEditorMemo(fs, "/p"), memo);
  // Writing no memo leaves an empty file, which reads back as no memo.
  ASSERT_TRUE(WriteEditorMemo(fs, "/p", std::nullopt));
  EXPECT_EQ(fs.files().at("/p/.kelo-ui.json"), "");
  EXPECT_FALSE(ReadEditorMemo(fs, "/p"));
}

}  // namespace
}  // namespace kelo::project
