/*
 * Host commands that report on the machine and the project and steer the application window. Each
 * takes the shared CommandContext and JSON arguments and returns a JSON value. The window commands
 * do nothing and return null when the context has no window. LanIp finds the local IPv4 address
 * that the routing table would use for outside traffic.
 */
#include "kelo/host/host_commands.hpp"

#include "kelo/platform/process.hpp"

#include <filesystem>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelo::host {

// Connecting a UDP socket sends no packet, but it makes the kernel choose a route and a source
// address, which getsockname then reads back; if any step fails the answer is none.
std::optional<std::string> LanIp() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = 0;
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(80);
  ::inet_pton(AF_INET, "8.8.8.8", &remote.sin_addr);  // any routable address; nothing is sent
  sockaddr_in local{};
  socklen_t len = sizeof(local);
  bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(any)) == 0 &&
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0;
  ::close(fd);
  if (!ok) return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) == nullptr) return std::nullopt;
  if ((ntohl(local.sin_addr.s_addr) >> 24) == 127) return std::nullopt;
  return std::string(text);
}

Result<Json> LanIpCommand(CommandContext&, const Json&) {
  auto ip = LanIp();
  // When no usable address is found, the answer is JSON null rather than an error.
  return ip ? Json(*ip) : Json(nullptr);
}

Result<Json> RevealWindowCommand(CommandContext& ctx, const Json&) {
  if (ctx.window != nullptr) ctx.window->Reveal();
  return Json(nullptr);
}

// Answers whether a window took the size: a page in serve mode has none and must not wait for
// its resize.
Result<Json> WindowSetSizeCommand(CommandContext& ctx, const Json& args) {
  if (ctx.window == nullptr) return Json(false);
  ctx.window->SetSize(args["width"].get<int>(), args["height"].get<int>());
  return Json(true);
}

Result<Json> WindowSetMinSizeCommand(CommandContext& ctx, const Json& args) {
  if (ctx.window != nullptr) ctx.window->SetMinSize(args["width"].get<int>(), args["height"].get<int>());
  return Json(nullptr);
}

Result<Json> WindowCenterCommand(CommandContext& ctx, const Json&) {
  if (ctx.window != nullptr) ctx.window->Center();
  return Json(nullptr);
}

Result<Json> WindowSetTitleCommand(CommandContext& ctx, const Json& args) {
  if (ctx.window != nullptr) ctx.window->SetTitle(args["title"].get<std::string>());
  return Json(nullptr);
}

Result<Json> WindowGuardCloseCommand(CommandContext& ctx, const Json& args) {
  if (ctx.window != nullptr) ctx.window->GuardClose(args["on"].get<bool>());
  return Json(nullptr);
}

Result<Json> WindowCloseCommand(CommandContext& ctx, const Json&) {
  if (ctx.window != nullptr) ctx.window->Close();
  return Json(nullptr);
}

// Names the command-line tool as a file called kelo beside the running executable, so
// /opt/app/bin/host gives /opt/app/bin/kelo; when the executable path is unknown it falls back to
// the bare name.
Result<Json> CliPathCommand(CommandContext&, const Json&) {
  const std::string self = platform::ExecutablePath();
  if (self.empty()) return Json("kelo");
  return Json((std::filesystem::path(self).parent_path() / "kelo").string());
}

Result<Json> StartupProjectCommand(CommandContext& ctx, const Json&) {
  if (ctx.startup_project.empty()) return Json(nullptr);
  std::error_code ec;
  // A relative startup path is resolved against the current directory and normalised, so a/../b
  // becomes b under the current directory; if that fails, the path is returned as given.
  const auto absolute = std::filesystem::absolute(ctx.startup_project, ec);
  return Json(ec ? ctx.startup_project : absolute.lexically_normal().string());
}

Result<Json> WindowMonitorCommand(CommandContext& ctx, const Json&) {
  if (ctx.window == nullptr) return Json(nullptr);
  // A window that cannot name its monitor answers null, the same as having no window.
  auto monitor = ctx.window->Monitor();
  if (!monitor) return Json(nullptr);
  return Json{{"width", monitor->width}, {"height", monitor->height}, {"scale", monitor->scale}};
}

}  // namespace kelo::host
