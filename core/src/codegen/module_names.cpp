/*
 * Turns a project's JSON into Python module names and handler names. Project and form names are
 * NFKC-normalised and cleaned into identifiers, and names that would shadow a project module, a
 * Python keyword or a standard-library module get a suffix. Form 0 uses MainModuleName, built from
 * the project name; each other form uses its own name, with "Form" appended on a clash with main.
 * Case-insensitive duplicates then get "_2", "_3" in form order. AllFormNames computes every form
 * at once, and FormModuleName recomputes the forms up to the index so its numbering matches.
 */
#include "kelo/common/ascii.hpp"
#include "kelo/codegen/module_names.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "kelo/codegen/python_emit.hpp"
#include "kelo/common/names.hpp"
#include "kelo/common/utf8.hpp"

namespace kelo::codegen {
namespace {

// Modules of a desktop project (and tkinter) a form module must never replace. Compared in lower
// case: on Windows "fun.py" and "Fun.py" are one file.
constexpr std::array<std::string_view, 16> kTakenModules = {
    "main",         "fun",         "theme",    "variables", "app",
    "project",      "console_main", "__init__", "kelo_modules", "kelo_compat",
    "tkinter",      "multipage",   "menulist", "buttonnav", "kelo_systray", "kelo_fun_more"};

template <typename Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  size_t i = 0;
  while (i < text.size()) {
    utf8proc_int32_t cp = 0xFFFD;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                              static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    // On an invalid byte the loop still moves forward one byte, so it always ends.
    if (n <= 0) n = 1;
    visit(static_cast<int32_t>(cp));
    i += static_cast<size_t>(n);
  }
}

void AppendCodePoint(std::string& out, int32_t cp) {
  utf8proc_uint8_t buf[4];
  // Appends the 1 to 4 bytes the encoder reports.
  auto n = utf8proc_encode_char(cp, buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) { return ascii::Lower(a) == ascii::Lower(b); }

// NFKC is how Python normalises identifiers, so e.g. fullwidth letters map to their ASCII forms.
// On failure the lossy-valid text is returned, and the buffer utf8proc allocated is released with
// free.
std::string Nfkc(std::string_view text) {
  std::string valid = Utf8Lossy(text);
  utf8proc_uint8_t* out = nullptr;
  auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                        static_cast<utf8proc_ssize_t>(valid.size()), &out,
                        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE |
                                                       UTF8PROC_COMPAT));
  if (n < 0) return valid;
  std::string result(reinterpret_cast<char*>(out), static_cast<size_t>(n));
  std::free(out);
  return result;
}

// A project text as a module name: normalised first, so that the file name is the name Python
// looks for when the import statement names it.
std::string ModuleBase(std::string_view text) { return names::CleanIdentifier(Nfkc(text), "Form1"); }

// True when a module of this name would replace a module of the project or of Python.
bool TakesOverModule(std::string_view name) {
  // The list is checked in lower case; the keyword and stdlib checks use the name as given.
  std::string lower = ascii::Lower(name);
  if (std::find(kTakenModules.begin(), kTakenModules.end(), lower) != kTakenModules.end()) {
    return true;
  }
  return IsPyKeyword(name) || IsPyStdlibModule(name);
}

const Json& Forms(const Json& project) {
  // Missing or non-array "forms" yields a shared empty array, so callers see size 0.
  static const Json kNone = Json::array();
  auto it = project.find("forms");
  return it != project.end() && it->is_array() ? *it : kNone;
}

std::string FormName(const Json& form) {
  auto it = form.find("name");
  return it != form.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string ProjectName(const Json& project) {
  auto it = project.find("name");
  return it != project.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A part of a generated handler name: identifier characters kept, others "_".
std::string HandlerPart(std::string_view text) {
  // Keeps letters of every kind, decimal digits and "_"; everything else, spaces included, becomes
  // "_", so "My Form" gives "My_Form".
  std::string out;
  ForEachCodePoint(Utf8Lossy(text), [&](int32_t cp) {
    auto category = utf8proc_category(cp);
    bool word = cp == '_' || category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LL ||
                category == UTF8PROC_CATEGORY_LT || category == UTF8PROC_CATEGORY_LM ||
                category == UTF8PROC_CATEGORY_LO || category == UTF8PROC_CATEGORY_ND;
    if (word) {
      AppendCodePoint(out, cp);
    } else {
      out += '_';
    }
  });
  return out;
}

std::string HandlerName(std::string text) {
  // A name starting with a digit, e.g. "1_x_click", becomes "_1_x_click".
  if (text.empty() || !IsPyIdentifier(text)) text = "_" + text;
  return text;
}

}  // namespace

std::string FormKey(std::string_view form_name) {
  // Turns CamelCase into snake_case: "MyHTTPForm" gives "my_http_form", and "Form2Main" gives
  // "form2_main".
  std::string cleaned = names::CleanIdentifier(form_name, "form");
  std::vector<int32_t> cps;
  ForEachCodePoint(cleaned, [&](int32_t cp) { cps.push_back(cp); });
  auto is_upper = [&](size_t i) {
    return i < cps.size() && (utf8proc_category(cps[i]) == UTF8PROC_CATEGORY_LU ||
                              utf8proc_category(cps[i]) == UTF8PROC_CATEGORY_LT);
  };
  auto is_lower = [&](size_t i) {
    return i < cps.size() && utf8proc_category(cps[i]) == UTF8PROC_CATEGORY_LL;
  };
  auto is_digit = [&](size_t i) {
    return i < cps.size() && utf8proc_category(cps[i]) == UTF8PROC_CATEGORY_ND;
  };
  std::string out;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (i > 0 && is_upper(i)) {
      bool after_lower = is_lower(i - 1) || is_digit(i - 1);
      // True at the last capital of a run followed by a lowercase letter, like "F" in "HTTPForm".
      bool ends_capital_run = is_upper(i - 1) && is_lower(i + 1);
      if (after_lower || ends_capital_run) out += '_';
    }
    AppendCodePoint(out, utf8proc_tolower(cps[i]));
  }
  std::string collapsed;
  for (char c : out) {
    // Runs of underscores, whether from the name or inserted here, become one.
    if (c == '_' && !collapsed.empty() && collapsed.back() == '_') continue;
    collapsed += c;
  }
  return collapsed;
}

