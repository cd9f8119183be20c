#pragma once

// Small helpers shared by the store's source files (not part of the public interface).

#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"

namespace kelo::project::store_util {

//! The text member of an object, or "" when it is missing or not text.
std::string Str(const Json& object, std::string_view key);

//! True when the member exists and is not null.
bool Has(const Json& object, std::string_view key);

//! A value as activity records carry it: text as it is, numbers as a browser writes them,
//! booleans "true"/"false", null "", containers as compact JSON.
std::string ActText(const Json& value);

//! An activity record of kind `k` with text fields.
Json Act(std::string_view k, std::initializer_list<std::pair<std::string_view, std::string>> fields = {});

//! Same parent: both null/absent, or the same id text.
bool SameParent(const Json& a, const Json& b);

//! Case-insensitive (ASCII) equality.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

//! The last path component of a "/"-separated path.
std::string BaseName(std::string_view path);

//! The folder part of a "/"-separated path ("/" for a path right below the root, "" when
//! there is none).
std::string DirName(std::string_view path);

//! A folder path as the store keeps it: "\" turned into "/", no trailing "/".
std::string NormalizeDir(std::string_view dir);

}  // namespace kelo::project::store_util
