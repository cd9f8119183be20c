/*
 * Carries one command run, made of its parsed arguments, the runner and an optional editor
 * binding, and hands command handlers the project store, resolved paths and decoded flag values.
 * Store() opens the store lazily: it takes the binding's store inside the editor, and otherwise
 * opens the folder named by --dir, KELO_PROJECT or the working directory, owning it until the
 * destructor either hands it to the runner or lets it go. The free functions then resolve forms,
 * widgets and parents by staged matching, check and apply --text and --prop values, and build JSON
 * records for listings. ResolveWidget makes the widget's form active, and ApplyProps looks its
 * widget up in the active form, so it expects that step first.
 */
#include "kelo/commands/invocation.hpp"

#include <algorithm>
#include <cctype>

#include "kelo/catalog/catalog.hpp"
#include "kelo/catalog/colors.hpp"
#include "kelo/catalog/fit_size.hpp"
#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/json_text.hpp"
#include "kelo/common/paths.hpp"
#include "kelo/project/geometry.hpp"
#include "../project/store_util.hpp"

namespace kelo::commands {
namespace {

using project::ProjectStore;

using project::store_util::Str;

// Folds case for ASCII letters only, byte by byte, so multi-byte UTF-8 names must match exactly.
// The cast to unsigned char keeps std::tolower away from negative values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Backslashes become slashes and trailing slashes are dropped, but a lone "/" is kept. For
// example, "C:\proj\" becomes "C:/proj".
std::string NormalizeFolder(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The index of the widget in `widgets` matched by exact name, then name ignoring case, then id.
std::optional<size_t> MatchWidget(const Json& widgets, std::string_view name) {
  // Each stage scans the whole list before the next stage starts, so an exact name later in the
  // list beats a case-insensitive one earlier. For example, with names "Btn" and "btn" and the
  // query "btn", the result is index 1.
  for (int stage = 0; stage < 3; ++stage) {
    for (size_t i = 0; i < widgets.size(); ++i) {
      const Json& w = widgets[i];
      const bool hit = stage == 0   ? Str(w, "name") == name
                       : stage == 1 ? EqualsIgnoreCase(Str(w, "name"), name)
                                    : Str(w, "id") == name;
      if (hit) return i;
    }
  }
  return std::nullopt;
}

std::vector<std::string> WidgetNames(const Json& form) {
  std::vector<std::string> names;
  for (const Json& w : form["widgets"]) names.push_back(Str(w, "name"));
  return names;
}

// The hint of a path that only a symbolic link carries out of the project.
constexpr std::string_view kThroughLink = "这个路径经过链接通到工程目录外，只能用工程目录内的文件";

// If a key in this list is set, the automatic resize treats the font as the cause of the change
// rather than the text.
const std::string_view kFontKeys[] = {"fontSize", "fontBold", "fontItalic", "fontFamily"};

}  // namespace

Invocation::Invocation(CommandRunner& runner, const ProjectCommand& command, ParsedArgs args,
                       CommandRunner::Binding* binding)
    : runner_(runner), command_(command), args_(std::move(args)), binding_(binding) {}

// When the environment asks to keep opened projects, the store this invocation opened moves to the
// runner and outlives the command. Otherwise it is released here. A store borrowed from a binding
// is never moved.
Invocation::~Invocation() {
  if (owned_ && runner_.env_.keep_opened_project) runner_.kept_.push_back(std::move(owned_));
}

// An absent --lang falls back to the environment's default language. Any value other than "en"
// selects Chinese.
text::Lang Invocation::lang() const {
  auto given = args_.Text("lang");
  if (!given) return env().default_lang;
  return *given == "en" ? text::Lang::En : text::Lang::Zh;
}

// Precedence: a non-empty --dir, made absolute against the working directory, then a non-empty
// KELO_PROJECT, then the working directory. get_env may be unset, and the environment value is
// only normalised, not made absolute.
Expected<std::string> Invocation::ProjectDir() const {
  std::string dir;
  if (auto flag = args_.Text("dir"); flag && !flag->empty()) {
    dir = LocalPath(*flag);
  } else if (auto from_env = env().get_env ? env().get_env("KELO_PROJECT") : std::nullopt;
             from_env && !from_env->empty()) {
    dir = *from_env;
  } else {
    dir = env().cwd;
  }
  if (dir.empty()) return Fail("NO_DIR", "缺少 --dir（工程目录）", "编辑器内调用会自动带上当前工程目录");
  return NormalizeFolder(dir);
}

// The result is cached after the first success. A failure is not cached, so a later call tries
// again. With a binding, the editor's shared store is used as it is, apart from having its
// language set to this command's.
Expected<project::ProjectStore*> Invocation::Store() {
  if (store_) return store_;
  if (binding_) {
    if (!binding_->store) return Fail("NO_PROJECT", "编辑器里还没有打开工程");
    store_ = binding_->store;
    store_->set_lang(lang());
    return store_;
  }
  auto dir = ProjectDir();
  if (!dir) return dir.failure();
  project::StoreContext context{env().fs, env().clock, env().random, lang()};
  context.generator_stamp = env().generator_stamp;
  // This store lives for one command or one batch: its undo history would never be used.
  context.record_history = false;
  auto opened = ProjectStore::Open(*dir, context);
  if (!opened) {
    // A folder that is not a project gets its own code and a hint, and every other open failure
    // passes on the store's message under ERROR.
    if (opened.error() == project::kNotProject) {
      return Fail("NOT_PROJECT", "这里不是 Kelo 工程：" + *dir,
                  "用 kelo new 新建，或把 --dir 指到含 project.kelo.json 的目录");
    }
    return Fail("ERROR", opened.error());
  }
  // owned_ keeps the store alive, and store_ is the pointer every later call returns.
  owned_ = std::move(*opened);
  store_ = owned_.get();
  return store_;
}

// A missing --target is not an error: it yields an empty optional. Only the three listed targets
// are accepted.
Expected<std::optional<std::string>> Invocation::Target() const {
  auto target = args_.Text("target");
  if (!target) return std::optional<std::string>();
  if (*target != "tk" && *target != "web" && *target != "console") {
    return Fail("BAD_TARGET", "--target 只能是 tk / web / console，收到 " + *target);
  }
  return target;
}

// Paths beginning with "/" are kept after normalising. All other paths are joined to the working
// directory.
std::string Invocation::LocalPath(std::string_view path) const {
  std::string text = NormalizeFolder(std::string(path));
  if (!text.empty() && text[0] == '/') return text;
  return JoinPath(env().cwd, text);
}

// When ProjectFilesOnly() holds, the path is resolved inside the open project. Otherwise it is
// taken relative to the working directory.
Expected<std::string> Invocation::ReadNamedFile(std::string_view path) const {
  std::string full;
  if (ProjectFilesOnly()) {
    // Inside the editor a file named by a command is a file of the open project.
    auto inside = InsideProject(path, "只能读工程目录内的文件");
    if (!inside) return inside.failure();
    full = *inside;
  } else {
    full = LocalPath(path);
  }
  auto text = env().fs->ReadFile(full);
  if (!text) return Fail("NO_FILE", "读不到文件：" + std::string(path), text.error());
  return *text;
}

// Stdin is never read from inside the editor, or when the environment gives no reader.
// `explicit_request` is passed through to the reader.
std::optional<std::string> Invocation::ReadStdin(bool explicit_request) const {
  if (place() == RunPlace::Editor || !env().read_stdin) return std::nullopt;
  return env().read_stdin(explicit_request);
}

// A missing flag gives a null Json. "@path" reads the file, "-" reads stdin, and any other value
// is parsed as literal JSON, as in --props '{"a":1}'. Parse errors become BAD_JSON naming the
// flag.
Expected<Json> Invocation::JsonFlag(std::string_view flag) const {
  auto value = args_.Text(flag);
  if (!value) return Json();
  std::string text;
  if (!value->empty() && (*value)[0] == '@') {
    auto read = ReadNamedFile(std::string_view(*value).substr(1));
    if (!read) return read.failure();
    text = *read;
  } else if (*value == "-") {
    // If stdin is unavailable the text is empty, and it then fails to parse as BAD_JSON rather
    // than as missing input.
    text = ReadStdin(true).value_or("");
  } else {
    text = *value;
  }
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    return Fail("BAD_JSON", "--" + std::string(flag) + " 不是合法 JSON：" + e.what());
  }
}

// Backslashes become slashes and leading slashes are stripped, so "/src/a.py" becomes "src/a.py"
// before CheckRel rejects ".." segments. An empty result is rejected too.
Expected<std::string> Invocation::RelFlag(std::string_view missing_message) const {
  auto value = args_.Text("rel");
  if (!value) return Fail("NO_REL", std::string(missing_message));
  std::string rel = *value;
  for (char& c : rel) {
    if (c == '\\') c = '/';
  }
  size_t skip = 0;
  while (skip < rel.size() && rel[skip] == '/') ++skip;
  rel.erase(0, skip);
  const paths::RelPath checked = paths::CheckRel(rel, paths::DotDot::Segment);
  if (rel.empty() || !checked || checked.rel.empty()) {
    return Fail("BAD_PATH", "路径不合法：" + *value, "只能写工程目录内的相对路径");
  }
  // The check for paths that leave through a link runs only if a store is already open on this
  // invocation.
  if (store_ && !paths::JoinInside(*env().fs, store_->dir(), checked.rel)) {
    return Fail("BAD_PATH", "路径不合法：" + *value, std::string(kThroughLink));
  }
  return checked.rel;
}

// Uses this invocation's store, or else the binding's. On success it returns the joined full path.
// A fault of kind Outside gets the link hint, and every other fault gets the caller's `hint`.
Expected<std::string> Invocation::InsideProject(std::string_view value, std::string_view hint) const {
  const project::ProjectStore* store = store_ ? store_ : binding_ ? binding_->store : nullptr;
  if (!store) return Fail("NO_PROJECT", "编辑器里还没有打开工程");
  const paths::JoinedRel joined = paths::JoinInside(*env().fs, store->dir(), value, paths::DotDot::Segment);
  if (!joined || joined.rel.empty()) {
    const bool link = joined.fault == paths::PathFault::Outside;
    return Fail("BAD_PATH", "路径不合法：" + std::string(value), std::string(link ? kThroughLink : hint));
  }
  return joined.path;
}

// In a batch the action is queued on the binding and Ok is returned at once, so a batch run needs
// a non-null binding_. Anywhere else the action runs now, and its result is returned.
Result<void> Invocation::Defer(std::function<Result<void>()> action) {
  if (place() == RunPlace::Batch) {
    binding_->deferred.push_back(std::move(action));
    return Ok();
  }
  return action();
}

// ---- look-ups ----------------------------------------------------------------------------------

std::string JoinNames(const std::vector<std::string>& names) {
  if (names.empty()) return "（无）";
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Accepts an ASCII Python identifier that is not a keyword. For example, "on_click" passes, while
// "2go" and "class" fail.
bool IsHandlerName(std::string_view name) {
  if (name.empty() || codegen::IsPyKeyword(name)) return false;
  if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

// Without --form, the active form is found by id. If none matches, the error reports that the
// project has no form. With --form the stages are id, then exact name, then name ignoring case,
// which puts id first, unlike widget matching.
Expected<size_t> ResolveForm(Invocation& inv) {
  const ProjectStore& store = inv.store();
  const Json& forms = store.project().forms();
  std::vector<std::string> names;
  for (const Json& form : forms) names.push_back(Str(form, "name"));
  auto wanted = inv.args().Text("form");
  if (!wanted) {
    const std::string active = Str(store.ActiveForm(), "id");
    for (size_t i = 0; i < forms.size(); ++i) {
      if (Str(forms[i], "id") == active) return i;
    }
    return Fail("NO_FORM", "这个工程没有窗体", "现有窗体：" + JoinNames(names));
  }
  for (int stage = 0; stage < 3; ++stage) {
    for (size_t i = 0; i < forms.size(); ++i) {
      const bool hit = stage == 0   ? Str(forms[i], "id") == *wanted
                       : stage == 1 ? names[i] == *wanted
                                    : EqualsIgnoreCase(names[i], *wanted);
      if (hit) return i;
    }
  }
  return Fail("NO_FORM", "找不到窗体 " + *wanted, "现有窗体：" + JoinNames(names));
}

Expected<WidgetRef> ResolveWidget(Invocation& inv) {
  // The widget comes from --widget, or else from the first positional argument.
  auto name = inv.args().Text("widget");
  if (!name) name = inv.args().Positional(0);
  if (!name || name->empty()) return Fail("NO_WIDGET", "缺少 --widget（控件名或 id）");
  ProjectStore& store = inv.store();
  const Json& forms = store.project().forms();
  std::optional<WidgetRef> found;
  // With --form, only that form is searched in MatchWidget order, and the first hit wins with no
  // ambiguity check.
  if (inv.args().Text("form")) {
    auto form = ResolveForm(inv);
    if (!form) return form.failure();
    const Json& widgets = forms[*form]["widgets"];
    auto index = MatchWidget(widgets, *name);
    if (!index) {
      return Fail("NO_WIDGET", "找不到控件 " + *name,
                  Str(forms[*form], "name") + " 里的控件：" + JoinNames(WidgetNames(forms[*form])));
    }
    found = WidgetRef{*form, Str(widgets[*index], "id")};
  } else {
    // Without --form, each stage scans every form, and the first stage with any hit decides. Two
    // or more hits at that stage are ambiguous even if a later stage would be unique. For example,
    // "ok" named in two forms fails with AMBIGUOUS.
    for (int stage = 0; stage < 3 && !found; ++stage) {
      std::vector<size_t> hits;
      std::vector<std::string> hit_ids;
      for (size_t f = 0; f < forms.size(); ++f) {
        for (const Json& w : forms[f]["widgets"]) {
          const bool hit = stage == 0   ? Str(w, "name") == *name
                           : stage == 1 ? EqualsIgnoreCase(Str(w, "name"), *name)
                                        : Str(w, "id") == *name;
          if (hit) {
            hits.push_back(f);
            hit_ids.push_back(Str(w, "id"));
          }
        }
      }
      if (hits.empty()) continue;
      if (hits.size() > 1) {
        // Every form that has the name, with a count where one form has it more than once.
        std::vector<std::string> form_names;
        for (size_t i = 0; i < hits.size(); ++i) {
          // Skips a form index already seen earlier in `hits`, so each form is listed once. For
          // example, hits [0,0,2] give form 0 with a count of 2, then form 2.
          if (std::find(hits.begin(), hits.begin() + static_cast<long>(i), hits[i]) != hits.begin() + static_cast<long>(i)) continue;
          const auto count = std::count(hits.begin(), hits.end(), hits[i]);
          form_names.push_back(Str(forms[hits[i]], "name") + (count > 1 ? "（" + std::to_string(count) + " 个）" : ""));
        }
        // If every hit is in one form, the duplicates are inside that form, so the hint says to
        // rename by id instead of adding --form.
        const bool one_form = form_names.size() == 1;
        return Fail("AMBIGUOUS", "控件名 " + *name + " 出现在多个" + (one_form ? "控件" : "窗体") + "：" + JoinNames(form_names),
                    one_form ? "先用 kelo widget set --widget <id> --name 新名字 改掉重名（id 见 kelo widget list）"
                             : "加 --form 指定窗体");
      }
      found = WidgetRef{hits.front(), hit_ids.front()};
    }
    if (!found) return Fail("NO_WIDGET", "找不到控件 " + *name, "可以用 kelo widget list 看现有控件");
  }
  // Making the widget's form the active form is a side effect every successful resolve has.
  store.SetActiveForm(Str(forms[found->form], "id"));
  return *found;
}

// Matches `name` only inside `form`. It rejects the widget itself, parents whose type is not a
// container, and the widget's own descendants. An empty `self_id` skips both self checks.
Expected<std::string> ResolveParent(Invocation& inv, size_t form, std::string_view name, std::string_view self_id) {
  const Json& widgets = inv.store().project().forms()[form]["widgets"];
  auto index = MatchWidget(widgets, name);
  if (!index) return Fail("NO_WIDGET", "找不到父控件 " + std::string(name));
  const Json& parent = widgets[*index];
  const std::string parent_id = Str(parent, "id");
  if (!self_id.empty() && parent_id == self_id) return Fail("BAD_PARENT", "不能把控件放进它自己");
  const catalog::WidgetType* type = catalog::Catalog::Builtin().Find(Str(parent, "type"));
  if (!type || !type->container) {
    return Fail("NOT_CONTAINER", Str(parent, "name") + "（" + Str(parent, "type") + "）不是容器控件",
                "容器有 Frame / GroupBox / Notebook / Panel 等");
  }
  if (!self_id.empty()) {
    std::string current = parent_id;
    // Walks up parentId from the chosen parent. Meeting `self_id` means the parent is a
    // descendant. For example, with self A, B under A and C under B, choosing C visits C, B, A and
    // fails. The 200-step cap stops a parentId cycle from looping forever.
    for (int step = 0; step < 200 && !current.empty(); ++step) {
      if (current == self_id) return Fail("BAD_PARENT", "不能把控件放进自己的子孙里");
      const Json* up = project::FindWidget(inv.store().project().forms()[form], current);
      current = up && (*up)["parentId"].is_string() ? (*up)["parentId"].get<std::string>() : "";
    }
  }
  return parent_id;
}

// An empty value always passes. With `allow_transparent`, any value UsableColor maps to something
// is accepted. Otherwise the value must pass IsTkColor.
std::optional<Failure> BadColor(const std::string& key, const std::string& value, bool allow_transparent) {
  const bool usable = allow_transparent ? !catalog::UsableColor(value).empty() : catalog::IsTkColor(value);
  if (value.empty() || usable) return std::nullopt;
  return Fail("BAD_PROP", key + " 不是颜色，收到 " + value, "写成 #RRGGBB（如 #ff8800）或颜色名（如 red、white）");
}

std::optional<Failure> ApplyProps(Invocation& inv, const std::string& widget_id) {
  ProjectStore& store = inv.store();
  const Json* widget = project::FindWidget(store.ActiveForm(), widget_id);
  if (!widget) return Fail("NO_WIDGET", "找不到控件 " + widget_id);
  const std::string type_name = Str(*widget, "type");
  const catalog::WidgetType* type = catalog::Catalog::Builtin().Find(type_name);
  std::vector<std::pair<std::string, std::string>> pairs;
  if (auto text = inv.args().Text("text")) pairs.emplace_back("text", *text);
  for (const std::string& prop : inv.args().List("prop")) {
    const size_t eq = prop.find('=');
    // The key must be non-empty, while the value may be empty.
    if (eq == std::string::npos || eq == 0) {
      return Fail("BAD_PROP", "--prop 要写成 键=值，收到 " + prop, "例：--prop fontSize=20");
    }
    // Splits at the first '=', so the value may hold more: "text=a=b" sets text to "a=b".
    pairs.emplace_back(prop.substr(0, eq), prop.substr(eq + 1));
  }
  // Every value is checked before any is set, so a bad one changes nothing.
  std::vector<std::pair<std::string, Json>> values;
  for (const auto& [key, raw] : pairs) {
    // If the widget's type is unknown to the catalog, every key is rejected and the list of usable
    // keys is empty.
    const catalog::PropertyDef* def = type ? type->FindProp(key) : nullptr;
    if (!def) {
      std::vector<std::string> keys;
      if (type) {
        for (const catalog::PropertyDef& p : type->props) keys.push_back(p.key);
      }
      return Fail("BAD_PROP", type_name + " 没有属性 " + key, "可用：" + JoinNames(keys));
    }
    if (def->kind == catalog::PropKind::Num) {
      auto number = ParseNumber(raw);
      if (!number) return Fail("BAD_PROP", key + " 是数字属性，收到 " + raw);
      // Bounds are inclusive. The example uses the max when there is one, else the min. With min
      // 1, max 200 and raw 300, the hint is key=200.
      if ((def->min && *number < *def->min) || (def->max && *number > *def->max)) {
        const std::string low = def->min ? JsNumberText(*def->min) : "";
        const std::string high = def->max ? JsNumberText(*def->max) : "";
        const std::string range = def->min && def->max ? " 要在 " + low + " 到 " + high + " 之间"
                                  : def->min           ? " 不能小于 " + low
                                                       : " 不能大于 " + high;
        return Fail("BAD_PROP", key + range + "，收到 " + raw,
                    "例：--prop " + key + "=" + (def->max ? high : low));
      }
      values.emplace_back(key, project::NumberValue(*number));
    } else if (def->kind == catalog::PropKind::Bool) {
      std::string lower = raw;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Only 1, true, yes and on, ignoring case, give true. Anything else, including a typo, gives
      // false.
      values.emplace_back(key, lower == "1" || lower == "true" || lower == "yes" || lower == "on");
    } else {
      std::string text = raw;
      // One pair of matching surrounding quotes is removed, so 'red' becomes red, while mismatched
      // quotes are kept as they are.
      if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
      }
      if (def->kind == catalog::PropKind::Color) {
        if (auto bad = BadColor(key, text, true)) return bad;
      }
      values.emplace_back(key, text);
    }
  }
  bool font_changed = false;
  for (const auto& [key, value] : values) {
    store.SetProp(widget_id, key, value);
    for (std::string_view font_key : kFontKeys) font_changed |= key == font_key;
  }
  // Auto-fit is skipped when the user gave --w or --h, when the type is unknown, or when the type
  // does not fit its text.
  if (inv.args().Has("w") || inv.args().Has("h") || !type || !type->fit_text) return std::nullopt;
  // The widget is fetched again so the fit reads the props just set.
  widget = project::FindWidget(store.ActiveForm(), widget_id);
  // A widget whose width or height is relative keeps its size.
  if (project::IsRelative(*widget, project::Axis::W) || project::IsRelative(*widget, project::Axis::H)) {
    return std::nullopt;
  }
  const Json effective = project::EffectiveProps(*widget);
  const catalog::FitSize current{static_cast<int>(project::AxisValue(*widget, project::Axis::W)),
                                 static_cast<int>(project::AxisValue(*widget, project::Axis::H))};
  // FitTextSize works from the current width, and ApplyFit is told whether the font or the text
  // drove the change.
  if (auto fitted = catalog::FitTextSize(*type, effective, current.w)) {
    const catalog::FitSize size = catalog::ApplyFit(current, *fitted, font_changed ? "fontSize" : "text");
    store.FitWidgetSize(widget_id, size.w, size.h);
  }
  return std::nullopt;
}

// Missing x, y, w or h become 0. The parent is given by name, or as empty when parentId is absent
// or finds no widget. props and events appear only when asked for, and vars appears only when it
// is a non-empty array.
Json WidgetRecord(const project::ProjectStore& store, size_t form_index, const Json& widget, bool props, bool events) {
  const Json& form = store.project().forms()[form_index];
  Json record = Json::object();
  record["id"] = Str(widget, "id");
  record["name"] = Str(widget, "name");
  record["type"] = Str(widget, "type");
  record["form"] = Str(form, "name");
  for (const char* axis : {"x", "y", "w", "h"}) record[axis] = widget.contains(axis) ? widget[axis] : Json(0);
  std::string parent;
  if (widget.contains("parentId") && widget["parentId"].is_string()) {
    if (const Json* p = project::FindWidget(form, widget["parentId"].get<std::string>())) parent = Str(*p, "name");
  }
  record["parent"] = parent;
  if (props) record["props"] = widget.contains("props") ? widget["props"] : Json::object();
  if (events) record["events"] = widget.contains("events") ? widget["events"] : Json::object();
  if (widget.contains("vars") && widget["vars"].is_array() && !widget["vars"].empty()) record["vars"] = widget["vars"];
  return record;
}

// Gives one summary row per form, with the number of widgets and whether it is the entry form
// named by entryFormId.
Json FormRows(const project::ProjectStore& store) {
  Json rows = Json::array();
  const std::string entry = Str(store.project().json(), "entryFormId");
  for (const Json& form : store.project().forms()) {
    rows.push_back(Json{{"id", Str(form, "id")},
                        {"name", Str(form, "name")},
                        {"title", Str(form, "title")},
                        {"width", form["width"]},
                        {"height", form["height"]},
                        {"widgets", form["widgets"].size()},
                        {"entry", Str(form, "id") == entry}});
  }
  return rows;
}

// Each flag takes its default when absent or null, and is otherwise read with IsTruthy. resizable
// is the exception: only a stored boolean false turns it off.
Json FormRecord(const project::ProjectStore& store, size_t form_index) {
  const Json& form = store.project().forms()[form_index];
  auto flag = [&](const char* key, bool absent) {
    if (!form.contains(key) || form[key].is_null()) return absent;
    return project::IsTruthy(form[key]);
  };
  Json record = Json::object();
  record["id"] = Str(form, "id");
  record["name"] = Str(form, "name");
  record["title"] = Str(form, "title");
  record["width"] = form["width"];
  record["height"] = form["height"];
  record["bg"] = Str(form, "bgColor");
  record["resizable"] = !(form.contains("resizable") && form["resizable"] == false);
  record["topmost"] = flag("topmost", false);
  record["escClose"] = flag("escClose", true);
  record["locked"] = flag("locked", false);
  record["entry"] = Str(form, "id") == Str(store.project().json(), "entryFormId");
  record["menu"] = form.contains("menu") && form["menu"].is_array() ? form["menu"] : Json::array();
  Json widgets = Json::array();
  for (const Json& w : form["widgets"]) {
    auto axis = [&](const char* key) { return w.contains(key) ? w[key] : Json(0); };
    widgets.push_back(Json{{"name", Str(w, "name")}, {"type", Str(w, "type")}, {"x", axis("x")}, {"y", axis("y")},
                           {"w", axis("w")}, {"h", axis("h")}});
  }
  record["widgets"] = std::move(widgets);
  return record;
}

}  // namespace kelo::commands
