#pragma once

// Widget names are unique across a project, ignoring case: the generated module defines each
// name once and handlers bind to it. The command set and the property panel's rename both
// refuse a name that is taken and offer a free one.

#include <optional>
#include <string>
#include <string_view>

#include "kelo/common/json.hpp"

namespace kelo::project {

//! Another widget that already has a name.
struct NameClash {
  std::string name;        //!< the name as that widget spells it
  std::string form;        //!< the form it is on
  std::string suggestion;  //!< a free name close to the one asked for
};

//! Whether `typed` (cleaned as a widget name) is taken, ignoring case, by a widget other than
//! `self_id` in any form of the project document; none when it is free or cleans to nothing.
std::optional<NameClash> FindNameClash(const Json& project, std::string_view self_id, std::string_view typed);

}  // namespace kelo::project
