#pragma once

#include <string>

#include "kelo/catalog/widget_type.hpp"
#include "kelo/common/json.hpp"

namespace kelo::catalog {

//! The short tag on a non-visual component's chip ("COM", "1000ms", "MYSQL"); empty for a type
//! without one.
std::string ChipTag(const WidgetType& type, const Json& effective);

}  // namespace kelo::catalog
