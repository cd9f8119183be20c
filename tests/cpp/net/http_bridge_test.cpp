// The HTTP bridge against a real loopback server started by the test.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "kelo/common/base64.hpp"
#include "kelo/host/command.hpp"
#include "kelo/host/events.hpp"
#include "kelo/net/http_bridge.hpp"
#include "kelo/platform/process.hpp"

namespace kelo::net {
namespace {

using namespace std::chrono_literals;

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      // The bytes are UTF-8 although the header claims a different charset.
      res.set_content("héllo 你好", "text/plain; charset=iso-8859-1");
    });
    server_.Get("/bad-utf8", [](const httplib::Request&, httplib::Response& res) {
      // The literal is split so that "b" is not read as part of the \xFE escape. The six bytes
      // hold two stray bytes and a cut-off multibyte sequence.
      res.set_content(std::string("a\xFF\xFE" "b\xE4\xB8", 6), "application/octet-stream");
    });
    server_.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("", "text/plain");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status body " + std::string(req.matches[1]), "text/plain");
    });
    server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/text");
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    // Each hop points to the next number, so the chain never ends and only a redirect limit in the
    // client stops it.
    server_.Get(R"(/loop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect("/loop/" + std::to_string(std::stoi(req.matches[1]) + 1));
    });
    server_.Get("/cross-host", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://localhost:" + std::to_string(port_) + "/auth");
    });
    server_.Get("/same-host", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/auth");
    });
    server_.Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.has_header("Authorization") ? req.get_header_value("Authorization")
                                                      : "<none>",
                      "text/plain");
    });
    server_.Get("/slow-head", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(2500ms);
      res.set_content("late", "text/plain");
    });
    server_.Get("/slow-body", [](const httplib::Request&, httplib::Response& res) {
      // The first call sends 11 bytes at once; the next call stalls for 2500 ms before ending. The
      // headers and the start of the body therefore arrive promptly, and only the rest is late.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) {
          sink.write("first part ", 11);
          return true;
        }
        std::this_thread::sleep_for(2500ms);
        sink.done();
        return true;
      });
    });
    // The counter is atomic because the handler runs on the server thread while tests read it from
    // their own. Counting the Content-Type values shows whether a header was sent twice.
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      ++posts_;
      Json echo;
      echo["method"] = req.method;
      echo["contentTypes"] = req.get_header_value_count("Content-Type");
      echo["contentType"] = req.get_header_value("Content-Type");
      echo["body"] = req.body;
      echo["x"] = req.get_header_value("X-Custom");
      res.set_content(echo.dump(), "application/json");
    });
    server_.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
      std::string body;
      // Each character is 3 bytes in UTF-8, so the 3000-byte body shows whether an excerpt is cut
      // by characters or by bytes.
      for (int i = 0; i < 1000; ++i) body += "错";
      res.status = 500;
      res.set_content(body, "text/plain");
    });
    server_.Post("/post-redirect", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/text", 303);
    });
    server_.Post("/slow-post", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(2500ms);
      res.set_content("late", "text/plain");
    });
    // port_ is set before the listening thread starts, so the cross-host handler can read it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(5ms);
  }
  ~LoopbackServer() {
    // stop() must come before join(), or the listening thread would never return.
    server_.stop();
    thread_.join();
  }

  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }
  int posts() const { return posts_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> posts_ = 0;
};

// One server is shared by the whole suite, while each test gets its own host state and command
// context.
class HttpBridgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new LoopbackServer; }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  Result<Json> Run(std::string_view command, const Json& args) {
    return host::RunCommand(ctx_, command, args);
  }
  static std::string Url(std::string_view path) { return server_->Url(path); }

  static LoopbackServer* server_;
  host::HostState state_;
  host::NullEventSink events_;
  // ctx_ is declared after state_ and events_, so both exist by the time it is built from them.
  host::CommandContext ctx_{state_, events_, nullptr, nullptr, {}};
};

LoopbackServer* HttpBridgeTest::server_ = nullptr;

