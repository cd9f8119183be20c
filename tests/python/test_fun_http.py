# Http component against a loopback server started in the test.
import json
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

import pytest


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, code, body, ctype="application/json; charset=utf-8", encoding="utf-8"):
        data = body.encode(encoding)
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        url = urlsplit(self.path)
        if url.path == "/api/echo":
            self.reply(200, json.dumps({"path": url.path, "query": parse_qs(url.query),
                                        "agent": self.headers.get("User-Agent")}, ensure_ascii=False))
        elif url.path == "/text":
            self.reply(200, "不是 JSON", "text/plain; charset=gbk", "gbk")
        elif url.path == "/slow":
            threading.Event().wait(2.5)
            self.reply(200, "late")
        else:
            self.reply(404, "missing")

    def do_POST(self):
        if self.path != "/submit":
            return self.reply(404, "missing")
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length).decode("utf-8")
        self.reply(200, json.dumps({"type": self.headers.get("Content-Type"), "form": parse_qs(body)},
                                   ensure_ascii=False))


@pytest.fixture(scope="module")
def server():
    httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    yield "http://127.0.0.1:%d" % httpd.server_address[1]
    httpd.shutdown()
    httpd.server_close()


@pytest.mark.parametrize("base, url", [
    ("{s}", "api/echo"),
    ("{s}/", "/api/echo"),          # joined with exactly one "/"
    ("", "{s}/api/echo"),           # an http URL is used unchanged
    ("http://other.invalid", "{s}/api/echo"),
])
def test_get_joins_base_and_sends_params(fun, server, base, url):
    http = fun.Http(base.format(s=server))
    reply = http.json(url.format(s=server), {"q": "你好", "n": 2})
    assert reply == {"path": "/api/echo", "query": {"q": ["你好"], "n": ["2"]}, "agent": "Kelo/2.0"}


def test_post_is_form_encoded(fun, server):
    reply = json.loads(fun.Http(server).post("submit", {"name": "小明", "tags": ["a", "b"]}))
    assert reply == {"type": "application/x-www-form-urlencoded", "form": {"name": ["小明"], "tags": ["a", "b"]}}


def test_text_charset_and_non_json(fun, server):
    http = fun.Http(server)
    assert http.get("text") == "不是 JSON"          # decoded with the charset the server names
    assert http.json("text") is None


@pytest.mark.parametrize("base, url", [
    ("{s}", "nope"),                         # HTTP error status
    ("", "file:///etc/hostname"),            # only http and https are fetched
    ("", "ftp://127.0.0.1/x"),
    ("", "relative/without/base"),
])
def test_failures_return_empty_text(fun, server, base, url):
    http = fun.Http(base.format(s=server))
    assert http.get(url) == "" and http.post(url, {"a": 1}) == "" and http.json(url) is None


def test_unreachable_and_timeout(fun, server):
    import socket
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    assert fun.Http("http://127.0.0.1:%d" % port).get("x") == ""
    slow = fun.Http(server, timeout=0.1)
    assert slow.timeout == 1.0                      # at least one second
    assert slow.get("slow") == ""
