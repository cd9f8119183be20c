// Form commands.
#include <cmath>
#include <optional>

#include "handlers.hpp"
#include "kelo/codegen/module_names.hpp"
#include "kelo/project/geometry.hpp"
#include "kelo/project/menu_tree.hpp"

namespace kelo::commands::handlers {
namespace {

using project::ProjectStore;

// A form name as `form.set --name` takes it: ASCII word characters and CJK ideographs
// (U+4E00–U+9FA5) only.
std::string KeepWordAndCjk(std::string_view text) {
  // Non-ASCII bytes are measured by their lead byte and only 3-byte sequences in U+4E00–U+9FA5 are
  // kept, so "窗体_1!" becomes "窗体_1"; stray continuation bytes count as length 1 and are dropped.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (std::isalnum(c) || c == '_') out += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A 3-byte sequence cut short at the end of the text is skipped, not decoded.
    if (len == 3 && i + 2 < text.size()) {
      const uint32_t cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                          (static_cast<unsigned char>(text[i + 2]) & 0x3F);
      if (cp >= 0x4E00 && cp <= 0x9FA5) out.append(text.substr(i, 3));
    }
    i += len;
  }
  return out;
}

// The module name depends on the whole project as well as the index, so it is read before and
// after a change to compare.
std::string ModuleOf(const ProjectStore& store, size_t index) {
  return codegen::FormModuleName(store.project().json(), index);
}

// Width and height are rounded half up, then raised to at least 200 and 150: --width 120.4 gives
// 200, and --width 640.5 gives 641.
Json SizePatch(Invocation& inv, Json patch) {
  if (auto width = inv.args().Number("width")) patch["width"] = project::NumberValue(std::max(200.0, project::RoundHalfUp(*width)));
  if (auto height = inv.args().Number("height")) patch["height"] = project::NumberValue(std::max(150.0, project::RoundHalfUp(*height)));
  if (auto bg = inv.args().Text("bg")) patch["bgColor"] = *bg;
  return patch;
}

// The form colour is checked before anything changes.
std::optional<Failure> BadBg(Invocation& inv) { return BadColor("bg", inv.args().Text("bg").value_or(""), false); }

// Returns 0 when no form has the id.
size_t IndexOfId(const ProjectStore& store, const std::string& id) {
  const Json& forms = store.project().forms();
  for (size_t i = 0; i < forms.size(); ++i) {
    if (Str(forms[i], "id") == id) return i;
  }
  return 0;
}

}  // namespace

Outcome FormList(Invocation& inv) {
  auto store = inv.Store();
  if (!store) return store.failure();
  // With no entry form the reply's entry is an empty string.
  const Json* entry = inv.store().project().EntryForm();
  return Json{{"entry", entry ? Str(*entry, "name") : ""}, {"forms", FormRows(inv.store())}};
}

Outcome FormGet(Invocation& inv) {
  auto store = inv.Store();
  if (!store) return store.failure();
  auto form = ResolveForm(inv);
  if (!form) return form.failure();
  return FormRecord(inv.store(), *form);
}

Outcome FormAdd(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  // The colour is checked before AddForm, so a bad --bg creates no form.
  if (auto bad = BadBg(inv)) return *bad;
  ProjectStore& store = inv.store();
  const std::string id = Str(store.AddForm(inv.args().Text("name").value_or("")), "id");
  Json patch = Json::object();
  if (auto title = inv.args().Text("title")) patch["title"] = *title;
  patch = SizePatch(inv, std::move(patch));
  if (!patch.empty()) {
    if (auto updated = store.UpdateForm(patch); !updated) return Fail("ERROR", updated.error());
  }
  // The new form is looked up by id rather than assumed to be at a given index.
  return FormRecord(store, IndexOfId(store, id));
}