// Runs first in a fresh process (ctest runs each test alone): the slot starts empty, a JSON POST
// fills it, a failed one leaves it alone.
TEST_F(HttpBridgeTest, PostTraceLifecycle) {
  EXPECT_EQ(*Run("ai_last_post_trace", Json::object()), Json(nullptr));

  // "Bearer " is 7 bytes and the key is 44, giving 51.
  const std::string token = "Bearer " + std::string(44, 'k');  // 51 bytes
  // The caller's "content-TYPE" header is overridden: the echo below shows a single Content-Type,
  // application/json.
  auto ok = Run("http_post_json", {{"url", Url("/echo")},
                                   {"body", {{"model", "m"}, {"n", 1}}},
                                   {"headers", {{"Zeta", "z"},
                                                {"content-TYPE", "text/plain"},
                                                {"AUTHORIZATION", token},
                                                {"X-Custom", "c"}}}});
  ASSERT_TRUE(ok) << ok.error();
  const Json echo = Json::parse((*ok)["text"].get<std::string>());
  EXPECT_EQ(echo["contentTypes"], 1);
  EXPECT_EQ(echo["contentType"], "application/json");
  // The body is sent compact: {"model":"m","n":1} is 19 bytes.
  EXPECT_EQ(echo["body"], R"({"model":"m","n":1})");
  EXPECT_EQ(echo["x"], "c");

  Json trace = *Run("ai_last_post_trace", Json::object());
  EXPECT_EQ(trace["url"], Url("/echo"));
  EXPECT_EQ(trace["method"], "POST");
  EXPECT_EQ(trace["contentType"], "application/json");
  EXPECT_EQ(trace["bodyBytes"], 19);
  // Only the length of the Authorization value is kept.
  EXPECT_EQ(trace["auth"], "present(51)");
  // The names are in byte order, so upper case sorts before lower case. Both the caller's
  // "content-TYPE" and the added "content-type" are listed.
  EXPECT_EQ(trace["headerNames"],
            Json({"AUTHORIZATION", "X-Custom", "Zeta", "content-TYPE", "content-type"}));
  EXPECT_EQ(trace["status"], 200);
  EXPECT_EQ(trace["replyExcerpt"], Json(nullptr));
  // "at" is milliseconds since the epoch; it must lie within 5 seconds of now.
  EXPECT_NEAR(trace["at"].get<double>(),
              static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count()),
              5000.0);
  std::vector<std::string> keys;
  for (auto& [key, value] : trace.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"url", "method", "contentType", "bodyBytes", "auth",
                                            "headerNames", "status", "at", "replyExcerpt"}));
  EXPECT_EQ(trace.dump().find(token), std::string::npos);  // the secret itself is never kept

  // An error status is an answer: the trace keeps 300 characters of the reply, not bytes.
  auto failed = Run("http_post_json", {{"url", Url("/fail")}, {"body", Json::array()}});
  ASSERT_TRUE(failed) << failed.error();
  // A 500 status still counts as a successful call.
  EXPECT_EQ((*failed)["status"], 500);
  trace = *Run("ai_last_post_trace", Json::object());
  // With no Authorization header, the only name recorded is the content-type that the bridge adds.
  EXPECT_EQ(trace["auth"], "missing");
  EXPECT_EQ(trace["headerNames"], Json({"content-type"}));
  std::string excerpt;
  for (int i = 0; i < 300; ++i) excerpt += "错";
  // 300 characters, which is 900 bytes.
  EXPECT_EQ(trace["replyExcerpt"], excerpt);

  // A redirected POST: the reply names the target, the trace the address the caller gave.
  auto redirected = Run("http_post_json", {{"url", Url("/post-redirect")}, {"body", "x"}});
  ASSERT_TRUE(redirected) << redirected.error();
  EXPECT_EQ((*redirected)["url"], Url("/text"));
  EXPECT_EQ((*Run("ai_last_post_trace", Json::object()))["url"], Url("/post-redirect"));

  // A timeout of 0 is raised to 1000 ms, which still ends before the 2500 ms reply. A call that
  // times out leaves the previous trace in place.
  auto timed_out = Run("http_post_json",
                       {{"url", Url("/slow-post")}, {"body", 1}, {"timeout_ms", 0}});
  ASSERT_FALSE(timed_out);
  EXPECT_EQ(timed_out.error(), "TIMEOUT");
  EXPECT_EQ((*Run("ai_last_post_trace", Json::object()))["url"], Url("/post-redirect"));
}

