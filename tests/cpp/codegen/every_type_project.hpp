#pragma once

#include <string>
#include <vector>

#include "kelo/common/json.hpp"

namespace kelo::codegen::testing {

//! A project holding one widget of every catalog type, each also as a disabled, hidden copy,
//! every event of each bound to a handler, containers embedding a second form, a menu with
//! shortcuts. Types whose runtime module is not part of this build are left out and named in
//! `skipped` ("Carousel (MultiPage.py)").
Json EveryTypeProject(std::vector<std::string>& skipped);

}  // namespace kelo::codegen::testing