Outcome FormSet(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto form = ResolveForm(inv);
  if (!form) return form.failure();
  if (auto bad = BadBg(inv)) return *bad;
  const std::string id = Str(store.project().forms()[*form], "id");
  // The form is made active before UpdateForm, which is given no form id.
  store.SetActiveForm(id);
  const std::string old_name = Str(store.project().forms()[*form], "name");
  Json patch = Json::object();
  Json warnings = Json::array();
  if (auto name = inv.args().Text("name")) {
    // A name that cleans down to nothing, or to the current name, is dropped without a message.
    const std::string cleaned = KeepWordAndCjk(*name);
    if (!cleaned.empty() && cleaned != old_name) patch["name"] = cleaned;
  }
  if (auto title = inv.args().Text("title")) patch["title"] = *title;
  patch = SizePatch(inv, std::move(patch));
  const std::pair<const char*, const char*> flags[] = {
      {"resizable", "resizable"}, {"topmost", "topmost"}, {"esc-close", "escClose"}, {"locked", "locked"}};
  for (const auto& [flag, key] : flags) {
    // A flag given with no value counts as true.
    if (inv.args().Has(flag)) patch[key] = inv.args().Bool(flag).value_or(true);
  }
  if (inv.args().Has("menu")) {
    auto menu = inv.JsonFlag("menu");
    if (!menu) return menu.failure();
    if (!menu->is_array()) return Fail("BAD_MENU", R"(--menu 要是数组： [{text:"文件", children:[{text:"退出"}]}])");
    // AssignIds gives the menu tree its ids before it is stored.
    patch["menu"] = project::menu::AssignIds(*menu);
  }
  // Taken before the update so a rename can be compared with the new module name.
  const std::string old_module = ModuleOf(store, *form);
  if (!patch.empty()) {
    // Any UpdateForm failure is reported as a taken name.
    if (auto updated = store.UpdateForm(patch); !updated) {
      return Fail("NAME_TAKEN", updated.error(), "换一个和其它窗体不同的名字（不区分大小写）");
    }
  }
  if (patch.contains("name")) {
    const std::string new_module = ModuleOf(store, *form);
    // The module stays the same when the file name follows the project name rather than the form
    // name.
    if (new_module == old_module) {
      warnings.push_back("窗体改名不影响文件名：第一个窗体的文件名跟随工程名（" + new_module + ".py / " + new_module +
                         "_cmd.py）");
    } else {
      warnings.push_back("窗体改名后，保存时生成 " + new_module + ".py，旧的界面文件 " + old_module +
                         ".py 会删除；旧事件文件 " + old_module + "_cmd.py 里的代码会带到 " + new_module +
                         "_cmd.py，旧文件本身留在目录里不删（里面是你写的代码）");
    }
  }
  Json record = FormRecord(store, *form);
  if (!warnings.empty()) record["warnings"] = std::move(warnings);
  return record;
}

Outcome FormDelete(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  ProjectStore& store = inv.store();
  auto form = ResolveForm(inv);
  if (!form) return form.failure();
  // At least one form is kept, so deleting the only form is refused.
  if (store.project().forms().size() <= 1) return Fail("LAST_FORM", "工程至少要留一个窗体");
  const std::string name = Str(store.project().forms()[*form], "name");
  // The module name is read before deletion, while the index still points at this form.
  const std::string module = ModuleOf(store, *form);
  store.DeleteForm(Str(store.project().forms()[*form], "id"));
  Json remaining = Json::array();
  for (const Json& f : store.project().forms()) remaining.push_back(Str(f, "name"));
  Json warnings = Json::array();
  warnings.push_back("保存时会删除生成的界面文件 " + module + ".py；事件代码文件 " + module +
                     "_cmd.py 会保留（里面可能有你写的代码），不需要可以自己删");
  return Json{{"deleted", name}, {"forms", std::move(remaining)}, {"warnings", std::move(warnings)}};
}

Outcome FormEntry(Invocation& inv) {
  auto opened = inv.Store();
  if (!opened) return opened.failure();
  auto form = ResolveForm(inv);
  if (!form) return form.failure();
  const Json& target = inv.store().project().forms()[*form];
  // The entry form is stored by id, so renaming the form later does not change which form starts.
  inv.store().SetEntryForm(Str(target, "id"));
  return Json{{"entry", Str(target, "name")}};
}

}  // namespace kelo::commands::handlers