TEST_F(HttpBridgeTest, TextAndBytesReplies) {
  // A null timeout_ms is accepted as if the key were absent.
  auto text = Run("http_get_text", {{"url", Url("/text")}, {"timeout_ms", nullptr}});
  ASSERT_TRUE(text) << text.error();
  // Always UTF-8, whatever charset the server claims.
  EXPECT_EQ(*text, Json({{"status", 200}, {"text", "héllo 你好"}, {"url", Url("/text")}}));
  EXPECT_EQ(text->begin().key(), "status");

  auto bad = Run("http_get_text", {{"url", Url("/bad-utf8")}});
  ASSERT_TRUE(bad);
  // Each stray byte becomes U+FFFD, and so does the cut-off two-byte sequence, as a single
  // replacement.
  EXPECT_EQ((*bad)["text"], "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  auto bytes = Run("http_get_bytes", {{"url", Url("/bad-utf8")}});
  ASSERT_TRUE(bytes);
  std::vector<std::string> keys;
  for (auto& [key, value] : bytes->items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"status", "base64", "url"}));
  // The byte reply keeps the raw bytes, which base64 carries unchanged.
  EXPECT_EQ(Base64Decode((*bytes)["base64"].get<std::string>()),
            std::string("a\xFF\xFE" "b\xE4\xB8", 6));

  EXPECT_EQ((*Run("http_get_text", {{"url", Url("/empty")}}))["text"], "");
  EXPECT_EQ((*Run("http_get_bytes", {{"url", Url("/empty")}}))["base64"], "");

  // A bare host gains its "/" path in the answered address.
  auto bare = Run("http_get_text", {{"url", Url("")}});
  ASSERT_TRUE(bare);
  EXPECT_EQ((*bare)["url"], Url("/"));
}

TEST_F(HttpBridgeTest, ErrorStatusesAreAnswers) {
  // Both status codes return the server's body as the reply text.
  for (int status : {404, 500}) {
    auto reply = Run("http_get_text", {{"url", Url("/status/" + std::to_string(status))}});
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ((*reply)["status"], status);
    EXPECT_EQ((*reply)["text"], "status body " + std::to_string(status));
  }
}

TEST_F(HttpBridgeTest, Redirects) {
  auto once = Run("http_get_text", {{"url", Url("/redirect")}});
  ASSERT_TRUE(once);
  EXPECT_EQ((*once)["url"], Url("/text"));
  EXPECT_EQ((*once)["text"], "héllo 你好");

  // The endless redirect chain ends in an error that mentions redirects.
  auto loop = Run("http_get_text", {{"url", Url("/loop/0")}});
  ASSERT_FALSE(loop);
  EXPECT_NE(loop.error().find("redirect"), std::string::npos) << loop.error();

  // Only http and https, for the first request and for every redirect.
  auto to_file = Run("http_get_text", {{"url", Url("/to-file")}});
  ASSERT_FALSE(to_file);
  EXPECT_FALSE(Run("http_get_bytes", {{"url", "file:///etc/hostname"}}));
  EXPECT_FALSE(Run("http_get_text", {{"url", "ftp://127.0.0.1/x"}}));
  EXPECT_FALSE(Run("http_get_text", {{"url", "not a url"}}));
}

// The Authorization header stays with the host it was meant for.
TEST_F(HttpBridgeTest, AuthorizationIsNotForwardedToAnotherHost) {
  const Json headers = {{"Authorization", "Bearer secret"}};
  // A redirect to a path on the same host keeps the header; the redirect to "localhost" drops it.
  auto same = Run("http_get_text", {{"url", Url("/same-host")}, {"headers", headers}});
  ASSERT_TRUE(same) << same.error();
  EXPECT_EQ((*same)["text"], "Bearer secret");
  auto cross = Run("http_get_text", {{"url", Url("/cross-host")}, {"headers", headers}});
  ASSERT_TRUE(cross) << cross.error();
  EXPECT_EQ((*cross)["text"], "<none>");
}

// Waiting for the answer and reading a slow body are different failures to the caller.
TEST_F(HttpBridgeTest, SlowHeadIsTimeoutSlowBodyIsReadFailure) {
  // 500 ms ends long before the 2500 ms wait for the headers, giving the plain TIMEOUT error.
  auto head = Run("http_get_text", {{"url", Url("/slow-head")}, {"timeout_ms", 500}});
  ASSERT_FALSE(head);
  EXPECT_EQ(head.error(), "TIMEOUT");
  // Here the headers arrive in time, but the body stalls past the 1000 ms limit, which is reported
  // as a read failure.
  auto body = Run("http_get_text", {{"url", Url("/slow-body")}, {"timeout_ms", 1000}});
  ASSERT_FALSE(body);
  EXPECT_TRUE(body.error().starts_with("读取响应失败: ")) << body.error();
  // The same body arrives in time under the default limit.
  auto whole = Run("http_get_text", {{"url", Url("/slow-body")}});
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ((*whole)["text"], "first part ");
}

TEST_F(HttpBridgeTest, FormIsEncodedInNameOrder) {
  auto reply = Run("http_post_form", {{"url", Url("/echo")},
                                      {"form", {{"b", "x y"}, {"a", "1&2"}, {"c", "中=é+"}}},
                                      {"headers", {{"X-Custom", "c"}}}});
  ASSERT_TRUE(reply) << reply.error();
  const Json echo = Json::parse((*reply)["text"].get<std::string>());
  // The fields are given in the order b, a, c but encoded as a, b, c. A space becomes "+", "&"
  // becomes %26, and "中=é+" becomes %E4%B8%AD%3D%C3%A9%2B.
  EXPECT_EQ(echo["body"], "a=1%262&b=x+y&c=%E4%B8%AD%3D%C3%A9%2B");
  EXPECT_EQ(echo["contentType"], "application/x-www-form-urlencoded");
  EXPECT_EQ(echo["x"], "c");
}

