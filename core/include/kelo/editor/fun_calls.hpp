#pragma once

// The runtime calls in handler code that name a widget with a quoted text
// (`Fun.set_text("Label1", …)`, `Fun.SetText(uiName, "Label1", …)`), found with the runtime
// function index, and the names handler code creates at run time (`Fun.CreateButton(uiName,
// "More1")`, `Fun.register("X", w)`), which such calls may use too.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::editor {

struct FunWidgetRef {
  std::string fn;      //!< "set_text"
  std::string widget;  //!< the quoted name, as written
  int line = 0;        //!< 1-based
};

struct FunCallScan {
  std::vector<FunWidgetRef> refs;
  std::set<std::string> created;
};

//! Scans Python source text (comment lines are skipped).
FunCallScan ScanFunCalls(std::string_view code);

}  // namespace kelo::editor
