/*
 * Serves the built-in widget catalog and the lookups on it. `Builtin` parses the embedded
 * widgets.json through `Build` on first call, aborting if that fails; every later call returns the
 * same instance. `Find`, `DefaultsOf` and `Defaults` resolve a type name through `index_` to a
 * position in `types_` and `defaults_`, which `Build` fills in the same order. `EffectiveProps`
 * lays a widget's stored props over the defaults.
 */
#include "kelo/catalog/catalog.hpp"

#include <cstdio>
#include <cstdlib>

#include "kelo/common/embedded.hpp"
#include "kelo/common/json_text.hpp"

namespace kelo::catalog {

const Catalog& Catalog::Builtin() {
  static const Catalog catalog = [] {
    std::optional<std::string_view> text = EmbeddedFile("data/catalog/widgets.json");
    JsonRead source = ReadJsonText(text.value_or("null"), 64);
    Result<Catalog> built = source.ok() ? Build(source.value) : Error("目录数据有误：" + source.error);
    if (!built) {
      // The catalog ships with the program; a broken one is a build fault, caught by the tests.
      std::fprintf(stderr, "%s\n", built.error().c_str());
      std::abort();
    }
    return std::move(built).value();
  }();
  return catalog;
}

const WidgetType* Catalog::Find(std::string_view type) const {
  auto it = index_.find(std::string(type));
  return it == index_.end() ? nullptr : &types_[it->second];
}

const Category* Catalog::FindCategory(std::string_view cat) const {
  for (const Category& category : categories_) {
    if (category.cat == cat) return &category;
  }
  return nullptr;
}

Json Catalog::Defaults(std::string_view type) const {
  const Json* defaults = DefaultsOf(type);
  return defaults ? *defaults : Json::object();
}

const Json* Catalog::DefaultsOf(std::string_view type) const {
  auto it = index_.find(std::string(type));
  // The bound check gives null, instead of reading past `defaults_`, for an indexed type that has
  // no defaults entry.
  return it == index_.end() || it->second >= defaults_.size() ? nullptr : &defaults_[it->second];
}

Json Catalog::EffectiveProps(std::string_view type, const Json& props) const {
  Json out = Defaults(type);
  if (props.is_object()) {
    for (const auto& [key, value] : props.items()) out[key] = value;
  }
  return out;
}

std::string Catalog::DisplayLabel(std::string_view type, text::Lang lang) const {
  const WidgetType* found = Find(type);
  return found != nullptr ? found->label.In(lang) : std::string(type);
}

}  // namespace kelo::catalog
