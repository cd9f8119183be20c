// A minimal WebKitGTK window that loads an empty page and prints "UI ready" when the load
// finishes: the start-up floor that kelo-studio is compared with. With --no-compositing it paints
// the way kelo-studio's window does (no GL compositing), the like-for-like memory floor;
// --size=WIDTHxHEIGHT opens it at another size (980x640 unless told).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static void OnLoad(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("UI ready\n");
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  bool composited = true;
  int width = 980;
  int height = 640;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--no-compositing") == 0) {
      composited = false;
    } else if (std::sscanf(argv[i], "--size=%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
      std::fprintf(stderr, "usage: bare_webview [--no-compositing] [--size=WIDTHxHEIGHT]\n");
      return 2;
    }
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* view = webkit_web_view_new();
  if (!composited) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoad), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><html><body></body></html>", nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
