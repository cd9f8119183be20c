#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "kelo/catalog/catalog.hpp"

namespace kelo::catalog {

//! Widget names already in use; ordered so that lookups by string_view work.
using NameSet = std::set<std::string, std::less<>>;

//! The type's prefix ("Widget" for an unknown type) followed by the smallest number from 1 up
//! that does not give one of the taken names. Types sharing a prefix share the number space.
std::string DefaultName(const Catalog& catalog, std::string_view type, const NameSet& taken);

//! Gives default names for several widgets created in one operation (paste, duplicate, import):
//! every name it gives counts as taken for the next one.
class NameBatch {
 public:
  NameBatch(const Catalog& catalog, NameSet taken) : catalog_(catalog), taken_(std::move(taken)) {}

  //! The next default name of the type; it is taken from then on.
  std::string Next(std::string_view type);

  //! Marks a name chosen elsewhere as taken.
  void Take(std::string name) { taken_.insert(std::move(name)); }

  const NameSet& Taken() const { return taken_; }

 private:
  const Catalog& catalog_;
  NameSet taken_;
};

}  // namespace kelo::catalog
