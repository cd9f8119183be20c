// The test channel of the window build (see test_channel.hpp): a GIO socket service on the UI
// thread's loop, one connection handled at a time per request, scripts run in the page's world.
#include "test_channel.hpp"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include "kelo/common/json.hpp"

namespace kelo::studio {
namespace {

// Per-connection state, owned by the chain of async callbacks: created in OnIncoming and deleted
// only in Close. `id` holds the current request's id so that Answer can echo it back, error
// answers included.
struct Connection {
  GSocketConnection* socket;
  GDataInputStream* lines;
  WebKitWebView* view;
  Json id;
};

void ReadNext(Connection* c);

// Ends a connection for good. It closes the stream, drops both references taken in OnIncoming and
// frees the state, so no callback may touch `c` afterwards.
void Close(Connection* c) {
  g_io_stream_close(G_IO_STREAM(c->socket), nullptr, nullptr);
  g_object_unref(c->lines);
  g_object_unref(c->socket);
  delete c;
}

// Writes one answer line and only then asks for the next request, so each connection has at most
// one request in flight and answers come back in request order. The replace handler turns invalid
// UTF-8 into replacement characters instead of throwing. A failed write ends the connection.
void Answer(Connection* c, Json answer) {
  answer["id"] = c->id;
  const std::string line = answer.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(c->socket));
  if (!g_output_stream_write_all(out, line.data(), line.size(), nullptr, nullptr, nullptr)) {
    Close(c);
    return;
  }
  ReadNext(c);
}

void OnEvaluated(GObject* source, GAsyncResult* result, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  // A script that throws or cannot run answers ok false, with WebKit's message when there is one.
  if (value == nullptr) {
    Json answer{{"ok", false}, {"error", error != nullptr ? error->message : "the script failed"}};
    if (error != nullptr) g_error_free(error);
    Answer(c, std::move(answer));
    return;
  }
  // Undefined, null, and results whose JSON form is missing or does not parse all answer as a null
  // value.
  Json out = nullptr;
  if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
    gchar* text = jsc_value_to_json(value, 0);
    if (text != nullptr) {
      out = Json::parse(text, nullptr, false);
      if (out.is_discarded()) out = nullptr;
      g_free(text);
    }
  }
  g_object_unref(value);
  Answer(c, Json{{"ok", true}, {"value", std::move(out)}});
}

void OnLine(GObject* source, GAsyncResult* result, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  gsize length = 0;
  gchar* text = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result, &length, nullptr);
  // A null line means end of stream or a read error; either one ends the connection.
  if (text == nullptr) {
    Close(c);
    return;
  }
  Json request = Json::parse(text, nullptr, false);
  g_free(text);
  // The id is taken before the request is checked, so even a malformed request's error answer
  // carries it; a line that is not JSON gets a null id.
  c->id = request.is_object() && request.contains("id") ? request["id"] : Json(nullptr);
  if (!request.is_object() || !request.contains("script") || !request["script"].is_string()) {
    Answer(c, Json{{"ok", false}, {"error", "a request is {\"id\", \"script\"}"}});
    return;
  }
  const std::string script = request["script"].get<std::string>();
  // The script runs in the page; OnEvaluated writes the answer and then resumes reading.
  webkit_web_view_evaluate_javascript(c->view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, &OnEvaluated, c);
}

void ReadNext(Connection* c) {
  g_data_input_stream_read_line_async(c->lines, G_PRIORITY_DEFAULT, nullptr, &OnLine, c);
}

// Each incoming connection gets its own state and read loop. Returning TRUE tells GIO the
// connection is handled here.
gboolean OnIncoming(GSocketService*, GSocketConnection* socket, GObject*, gpointer view) {
  auto* c = new Connection{G_SOCKET_CONNECTION(g_object_ref(socket)), nullptr, static_cast<WebKitWebView*>(view), nullptr};
  c->lines = g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(socket)));
  // Only LF ends a request line.
  g_data_input_stream_set_newline_type(c->lines, G_DATA_STREAM_NEWLINE_TYPE_LF);
  ReadNext(c);
  return TRUE;
}

}  // namespace

std::string OpenTestChannel(WebKitWebView* view, const std::string& path) {
  // Example: for "/tmp/k/sock" the folder is "/tmp/k"; for "/sock" the folder is empty and the
  // path is refused below.
  if (path.empty() || path.front() != '/') return "the path is not absolute";
  const std::string folder = path.substr(0, path.find_last_of('/'));
  struct stat info{};
  // lstat does not follow links, so a folder reached through a symlink is not a directory here and
  // is refused.
  if (folder.empty() || lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "its folder does not exist";
  if (info.st_uid != geteuid() || (info.st_mode & 077) != 0) return "its folder is open to other users";
  if (lstat(path.c_str(), &info) == 0) return "a file is already there";
  GSocketService* service = g_socket_service_new();
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  GError* error = nullptr;
  // With the mask at 077 the socket file is created for the owner only; the previous mask is
  // restored right after binding.
  const mode_t old_mask = umask(077);
  const gboolean added = g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM,
                                                       G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
  umask(old_mask);
  g_object_unref(address);
  if (!added) {
    std::string why = error != nullptr ? error->message : "the socket could not be opened";
    if (error != nullptr) g_error_free(error);
    g_object_unref(service);
    return why;
  }
  g_signal_connect(service, "incoming", G_CALLBACK(&OnIncoming), view);
  g_socket_service_start(service);
  return "";  // the service lives as long as the process
}

}  // namespace kelo::studio
