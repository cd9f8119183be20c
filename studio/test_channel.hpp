#pragma once

#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace kelo::studio {

//! A channel for automated tests of the window build, off unless asked for: when the studio is
//! started with KELO_TEST_CHANNEL naming a Unix socket path, a test connects there and sends one
//! JSON line per request, `{"id", "script"}`; the script runs in the page and the answer comes
//! back as one line, `{"id", "ok": true, "value"}` or `{"id", "ok": false, "error"}`.
//! Only a local socket, never a network port; the socket's folder must belong to this user and
//! be closed to everyone else, and an existing file there is never replaced.
//! Answers an empty string when the channel is open, otherwise why it was refused.
std::string OpenTestChannel(WebKitWebView* view, const std::string& path);

}  // namespace kelo::studio
