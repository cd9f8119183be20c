/*
 * Sends one HTTP request with libcurl and returns the status, the body and the final URL. Send
 * first rejects URLs whose scheme is not http or https, and headers that break the HTTP grammar.
 * It then builds a fresh easy handle for each call, follows up to ten redirects, and gathers the
 * body through OnBody. OnHeader and OnBody share a Transfer record that notes when the head of the
 * final response has arrived. That flag lets a failure be reported as a read error, as TIMEOUT, or
 * as the client's own message.
 */
#include "kelo/net/curl_http.hpp"

#include <curl/curl.h>

#include <memory>
#include <string_view>

namespace kelo::net {
namespace {

void GlobalInit() {
  // A function-local static is initialised only once even when several threads call at the same
  // time, so curl_global_init runs once per process.
  static const bool initialised = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)initialised;
}

bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 folds upper case to lower, so 'A' (0x41) becomes 'a' (0x61) and one range
  // test covers both cases.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

//! Header checks of the HTTP grammar: a token for the name; no CR, LF or NUL in the value.
Result<void> CheckHeader(const std::string& name, const std::string& value) {
  if (name.empty()) return Error("invalid HTTP header name: empty");
  for (unsigned char c : name) {
    if (!IsTokenChar(c)) return Error("invalid HTTP header name: " + name);
  }
  for (unsigned char c : value) {
    if (c == '\r' || c == '\n' || c == '\0') {
      return Error("invalid HTTP header value for " + name);  // the value itself is never shown
    }
  }
  return Ok();
}

//! The URL as the client parsed it ("http://h" becomes "http://h/"), refusing every scheme but
//! http and https so that a redirect or a caller can never reach file:// and the like.
Result<std::string> ParseUrl(const std::string& url) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> handle(curl_url(), &curl_url_cleanup);
  if (CURLUcode rc = curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK) {
    return Error(curl_url_strerror(rc));
  }
  char* scheme = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    return Error("URL without a scheme");
  }
  const std::string scheme_text = scheme;
  curl_free(scheme);
  if (scheme_text != "http" && scheme_text != "https") {
    return Error("unsupported URL scheme: " + scheme_text);
  }
  char* normal = nullptr;
  // If the normalised form cannot be read back, the input URL is returned unchanged.
  if (curl_url_get(handle.get(), CURLUPART_URL, &normal, 0) != CURLUE_OK) return url;
  std::string out = normal;
  curl_free(normal);
  return out;
}

//! Tells the head of the final response from the heads of redirects that are followed, so that
//! a time-out can be reported as waiting for the answer or as reading its body.
struct Transfer {
  CURL* curl = nullptr;
  std::string body;
  bool location_seen = false;
  bool final_head = false;
};

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // A new status line starts another response, so a Location header seen in an earlier response
  // must not count.
  if (line.starts_with("HTTP/")) {
    transfer.location_seen = false;
  } else if (line.size() >= 9 && curl_strnequal(line.data(), "location:", 9)) {
    transfer.location_seen = true;
  } else if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_RESPONSE_CODE, &code);
    // A 3xx other than 304 that carries a Location header is a redirect curl follows. So a 301
    // with Location is not the final head, a 301 without one is final, and a 1xx head is never
    // final.
    const bool followed = code >= 300 && code < 400 && code != 304 && transfer.location_seen;
    if (code >= 200 && !followed) transfer.final_head = true;
  }
  // Returning any count other than the one received would make curl abort the transfer.
  return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  transfer.final_head = true;
  transfer.body.append(data, size * count);
  return size * count;
}

}  // namespace

Result<HttpResponse> CurlHttp::Send(const HttpRequest& request) {
  GlobalInit();
  auto url = ParseUrl(request.url);
  if (!url) return Error(url.error());
  for (const auto& [name, value] : request.headers) {
    if (auto ok = CheckHeader(name, value); !ok) return Error(ok.error());
  }

  std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return Error("创建 HTTP 客户端失败: curl_easy_init");
  CURL* curl = handle.get();
  Transfer transfer;
  transfer.curl = curl;
  char error_buffer[CURL_ERROR_SIZE] = {};

  curl_slist* header_list = nullptr;
  for (const auto& [name, value] : request.headers) {
    // "Name;" is curl's spelling of a header with an empty value ("Name:" would remove it).
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    header_list = curl_slist_append(header_list, line.c_str());
  }
  header_list = curl_slist_append(header_list, "Expect:");  // no 100-continue round trip
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(header_list, &curl_slist_free_all);

  curl_easy_setopt(curl, CURLOPT_URL, url->c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // Credentials are not passed on to a different host after a redirect.
  curl_easy_setopt(curl, CURLOPT_UNRESTRICTED_AUTH, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  // This keeps curl from using signals, which is required when it is used from several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Proxy CONNECT replies are kept out of OnHeader, so they cannot be mistaken for the final head.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    // Methods other than GET and POST are sent by name. A body is attached for POST even when it
    // is empty, and for any other method only when it is non-empty.
    if (request.method != "POST") {
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.method == "POST" || !request.body.empty()) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
      // curl does not copy POSTFIELDS, so request.body must stay alive until perform returns; it
      // does, because the request outlives this call.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    }
  }

  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    const std::string text = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(rc);
    // Once the final head has arrived, any failure, a time-out included, is reported as a failure
    // reading the response; before that point a time-out gives the bare TIMEOUT text.
    if (transfer.final_head) return Error("读取响应失败: " + text);
    if (rc == CURLE_OPERATION_TIMEDOUT) return Error("TIMEOUT");
    return Error(text);
  }

  HttpResponse response;
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  response.status = static_cast<int>(code);
  response.body = std::move(transfer.body);
  char* effective = nullptr;
  curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
  // The effective URL goes through ParseUrl again so that it has the same normal form as the
  // request URL; if it does not parse, the raw text is used.
  const std::string final_url = effective != nullptr ? effective : *url;
  auto normal = ParseUrl(final_url);
  response.final_url = normal ? *normal : final_url;
  return response;
}

Http& DefaultHttp() {
  // One client instance is shared by every caller for the life of the process.
  static CurlHttp http;
  return http;
}

}  // namespace kelo::net