std::string FunctionKey(std::string_view form_name) {
  std::string key = FormKey(form_name);
  // "main" is reserved, so a form keyed "main" gets "main_form".
  return key == "main" ? "main_form" : key;
}

std::string MainModuleName(const Json& project) {
  std::string name = ModuleBase(names::TrimSpace(ProjectName(project)));
  // A project named "Fun" lowers to a taken name and becomes "FunMain".
  if (TakesOverModule(name)) name += "Main";
  const Json& forms = Forms(project);
  // Form 0 uses this name itself, so the check starts at form 1; one case-insensitive clash
  // appends "_main" once.
  for (size_t i = 1; i < forms.size(); ++i) {
    if (SameIgnoringCase(name, ModuleBase(FormName(forms[i])))) {
      name += "_main";
      break;
    }
  }
  return name;
}

namespace {

std::string OtherFormModule(const Json& form, const std::string& main) {
  std::string name = ModuleBase(FormName(form));
  if (TakesOverModule(name) || SameIgnoringCase(name, main)) name += "Form";
  return name;
}

// Module names of the first `count` forms. Two forms whose names give the same module (ignoring
// case; only a hand-edited project file has them) would write one file over the other: the
// later one gets "_2", "_3", ….
std::vector<std::string> ModuleNames(const Json& project, size_t count) {
  const Json& forms = Forms(project);
  const std::string main = MainModuleName(project);
  std::vector<std::string> out;
  std::set<std::string> taken;
  for (size_t i = 0; i < count && i < forms.size(); ++i) {
    const std::string base = i == 0 ? main : OtherFormModule(forms[i], main);
    std::string name = base;
    // Forms 1 to 3 named "Editor", "editor" and "EDITOR" become "Editor", "editor_2" and
    // "EDITOR_3".
    for (int n = 2; taken.count(ascii::Lower(name)); ++n) name = base + "_" + std::to_string(n);
    taken.insert(ascii::Lower(name));
    out.push_back(std::move(name));
  }
  return out;
}

}  // namespace

// The name before any numeric suffix; for an index above 0, `at` throws when it is out of range.
std::string FormModuleBase(const Json& project, size_t index) {
  const std::string main = MainModuleName(project);
  return index == 0 ? main : OtherFormModule(Forms(project).at(index), main);
}

std::string FormModuleName(const Json& project, size_t index) {
  // Builds the first index + 1 names so the suffix matches AllFormNames.
  if (index >= Forms(project).size()) throw std::out_of_range("form index");
  return ModuleNames(project, index + 1).back();
}

std::vector<FormNames> AllFormNames(const Json& project) {
  std::vector<FormNames> out;
  const Json& forms = Forms(project);
  std::vector<std::string> modules = ModuleNames(project, forms.size());
  for (size_t i = 0; i < forms.size(); ++i) {
    FormNames names;
    names.name = FormName(forms[i]);
    names.module = std::move(modules[i]);
    // Keys come from the form name, not the module, so they never get module suffixes.
    names.key = FormKey(names.name);
    names.fkey = FunctionKey(names.name);
    names.ui_rel = names.module + ".py";
    names.cmd_rel = names.module + "_cmd.py";
    out.push_back(std::move(names));
  }
  return out;
}

std::string LoadHandlerName(const FormNames& form) { return form.key + "_load"; }

std::string MenuHandlerName(std::string_view form_name, std::string_view item_id) {
  return HandlerName(HandlerPart(form_name) + "_" + HandlerPart(item_id) + "_click");
}

std::string TrayHandlerName(std::string_view form_name, std::string_view item_id) {
  return HandlerName(HandlerPart(form_name) + "_tray_" + HandlerPart(item_id) + "_click");
}

// Trims, then checks the name with PyIdent, keeping Fun, v and uiName out; a rejected name gives
// an empty string.
std::string UsableHandlerName(std::string_view stored) {
  static constexpr std::string_view kHandlerModuleNames[] = {"Fun", "v", "uiName"};
  std::string name = names::TrimSpace(stored);
  if (name.empty()) return {};
  auto checked = PyIdent(name, kHandlerModuleNames);
  return checked ? *checked : std::string();
}

// Maps a handler file named the older way (cleaned form name + "_cmd.py", without NFKC or
// suffixes) to the current cmd_rel; any other name comes back unchanged.
std::string CurrentHandlerFile(const Json& project, std::string_view file_name) {
  auto all = AllFormNames(project);
  const Json& forms = Forms(project);
  for (size_t i = 0; i < all.size(); ++i) {
    std::string old_name = names::CleanIdentifier(FormName(forms[i]), "Form1") + "_cmd.py";
    if (SameIgnoringCase(old_name, file_name)) return all[i].cmd_rel;
  }
  return std::string(file_name);
}

}  // namespace kelo::codegen
