// The database bridge against real MariaDB and PostgreSQL servers that the tests start on a free
// loopback port with a throw-away data folder, through the system's pymysql and psycopg2.
#include <gtest/gtest.h>

#include "db_server.hpp"
#include "kelo/host/command.hpp"
#include "kelo/host/events.hpp"

namespace kelo::dbtool {
namespace {

using testing::DbServer;

constexpr const char* kPython = "/usr/bin/python3";

struct ServerCase {
  const char* dbtype;
  Result<std::unique_ptr<DbServer>> (*start)();
  const char* version_word;  //!< found in the connection test's `info`
  const char* wrong_password_word;
  const char* binary_type;
  const char* binary_literal;  //!< the bytes e4 b8 ad ff
};

class DbServerTest : public ::testing::TestWithParam<ServerCase> {
 protected:
  void SetUp() override {
    auto started = GetParam().start();
    if (!started) GTEST_SKIP() << "cannot start the " << GetParam().dbtype
                               << " server: " << started.error();
    server_ = std::move(*started);
  }

  Json Conn(const char* database = testing::kDbName, const char* password = testing::kDbPassword) {
    Json conn = {{"dbtype", GetParam().dbtype}, {"host", "127.0.0.1"},
                 {"port", server_->port()}, {"user", testing::kDbUser},
                 {"password", password}};
    if (database != nullptr) conn["database"] = database;
    return conn;
  }
  Json Exec(const std::string& sql) {
    auto result = host::RunCommand(ctx_, "db_exec",
                                   {{"python", kPython}, {"conn", Conn()}, {"sql", sql}});
    EXPECT_TRUE(result) << result.error();
    return result ? *result : Json();
  }

