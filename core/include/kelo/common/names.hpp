#pragma once

// Every rule that turns a typed name into one the project can use. Each rule is a pure function
// over UTF-8 text; collisions are judged against lists the caller collects from the project.
// Rules of later areas (modules, folders, backups, chapters) belong here too.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/result.hpp"

namespace kelo::names {

//! Form name typed in the property panel, cleaned as an identifier: every character that is not
//! a letter (any script), a digit or "_" becomes "_"; leading "_" are dropped; an empty result
//! becomes "Form1"; a leading digit gets "_" in front.
std::string CleanFormName(std::string_view typed);

//! A project text made into an identifier for generated code (module names, form keys,
//! variable names): trimmed, then the form-name cleaning above with `fallback` in place of
//! "Form1" when nothing is left.
std::string CleanIdentifier(std::string_view typed, std::string_view fallback);

//! Name of a form added to the project: only ASCII word characters and CJK ideographs
//! (U+4E00–U+9FA5) are kept; an empty result becomes "Form". "Form" is numbered from 1
//! (Form1, Form2, …); any other name is used as it is when free, else numbered from 2
//! (Main2, Main3, …). `used` holds the names of the project's forms.
std::string NewFormName(std::string_view wanted, std::span<const std::string> used);

//! Widget name typed by the user: every character outside A–Z, a–z, 0–9 and "_" becomes "_"
//! (one "_" per character, whatever its length in UTF-8); a leading digit gets "_" in front.
//! An empty text stays empty.
std::string CleanWidgetName(std::string_view typed);

//! Name of a widget variable: the widget-name cleaning, "value" when that leaves nothing, and,
//! when one of `other_data_names` (every project variable and every other widget variable)
//! already has that name, the name + "_" + the last three characters of the variable's `id`.
std::string WidgetVariableName(std::string_view typed, std::string_view id,
                               std::span<const std::string> other_data_names);

//! Names of the rows of the widget variables dialog: each character outside A–Z, a–z, 0–9 and
//! "_" becomes "_", a leading digit gets "_" in front, nothing left becomes "value"; a name met
//! before in the list gets the first free of the suffixes "_2", "_3", ….
std::vector<std::string> DialogVariableNames(std::span<const std::string> typed);

//! Name of a new project variable: "value" + the lowest number from 1 up that no data name
//! of the project uses.
std::string NewVariableName(std::span<const std::string> data_names);

//! Project-relative path of a form's window icon: "Resources/", the form name with each run of
//! characters other than ASCII word characters, CJK ideographs and "-" replaced by one "_", and
//! "_icon.ico".
std::string FormIconRel(std::string_view form_name);

//! A backup name checked by the host's rule: trimmed; empty, "." or ".." →
//! "备份名不能为空"; any of / \ : * ? " < > |, two dots in a row, or a leading or trailing dot →
//! "备份名含有非法字符: {name}". Answers the trimmed name.
Result<std::string> CheckBackupName(std::string_view typed);

//! True for the names automatic backups get: 8 digits, "_", 6 digits (YYYYMMDD_HHMMSS). Only
//! these take part in pruning.
bool IsTimestampBackupName(std::string_view name);

//! `text` without white space (any script) at either end.
std::string TrimSpace(std::string_view text);

}  // namespace kelo::names
