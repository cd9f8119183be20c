#pragma once

// The widget catalog: the fixed list of control kinds a form can hold.
//
// Where it comes from. data/catalog/widgets.json is the one source. It holds the literal entries
// (property lists that name shared definitions or override them), the chart template and, as data,
// the build-time additions. `Catalog::Build` turns it into the finished catalog:
//   1. entries in source order, then the chart types made from the chart template;
//   2. common properties (relief, borderWidth, cursor, tooltip; MenuList has no tooltip) for every
//      visual type, plus selectBg/selectFg for CheckBox, RadioButton and ListBox;
//   3. per-type extras (Entry readonlyBg/showChar, Text scrollbar, ...);
//   4. border defaults (Text and ListBox solid 1, Button raised 1);
//   5. the 18 common events for every visual type, each skipped when the type already has an
//      event with that key or with the same binding;
// each addition only for keys the type does not have yet.
//
// The UI does not repeat these rules: it imports data/catalog/widgets.built.json, which is
// `Catalog::ToJson()` of the built-in catalog written out by the catalog tests
// (KELO_WRITE_CATALOG=1 kelo_catalog_tests --gtest_filter='BuiltCatalogFile.*' rewrites it); a test
// fails while that file is stale.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kelo/catalog/widget_type.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"
#include "kelo/common/text.hpp"

namespace kelo::catalog {

class Catalog {
 public:
  //! Builds a catalog from source data in the form of data/catalog/widgets.json; the error names
  //! the entry and key that could not be read.
  static Result<Catalog> Build(const Json& source);

  //! The catalog built once from the embedded data/catalog/widgets.json.
  static const Catalog& Builtin();

  //! The type of that name, or null.
  const WidgetType* Find(std::string_view type) const;

  //! All types in catalog order.
  const std::vector<WidgetType>& Types() const { return types_; }
  const std::vector<Category>& Categories() const { return categories_; }
  const std::vector<TabInfo>& Tabs() const { return tabs_; }
  const std::vector<GroupInfo>& Groups() const { return groups_; }
  const Category* FindCategory(std::string_view cat) const;

  //! Every property key of the type mapped to its default, in display order; an unknown type
  //! gives an empty object.
  Json Defaults(std::string_view type) const;
  //! The same object without a copy; null for an unknown type.
  const Json* DefaultsOf(std::string_view type) const;

  //! The defaults of the type overlaid by `props` (keys of `props` the type does not define are
  //! kept). `props` that is not an object counts as empty.
  Json EffectiveProps(std::string_view type, const Json& props) const;

  //! The type's label in that language; an unknown type gives the type text itself.
  std::string DisplayLabel(std::string_view type, text::Lang lang) const;

  //! The finished catalog as JSON, for the UI: tabs, categories, groups, types (with their
  //! help tips in both languages) and the toolbox.
  Json ToJson() const;

 private:
  std::vector<WidgetType> types_;
  std::vector<Category> categories_;
  std::vector<TabInfo> tabs_;
  std::vector<GroupInfo> groups_;
  std::unordered_map<std::string, size_t> index_;
  std::vector<Json> defaults_;  // per type, as Defaults() gives it

  friend class CatalogBuilder;
};

}  // namespace kelo::catalog