  std::unique_ptr<DbServer> server_;
  host::HostState state_;
  host::NullEventSink events_;
  host::CommandContext ctx_{state_, events_, nullptr, nullptr, {}};
};

TEST_P(DbServerTest, TestQueryListAndErrors) {
  auto tested = host::RunCommand(ctx_, "db_test", {{"python", kPython}, {"conn", Conn()}});
  ASSERT_TRUE(tested) << tested.error();
  ASSERT_EQ((*tested)["ok"], true) << tested->dump();
  const std::string info = (*tested)["info"];
  EXPECT_NE(info.find(GetParam().version_word), std::string::npos) << info;
  EXPECT_LE(info.size(), 80u);

  Json created = Exec(std::string("create table goods (id integer primary key, name varchar(40), "
                                   "price decimal(8,2), made date, raw ") +
                       GetParam().binary_type + ")");
  ASSERT_EQ(created["ok"], true) << created.dump();
  Json inserted = Exec(std::string("insert into goods values (1, '苹果', 3.50, '2024-01-31', ") +
                       GetParam().binary_literal + "), (2, 'pear', null, null, null)");
  ASSERT_EQ(inserted["ok"], true) << inserted.dump();
  EXPECT_EQ(Exec("update goods set name = concat(name, '!') where id = 1")["ok"], true);
  // Each request is its own process and connection: seeing the change proves it was committed.
  Json rows = Exec("select id, name, price, made, raw from goods order by id");
  EXPECT_EQ(rows["cols"], Json({"id", "name", "price", "made", "raw"}));
  EXPECT_EQ(rows["rows"], Json::parse(R"([[1, "苹果!", "3.50", "2024-01-31", "中\ufffd"],
                                          [2, "pear", null, null, null]])"));

  Json failed = Exec("select * from no_such_table");
  EXPECT_EQ(failed["ok"], false);
  EXPECT_NE(failed["error"].get<std::string>().find("no_such_table"), std::string::npos);

  auto listed = host::RunCommand(ctx_, "db_databases",
                                 {{"python", kPython}, {"conn", Conn(nullptr)}});
  ASSERT_TRUE(listed);
  ASSERT_EQ((*listed)["ok"], true) << listed->dump();
  EXPECT_EQ((*listed)["cols"], Json({"database"}));
  EXPECT_NE(std::find((*listed)["rows"].begin(), (*listed)["rows"].end(), Json({testing::kDbName})),
            (*listed)["rows"].end())
      << listed->dump();
  for (const Json& row : (*listed)["rows"]) EXPECT_NE(row[0], "template0");

  auto denied = host::RunCommand(ctx_, "db_test",
                                 {{"python", kPython}, {"conn", Conn(testing::kDbName, "wrong")}});
  ASSERT_TRUE(denied);
  EXPECT_EQ((*denied)["ok"], false);
  EXPECT_NE((*denied)["error"].get<std::string>().find(GetParam().wrong_password_word),
            std::string::npos)
      << denied->dump();
}

// Completing column names in the code view: the columns of the named table in their order, from
// the connection's own database. The table name is a bound parameter: a name shaped like an
// injection names no table and yields nothing (pasted into the query it would list every column).
TEST_P(DbServerTest, ColumnsOfATable) {
  ASSERT_EQ(Exec("create table goods (id integer primary key, name varchar(40), price integer)")["ok"], true);
  ASSERT_EQ(Exec("create table other (secret varchar(10))")["ok"], true);
  auto columns = [&](const std::string& table) {
    auto result = host::RunCommand(ctx_, "db_columns",
                                   {{"python", kPython}, {"conn", Conn()}, {"table", table}});
    EXPECT_TRUE(result) << result.error();
    return result ? *result : Json();
  };
  Json goods = columns("goods");
  ASSERT_EQ(goods["ok"], true) << goods.dump();
  EXPECT_EQ(goods["cols"], Json({"column"}));
  EXPECT_EQ(goods["rows"], Json::parse(R"([["id"], ["name"], ["price"]])"));
  EXPECT_EQ(columns("goods' or '1'='1")["rows"], Json::array());
  EXPECT_EQ(columns("no_such_table")["rows"], Json::array());

  // A wrong password fails with the server's words, and the password is not in them.
  auto denied = host::RunCommand(ctx_, "db_columns",
                                 {{"python", kPython},
                                  {"conn", Conn(testing::kDbName, "wrong-pass-81")},
                                  {"table", "goods"}});
  ASSERT_TRUE(denied);
  EXPECT_EQ((*denied)["ok"], false);
  EXPECT_EQ(denied->dump().find("wrong-pass-81"), std::string::npos) << denied->dump();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, DbServerTest,
    ::testing::Values(ServerCase{"MYSQL", &DbServer::StartMariaDb, "MariaDB", "Access denied",
                                 "varbinary(8)", "x'e4b8adff'"},
                      ServerCase{"postgres", &DbServer::StartPostgres, "PostgreSQL",
                                 "password authentication failed", "bytea",
                                 "'\\xe4b8adff'::bytea"}),
    [](const auto& info) { return std::string(info.param.dbtype); });

// A statement that fails half way is rolled back as a whole (PostgreSQL runs both statements of
// one request in one transaction).
TEST(PostgresBridge, FailedRequestLeavesNoPartialWork) {
  auto started = DbServer::StartPostgres();
  if (!started) GTEST_SKIP() << "cannot start the PostgreSQL server: " << started.error();
  host::HostState state;
  host::NullEventSink events;
  host::CommandContext ctx{state, events, nullptr, nullptr, {}};
  const Json conn = {{"dbtype", "POSTGRESQL"}, {"host", "127.0.0.1"}, {"port", (*started)->port()},
                     {"user", testing::kDbUser}, {"password", testing::kDbPassword},
                     {"database", testing::kDbName}};
  auto exec = [&](const std::string& sql) {
    return *host::RunCommand(ctx, "db_exec", {{"python", kPython}, {"conn", conn}, {"sql", sql}});
  };
  ASSERT_EQ(exec("create table t (n integer)")["ok"], true);
  Json failed = exec("insert into t values (1); insert into t values ('not a number')");
  EXPECT_EQ(failed["ok"], false);
  EXPECT_EQ(exec("select count(*) from t")["rows"], Json::parse("[[0]]"));
}

}  // namespace
}  // namespace kelo::dbtool
