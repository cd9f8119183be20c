/*
 * Thin JSON commands over the database bridge. Each reads the interpreter from "python", builds a
 * request holding the connection plus SQL or a table name, and runs the bridge script in the
 * query, list or columns mode, or calls the driver helpers. Query, list and columns failures come
 * back as ok:false results from RunBridge, not as Errors.
 */
#include "kelo/dbtool/commands.hpp"

#include "kelo/dbtool/db_bridge.hpp"

namespace kelo::dbtool {
namespace {

std::string Python(const Json& args) { return args["python"].get<std::string>(); }

Json Request(const Json& conn, std::string sql) {
  return Json{{"conn", conn}, {"sql", std::move(sql)}};
}

}  // namespace

Result<Json> SqliteExecCommand(host::CommandContext&, const Json& args) {
  // A SQLite file is wrapped into a conn object with dbtype "SQLITE", so the same query mode
  // serves it and every other connection type.
  const Json conn = {{"dbtype", "SQLITE"}, {"path", args["path"]}};
  return RunBridge(Python(args), "query", Request(conn, args["sql"].get<std::string>()));
}

Result<Json> DbExecCommand(host::CommandContext&, const Json& args) {
  return RunBridge(Python(args), "query", Request(args["conn"], args["sql"].get<std::string>()));
}

Result<Json> DbTestCommand(host::CommandContext&, const Json& args) {
  // A connection test is a query with empty SQL.
  return RunBridge(Python(args), "query", Request(args["conn"], ""));
}

Result<Json> DbDatabasesCommand(host::CommandContext&, const Json& args) {
  // Listing databases uses the "list" mode, with empty SQL in the request.
  return RunBridge(Python(args), "list", Request(args["conn"], ""));
}

Result<Json> DbColumnsCommand(host::CommandContext&, const Json& args) {
  // The table name travels as data on the script's input and is bound as a query parameter.
  const Json request = {{"conn", args["conn"]}, {"table", args["table"]}};
  return RunBridge(Python(args), "columns", request);
}

Result<Json> DbDriversCommand(host::CommandContext&, const Json& args) {
  return DbDrivers(Python(args));
}

Result<Json> DbInstallDriversCommand(host::CommandContext&, const Json& args) {
  // The package list must be an array of strings, or the get conversion throws.
  return InstallDrivers(Python(args), args["packages"].get<std::vector<std::string>>());
}

}  // namespace kelo::dbtool
