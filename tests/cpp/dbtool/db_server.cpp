/*
 * Starts a throwaway MariaDB or PostgreSQL server for database tests. It initialises a data folder
 * under the server's dir_, spawns the server on a loopback port taken from the kernel, polls it
 * with the command-line client until it answers, then creates the test database and account. When
 * the tests run as root, the data folder and the commands are handed to the service account,
 * because the server runs as that user. The destructor stops the process, so an early Error return
 * after the spawn still shuts the server down when the unique_ptr goes.
 */
#include "db_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace kelo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Binding to port 0 makes the kernel pick a free loopback port; getsockname reads it back, and the
// socket is closed so the server can bind the port itself.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  ::close(fd);
  return ntohs(addr.sin_port);
}

//! Hands `path` to `user` when running as root; false when that user does not exist.
bool GiveTo(const fs::path& path, const char* user) {
  // Not root: the files already belong to the current user, so nothing is changed.
  if (::geteuid() != 0) return true;
  const passwd* account = ::getpwnam(user);
  if (account == nullptr) return false;
  // Every entry below the folder is chowned first, then the folder itself, because the iterator
  // does not yield the root.
  for (const auto& entry : fs::recursive_directory_iterator(path)) {
    if (::chown(entry.path().c_str(), account->pw_uid, account->pw_gid) != 0) return false;
  }
  return ::chown(path.c_str(), account->pw_uid, account->pw_gid) == 0;
}

//! The command line run as `user` when the tests run as root.
std::vector<std::string> As(const char* user, std::vector<std::string> argv) {
  if (::geteuid() != 0) return argv;
  // setpriv switches the real and effective user and group and loads that user's groups before it
  // execs the command.
  std::vector<std::string> out = {"setpriv", std::string("--reuid=") + user,
                                  std::string("--regid=") + user, "--init-groups", "--"};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

Result<platform::Captured> Run(std::vector<std::string> argv,
                               std::map<std::string, std::string> env = {}) {
  platform::SpawnOptions options;
  options.argv = std::move(argv);
  options.env = std::move(env);
  // Empty stdin and a 120-second limit; a nonzero exit code is turned into an Error that carries
  // the program name, the code and all of its output.
  auto run = platform::RunCapture(options, "", 120s);
  if (!run) return Error(options.argv[0] + ": " + run.error());
  if (run->code != 0) {
    return Error(options.argv[0] + " failed (" + std::to_string(run->code) + "): " + run->out +
                 run->err);
  }
  return run;
}

//! Polls `probe` until it succeeds; false after a minute.
bool WaitReady(const std::vector<std::string>& probe, platform::Process& server,
               std::map<std::string, std::string> env = {}) {
  // 240 tries with a 250 ms pause is at least a minute.
  for (int i = 0; i < 240; ++i) {
    if (server.TryWait()) return false;  // the server ended
    if (Run(probe, env)) return true;
    std::this_thread::sleep_for(250ms);
  }
  return false;
}

// Only the last 2000 characters, so a failed start reports the end of the server log.
std::string ReadLog(const fs::path& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

std::optional<fs::path> PostgresBin() {
  std::error_code ec;
  // The error_code overload gives an empty loop, not an exception, when the folder is missing; the
  // first version folder found that holds bin/initdb is used.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(entry.path() / "bin" / "initdb")) return entry.path() / "bin";
  }
  return std::nullopt;
}

}  // namespace

