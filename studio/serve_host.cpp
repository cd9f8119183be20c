#include "serve_host.hpp"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <random>

#include "app_config.hpp"
#include "bridge.hpp"
#include "kelo/host/dispatcher.hpp"
#include "kelo/projects/editor_mcp.hpp"
#include "kelo/settings/settings_store.hpp"
#include "mcp_route.hpp"

namespace kelo::studio {

void EventHub::Emit(const std::string& name, Json payload) {
  std::string frame = "event: " + name + "\ndata: " + payload.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n\n";
  {
    std::lock_guard lock(mutex_);
    for (auto& s : subscribers_) s->frames.push_back(frame);
  }
  wake_.notify_all();
}

std::shared_ptr<EventHub::Subscriber> EventHub::Subscribe() {
  auto s = std::make_shared<Subscriber>();
  std::lock_guard lock(mutex_);
  subscribers_.push_back(s);
  return s;
}

void EventHub::Unsubscribe(const std::shared_ptr<Subscriber>& subscriber) {
  std::lock_guard lock(mutex_);
  subscribers_.remove(subscriber);
}

bool EventHub::Next(const std::shared_ptr<Subscriber>& s, int timeout_ms, std::string& out) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return s->closed || !s->frames.empty(); });
  out.clear();
  while (!s->frames.empty()) {
    out += s->frames.front();
    s->frames.pop_front();
  }
  return !s->closed;
}

void EventHub::CloseAll() {
  {
    std::lock_guard lock(mutex_);
    for (auto& s : subscribers_) s->closed = true;
  }
  wake_.notify_all();
}

namespace {

std::string NewToken() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += hex[rd() % 16];
  return token;
}

bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

httplib::Server* g_server = nullptr;

void StopOnSignal(int) {
  if (g_server != nullptr) g_server->stop();
}

}  // namespace

int RunServeMode(int port, const std::string& startup_project) {
  host::HostState state;
  const auto settings_dir = settings::SettingsFolder();
  state.settings.value = settings::LoadSettings(settings_dir);
  EventHub hub;
  host::Dispatcher dispatcher(host::CommandContext{state, hub, nullptr, nullptr, settings_dir, startup_project});

  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(16); };
  // The HTTP library compresses "application/json" and "text/javascript" with Brotli at its
  // slowest setting, which costs seconds for a large project's state. Loopback needs no
  // compression: answers carry a charset parameter, which the library leaves alone.
  static constexpr const char* kJsonType = "application/json; charset=utf-8";
  // A browser keeps idle connections open and opens spare ones; each would hold a worker thread
  // while it waits, so that a burst of calls queues behind idle sockets for seconds. One request
  // per connection and a short wait for the request line keep every worker available.
  server.set_keep_alive_max_count(1);
  server.set_read_timeout(1, 0);
  const std::string token = NewToken();
  int bound = port > 0 ? (server.bind_to_port("127.0.0.1", port) ? port : -1)
                       : server.bind_to_any_port("127.0.0.1");
  if (bound <= 0) {
    std::fprintf(stderr, "error while running Kelo: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  const std::string authority = "127.0.0.1:" + std::to_string(bound);
  const std::string local_authority = "localhost:" + std::to_string(bound);

  // Requests from other pages (DNS rebinding, cross-site forms) are refused before anything runs.
  server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    const std::string host = req.get_header_value("Host");
    const std::string origin = req.get_header_value("Origin");
    bool host_ok = host == authority || host == local_authority;
    bool origin_ok = origin.empty() || origin == "http://" + authority || origin == "http://" + local_authority;
    if (!host_ok || !origin_ok) {
      res.status = 403;
      res.set_content("forbidden", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server.Post("/api/invoke", [&](const httplib::Request& req, httplib::Response& res) {
    if (!SameSecret(req.get_header_value("X-Kelo-Token"), token)) {
      res.status = 403;
      res.set_content("forbidden", "text/plain");
      return;
    }
    Json body = Json::parse(req.body, nullptr, false);
    Json answer;
    if (!body.is_object() || !body.contains("cmd") || !body["cmd"].is_string()) {
      answer = {{"ok", false}, {"error", "请求格式错误"}};
    } else {
      Json args = body.contains("args") ? body["args"] : Json::object();
      host::Reply reply = dispatcher.InvokeAndWait(body["cmd"].get<std::string>(), std::move(args));
      answer = {{"ok", reply.ok}};
      if (reply.ok) {
        answer["value"] = std::move(reply.value);
      } else {
        answer["error"] = reply.error;
      }
    }
    res.set_content(answer.dump(-1, ' ', false, Json::error_handler_t::replace), kJsonType);
  });

  // Outside AI tools reach the editor's project here; their token comes as the page's header or
  // as a bearer token, the form most tool configurations offer.
  projects::EditorMcp mcp;
  AddMcpRoutes(server, dispatcher, mcp, [&token](const httplib::Request& req) {
    if (SameSecret(req.get_header_value("X-Kelo-Token"), token)) return true;
    const std::string auth = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    return auth.starts_with(kBearer) && SameSecret(auth.substr(kBearer.size()), token);
  });

  server.Get("/api/events", [&](const httplib::Request& req, httplib::Response& res) {
    if (!SameSecret(req.get_param_value("token"), token)) {
      res.status = 403;
      res.set_content("forbidden", "text/plain");
      return;
    }
    auto subscriber = hub.Subscribe();
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider(
        "text/event-stream",
        [&hub, subscriber](size_t offset, httplib::DataSink& sink) {
          if (offset == 0) {
            // The first frame tells the page that the stream is live.
            static const std::string hello = ": connected\n\n";
            return sink.write(hello.data(), hello.size());
          }
          std::string frames;
          bool go_on = hub.Next(subscriber, 10000, frames);
          if (!go_on) return false;
          if (frames.empty()) frames = ": ping\n\n";  // finds closed connections
          return sink.write(frames.data(), frames.size());
        },
        [&hub, subscriber](bool) { hub.Unsubscribe(subscriber); });
  });

  server.Get(R"(/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
    std::string path = req.matches[1];
    if (path.empty()) path = std::string(Config().entry);
    auto asset = UiAsset(path);
    if (!asset) {
      res.status = 404;
      res.set_content("not found", "text/plain");
      return;
    }
    res.set_header("Content-Security-Policy", kContentSecurityPolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(std::string(*asset), std::string(MimeType(path)));
  });

  std::printf("http://%s/#token=%s\n", authority.c_str(), token.c_str());
  std::fflush(stdout);
  g_server = &server;
  std::signal(SIGINT, StopOnSignal);
  std::signal(SIGTERM, StopOnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  server.listen_after_bind();
  hub.CloseAll();
  g_server = nullptr;
  return 0;
}

}  // namespace kelo::studio
