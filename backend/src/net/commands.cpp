/*
 * Commands that send HTTP requests through the shared client and return the status, the body and
 * the final URL. Each reads the common url, timeout_ms and headers arguments through ReadCommon
 * and stops at the first argument error. The JSON post also records a trace of the exchange, which
 * AiLastPostTraceCommand reports later.
 */
#include "kelo/net/commands.hpp"

#include "kelo/common/base64.hpp"
#include "kelo/common/utf8.hpp"
#include "kelo/net/curl_http.hpp"
#include "kelo/net/http_bridge.hpp"

namespace kelo::net {
namespace {

//! The arguments every request command shares.
struct CommonArgs {
  std::string url;
  std::chrono::milliseconds timeout{};
  HeaderList headers;
};

// The timeout and headers are checked before the url is read, so their errors are reported first;
// a missing timeout becomes the default and any other value is clamped.
Result<CommonArgs> ReadCommon(const Json& args, std::string_view command) {
  auto timeout = TimeoutArg(args, command);
  if (!timeout) return Error(timeout.error());
  auto headers = SortedStringMap(args, "headers", command);
  if (!headers) return Error(headers.error());
  return CommonArgs{args["url"].get<std::string>(), ClampTimeout(*timeout), std::move(*headers)};
}

// The body is converted lossily, so a reply that is not UTF-8 still comes back as text, with
// replacement characters where bytes were invalid.
Json TextReply(const HttpResponse& response) {
  return Json{{"status", response.status},
              {"text", Utf8Lossy(response.body)},
              {"url", response.final_url}};
}

Result<Json> SendText(const HttpRequest& request) {
  auto response = DefaultHttp().Send(request);
  if (!response) return Error(response.error());
  return TextReply(*response);
}

Result<HttpRequest> GetRequest(const Json& args, std::string_view command) {
  auto common = ReadCommon(args, command);
  if (!common) return Error(common.error());
  HttpRequest request;
  request.method = "GET";
  request.url = std::move(common->url);
  request.timeout = common->timeout;
  request.headers = std::move(common->headers);
  return request;
}

}  // namespace

Result<Json> HttpGetTextCommand(host::CommandContext&, const Json& args) {
  auto request = GetRequest(args, "http_get_text");
  if (!request) return Error(request.error());
  return SendText(*request);
}

Result<Json> HttpGetBytesCommand(host::CommandContext&, const Json& args) {
  auto request = GetRequest(args, "http_get_bytes");
  if (!request) return Error(request.error());
  auto response = DefaultHttp().Send(*request);
  if (!response) return Error(response.error());
  // The bytes go back base64-encoded because a JSON string cannot carry arbitrary bytes.
  return Json{{"status", response->status},
              {"base64", Base64Encode(response->body)},
              {"url", response->final_url}};
}

Result<Json> HttpPostJsonCommand(host::CommandContext&, const Json& args) {
  auto common = ReadCommon(args, "http_post_json");
  if (!common) return Error(common.error());
  auto request = JsonPostRequest(common->url, args["body"], common->headers, common->timeout);
  if (!request) return Error(request.error());
  auto response = DefaultHttp().Send(*request);
  // A failed transfer returns before the trace is stored, so the previous trace stays; every
  // completed exchange is recorded, whatever its HTTP status.
  if (!response) return Error(response.error());
  Json reply = TextReply(*response);
  // The trace gets the size of the encoded request body and the lossily converted reply text, not
  // the raw reply bytes.
  StorePostTrace(MakePostTrace(common->url, common->headers, request->body.size(),
                               response->status, reply["text"].get_ref<const std::string&>(),
                               std::chrono::system_clock::now()));
  return reply;
}

Result<Json> HttpPostFormCommand(host::CommandContext&, const Json& args) {
  auto common = ReadCommon(args, "http_post_form");
  if (!common) return Error(common.error());
  auto form = SortedStringMap(args, "form", "http_post_form");
  if (!form) return Error(form.error());
  // Form fields arrive sorted by name, so the encoded body lists them in that order.
  return SendText(FormPostRequest(common->url, *form, common->headers, common->timeout));
}

Result<Json> AiLastPostTraceCommand(host::CommandContext&, const Json&) {
  auto trace = LastPostTrace();
  // The answer is null until a JSON post has completed in this process.
  if (!trace) return Json(nullptr);
  return PostTraceToJson(*trace);
}

}  // namespace kelo::net
