#pragma once

// The per-project files around the form modules: main.py, theme.py, variables.py, README.md,
// and the console project's files.

#include <string>
#include <vector>

#include "kelo/codegen/module_names.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/text.hpp"

namespace kelo::codegen {

//! main.py of a desktop project whose entry form is `forms[entry]`.
std::string MainPy(const Json& project, size_t entry, const std::vector<FormNames>& names, text::Lang lang);

//! theme.py from the project's theme (default skin and font size 11 where keys are missing).
std::string ThemePy(const Json& project, text::Lang lang);

//! variables.py: project variables, then the variables bound to widgets of every form.
std::string VariablesPy(const Json& project, text::Lang lang);

//! README.md of a desktop project; `optional_modules` are the extension modules written.
std::string ReadmeMd(const Json& project, const std::vector<FormNames>& names,
                     const std::vector<std::string>& optional_modules, text::Lang lang);

//! main.py, the sample console_main.py and README.md of a console project.
std::string ConsoleMainPy(text::Lang lang);
std::string ConsoleSample(text::Lang lang);
std::string ConsoleReadmeMd(const Json& project, text::Lang lang);

}  // namespace kelo::codegen
