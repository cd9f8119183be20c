// The main window on Linux: GTK 3 with a WebKitGTK web view. The page is served from the
// embedded bundle through the "kelo" URI scheme and talks to the host through the "kelo"
// script message handler; replies and events go back through `window.__keloReceive`.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <string_view>

#include "app_config.hpp"
#include "bridge.hpp"
#include "test_channel.hpp"
#include "window.hpp"

namespace kelo::studio {
namespace {

// Runs `f` on the GTK thread and waits for its result; runs it at once when already there.
template <typename F>
auto RunOnUi(F f) -> decltype(f()) {
  using R = decltype(f());
  // When the caller already owns the default context, `f` runs directly. This includes nested
  // calls from inside another RunOnUi, such as CenterImpl calling MonitorImpl; blocking on the
  // future here would never finish.
  if (g_main_context_is_owner(g_main_context_default())) return f();
  // Lives on the caller's stack, which lasts long enough because the caller blocks in future.get()
  // until the UI thread has run `f` and set the promise.
  struct Call {
    F* f;
    std::promise<R> promise;
  } call{&f, {}};
  auto future = call.promise.get_future();
  // A null context means the default main context, which gtk_main and PaintOnce iterate.
  g_main_context_invoke(
      nullptr,
      [](gpointer data) -> gboolean {
        auto* c = static_cast<Call*>(data);
        if constexpr (std::is_void_v<R>) {
          (*c->f)();
          c->promise.set_value();
        } else {
          c->promise.set_value((*c->f)());
        }
        return G_SOURCE_REMOVE;
      },
      &call);
  // Blocks the calling thread until the UI loop runs the call, so the UI thread must not be
  // waiting on this thread at that moment, or neither goes on.
  return future.get();
}

// GTK implementation of both the window operations and the native pickers; DialogsOf reaches the
// pickers by dynamic_cast. Signal handlers and timers get `this` as user data, so the object has
// to outlive the GTK window and the web view.
class GtkHostWindow final : public Window, public host::DialogOps {
 public:
  explicit GtkHostWindow(MessageHandler on_message) : on_message_(std::move(on_message)) {}

  bool Build();
  int Run() override;
  void Post(const std::string& json_message) override;

  std::optional<std::string> PickDirectory(const std::string& title) override;
  std::optional<std::vector<std::string>> PickFiles(const std::string& title,
                                                    const std::vector<host::FileFilter>& filters,
                                                    bool multiple) override;

 protected:
  void RevealImpl() override;
  void SetSizeImpl(int width, int height) override;
  void SetMinSizeImpl(int width, int height) override;
  void CenterImpl() override;
  void SetTitleImpl(const std::string& title) override;
  std::optional<host::MonitorInfo> MonitorImpl() override;
  void GuardCloseImpl(bool on) override;
  void CloseImpl() override;

