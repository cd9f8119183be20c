#pragma once

#include "kelo/common/http.hpp"

namespace kelo::net {

//! The host's HTTP client (libcurl). Every call builds a fresh handle: no connection, cookie or
//! credential outlives it. Only http and https are spoken, for redirects too; at most 10
//! redirects are followed; TLS certificates are verified; an Authorization header is not carried
//! to another host; header names and values that HTTP does not allow (a line break in a value
//! would smuggle in another header) are refused before anything is sent.
class CurlHttp final : public Http {
 public:
  Result<HttpResponse> Send(const HttpRequest& request) override;
};

//! The process's one client, for the host commands and for core code that needs `Http`.
Http& DefaultHttp();

}  // namespace kelo::net
