#include "kelo/catalog/naming.hpp"

namespace kelo::catalog {

std::string DefaultName(const Catalog& catalog, std::string_view type, const NameSet& taken) {
  const WidgetType* found = catalog.Find(type);
  const std::string prefix = found != nullptr ? found->prefix : "Widget";
  // At most taken.size() numbers can be blocked, so the loop ends by taken.size() + 1.
  for (size_t number = 1;; ++number) {
    std::string name = prefix + std::to_string(number);
    if (taken.find(name) == taken.end()) return name;
  }
}

std::string NameBatch::Next(std::string_view type) {
  std::string name = DefaultName(catalog_, type, taken_);
  taken_.insert(name);
  return name;
}

}  // namespace kelo::catalog
