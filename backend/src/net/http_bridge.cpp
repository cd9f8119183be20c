/*
 * Support for the HTTP commands: reading the timeout and string-map arguments, building JSON and
 * form POST requests, and keeping a trace of the last JSON post. The trace sits in one
 * process-wide slot that is reached only through TraceSlot while TraceMutex is held.
 * StorePostTrace and LastPostTrace may therefore run on different threads, and readers get a copy
 * of the trace.
 */
#include "kelo/net/http_bridge.hpp"

#include <algorithm>
#include <mutex>

#include "kelo/common/utf8.hpp"

namespace kelo::net {
namespace {

constexpr uint64_t kDefaultTimeoutMs = 10000;
constexpr uint64_t kMinTimeoutMs = 1000;
constexpr uint64_t kMaxTimeoutMs = 600000;
constexpr size_t kExcerptChars = 300;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The four-iterator form of std::equal returns false when the lengths differ, so a prefix never
  // matches.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Letters, digits and * - . _ pass through, a space becomes +, and every other byte becomes %XX in
// upper-case hex, including each byte of a multi-byte character. So "a b&c" gives a+b%26c.
void AppendFormEncoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '*' || c == '-' || c == '.' || c == '_';
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

std::mutex& TraceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<PostTrace>& TraceSlot() {
  static std::optional<PostTrace> slot;
  return slot;
}

}  // namespace

std::chrono::milliseconds ClampTimeout(std::optional<uint64_t> timeout_ms) {
  // A timeout below one second or above ten minutes is pulled into range: 50 gives 1000 and 900000
  // gives 600000, while no value gives 10000.
  const uint64_t ms = timeout_ms ? std::clamp(*timeout_ms, kMinTimeoutMs, kMaxTimeoutMs)
                                 : kDefaultTimeoutMs;
  return std::chrono::milliseconds(ms);
}

Result<HeaderList> SortedStringMap(const Json& args, std::string_view key,
                                   std::string_view command) {
  HeaderList list;
  auto it = args.find(std::string(key));
  // A missing or null key yields an empty list, not an error.
  if (it == args.end() || it->is_null()) return list;
  for (const auto& [name, value] : it->items()) {
    if (!value.is_string()) {
      return Error("invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                   "`: invalid type: " + JsonTypeName(value) + ", expected a string");
    }
    list.emplace_back(name, value.get<std::string>());
  }
  // Sorting by name gives headers and form fields a fixed order, whatever order the JSON supplied.
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return list;
}

Result<std::optional<uint64_t>> TimeoutArg(const Json& args, std::string_view command) {
  auto it = args.find("timeout_ms");
  if (it == args.end() || it->is_null()) return std::optional<uint64_t>();
  if (it->is_number_unsigned()) return std::optional<uint64_t>(it->get<uint64_t>());
  // A signed integer is accepted only when it is not negative; -5, 1.5 or a string is an error,
  // and the message quotes the value.
  if (it->is_number_integer() && it->get<int64_t>() >= 0) {
    return std::optional<uint64_t>(static_cast<uint64_t>(it->get<int64_t>()));
  }
  return Error("invalid args `timeout_ms` for command `" + std::string(command) +
               "`: invalid value: " + it->dump() + ", expected an unsigned integer");
}

std::string EncodeForm(const HeaderList& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Pairs are joined with & as name=value, so fields a="1" and b="x y" give a=1&b=x+y.
    if (!out.empty()) out.push_back('&');
    AppendFormEncoded(out, name);
    out.push_back('=');
    AppendFormEncoded(out, value);
  }
  return out;
}

PostTrace MakePostTrace(std::string_view url, const HeaderList& caller_headers,
                        uint64_t body_bytes, int status, std::string_view reply_text,
                        std::chrono::system_clock::time_point at) {
  PostTrace trace;
  trace.url = std::string(url);
  trace.body_bytes = body_bytes;
  trace.auth = "missing";
  for (const auto& [name, value] : caller_headers) {
    // Only the presence and length of the first Authorization header are kept, in any letter case.
    // A 12-character value gives present(12), and the value itself never enters the trace.
    if (EqualsIgnoreCase(name, "authorization")) {
      trace.auth = "present(" + std::to_string(value.size()) + ")";
      break;
    }
  }
  for (const auto& header : caller_headers) trace.header_names.push_back(header.first);
  // content-type is appended because JsonPostRequest always adds that header itself.
  trace.header_names.push_back("content-type");
  trace.status = status;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  // A time before the epoch is stored as 0.
  trace.at = ms > 0 ? static_cast<uint64_t>(ms) : 0;
  // The excerpt is kept only for HTTP error statuses, cut to kExcerptChars by Utf8Prefix.
  if (status >= 400) trace.reply_excerpt = Utf8Prefix(reply_text, kExcerptChars);
  return trace;
}

Json PostTraceToJson(const PostTrace& trace) {
  Json out;
  out["url"] = trace.url;
  out["method"] = "POST";
  out["contentType"] = "application/json";
  out["bodyBytes"] = trace.body_bytes;
  out["auth"] = trace.auth;
  out["headerNames"] = trace.header_names;
  out["status"] = trace.status;
  out["at"] = trace.at;
  out["replyExcerpt"] = trace.reply_excerpt ? Json(*trace.reply_excerpt) : Json(nullptr);
  return out;
}

void StorePostTrace(PostTrace trace) {
  std::optional<PostTrace> old;
  {
    std::lock_guard lock(TraceMutex());
    old = std::exchange(TraceSlot(), std::move(trace));
  }
  // `old` is dropped here, outside the lock.
}

std::optional<PostTrace> LastPostTrace() {
  std::lock_guard lock(TraceMutex());
  return TraceSlot();
}

Result<HttpRequest> JsonPostRequest(std::string_view url, const Json& body,
                                    const HeaderList& headers, std::chrono::milliseconds timeout) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::string(url);
  request.timeout = timeout;
  try {
    // Serialisation can throw, for example on a string that is not valid UTF-8, and the exception
    // is turned into an error result.
    request.body = body.dump();
  } catch (const std::exception& e) {
    return Error(std::string("请求体序列化失败: ") + e.what());
  }
  request.headers.emplace_back("Content-Type", "application/json");
  for (const auto& header : headers) {
    // The builder's own Content-Type comes first, and any Content-Type from the caller, in any
    // letter case, is dropped.
    if (!EqualsIgnoreCase(header.first, "content-type")) request.headers.push_back(header);
  }
  return request;
}

HttpRequest FormPostRequest(std::string_view url, const HeaderList& form,
                            const HeaderList& headers, std::chrono::milliseconds timeout) {
  HttpRequest request;
  request.method = "POST";
  request.url = std::string(url);
  request.timeout = timeout;
  request.body = EncodeForm(form);
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  // Unlike the JSON builder, this one appends the caller's headers without filtering them.
  for (const auto& header : headers) request.headers.push_back(header);
  return request;
}

}  // namespace kelo::net
