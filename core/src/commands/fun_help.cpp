// `kelo help fun`: the runtime's functions from the runtime function index, grouped by widget
// kind and purpose, one line each; one function's signature, description and example; or the
// functions that fit one widget type.
#include "kelo/commands/fun_help.hpp"

#include "kelo/commands/suggest.hpp"
#include "kelo/editor/fun_index.hpp"

namespace kelo::commands {
namespace {

using editor::FunEntry;
using editor::FunGroup;
using editor::FunIndex;

// Lang::En picks the English text; any other language gets the Chinese one.
std::string Pick(text::Lang lang, std::string_view zh, std::string_view en) {
  return std::string(lang == text::Lang::En ? en : zh);
}

// Pads the signature to 34 columns so descriptions line up, then adds two spaces. A 20-character
// signature gets 14 padding spaces. One of 34 or more gets a single space, which pushes its
// description out of line.
std::string Line(const FunEntry& entry, text::Lang lang) {
  std::string out = "  " + entry.sig;
  out.append(entry.sig.size() < 34 ? 34 - entry.sig.size() : 1, ' ');
  return out + "  " + entry.Text(lang) + "\n";
}

// Scans every function in the builtin index and keeps those whose group id matches, in index
// order. A group with no functions prints only its title.
std::string GroupBlock(const FunGroup& group, text::Lang lang) {
  std::string out = group.Title(lang) + ":\n";
  for (const FunEntry& entry : FunIndex::Builtin().Functions()) {
    if (entry.group == group.id) out += Line(entry, lang);
  }
  return out;
}

std::string Recipes(text::Lang lang) {
  std::string out = Pick(lang, "常用做法：\n", "Recipes:\n");
  for (const editor::FunRecipe& recipe : FunIndex::Builtin().Recipes()) {
    out += "  " + recipe.Title(lang) + "\n";
    // Each code string is split on '\n' and every piece is indented six spaces. Because the loop
    // runs while start equals size, a trailing newline adds one empty indented line: "a\n" prints
    // "a" and then a blank one.
    for (const std::string& code : recipe.code) {
      size_t start = 0;
      while (start <= code.size()) {
        const size_t end = code.find('\n', start);
        out += "      " + code.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
  }
  return out;
}

// Prints the signature, the description and the example. The group line appears only when the
// entry's group id resolves to a group.
std::string OneFunction(const FunEntry& entry, text::Lang lang) {
  const FunGroup* group = FunIndex::Builtin().FindGroup(entry.group);
  std::string out = entry.sig + "\n\n" + entry.Text(lang) + "\n";
  if (group) {
    out += "\n" + Pick(lang, "分组： ", "Group: ") + group->Title(lang) +
           Pick(lang, "（kelo help fun " + group->id + "）", " (kelo help fun " + group->id + ")");
  }
  out += "\n" + Pick(lang, "例子： ", "Example: ") + entry.example;
  // Only names without a dot get the import hint; dotted names are left without it.
  if (entry.name.find('.') == std::string::npos) out += "\n" + Pick(lang, "写在事件代码里： import Fun 之后调用", "In handler code: call it after import Fun");
  return out;
}

}  // namespace

// Lookup order is: empty name gives the full listing, then a function name, then a group id, then
// a widget type, and otherwise suggestions. A name that is both a function and a group therefore
// shows the function.
std::string FunHelpText(std::string_view name, text::Lang lang) {
  const FunIndex& index = FunIndex::Builtin();
  if (name.empty()) {
    std::string text = Pick(lang, "Fun —— 事件代码里用的运行时函数（import Fun 之后 Fun.函数名(...)）\n\n",
                            "Fun — the runtime functions for handler code (import Fun, then Fun.name(...))\n\n");
    for (const FunGroup& group : index.Groups()) text += GroupBlock(group, lang) + "\n";
    text += Recipes(lang) + "\n";
    text += Pick(lang, "看单个函数： kelo help fun set_text\n看某种控件能用的函数： kelo help fun ListBox",
                 "One function: kelo help fun set_text\nFunctions for one widget type: kelo help fun ListBox");
    return text;
  }
  if (const FunEntry* entry = index.Find(name)) return OneFunction(*entry, lang);
  if (const FunGroup* group = index.FindGroup(name)) return GroupBlock(*group, lang);
  // A widget type: the groups made for it.
  if (auto groups = index.GroupsFor(name); !groups.empty()) {
    std::string text = Pick(lang, std::string(name) + " 能用的函数：\n\n", "Functions for " + std::string(name) + ":\n\n");
    for (const FunGroup* group : groups) text += GroupBlock(*group, lang) + "\n";
    return text + Pick(lang, "所有控件都能用的：kelo help fun state、kelo help fun style",
                       "For every widget: kelo help fun state, kelo help fun style");
  }
  // Suggestions are drawn only from function names, so a mistyped group or widget type gets no
  // close match from those lists.
  std::vector<std::string> names;
  for (const FunEntry& entry : index.Functions()) names.push_back(entry.name);
  const std::vector<std::string> close = ClosestWords(name, names);
  std::string text = Pick(lang, "没有这个函数：", "No such function: ") + std::string(name);
  if (!close.empty()) {
    std::string list;
    for (const std::string& c : close) list += (list.empty() ? "" : ", ") + c;
    text += "\n" + Pick(lang, "是不是：", "Did you mean: ") + list;
  }
  return text + "\n" + Pick(lang, "用 kelo help fun 看全部函数", "kelo help fun lists every function");
}

// Collects function names for a widget type group by group, in the order GroupsFor returns them.
// Within a group they keep index order.
std::vector<std::string> FunCallsFor(std::string_view type) {
  std::vector<std::string> calls;
  for (const FunGroup* group : FunIndex::Builtin().GroupsFor(type)) {
    for (const FunEntry& entry : FunIndex::Builtin().Functions()) {
      // The current style (lower-case names) only: the 1.x forms are listed by the help.
      const bool method = entry.name.find('.') != std::string::npos;
      // A name counts as current when its first character is not an ASCII capital. Dotted names
      // are kept either way, so "Foo.bar" passes on its dot while "SetText" is dropped.
      const bool current = !entry.name.empty() && !(entry.name[0] >= 'A' && entry.name[0] <= 'Z');
      if (entry.group == group->id && (current || method)) calls.push_back(entry.name);
    }
  }
  return calls;
}

}  // namespace kelo::commands
