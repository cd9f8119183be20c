// The database bridge with SQLite through /usr/bin/python3, and the interpreter chain with small
// stand-in interpreters (shell scripts) that show what the host passes and when it falls back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "files/temp_dir.hpp"
#include "kelo/dbtool/db_bridge.hpp"
#include "kelo/host/command.hpp"
#include "kelo/host/events.hpp"
#include "kelo/platform/process.hpp"

#include <zip.h>

namespace kelo::dbtool {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr const char* kPython = "/usr/bin/python3";

class DbBridgeTest : public ::testing::Test {
 protected:
  // A Result error here means the command itself failed; database errors arrive inside a
  // successful Json with ok false.
  Result<Json> Run(std::string_view command, const Json& args) {
    return host::RunCommand(ctx_, command, args);
  }
  // On a command error the failure is recorded and an empty Json is returned, so later checks on
  // its fields fail instead of dereferencing an error.
  Json Exec(const std::string& sql, const std::string& python = kPython) {
    auto result = Run("sqlite_exec", {{"python", python}, {"path", db_.string()}, {"sql", sql}});
    EXPECT_TRUE(result) << result.error();
    return result ? *result : Json();
  }
  //! An executable shell script standing in for an interpreter.
  std::string FakePython(const std::string& name, const std::string& body) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    // owner_all replaces every permission bit with read, write and execute for the owner alone;
    // without the execute bit the host could not start the script.
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }

  TempDir dir_;
  // Members initialise in declaration order, so db_ must stay below dir_, which it reads.
  fs::path db_ = dir_ / "data.db";
  host::HostState state_;
  host::NullEventSink events_;
  // ctx_ holds references to state_ and events_, so it has to be declared after both.
  host::CommandContext ctx_{state_, events_, nullptr, nullptr, {}};
};

TEST_F(DbBridgeTest, QueriesAndChangesAreCommitted) {
  Json created = Exec("create table t (id integer primary key, name text, data blob, price real)");
  // A statement without a result set still answers ok with empty cols and rows and no error key.
  EXPECT_EQ(created, Json({{"ok", true}, {"cols", Json::array()}, {"rows", Json::array()}}));
  // 1e999 overflows a double to infinity, which comes back as the string "inf".
  EXPECT_TRUE(Exec("insert into t (name, data, price) values ('张三', x'e4b8adff', 1e999)")["ok"]);
  EXPECT_TRUE(Exec("update t set name = name || '!'")["ok"]);
  // Rows from a statement that also changes data: the change must be kept, not rolled back.
  Json returning = Exec("insert into t (name) values ('李四') returning id, name");
  EXPECT_EQ(returning["rows"], Json::parse(R"([[2, "李四"]])"));

  // The alias names the column, and SQL NULL maps to JSON null.
  Json rows = Exec("select id, name, data, price, null as empty from t order by id");
  EXPECT_EQ(rows["cols"], Json::parse(R"(["id", "name", "data", "price", "empty"])"));
  // Row 2 never set data or price, so both are null; the blob comes back as a text string.
  EXPECT_EQ(rows["rows"], Json::parse(R"([[1, "张三!", "中\ufffd", "inf", null],
                                          [2, "李四", null, null, null]])"));
}

TEST_F(DbBridgeTest, DatabaseErrorsAreResultsNotCommandErrors) {
  Exec("create table t (id integer primary key)");
  Exec("insert into t values (1)");
  // The second insert repeats the primary key; the command still succeeds and the failure sits in
  // ok and error, with cols empty.
  Json failed = Exec("insert into t values (1)");
  EXPECT_EQ(failed["ok"], false);
  EXPECT_EQ(failed["error"], "UNIQUE constraint failed: t.id");
  EXPECT_EQ(failed["cols"], Json::array());
  // The error is SQLite's own message, passed through unchanged.
  EXPECT_EQ(Exec("select nope from t")["error"], "no such column: nope");
}

TEST_F(DbBridgeTest, ConnectionTestCreatesTheFileAndNamesIt) {
  // The path runs through sub, which does not exist yet, so the first connection test cannot open
  // the file.
  const fs::path fresh = dir_ / "sub" / ".." / "new.db";
  auto tested = Run("db_test", {{"python", kPython},
                                {"conn", {{"dbtype", "sqlite"}, {"path", fresh.string()}}}});
  // Only the command's success is asserted: a failed open must still come back as a Result, not a
  // command error.
  ASSERT_TRUE(tested) << tested.error();
  // With sub present the path resolves, and the second test creates the file.
  fs::create_directories(dir_ / "sub");
  tested = Run("db_test", {{"python", kPython},
                           {"conn", {{"dbtype", "sqlite"}, {"path", fresh.string()}}}});
  EXPECT_EQ((*tested)["ok"], true);
  // info is the lexically normalised path, so dir/sub/../new.db is reported as dir/new.db.
  EXPECT_EQ((*tested)["info"], fresh.lexically_normal().string());
  EXPECT_TRUE(fs::exists(dir_ / "new.db"));
}

