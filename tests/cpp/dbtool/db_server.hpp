#pragma once

// Throw-away database servers for the bridge tests: MariaDB and PostgreSQL from the system's
// packages, started on a free loopback port with a data folder of their own and stopped at the
// end. As root they run as their service user, since both refuse to run as root.

#include <memory>
#include <string>

#include "files/temp_dir.hpp"
#include "kelo/common/result.hpp"
#include "kelo/platform/process.hpp"

namespace kelo::testing {

//! The account every test server offers (password with quote, semicolon and brace).
inline constexpr const char* kDbUser = "kelo";
inline constexpr const char* kDbPassword = "p'w;\"x}";
inline constexpr const char* kDbName = "kelo_db";

class DbServer {
 public:
  //! Starts a server, or answers why it could not (the caller skips with that reason).
  static Result<std::unique_ptr<DbServer>> StartMariaDb();
  static Result<std::unique_ptr<DbServer>> StartPostgres();
  ~DbServer();

  int port() const { return port_; }

 private:
  DbServer() = default;

  TempDir dir_;
  int port_ = 0;
  std::unique_ptr<platform::Process> process_;
};

}  // namespace kelo::testing