TEST_F(HttpBridgeTest, BadArgumentsAndHeadersSendNothing) {
  // The POST counter shows that none of the rejected calls reached the server.
  const int before = server_->posts();
  auto injected = Run("http_post_json", {{"url", Url("/echo")},
                                         {"body", 1},
                                         {"headers", {{"X-Custom", "a\r\nX-Injected: 1"}}}});
  ASSERT_FALSE(injected);
  // The error text must not repeat the header value.
  EXPECT_EQ(injected.error().find("X-Injected"), std::string::npos);  // values are never echoed
  EXPECT_FALSE(Run("http_post_json",
                   {{"url", Url("/echo")}, {"body", 1}, {"headers", {{"Bad Name", "v"}}}}));
  EXPECT_EQ(server_->posts(), before);

  EXPECT_EQ(Run("http_post_form", {{"url", Url("/echo")}, {"form", {{"a", 1}}}}).error(),
            "invalid args `form` for command `http_post_form`: invalid type: integer, expected a "
            "string");
  EXPECT_FALSE(Run("http_get_text", {{"url", Url("/text")}, {"headers", {{"a", true}}}}));
  // A negative timeout is rejected rather than clamped.
  EXPECT_FALSE(Run("http_get_text", {{"url", Url("/text")}, {"timeout_ms", -5}}));
  EXPECT_EQ(Run("http_post_json", {{"url", Url("/echo")}}).error(),
            "command http_post_json missing required key body");
  EXPECT_EQ(server_->posts(), before);
}

TEST_F(HttpBridgeTest, ConnectionRefusedIsTheClientsOwnText) {
  // A bound socket that does not listen: the port stays ours and every connection is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The socket is bound to port 0, so the system picks a free port; with no listen(), every
  // connection to it is refused.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  // getsockname reads back the port the system chose for the bound socket.
  auto refused = Run("http_get_text",
                     {{"url", "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/"}});
  ::close(fd);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error(), "TIMEOUT");
  EXPECT_FALSE(refused.error().starts_with("读取响应失败"));
  // "onnect" matches both "connect" and "Connect" in the client's message.
  EXPECT_NE(refused.error().find("onnect"), std::string::npos) << refused.error();
}

TEST(HttpBridge, TimeoutIsClamped) {
  // A missing value gives 10000 ms, anything below 1000 is raised to 1000, and anything above
  // 600000 is cut to 600000.
  const std::vector<std::pair<std::optional<uint64_t>, int64_t>> cases = {
      {std::nullopt, 10000}, {0, 1000},       {500, 1000},      {1000, 1000},
      {1001, 1001},          {600000, 600000}, {600001, 600000}, {900000, 600000}};
  for (const auto& [given, want] : cases) {
    EXPECT_EQ(ClampTimeout(given).count(), want) << (given ? std::to_string(*given) : "absent");
  }
}

}  // namespace
}  // namespace kelo::net

namespace kelo::net {
namespace {

// Certificates are verified: a self-signed server is refused before any reply is read.
TEST(HttpBridgeTls, SelfSignedCertificateIsRefused) {
  // The process id keeps the certificate folders of concurrent runs apart.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kelo-tls-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string();
  const std::string key = (dir / "key.pem").string();
  platform::SpawnOptions make;
  make.argv = {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
               "-out",    cert,  "-days", "1",       "-subj",    "/CN=127.0.0.1"};
  auto made = platform::RunCapture(make, "", std::chrono::seconds(60));
  // Without a working openssl the test is skipped instead of failed.
  if (!made || made->code != 0) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "openssl cannot make a test certificate";
  }
  httplib::SSLServer server(cert.c_str(), key.c_str());
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("should not be read", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(5ms);

  host::HostState state;
  host::NullEventSink events;
  host::CommandContext ctx{state, events, nullptr, nullptr, {}};
  auto reply = host::RunCommand(ctx, "http_get_text",
                                {{"url", "https://127.0.0.1:" + std::to_string(port) + "/"}});
  // The server is stopped and joined before any assertion, because an early return from ASSERT
  // would otherwise leave a joinable thread to be destroyed.
  server.stop();
  thread.join();
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(reply);
  EXPECT_NE(reply.error().find("certificate"), std::string::npos) << reply.error();
}

}  // namespace
}  // namespace kelo::net
