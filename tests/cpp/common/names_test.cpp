#include "kelo/common/names.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelo::names {
namespace {

// One table for every cleaning rule: each row is a rule, an input (and the names already taken),
// and the expected name. A wrong row is either a name that breaks generated code or a name that
// silently differs from what the user typed.
struct NameCase {
  const char* rule;
  std::string input;
  std::vector<std::string> taken;
  std::string expected;
};

std::string Apply(const NameCase& c) {
  const std::string rule = c.rule;
  if (rule == "form-panel") return CleanFormName(c.input);
  if (rule == "form-new") return NewFormName(c.input, c.taken);
  if (rule == "widget") return CleanWidgetName(c.input);
  if (rule == "widget-var") return WidgetVariableName(c.input, "id_abcdefgh1xyz", c.taken);
  if (rule == "new-var") return NewVariableName(c.taken);
  if (rule == "dialog-var") {  // the rows above the typed one are in `taken`
    std::vector<std::string> rows = c.taken;
    rows.push_back(c.input);
    return DialogVariableNames(rows).back();
  }
  if (rule == "form-icon") return FormIconRel(c.input);
  if (rule == "trim") return TrimSpace(c.input);
  if (rule == "identifier") return CleanIdentifier(c.input, c.taken.empty() ? "fallback" : c.taken[0]);
  ADD_FAILURE() << "unknown rule " << rule;
  return {};
}

TEST(Names, TableOfCases) {
  const NameCase cases[] = {
      // Form name typed in the property panel: an identifier, Unicode letters kept.
      {"form-panel", "Main", {}, "Main"},
      {"form-panel", "主窗口", {}, "主窗口"},
      {"form-panel", "my form-1", {}, "my_form_1"},
      {"form-panel", "__x", {}, "x"},
      {"form-panel", "  ", {}, "Form1"},
      {"form-panel", "", {}, "Form1"},
      {"form-panel", "2nd", {}, "_2nd"},
      {"form-panel", "_9", {}, "_9"},
      {"form-panel", "Crème", {}, "Crème"},
      {"form-panel", "a😀b", {}, "a_b"},
      {"form-panel", "a\xff" "b", {}, "a_b"},
      // A project text as an identifier for generated code: trimmed first, then cleaned like a
      // form name, with the caller's fallback (the taken list holds it here).
      {"identifier", "  my app  ", {}, "my_app"},
      {"identifier", " ", {"form"}, "form"},
      {"identifier", "-*-", {"Form1"}, "Form1"},
      {"identifier", "1号窗体", {}, "_1号窗体"},
      {"identifier", "\u3000登录\u3000", {}, "登录"},
      // Form name given when a form is added: ASCII word characters and CJK ideographs only.
      {"form-new", "Login", {"Main"}, "Login"},
      {"form-new", "Login", {"Login", "Login2"}, "Login3"},
      {"form-new", "登录 窗口!", {}, "登录窗口"},
      {"form-new", "Crème", {}, "Crme"},
      {"form-new", "", {}, "Form1"},
      {"form-new", "!!", {"Form1"}, "Form2"},
      {"form-new", "Form", {"Form1", "Form2"}, "Form3"},
      {"form-new", "Form1", {"Form1"}, "Form12"},
      // Widget names: ASCII identifier characters only, one "_" per character.
      {"widget", "Button1", {}, "Button1"},
      {"widget", "按钮1", {}, "__1"},
      {"widget", "my-btn", {}, "my_btn"},
      {"widget", "1st", {}, "_1st"},
      {"widget", "", {}, ""},
      // Widget variables: the widget rule, "value" when empty, id suffix on a clash.
      {"widget-var", "count", {}, "count"},
      {"widget-var", "数量", {}, "__"},
      {"widget-var", "", {}, "value"},
      {"widget-var", "count", {"count"}, "count_xyz"},
      {"widget-var", "", {"value"}, "value_xyz"},
      // Rows of the widget variables dialog: ASCII only, one "_" per character, unique in the list.
      {"dialog-var", "score", {}, "score"},
      {"dialog-var", "分数", {}, "__"},
      {"dialog-var", "2x", {}, "_2x"},
      {"dialog-var", "", {}, "value"},
      {"dialog-var", "a b", {"a_b"}, "a_b_2"},
      {"dialog-var", "n", {"n", "n"}, "n_3"},
      {"dialog-var", "n_2", {"n", "n"}, "n_2_2"},
      // New project variables: lowest free number.
      {"new-var", "", {}, "value1"},
      {"new-var", "", {"value1", "value3"}, "value2"},
      {"new-var", "", {"value", "value1", "value2"}, "value3"},
      // Window icon path from the form name.
      {"form-icon", "Main", {}, "Resources/Main_icon.ico"},
      {"form-icon", "主 窗口 (2)", {}, "Resources/主_窗口_2__icon.ico"},
      {"form-icon", "a-b..c", {}, "Resources/a-b_c_icon.ico"},
      // White space of any script at either end.
      {"trim", "\u3000 名字\t\n", {}, "名字"},
      {"trim", " a b ", {}, "a b"},
      {"trim", " \t", {}, ""},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(Apply(c), c.expected) << c.rule << " of \"" << c.input << "\"";
  }
}

TEST(Names, BackupNameRule) {
  struct Row {
    std::string typed;
    std::string answer;  // the trimmed name, or the error text
    bool ok;
  };
  const Row rows[] = {
      {" 上线前 ", "上线前", true},
      {"20250101_120000", "20250101_120000", true},
      {"v1.2", "v1.2", true},
      {"   ", "备份名不能为空", false},
      {"..", "备份名不能为空", false},
      {".", "备份名不能为空", false},
      {"a/b", "备份名含有非法字符: a/b", false},
      {"a\\b", "备份名含有非法字符: a\\b", false},
      {"x:y", "备份名含有非法字符: x:y", false},
      {"a..b", "备份名含有非法字符: a..b", false},
      {".hidden", "备份名含有非法字符: .hidden", false},
      {"end.", "备份名含有非法字符: end.", false},
      {"what?", "备份名含有非法字符: what?", false},
      {"a|b<c>", "备份名含有非法字符: a|b<c>", false},
      {"say\"hi\"", "备份名含有非法字符: say\"hi\"", false},
  };
  for (const Row& row : rows) {
    auto got = CheckBackupName(row.typed);
    ASSERT_EQ(static_cast<bool>(got), row.ok) << row.typed;
    EXPECT_EQ(row.ok ? *got : got.error(), row.answer) << row.typed;
  }
  EXPECT_TRUE(IsTimestampBackupName("20250101_120000"));
  EXPECT_FALSE(IsTimestampBackupName("20250101-120000"));
  EXPECT_FALSE(IsTimestampBackupName("2025010_1200000"));
  EXPECT_FALSE(IsTimestampBackupName("20250101_12000a"));
  EXPECT_FALSE(IsTimestampBackupName("上线前"));
}

}  // namespace
}  // namespace kelo::names
