// The project notes file: a document in, the exact Markdown out. Would catch stored fractions
// printed instead of pixels, a child's box taken from the form instead of its container, a
// missing "relative" mark, and an empty form left without its line.
#include <gtest/gtest.h>

#include "kelo/project/project_notes.hpp"

namespace kelo::project {
namespace {

TEST(ProjectNotes, FormsAndWidgetsInPixels) {
  const Json doc = Json::parse(R"({
    "name": "Shop", "title": "小店", "variables": [{"name": "a"}, {"name": "b"}],
    "forms": [
      {"name": "Form1", "width": 400, "height": 300, "widgets": [
        {"name": "Label1", "type": "Label", "x": 10, "y": 20, "w": 100, "h": 30},
        {"name": "Frame1", "type": "Frame", "x": 0.5, "y": 0, "w": 0.5, "h": 0.5, "id": "f"},
        {"name": "Button1", "type": "Button", "x": 0.1, "y": 5, "w": 50, "h": 20, "parentId": "f"}
      ]},
      {"name": "Form2", "width": 200, "height": 100, "widgets": []}
    ]})");
  EXPECT_EQ(ProjectNotes(doc),
            "# 小店\n\n"
            "- 工程：Shop\n- 窗体数：2\n- 变量数：2\n\n"
            "## 窗体\n\n"
            "### Form1（400×300）\n\n"
            "- `Label1` Label  10,20 100×30\n"
            "- `Frame1` Frame  200,0 200×150（比例定位）\n"
            "- `Button1` Button  20,5 50×20（比例定位）\n\n"
            "### Form2（200×100）\n\n"
            "_暂无控件_\n");
}

TEST(ProjectNotes, UntitledConsoleProject) {
  EXPECT_EQ(ProjectNotes(Json::parse(R"({"name": "Calc", "forms": []})")),
            "# Calc\n\n- 工程：Calc\n- 窗体数：0\n- 变量数：0\n\n## 窗体\n");
}

}  // namespace
}  // namespace kelo::project
