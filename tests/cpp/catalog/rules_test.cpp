/*
 * Checks two property rules of the builtin catalog: whether a property row is shown, and which
 * further values setting one property brings with it. Both tests first merge each case's
 * properties over the catalog defaults with EffectiveProps, so an empty object means every
 * property at its default.
 */
#include "kelo/catalog/rules.hpp"

#include <gtest/gtest.h>

namespace kelo::catalog {
namespace {

// Dereferences both Find and FindProp without checks, so every type and key named in the cases
// must exist.
const PropertyDef& Prop(const char* type, const char* key) {
  return *Catalog::Builtin().Find(type)->FindProp(key);
}

TEST(When, RowsShownByTheirCondition) {
  const Catalog& cat = Catalog::Builtin();
  struct Case {
    const char* type;
    const char* key;
    Json props;
    bool shown;
  };
  // With no dbType set, Database behaves like SQLite: path shows and ip hides. The server types
  // show ip, port, user and password, and the database row hides for both SQLITE and DB2.
  const std::vector<Case> cases = {
      {"Slider", "scrollFor", Json::object(), false},
      {"Slider", "scrollFor", {{"style", "scrollbar"}}, true},
      {"Slider", "style", Json::object(), true},
      {"Database", "path", Json::object(), true},
      {"Database", "path", {{"dbType", "MYSQL"}}, false},
      {"Database", "ip", Json::object(), false},
      {"Database", "ip", {{"dbType", "MYSQL"}}, true},
      {"Database", "port", {{"dbType", "SQLSERVER"}}, true},
      {"Database", "user", {{"dbType", "PostgreSQL"}}, true},
      {"Database", "password", {{"dbType", "ORACLE"}}, true},
      {"Database", "database", {{"dbType", "SQLITE"}}, false},
      {"Database", "database", {{"dbType", "DB2"}}, false},
      {"Database", "autoConnect", {{"dbType", "MYSQL"}}, true},
  };
  for (const Case& c : cases) {
    Json effective = cat.EffectiveProps(c.type, c.props);
    EXPECT_EQ(PropShown(Prop(c.type, c.key), effective), c.shown) << c.type << "." << c.key
                                                                   << " " << c.props.dump();
  }
}

// Setting dbType moves the port to that database's port unless the user chose another one.
TEST(AfterSet, DatabaseTypeSetsItsDefaultPort) {
  const Catalog& cat = Catalog::Builtin();
  struct Case {
    const char* db_type;
    Json port;  // null: as the catalog defaults it
    Json expect;
  };
  // AfterSetValues returns only the properties to change. An empty or zero port, 1433 and the
  // string "5432" are replaced, and SQLITE sets 0. 8080, 13306 and 3306 under DB2 stay, which
  // gives an empty object.
  const std::vector<Case> cases = {
      {"PostgreSQL", nullptr, {{"port", 5432}}},
      {"MYSQL", nullptr, Json::object()},  // already 3306
      {"SQLITE", nullptr, {{"port", 0}}},
      {"MYSQL", 0, {{"port", 3306}}},
      {"ORACLE", 1433, {{"port", 1521}}},
      {"SQLSERVER", "5432", {{"port", 1433}}},
      {"SQLSERVER", "", {{"port", 1433}}},
      {"MYSQL", 8080, Json::object()},
      {"SQLITE", 13306, Json::object()},
      {"DB2", 3306, Json::object()},
  };
  for (const Case& c : cases) {
    Json props = Json::object();
    // A null port leaves the key out, so the catalog default applies.
    if (!c.port.is_null()) props["port"] = c.port;
    Json effective = cat.EffectiveProps("Database", props);
    EXPECT_EQ(AfterSetValues(cat, "Database", "dbType", c.db_type, effective), c.expect)
        << c.db_type << " with port " << c.port.dump();
  }
  Json effective = cat.EffectiveProps("Database", Json::object());
  // Setting any property other than dbType, or naming an unknown type, yields no changes.
  EXPECT_TRUE(AfterSetValues(cat, "Database", "path", "x.db", effective).empty());
  EXPECT_TRUE(AfterSetValues(cat, "Nope", "dbType", "MYSQL", effective).empty());
}

}  // namespace
}  // namespace kelo::catalog