// A result bigger than a pipe buffer must arrive whole (the pipes are drained while it runs).
// Column names for completion: read-only, so a missing file stays missing (completing must leave
// nothing behind), and the table name is bound, so quotes in it are part of the name.
TEST_F(DbBridgeTest, ColumnsAreReadWithoutWritingAndTheNameIsBound) {
  // The dbtype is given in upper case; matching on it ignores case.
  auto columns = [&](const fs::path& file, const std::string& table) {
    auto result = Run("db_columns", {{"python", kPython},
                                     {"conn", {{"dbtype", "SQLITE"}, {"path", file.string()}}},
                                     {"table", table}});
    EXPECT_TRUE(result) << result.error();
    return result ? *result : Json();
  };
  // The quotes inside the table name are doubled in SQL; the second column has a non-ASCII name.
  ASSERT_TRUE(Exec("create table \"odd \"\"name\"\"\" (id integer, 名称 text)")["ok"]);
  ASSERT_TRUE(Exec("create table goods (price real)")["ok"]);
  // The name is passed with its quotes as they stand; bound as a parameter, it matches that table
  // exactly.
  EXPECT_EQ(columns(db_, "odd \"name\"")["rows"], Json::parse(R"([["id"], ["名称"]])"));
  // An injection-shaped name matches no table and yields empty rows, not an error.
  EXPECT_EQ(columns(db_, "goods\") union select 1 --")["rows"], Json::array());

  const fs::path missing = dir_ / "missing.db";
  // The missing file cannot be opened read-only, so ok is false.
  Json none = columns(missing, "goods");
  EXPECT_EQ(none["ok"], false);
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(DbBridgeTest, LargeResultsArriveWhole) {
  // 50000 rows of JSON far exceed a pipe buffer: unless stdout is read while the child runs, the
  // child blocks on its write and the call never returns.
  Json rows = Exec(
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 50000) "
      "select i, 'row number ' || i from n");
  ASSERT_EQ(rows["rows"].size(), 50000u);
  // The last row checks that nothing was cut off or reordered.
  EXPECT_EQ(rows["rows"][49999], Json::parse(R"([50000, "row number 50000"])"));
}

TEST_F(DbBridgeTest, TypesAndDriversMessages) {
  // Without site-packages no server driver is importable.
  const std::string bare = FakePython("bare", std::string("exec ") + kPython + " -S \"$@\"");
  // Each dbtype, matched regardless of case, has a fixed message when its driver cannot be
  // imported; an unknown type is reported upper-cased.
  const std::vector<std::pair<Json, std::string>> cases = {
      {{{"dbtype", "mysql"}}, "连 MySQL 需要 pymysql：pip install pymysql"},
      {{{"dbtype", "Postgres"}}, "连 PostgreSQL 需要 psycopg2：pip install psycopg2-binary"},
      {{{"dbtype", "SQLSERVER"}}, "连 SQLServer 需要 pyodbc：pip install pyodbc"},
      {{{"dbtype", "oracle"}}, "连 Oracle 需要 oracledb：pip install oracledb"},
      {{{"dbtype", "db2"}}, "不支持的数据库类型：DB2"},
  };
  for (const auto& [conn, message] : cases) {
    auto result = Run("db_exec", {{"python", bare}, {"conn", conn}, {"sql", "select 1"}});
    ASSERT_TRUE(result);
    // The message is a result field; the command itself succeeds.
    EXPECT_EQ((*result)["error"], message) << conn.dump();
    EXPECT_EQ((*result)["ok"], false);
  }
  auto oracle = Run("db_databases", {{"python", bare}, {"conn", {{"dbtype", "ORACLE"}}}});
  // Oracle has no database listing; the user must type the service or database name.
  EXPECT_EQ((*oracle)["error"], "Oracle 请直接填写服务名/数据库名");
  auto listed = Run("db_databases", {{"python", bare}, {"conn", Json::object()}});
  EXPECT_EQ((*listed)["error"], "连 MySQL 需要 pymysql：pip install pymysql");  // MySQL by default
  // cols keeps its usual shape even when the request fails.
  EXPECT_EQ((*listed)["cols"], Json({"database"}));

  // bare runs Python with -S, so site-packages is skipped and every driver is missing, listed in a
  // fixed order.
  auto drivers = Run("db_drivers", {{"python", bare}});
  ASSERT_TRUE(drivers) << drivers.error();
  EXPECT_EQ(*drivers, Json::parse(R"({"installed": [],
      "missing": ["pymysql", "psycopg2", "pyodbc", "oracledb"]})"));
  auto with_site = Run("db_drivers", {{"python", kPython}});
  EXPECT_EQ((*with_site)["installed"], Json({"pymysql", "psycopg2"}));  // the Debian packages
}

