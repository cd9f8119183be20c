#pragma once

// The HTTP bridge of the host commands: argument decoding, request building and the record of
// the last JSON POST. The network itself is behind `Http`.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelo/common/http.hpp"
#include "kelo/common/json.hpp"
#include "kelo/common/result.hpp"

namespace kelo::net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

//! The whole-request limit: 10 s when absent, else clamped to [1 s, 600 s].
std::chrono::milliseconds ClampTimeout(std::optional<uint64_t> timeout_ms);

//! A name → string map argument (`headers`, `form`) in ascending byte order of the names.
//! Absent or null gives an empty list; a non-string value answers the argument error of
//! `command`.
Result<HeaderList> SortedStringMap(const Json& args, std::string_view key, std::string_view command);

//! The `timeout_ms` argument: absent or null, or an unsigned integer.
Result<std::optional<uint64_t>> TimeoutArg(const Json& args, std::string_view command);

//! application/x-www-form-urlencoded: name=value pairs joined by "&", space as "+", bytes
//! outside A–Z a–z 0–9 * - . _ percent-encoded.
std::string EncodeForm(const HeaderList& fields);

//! What the last completed JSON POST sent, with the Authorization value reduced to its length.
struct PostTrace {
  std::string url;
  uint64_t body_bytes = 0;
  std::string auth;  //!< "present(n)" or "missing"
  std::vector<std::string> header_names;
  int status = 0;
  uint64_t at = 0;                            //!< ms since 1970 (UTC)
  std::optional<std::string> reply_excerpt;  //!< first 300 characters when status >= 400
};

//! The trace of one JSON POST from its caller headers (map order) and decoded reply.
PostTrace MakePostTrace(std::string_view url, const HeaderList& caller_headers,
                        uint64_t body_bytes, int status, std::string_view reply_text,
                        std::chrono::system_clock::time_point at);

Json PostTraceToJson(const PostTrace& trace);

//! The process-wide slot of the last trace; empty until the first JSON POST completes.
void StorePostTrace(PostTrace trace);
std::optional<PostTrace> LastPostTrace();

//! The JSON POST request: compact body, Content-Type "application/json" first, then the caller
//! headers minus any "content-type". Fails with "请求体序列化失败: …".
Result<HttpRequest> JsonPostRequest(std::string_view url, const Json& body,
                                    const HeaderList& headers, std::chrono::milliseconds timeout);

//! The form POST request: Content-Type "application/x-www-form-urlencoded", then every caller
//! header.
HttpRequest FormPostRequest(std::string_view url, const HeaderList& form,
                            const HeaderList& headers, std::chrono::milliseconds timeout);

}  // namespace kelo::net
