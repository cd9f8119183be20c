#pragma once

// Ids of forms, widgets, variables and widget variables. They are never shown and never reused:
// copies get fresh ones.

#include <cstdint>
#include <string>

#include "kelo/common/clock.hpp"
#include "kelo/common/random.hpp"

namespace kelo::project {

//! `value` in base 36 with the digits 0-9a-z ("0" for 0).
std::string ToBase36(uint64_t value);

//! "id_", 8 random base-36 characters and the last 4 base-36 digits of the current time in
//! milliseconds: 15 characters.
std::string NewId(const Clock& clock, Random& random);

//! Ids of the widgets a project template builds: "tpl_" + the current time in base 36 + "_" + a
//! running counter (0, 1, 2, … per maker).
class TemplateIdMaker {
 public:
  explicit TemplateIdMaker(const Clock& clock) : clock_(clock) {}
  std::string Next();

 private:
  const Clock& clock_;
  uint64_t counter_ = 0;
};

}  // namespace kelo::project