// The connection record and the statement travel on standard input: a password on the command
// line would show in every process list.
TEST_F(DbBridgeTest, SecretsNeverReachTheCommandLine) {
  const fs::path argv_log = dir_ / "argv.txt";
  // The script appends each argument on a line of its own, then hands the same arguments to the
  // real interpreter, so the log holds exactly the argv the host passed.
  const std::string python = FakePython(
      "logging", "printf '%s\\n' \"$@\" >> '" + argv_log.string() + "'\nexec " + kPython + " \"$@\"");
  auto result = Run("db_exec", {{"python", python},
                                {"conn", {{"path", db_.string()}, {"password", "pw-1234-secret"}}},
                                {"sql", "select 'sql-marker-5678'"}});
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["rows"], Json::parse(R"([["sql-marker-5678"]])"));
  std::ifstream in(argv_log);
  const std::string argv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A non-empty log proves the script ran, so the two absence checks below are not vacuous.
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(argv.find("pw-1234-secret"), std::string::npos);
  EXPECT_EQ(argv.find("sql-marker-5678"), std::string::npos);
}

TEST_F(DbBridgeTest, InterpreterChain) {
  // The table must exist before the dying script's insert.
  Exec("create table t (n integer)");
  // Starts but is no Python that runs the script: the next candidate answers.
  Json fell_back = Exec("select 42", "/bin/false");
  EXPECT_EQ(fell_back["rows"], Json::parse("[[42]]"));
  // The script ran (it announced itself) and died without an answer: its insert happened, and
  // it must not run a second time with another interpreter.
  const std::string dies = FakePython(
      "dies", std::string(kPython) + " \"$@\" | head -n 1\necho 'crashed after the insert' >&2\n"
                                     "exit 3");
  // head -n 1 keeps only the first output line, so the JSON answer after it is lost; the stderr
  // line and exit code 3 follow.
  Json died = Exec("insert into t values (1)", dies);
  EXPECT_EQ(died["ok"], false);
  // The error text comes from the script's stderr.
  EXPECT_EQ(died["error"], "crashed after the insert");
  // One row, not two: the insert ran once and was not retried with the next interpreter.
  EXPECT_EQ(Exec("select count(*) from t")["rows"], Json::parse("[[1]]"));
  // Noise around the answer does not hide it.
  const std::string noisy = FakePython(
      "noisy", "echo 'a banner {not json'\n" + std::string(kPython) + " \"$@\"\necho 'bye'");
  // The banner contains a brace but does not parse, so the answer line is still found.
  EXPECT_EQ(Exec("select 7", noisy)["rows"], Json::parse("[[7]]"));
}

TEST_F(DbBridgeTest, NoInterpreterAtAll) {
  // getenv returns null when PATH is unset; an empty string is kept instead.
  const char* saved = std::getenv("PATH");
  const std::string old_path = saved ? saved : "";
  ::setenv("PATH", dir_.path().c_str(), 1);  // no python, python3 or py to be found
  // The given path is missing and PATH holds only the temporary folder, so every candidate fails.
  auto result = Run("sqlite_exec", {{"python", (dir_ / "missing").string()},
                                    {"path", db_.string()},
                                    {"sql", "select 1"}});
  auto drivers = Run("db_drivers", {{"python", ""}});
  auto install = Run("db_install_drivers", {{"python", ""}, {"packages", {"x"}}});
  ::setenv("PATH", old_path.c_str(), 1);
  // Assertions come only after PATH is restored, so an early ASSERT return cannot leave PATH
  // changed for later tests.
  ASSERT_TRUE(result);
  // sqlite_exec reports the missing interpreter as a result, while the driver commands fail at
  // command level.
  EXPECT_EQ(*result, Json::parse(R"({"ok": false, "cols": [], "rows": [], "error": "NO_PYTHON"})"));
  EXPECT_EQ(drivers.error(), "找不到可用的 Python");
  EXPECT_EQ(install.error(), "找不到可用的 Python");
}