 private:
  static void OnScheme(WebKitURISchemeRequest* request, gpointer self);
  static void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static gboolean FlushOutbox(gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  void PaintOnce();
  // Written from any thread through GuardClose or Close and read by OnDelete on the UI thread,
  // hence atomic.
  std::atomic<bool> guard_close_{false};
  // Set through set_dark before Build. It picks the background colour and the theme the entry page
  // is served with.
  bool dark_ = false;

 public:
  void set_dark(bool dark) { dark_ = dark; }

 private:

  MessageHandler on_message_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Guards outbox_ and flush_scheduled_, which Post touches from any thread and FlushOutbox
  // touches on the UI thread.
  std::mutex outbox_mutex_;
  std::deque<std::string> outbox_;
  // True while an idle flush is queued, so a burst of Posts schedules a single flush.
  bool flush_scheduled_ = false;
  // Build shows the window itself and sets this first, so a later RevealImpl only presents the
  // window.
  bool revealed_ = false;
};

// The order matters here. The window is styled, shown and painted first; the web context, scheme
// handler and view come next, and the page load starts last. The result is always true.
bool GtkHostWindow::Build() {
  const AppConfig& config = Config();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), std::string(config.window_title).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), config.width, config.height);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  SetMinSizeImpl(config.min_width, config.min_height);
  // Destroying the window, through Close or an unguarded close, ends gtk_main and with it Run.
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkHostWindow::OnDelete), this);

  // The window appears at once in the theme's background colour, before the web view exists
  // (no white flash, nothing to wait for): GTK paints the window in it until the web process
  // has drawn, the view keeps it under the page, and the page is served with its theme set.
  const std::string colour(dark_ ? config.dark_background : config.light_background);
  GtkCssProvider* css = gtk_css_provider_new();
  const std::string rule = "window { background-color: " + colour + "; }";
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  revealed_ = true;
  gtk_widget_show(window_);
  // Runs the loop until the window has drawn once (see PaintOnce), so it is on screen before the
  // slower setup that follows.
  PaintOnce();

  WebKitWebContext* context = webkit_web_context_get_default();
  // One local page that is never navigated away from: no memory cache of other pages, no
  // back/forward cache.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, "kelo", &GtkHostWindow::OnScheme, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "kelo");
  // The page is an ES module that loads its chunks with import(): module scripts are fetched in
  // CORS mode, which a custom scheme takes part in only when registered for it.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "kelo");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::kelo", G_CALLBACK(&GtkHostWindow::OnMessage), this);
  // Messages the page posts to the "kelo" handler arrive in OnMessage.
  webkit_user_content_manager_register_script_message_handler(content, "kelo");

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  // KELO_DEVTOOLS counts as on whenever it is set, whatever its value.
  webkit_settings_set_enable_developer_extras(settings, g_getenv("KELO_DEVTOOLS") != nullptr);
  // With the inspector on, the page's console also goes to standard output.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, g_getenv("KELO_DEVTOOLS") != nullptr);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // The screens are flat panels that the CPU paints quickly; a composited (GL) page keeps a GL
  // context and tile buffers for every layer in the web process, which doubles its idle memory.
  // KELO_GPU=1 composites with GL (to compare, or on a machine where it pays off).
  const char* gpu = g_getenv("KELO_GPU");
  // Only the exact value "1" keeps GL compositing. When the variable is unset or has any other
  // value, such as "true", compositing is turned off.
  if (gpu == nullptr || std::string_view(gpu) != "1") {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  g_signal_connect(view_, "script-dialog", G_CALLBACK(&GtkHostWindow::OnScriptDialog), this);
  GdkRGBA background{};
  gdk_rgba_parse(&background, colour.c_str());
  // The view is painted in the same colour as the window, so nothing lighter shows before the page
  // draws.
  webkit_web_view_set_background_color(view_, &background);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  // The channel is opened only when KELO_TEST_CHANNEL is set. A refusal is reported on standard
  // error and the window carries on without it.
  if (const char* channel = g_getenv("KELO_TEST_CHANNEL"); channel != nullptr) {
    const std::string refused = OpenTestChannel(view_, channel);
    if (refused.empty()) {
      std::fprintf(stderr, "test channel open at %s\n", channel);
    } else {
      std::fprintf(stderr, "test channel refused (%s): %s\n", channel, refused.c_str());
    }
  }
  const std::string entry = "kelo://app/" + std::string(config.entry);
  webkit_web_view_load_uri(view_, entry.c_str());
  // The page reveals the window once it has drawn; a page that never does is shown anyway.
  g_timeout_add_seconds(5, [](gpointer self) -> gboolean {
    static_cast<GtkHostWindow*>(self)->RevealImpl();
    return G_SOURCE_REMOVE;
  }, this);
  return true;
}

void GtkHostWindow::PaintOnce() {
  // Runs the loop until the empty window has been drawn (or 300 ms at most), so that it is on
  // screen in its colour while the web view and the command table are set up.
  struct Wait {
    bool done = false;
  } wait;
  // Connected "after" so that it fires once the default drawing has run. Both this handler and the
  // timer write into the stack-local `wait`, so both are removed before returning.
  const gulong drawn = g_signal_connect_after(window_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
    static_cast<Wait*>(data)->done = true;
    return FALSE;
  }), &wait);
  const guint timer = g_timeout_add(300, [](gpointer data) -> gboolean {
    static_cast<Wait*>(data)->done = true;
    return G_SOURCE_REMOVE;
  }, &wait);
  while (!wait.done) g_main_context_iteration(nullptr, TRUE);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  g_signal_handler_disconnect(window_, drawn);
  // The id is looked up first because a timer that has already fired has removed itself.
  if (g_main_context_find_source_by_id(nullptr, timer) != nullptr) g_source_remove(timer);
  // Pushes the drawn frame out to the display now rather than at the next loop iteration.
  gdk_display_flush(gtk_widget_get_display(window_));
}

// Blocks until gtk_main_quit, which the window's destroy signal calls; the exit code is always 0.
int GtkHostWindow::Run() {
  gtk_main();
  return 0;
}

