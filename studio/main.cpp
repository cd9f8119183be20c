// kelo-studio: the desktop host. Without arguments it opens the main window; with
// `--serve [--port N]` it serves the same UI and commands on loopback for a browser. A folder
// named on the command line is opened in the editor at start.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app_config.hpp"
#include "bridge.hpp"
#include "kelo/host/dispatcher.hpp"
#include "kelo/settings/settings_store.hpp"
#include "serve_host.hpp"
#include "window.hpp"

namespace {

//! Sends events to the page through the window, in emission order.
class WindowEventSink final : public kelo::host::EventSink {
 public:
  void Attach(kelo::studio::Window* window) { window_ = window; }
  void Emit(const std::string& name, kelo::Json payload) override {
    if (window_ != nullptr) window_->Post(kelo::studio::EventMessage(name, payload).dump(-1, ' ', false, kelo::Json::error_handler_t::replace));
  }

 private:
  kelo::studio::Window* window_ = nullptr;
};

int RunWindowMode(int argc, char** argv, const std::string& startup_project) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "error while running Kelo: no display (use --serve)\n");
    return 1;
  }
  kelo::host::HostState state;
  const auto settings_dir = kelo::settings::SettingsFolder();
  state.settings.value = kelo::settings::LoadSettings(settings_dir);
  WindowEventSink events;
  std::unique_ptr<kelo::host::Dispatcher> dispatcher;
  const kelo::Json& cfg = state.settings.value;
  const bool dark = cfg.is_object() && cfg.contains("theme") && cfg["theme"] == "dark";
  std::unique_ptr<kelo::studio::Window> window = kelo::studio::Window::Create([&](const std::string& text) {
    auto call = kelo::studio::ParseCall(text);
    if (!call || !dispatcher) return;
    kelo::studio::Window* target = window.get();
    kelo::Json id = call->id;
    dispatcher->Invoke(call->cmd, std::move(call->args), [target, id](kelo::host::Reply reply) {
      target->Post(kelo::studio::ReplyMessage(id, reply).dump(-1, ' ', false, kelo::Json::error_handler_t::replace));
    });
  }, dark);
  if (!window) {
    std::fprintf(stderr, "error while running Kelo\n");
    return 1;
  }
  events.Attach(window.get());
  dispatcher = std::make_unique<kelo::host::Dispatcher>(
      kelo::host::CommandContext{state, events, window.get(), kelo::studio::DialogsOf(window.get()), settings_dir,
                                  startup_project});
  int code = window->Run();
  // The process ends with the window; a tracked child keeps running.
  std::fflush(stdout);
  std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  bool serve = false;
  int port = 0;
  std::string startup_project;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--serve") {
      serve = true;
    } else if (arg == "--port" && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (arg == "--version") {
      std::printf("%s %s\n", std::string(kelo::studio::Config().product_name).c_str(),
                  std::string(kelo::studio::Config().version).c_str());
      return 0;
    } else if (arg == "--help" || arg == "-h") {
      std::printf("usage: kelo-studio [--serve [--port N]] [PROJECT_DIR]\n");
      return 0;
    } else if (!arg.empty() && arg[0] != '-') {
      startup_project = arg;
    }
  }
  if (serve) return kelo::studio::RunServeMode(port, startup_project);
  return RunWindowMode(argc, argv, startup_project);
}
