#pragma once

// The database bridge: every request runs the embedded bridge script with the user's Python,
// which connects with the usual driver, runs one statement and prints one JSON result. The host
// holds no database driver and keeps no connection.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::dbtool {

//! The bridge script (backend/src/dbtool/scripts/db_bridge.py, embedded at build time).
std::optional<std::string_view> BridgeScriptFile(std::string_view path);

//! Interpreters tried in order: `python` trimmed (when not empty), then "python", "python3", "py".
std::vector<std::string> PythonCandidates(std::string_view python);

//! The JSON object the script printed, wherever it stands in its output (the last line that
//! parses as an object); nullopt when there is none.
std::optional<Json> FindJsonResult(std::string_view output);

//! A query result with exactly the keys the UI reads: ok, cols, rows, then error and info when
//! present.
Json NormaliseResult(const Json& printed);

//! A failed query result {ok false, cols [], rows [], error}.
Json FailedResult(std::string error);

//! Runs the script in `mode` ("query" or "list") with `request` ({conn, sql}) on its standard
//! input. An interpreter that cannot start, or starts but cannot run the script (it never
//! announced itself), gives way to the next; once the script has started, its answer stands,
//! so a statement never runs twice. No interpreter at all gives the result with error
//! "NO_PYTHON".
Json RunBridge(std::string_view python, std::string_view mode, const Json& request);

//! {installed, missing} driver modules, in the order pymysql, psycopg2, pyodbc, oracledb;
//! "找不到可用的 Python" when no interpreter could run the check.
Result<Json> DbDrivers(std::string_view python);

//! Package names as given, trimmed, without empty ones and without options (leading "-").
std::vector<std::string> CleanPackageNames(const std::vector<std::string>& packages);

//! The last `count` non-empty lines of `text`, joined with line feeds.
std::string LastLines(std::string_view text, size_t count);

//! python -m pip install --no-input {packages} with the first interpreter that starts:
//! {ok (exit status 0), log (last 6 non-empty lines of output and errors)}.
Result<Json> InstallDrivers(std::string_view python, const std::vector<std::string>& packages);

}  // namespace kelo::dbtool