// The path is stripped of leading slashes, so "/app.js" becomes "app.js". An empty path falls back
// to the configured entry page.
void GtkHostWindow::OnScheme(WebKitURISchemeRequest* request, gpointer self) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (path.empty()) path = std::string(Config().entry);
  auto asset = UiAsset(path);
  // Unknown assets fail with a not-found error rather than an empty response.
  if (!asset) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = nullptr;
  gint64 size = static_cast<gint64>(asset->size());
  // Only the entry page is rewritten for the current theme. The rewritten text is copied into GLib
  // memory, and the stream frees it with g_free when done.
  if (path == Config().entry) {
    std::string page = ThemedEntryPage(*asset, static_cast<GtkHostWindow*>(self)->dark_);
    size = static_cast<gint64>(page.size());
    gchar* copy = static_cast<gchar*>(g_memdup2(page.data(), page.size()));
    stream = g_memory_input_stream_new_from_data(copy, size, g_free);
  } else {
    // Other assets are streamed from the asset's own bytes with no free function, so those bytes
    // have to outlive the stream.
    stream = g_memory_input_stream_new_from_data(asset->data(), size, nullptr);
  }
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_content_type(response, std::string(MimeType(path)).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Every response served here carries the same Content-Security-Policy header.
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Only string messages reach the handler; anything else the page posts is dropped. The handler
// runs synchronously on the UI thread.
void GtkHostWindow::OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  std::string message(text);
  g_free(text);
  static_cast<GtkHostWindow*>(self)->on_message_(message);
}

// Alerts and confirms become modal GTK message boxes titled with the product name. Returning FALSE
// for other kinds, such as prompts, leaves those to WebKit's default handling.
gboolean GtkHostWindow::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  GtkWidget* box = gtk_message_dialog_new(
      GTK_WINDOW(w->window_), GTK_DIALOG_MODAL,
      type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
      type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s",
      webkit_script_dialog_get_message(dialog));
  gtk_window_set_title(GTK_WINDOW(box), std::string(Config().product_name).c_str());
  // Runs a nested loop until the box closes. Only OK confirms, so closing the box any other way
  // counts as not confirmed.
  int answer = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) webkit_script_dialog_confirm_set_confirmed(dialog, answer == GTK_RESPONSE_OK);
  return TRUE;
}

// Can be called from any thread. Messages are queued, and one idle callback sends each batch, so
// the page receives them in call order.
void GtkHostWindow::Post(const std::string& json_message) {
  std::lock_guard lock(outbox_mutex_);
  outbox_.push_back(json_message);
  if (!flush_scheduled_) {
    flush_scheduled_ = true;
    g_idle_add(&GtkHostWindow::FlushOutbox, this);
  }
}

// Runs on the UI thread. The queue is swapped out under the lock, so a Post made while this batch
// is sent starts a new batch and schedules a new flush.
gboolean GtkHostWindow::FlushOutbox(gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  std::deque<std::string> batch;
  {
    std::lock_guard lock(w->outbox_mutex_);
    batch.swap(w->outbox_);
    w->flush_scheduled_ = false;
  }
  for (const std::string& message : batch) {
    // Each message is pasted in as a JSON argument. If the page has not defined
    // window.__keloReceive yet, that message is skipped.
    const std::string script = "window.__keloReceive && window.__keloReceive(" + message + ")";
    // Evaluations are started in order without waiting for their results.
    webkit_web_view_evaluate_javascript(w->view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }
  return G_SOURCE_REMOVE;
}

// Called by the page and by the five-second fallback, so it may run more than once. The window is
// shown at most once here and presented on each call, and ReportReadyOnce is called after the UI
// work returns.
void GtkHostWindow::RevealImpl() {
  RunOnUi([this] {
    if (!revealed_) {
      revealed_ = true;
      gtk_widget_show(window_);
    }
    gtk_window_present(GTK_WINDOW(window_));
  });
  ReportReadyOnce();
}

void GtkHostWindow::SetSizeImpl(int width, int height) {
  // Sizes below 1 are raised to 1; for example (0, 600) resizes to (1, 600).
  RunOnUi([&] { gtk_window_resize(GTK_WINDOW(window_), std::max(1, width), std::max(1, height)); });
}

void GtkHostWindow::SetMinSizeImpl(int width, int height) {
  RunOnUi([&] {
    GdkGeometry hints{};
    hints.min_width = std::max(1, width);
    hints.min_height = std::max(1, height);
    // Only the minimum-size hint is set; the other geometry fields stay zero and are not flagged.
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
  });
}

// Before the window is realized, or when no monitor is found, GTK's own centre position is used.
// Otherwise, for example, a 1000 px wide window on a 1920 px workarea at x 0 moves to x 460, and a
// window wider than its workarea goes to the workarea's left edge.
void GtkHostWindow::CenterImpl() {
  RunOnUi([&] {
    auto monitor = MonitorImpl();
    if (!monitor || !gtk_widget_get_realized(window_)) {
      gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
      return;
    }
    int w = 0;
    int h = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &w, &h);
    GdkRectangle area{};
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gtk_widget_get_display(window_),
                                                                gtk_widget_get_window(window_)),
                             &area);
    gtk_window_move(GTK_WINDOW(window_), area.x + std::max(0, (area.width - w) / 2),
                    area.y + std::max(0, (area.height - h) / 2));
  });
}

