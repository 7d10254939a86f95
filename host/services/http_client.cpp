/*
 * Sends a request with a fresh libcurl handle per hop and follows redirects itself: each hop first
 * passes the address through the caller's UrlCheck, then the on_header and on_body callbacks
 * gather the status line, headers and body into a Collected. A redirect rewrites the method, body
 * and headers for the next hop; anything else is returned as the response. The method and the
 * caller's headers are validated once, before any hop, and libcurl's own following is off, so
 * every target is checked.
 */
#include "services/http_client.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace ravn::host {
namespace {

// An HTTP token: letters, digits and these symbols, never empty.
bool is_token(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s) {
        if (!(std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) !=
                                     std::string_view::npos))
            return false;
    }
    return true;
}

// Refuses control characters but tab, CR and LF included, so a value cannot add header lines.
bool is_field_value(const std::string& s) {
    for (unsigned char c : s)
        if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
    return true;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string origin_of(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> h(curl_url(), curl_url_cleanup);
    if (curl_url_set(h.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
    std::string out;
    for (CURLUPart p : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* v = nullptr;
        if (curl_url_get(h.get(), p, &v, p == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) ==
                CURLUE_OK &&
            v) {
            out += lower(v);
            curl_free(v);
        }
        out += '|';
    }
    return out;
}

// Filled by both callbacks during one transfer; too_big tells a body over max_body apart from a
// network error.
struct Collected {
    std::string status_text;
    HttpHeaders headers;
    std::string body;
    size_t max_body = 0;
    bool too_big = false;
};

// Called once per header line, status line and closing blank line included; the blank line has no
// colon and is skipped.
size_t on_header(char* data, size_t size, size_t n, void* user) {
    auto* c = static_cast<Collected*>(user);
    std::string line(data, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // "HTTP/1.1 404 Not Found" gives "Not Found"; "HTTP/2 200" has one space only, so the text
    // stays empty and standard_reason fills it later.
    if (line.rfind("HTTP/", 0) == 0) {  // a new response (after 1xx): start over
        c->headers.clear();
        size_t sp1 = line.find(' ');
        size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        c->status_text = sp2 == std::string::npos ? "" : line.substr(sp2 + 1);
        return size * n;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) return size * n;
    std::string name = lower(line.substr(0, colon));
    std::string value = line.substr(colon + 1);
    size_t a = value.find_first_not_of(" \t");
    value = a == std::string::npos ? "" : value.substr(a);
    // A repeated name is joined to the first: two "set-cookie" lines "a" and "b" become "a, b".
    for (auto& [k, v] : c->headers) {
        if (k == name) {
            v += ", " + value;
            return size * n;
        }
    }
    c->headers.emplace_back(name, value);
    return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
    auto* c = static_cast<Collected*>(user);
    // Returning less than was handed over makes libcurl abort the transfer with an error.
    if (c->body.size() + size * n > c->max_body) {
        c->too_big = true;
        return 0;  // aborts the transfer
    }
    c->body.append(data, size * n);
    return size * n;
}

// Used when the status line carried no reason; unknown codes get an empty text.
const char* standard_reason(long status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "";
    }
}

}  // namespace

Result<HttpResponse> http_fetch(const HttpRequest& request, const UrlCheck& allowed,
                                const HttpLimits& limits) {
    // An empty method is GET; upper-casing lets "post" match "POST" below.
    std::string method = request.method.empty() ? "GET" : request.method;
    for (char& ch : method) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (!is_token(method)) return fail("invalid HTTP method");
    for (const auto& [k, v] : request.headers) {
        if (!is_token(k) || !is_field_value(v)) return fail("invalid HTTP header: " + k);
    }
    std::string url = request.url;
    std::optional<std::string> body = request.body;
    // Copied, since a redirect changes the method, body and headers per hop.
    HttpHeaders headers = request.headers;

    for (int hop = 0;; ++hop) {
        if (!allowed(url)) return fail("address not allowed: " + url);
        // A new handle each hop, so no option from an earlier hop carries over.
        std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 curl_easy_cleanup);
        if (!curl) return fail("cannot start an HTTP request");
        CURL* h = curl.get();
        Collected got;
        got.max_body = limits.max_body;
        // libcurl writes its message here during perform; an empty buffer falls back to
        // curl_easy_strerror.
        char errbuf[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for its timeouts, which matters off the main thread.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connect_timeout_s);
        curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.total_timeout_s);
        // The empty string accepts every encoding libcurl supports and decodes the body, so
        // max_body counts decoded bytes.
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &got);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &got);
        // HEAD goes through NOBODY so libcurl does not wait for a body.
        if (method == "HEAD") {
            curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        } else if (method != "GET" || body) {
            curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
        if (body) {
            // The size is given explicitly, so the body is not measured up to a zero byte.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
        }
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> list(nullptr,
                                                                         curl_slist_free_all);
        bool has_type = false;
        for (const auto& [k, v] : headers) {
            if (lower(k) == "content-type") has_type = true;
            // "Name;" is libcurl's way to send a header with an empty value; "Name:" would remove
            // it.
            std::string line = v.empty() ? k + ";" : k + ": " + v;
            list.reset(curl_slist_append(list.release(), line.c_str()));
        }
        // libcurl would add a form type to a body the page sent without one.
        if (body && !has_type) list.reset(curl_slist_append(list.release(), "Content-Type:"));
        // Removes the "Expect: 100-continue" libcurl may add, which would hold a body back waiting
        // for the server.
        list.reset(curl_slist_append(list.release(), "Expect:"));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());

        CURLcode rc = curl_easy_perform(h);
        // Checked before rc, since the abort also makes perform fail.
        if (got.too_big) return fail("response body too large");
        if (rc != CURLE_OK) return fail(errbuf[0] ? errbuf : curl_easy_strerror(rc));
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        char* next = nullptr;
        // libcurl fills the target even though it does not follow it.
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next);
        bool redirect =
            (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
        // A 3xx without a target is returned as the response.
        if (redirect && next) {
            // hop counts the redirects already followed: with 10 allowed, the eleventh is refused.
            if (hop >= limits.max_redirects) return fail("too many redirects");
            std::string target(next);
            // 303 always turns into GET, 301 and 302 only for POST; 307 and 308 keep both. HEAD
            // stays HEAD.
            if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
                if (method != "HEAD") method = "GET";
                body.reset();
                std::erase_if(headers, [](const auto& kv) {
                    std::string k = lower(kv.first);
                    return k == "content-type" || k == "content-length";
                });
            }
            // The Authorization header is dropped when scheme, host or port changes.
            if (origin_of(target) != origin_of(url)) {
                std::erase_if(headers,
                              [](const auto& kv) { return lower(kv.first) == "authorization"; });
            }
            url = std::move(target);
            continue;
        }
        HttpResponse r;
        r.status = status;
        r.status_text = got.status_text.empty() ? standard_reason(status) : got.status_text;
        r.url = url;
        r.headers = std::move(got.headers);
        r.body = std::move(got.body);
        return r;
    }
}

}  // namespace ravn::host