TEST(DbBridge, HelperRules) {
  // The given path is trimmed and tried first, then the fixed names; a blank path gives only the
  // fixed names.
  EXPECT_EQ(PythonCandidates("  /opt/py/bin/python3 "),
            (std::vector<std::string>{"/opt/py/bin/python3", "python", "python3", "py"}));
  EXPECT_EQ(PythonCandidates(" "), (std::vector<std::string>{"python", "python3", "py"}));
  // Names are trimmed, and empty ones or those starting with '-' are dropped, so options never
  // reach pip.
  EXPECT_EQ(CleanPackageNames({" pymysql ", "", "--upgrade", " -U", "psycopg2-binary"}),
            (std::vector<std::string>{"pymysql", "psycopg2-binary"}));
  EXPECT_EQ(LastLines("1\n\n2\r\n3\n  \n4\n5\n6\n7\n", 6), "2\n3\n4\n5\n6\n7");
  // The line that parses as a JSON object is the result; "warning {" and "not {json" fail to
  // parse.
  EXPECT_EQ(FindJsonResult("warning {\n{\"ok\": true}\nnot {json\n"), Json({{"ok", true}}));
  // "[1, 2]" parses but is an array, not an object, so nothing is found.
  EXPECT_FALSE(FindJsonResult("[1, 2]\n{broken\n"));
}

}  // namespace
}  // namespace kelo::dbtool

namespace kelo::dbtool {
namespace {

//! A minimal pure-Python wheel, so that pip has something to install without a package index.
void WriteProbeWheel(const fs::path& path) {
  int code = 0;
  // ZIP_TRUNCATE replaces any archive already at the path.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // libzip reads buffer sources only at zip_close and does not copy them when freep is 0, so the
  // contents must outlive that call; static storage keeps them alive.
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"kelo_probe/__init__.py", "VALUE = 42\n"},
      {"kelo_probe-1.0.dist-info/METADATA",
       "Metadata-Version: 2.1\nName: kelo-probe\nVersion: 1.0\n"},
      {"kelo_probe-1.0.dist-info/WHEEL",
       "Wheel-Version: 1.0\nGenerator: kelo-test\nRoot-Is-Purelib: true\nTag: py3-none-any\n"},
      {"kelo_probe-1.0.dist-info/RECORD",
       "kelo_probe/__init__.py,,\nkelo_probe-1.0.dist-info/METADATA,,\n"
       "kelo_probe-1.0.dist-info/WHEEL,,\nkelo_probe-1.0.dist-info/RECORD,,\n"}};
  for (const auto& [name, content] : files) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  // The archive is written to disk here.
  zip_close(archive);
}

// pip runs with the chosen interpreter; its exit status decides `ok`, its last lines are the log.
TEST_F(DbBridgeTest, InstallDriversIntoAnEnvironment) {
  // After cleaning, no package is left, so the command fails with an error rather than running
  // pip.
  EXPECT_EQ(Run("db_install_drivers", {{"python", kPython}, {"packages", {"--upgrade", " "}}})
                .error(),
            "没有要安装的包");

  // A virtual environment keeps the install away from the system interpreter; without the venv
  // module the test is skipped.
  const fs::path venv = dir_ / "venv";
  platform::SpawnOptions make_venv;
  make_venv.argv = {kPython, "-m", "venv", venv.string()};
  auto made = platform::RunCapture(make_venv, "", std::chrono::minutes(2));
  if (!made || made->code != 0 || !fs::exists(venv / "bin" / "python")) {
    GTEST_SKIP() << "cannot create a virtual environment: "
                 << (made ? made->err : made.error());
  }
  // pip requires a wheel file name of the form name-version-tags.whl and rejects other names.
  const fs::path wheel = dir_ / "kelo_probe-1.0-py3-none-any.whl";
  WriteProbeWheel(wheel);
  const std::string python = (venv / "bin" / "python").string();

  // The spaces test trimming; "-q" is dropped, so pip's full output, including the success line,
  // reaches the log.
  auto installed = Run("db_install_drivers",
                       {{"python", python}, {"packages", {" " + wheel.string() + " ", "-q"}}});
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ((*installed)["ok"], true) << (*installed)["log"];
  EXPECT_NE((*installed)["log"].get<std::string>().find("Successfully installed kelo-probe-1.0"),
            std::string::npos)
      << (*installed)["log"];
  platform::SpawnOptions probe;
  // Importing through the environment's own interpreter proves the package landed there.
  probe.argv = {python, "-c", "import kelo_probe; print(kelo_probe.VALUE)"};
  auto imported = platform::RunCapture(probe, "", std::chrono::seconds(30));
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->out, "42\n");

  // A wheel path that does not exist makes pip fail, so ok is false.
  auto failed = Run("db_install_drivers",
                    {{"python", python}, {"packages", {(dir_ / "missing.whl").string()}}});
  ASSERT_TRUE(failed) << failed.error();
  EXPECT_EQ((*failed)["ok"], false);
  const std::string log = (*failed)["log"];
  EXPECT_FALSE(log.empty());
  // The log holds at most six lines, and so at most five newlines.
  EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 5);
}

}  // namespace
}  // namespace kelo::dbtool