// Returning TRUE keeps the window open and FALSE lets GTK destroy it. With the guard on, the close
// is turned into a "window:close-request" event for the page and the window stays open.
gboolean GtkHostWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<GtkHostWindow*>(self);
  if (w->view_ == nullptr) return TRUE;  // still starting: the window is not closed halfway
  if (!w->guard_close_) return FALSE;
  w->Post(EventMessage("window:close-request", Json::object()).dump(-1, ' ', false, Json::error_handler_t::replace));
  return TRUE;
}

void GtkHostWindow::GuardCloseImpl(bool on) { guard_close_ = on; }

void GtkHostWindow::CloseImpl() {
  // Clears the guard, then destroys the window on the UI thread, which quits gtk_main through the
  // destroy handler.
  guard_close_ = false;
  RunOnUi([&] { gtk_widget_destroy(window_); });
}

void GtkHostWindow::SetTitleImpl(const std::string& title) {
  RunOnUi([&] { gtk_window_set_title(GTK_WINDOW(window_), title.c_str()); });
}

// Uses the monitor under the realized window, otherwise the primary one, otherwise the first, and
// answers nullopt when there is none. Sizes are in device pixels: a 1920 by 1080 monitor at scale
// 2 reports 3840 by 2160 and 2.0.
std::optional<host::MonitorInfo> GtkHostWindow::MonitorImpl() {
  return RunOnUi([&]() -> std::optional<host::MonitorInfo> {
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkMonitor* monitor = gtk_widget_get_realized(window_)
                              ? gdk_display_get_monitor_at_window(display, gtk_widget_get_window(window_))
                              : gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return std::nullopt;
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    int scale = gdk_monitor_get_scale_factor(monitor);
    return host::MonitorInfo{geometry.width * scale, geometry.height * scale, static_cast<double>(scale)};
  });
}

// Runs a modal folder chooser on the UI thread and blocks the caller until it closes. Cancelling,
// or a choice without a local filename, answers nullopt.
std::optional<std::string> GtkHostWindow::PickDirectory(const std::string& title) {
  return RunOnUi([&]() -> std::optional<std::string> {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(title.c_str(), GTK_WINDOW(window_),
                                                     GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                     GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    std::optional<std::string> picked;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
      gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
      if (path != nullptr) picked = path;
      g_free(path);
    }
    gtk_widget_destroy(chooser);
    return picked;
  });
}

// Each filter becomes a named GTK filter with its glob patterns. Cancelling answers nullopt;
// accepting answers the chosen paths, each copied before its GLib string is freed.
std::optional<std::vector<std::string>> GtkHostWindow::PickFiles(const std::string& title,
                                                             const std::vector<host::FileFilter>& filters,
                                                             bool multiple) {
  return RunOnUi([&]() -> std::optional<std::vector<std::string>> {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(title.c_str(), GTK_WINDOW(window_), GTK_FILE_CHOOSER_ACTION_OPEN,
                                                     "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT,
                                                     nullptr);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), multiple);
    for (const host::FileFilter& f : filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.name.c_str());
      for (const std::string& pattern : f.patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
      gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    }
    std::optional<std::vector<std::string>> picked;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
      picked.emplace();
      GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
      for (GSList* it = names; it != nullptr; it = it->next) {
        picked->emplace_back(static_cast<char*>(it->data));
        g_free(it->data);
      }
      g_slist_free(names);
    }
    gtk_widget_destroy(chooser);
    return picked;
  });
}

}  // namespace

// The dark flag is set before Build, because Build reads it for the colour and the page theme.
std::unique_ptr<Window> Window::Create(MessageHandler on_message, bool dark) {
  auto window = std::make_unique<GtkHostWindow>(std::move(on_message));
  window->set_dark(dark);
  if (!window->Build()) return nullptr;
  return window;
}

// Answers null for a window that does not implement DialogOps; for the GTK window it is the window
// itself.
host::DialogOps* DialogsOf(Window* window) { return dynamic_cast<host::DialogOps*>(window); }

}  // namespace kelo::studio
