#pragma once

// The index of the runtime's functions (data/runtime/fun_index.json): signature, group, one-line
// descriptions in both languages and an example per function, the groups with the widget types
// they fit, and a few recipes. Command-line help, code checks and the editor's help and
// completions all read this one table.

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/text.hpp"

namespace kelo::editor {

struct FunEntry {
  std::string name;  //!< "set_text", or "Database.query" for a component's method
  std::string sig;   //!< "set_text(name, text, uiName=None)"
  std::string group;
  std::string zh;
  std::string en;
  std::string example;
  //! The position of the argument that names a registered widget (0 for `name`, 1 after
  //! `uiName`); -1 when no argument names one.
  int widget_arg = -1;

  const std::string& Text(text::Lang lang) const { return lang == text::Lang::En ? en : zh; }
};

struct FunGroup {
  std::string id;
  std::string zh;
  std::string en;
  std::vector<std::string> types;  //!< widget types the group fits; "*" for every widget

  const std::string& Title(text::Lang lang) const { return lang == text::Lang::En ? en : zh; }
  bool Fits(std::string_view type) const;
};

struct FunRecipe {
  std::string id;
  std::string zh;
  std::string en;
  std::vector<std::string> code;  //!< lines of code (a line may hold a line break)
  std::vector<std::string> see;   //!< functions to read about

  const std::string& Title(text::Lang lang) const { return lang == text::Lang::En ? en : zh; }
};

class FunIndex {
 public:
  //! The index shipped with the program.
  static const FunIndex& Builtin();

  const std::vector<FunGroup>& Groups() const { return groups_; }
  const std::vector<FunEntry>& Functions() const { return functions_; }
  const std::vector<FunRecipe>& Recipes() const { return recipes_; }

  //! The function of that exact name, or null.
  const FunEntry* Find(std::string_view name) const;
  //! The group of that id, or null.
  const FunGroup* FindGroup(std::string_view id) const;
  //! The groups made for a widget type (not those that fit every widget).
  std::vector<const FunGroup*> GroupsFor(std::string_view type) const;

 private:
  std::vector<FunGroup> groups_;
  std::vector<FunEntry> functions_;
  std::vector<FunRecipe> recipes_;
};

}  // namespace kelo::editor
