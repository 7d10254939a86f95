// HTTP client of the host (libcurl). Blocking: callers run it off the main thread.
// The scope is checked before connecting and again for every redirect, which is followed
// here (never by libcurl), so no request ever leaves for an address outside the scope.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/result.h"

namespace ravn::host {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;
};

struct HttpResponse {
    long status = 0;
    std::string status_text;
    std::string url;      // the final address
    HttpHeaders headers;  // names in lower case, repeated names joined with ", "
    std::string body;
};

// Whether an address may be requested.
using UrlCheck = std::function<bool(const std::string& url)>;

struct HttpLimits {
    int max_redirects = 10;
    long connect_timeout_s = 30;
    long total_timeout_s = 110;  // answers before the page gives up (120 s)
    size_t max_body = 64u << 20;
};

// Sends `request`, following redirects (301/302/303 turn into GET without a body; 307/308
// keep method and body; the Authorization header is dropped when the origin changes).
// Returns the final response, or an error (refused address, bad method or header, network
// error).
Result<HttpResponse> http_fetch(const HttpRequest& request, const UrlCheck& allowed,
                                const HttpLimits& limits = {});

}  // namespace ravn::host