Result<std::unique_ptr<DbServer>> DbServer::StartMariaDb() {
  if (!fs::exists("/usr/sbin/mariadbd") || !platform::FindProgram("mariadb-install-db")) {
    return Error("MariaDB is not installed (mariadb-server)");
  }
  std::unique_ptr<DbServer> server(new DbServer);
  const fs::path data = server->dir_ / "data";
  fs::create_directories(data);
  if (!GiveTo(data, "mysql")) return Error("no user \"mysql\" to run MariaDB as");
  std::vector<std::string> install = {"mariadb-install-db", "--no-defaults",
                                      "--datadir=" + data.string(),
                                      "--auth-root-authentication-method=normal", "--skip-test-db"};
  // As root the install runs as mysql, so the files it writes match the owner set by GiveTo.
  if (::geteuid() == 0) install.push_back("--user=mysql");
  if (auto made = Run(install); !made) return Error(made.error());

  server->port_ = FreePort();
  const std::string port = std::to_string(server->port_);
  platform::SpawnOptions options;
  options.argv = {"/usr/sbin/mariadbd", "--no-defaults", "--datadir=" + data.string(),
                  "--port=" + port, "--bind-address=127.0.0.1", "--skip-name-resolve",
                  "--character-set-server=utf8mb4", "--collation-server=utf8mb4_general_ci",
                  "--socket=" + (data / "mysqld.sock").string(),
                  "--pid-file=" + (data / "mysqld.pid").string()};
  if (::geteuid() == 0) options.argv.push_back("--user=mysql");
  // The server writes to server.log instead of pipes, which ReadLog reads back if the ping never
  // succeeds.
  options.pipe_stdin = options.pipe_stdout = options.pipe_stderr = false;
  options.output_file = server->dir_ / "server.log";
  auto started = platform::Spawn(options);
  if (!started) return Error("mariadbd: " + started.error());
  server->process_ = std::move(*started);

  const std::vector<std::string> client = {"mariadb", "--no-defaults", "-h127.0.0.1",
                                           "-P" + port, "-uroot"};
  std::vector<std::string> ping = client;
  ping.push_back("-e");
  ping.push_back("select 1");
  if (!WaitReady(ping, *server->process_)) {
    return Error("MariaDB did not come up: " + ReadLog(options.output_file));
  }
  std::vector<std::string> setup = client;
  setup.push_back("-e");
  setup.push_back(std::string("create database ") + kDbName + "; create user '" + kDbUser +
                  "'@'%' identified by 'p''w;\"x}'; grant all on *.* to '" + kDbUser + "'@'%';");
  if (auto done = Run(setup); !done) return Error(done.error());
  return server;
}

Result<std::unique_ptr<DbServer>> DbServer::StartPostgres() {
  auto bin = PostgresBin();
  if (!bin) return Error("PostgreSQL is not installed (postgresql)");
  std::unique_ptr<DbServer> server(new DbServer);
  const fs::path data = server->dir_ / "data";
  const fs::path password_file = server->dir_ / "pw";
  fs::create_directories(data);
  // The password file is written before GiveTo, so its owner changes too and the postgres user can
  // read it during initdb.
  std::ofstream(password_file) << kDbPassword << "\n";
  if (!GiveTo(server->dir_.path(), "postgres")) return Error("no user \"postgres\" to run as");
  // initdb makes kDbUser the superuser with the password from the file, and scram-sha-256
  // authentication means each client must give that password, hence PGPASSWORD in env.
  auto made = Run(As("postgres", {(*bin / "initdb").string(), "-D", data.string(), "-U", kDbUser,
                                  "--pwfile=" + password_file.string(),
                                  "--auth=scram-sha-256", "-E", "UTF8", "--locale=C"}));
  if (!made) return Error(made.error());

  server->port_ = FreePort();
  const std::string port = std::to_string(server->port_);
  platform::SpawnOptions options;
  // -k puts the Unix socket in the data folder, while -h makes TCP listen on loopback only.
  options.argv = As("postgres", {(*bin / "postgres").string(), "-D", data.string(), "-p", port,
                                 "-k", data.string(), "-h", "127.0.0.1", "-c", "fsync=off"});
  options.pipe_stdin = options.pipe_stdout = options.pipe_stderr = false;
  options.output_file = server->dir_ / "server.log";
  auto started = platform::Spawn(options);
  if (!started) return Error("postgres: " + started.error());
  server->process_ = std::move(*started);

  const std::map<std::string, std::string> env = {{"PGPASSWORD", kDbPassword}};
  const std::vector<std::string> psql = {(*bin / "psql").string(), "-h", "127.0.0.1", "-p", port,
                                         "-U", kDbUser, "-d", "postgres", "-v", "ON_ERROR_STOP=1",
                                         "-c"};
  std::vector<std::string> ping = psql;
  ping.push_back("select 1");
  // Falls back to a psql found on PATH when the version folder has none.
  if (!fs::exists(ping[0])) ping[0] = "psql";
  if (!WaitReady(ping, *server->process_, env)) {
    return Error("PostgreSQL did not come up: " + ReadLog(options.output_file));
  }
  // The ping command is reused and its last argument, the text after -c, becomes the create
  // statement.
  std::vector<std::string> setup = ping;
  setup.back() = std::string("create database ") + kDbName;
  if (auto done = Run(setup, env); !done) return Error(done.error());
  return server;
}

DbServer::~DbServer() {
  if (!process_) return;
  // A clean shutdown first, so that no shared memory or lock file outlives the test.
  ::kill(process_->Pid(), SIGTERM);
  for (int i = 0; i < 100 && !process_->TryWait(); ++i) std::this_thread::sleep_for(100ms);
  if (!process_->TryWait()) {
    process_->KillTree();
    process_->Wait();
  }
}

}  // namespace kelo::testing
