#pragma once

#include <string_view>

#include "kelo/catalog/catalog.hpp"
#include "kelo/common/json.hpp"

namespace kelo::catalog {

//! Whether the condition holds on a widget's effective properties; a missing key never matches.
bool ConditionHolds(const PropCondition& condition, const Json& effective);

//! Whether the property's row is shown for a widget with these effective properties.
bool PropShown(const PropertyDef& prop, const Json& effective);

//! Further property values to set after `prop` was set to `value`, as an object (empty when
//! nothing follows). `effective` are the widget's effective properties before the change.
Json AfterSetValues(const PropertyDef& prop, const Json& value, const Json& effective);

//! The same by type and key; an unknown type or key gives an empty object.
Json AfterSetValues(const Catalog& catalog, std::string_view type, std::string_view key,
                    const Json& value, const Json& effective);

}  // namespace kelo::catalog
