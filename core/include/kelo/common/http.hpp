#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "kelo/common/result.hpp"

namespace kelo {

//! One outgoing HTTP request. Headers are sent in the order given.
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  //!< raw bytes; sent when not empty or when the method is POST
  //! Whole-request limit: connecting, sending and reading the whole body.
  std::chrono::milliseconds timeout{10000};
};

//! The final response after redirects. Status codes of 400 and above are answers, not errors.
struct HttpResponse {
  int status = 0;
  std::string body;       //!< raw bytes
  std::string final_url;  //!< address of the final response, normalised
};

//! How the core reaches the network. Implementations follow at most 10 redirects over http and
//! https only, verify TLS certificates and never forward an Authorization header to another host.
//! Errors: exactly "TIMEOUT" when the limit ran out before the response head, "读取响应失败: …"
//! when the body could not be read (the limit running out included), otherwise the client's own
//! description of the failure.
class Http {
 public:
  virtual ~Http() = default;
  virtual Result<HttpResponse> Send(const HttpRequest& request) = 0;
};

}  // namespace kelo
