// The HTTP client against real loopback servers: scope before connecting and on every
// redirect, redirect rules, header checks.
#include "services/http_client.h"

#include "bridge/scope.h"
#include "net_util.h"
#include "test_util.h"

namespace ravn::host {
namespace {

using testing::http_answer;
using testing::TinyServer;

// Wraps the UrlScope in a shared_ptr so that every copy of the returned UrlCheck queries the same
// scope object. The pattern list is the only thing each test varies.
UrlCheck scope_of(std::vector<std::string> patterns) {
    auto scope = std::make_shared<UrlScope>(patterns);
    return [scope](const std::string& url) { return scope->allows(url); };
}

// Returns the value of the first header whose key equals name exactly, or an empty string if none
// matches. The tests look up lower-case names, so they expect the client to report header keys in
// lower case.
std::string head_value(const HttpResponse& r, const std::string& name) {
    for (const auto& [k, v] : r.headers)
        if (k == name) return v;
    return {};
}

TEST(HttpClient, RefusesAnAddressOutsideTheScopeBeforeConnecting) {
    TinyServer server([](const std::string&) { return http_answer("200 OK", "", "hello"); });
    // The only scope pattern names a different host, so this loopback URL is out of scope.
    // connections() staying 0 shows that the check happens before any socket is opened.
    auto r =
        http_fetch({"GET", server.base() + "/x", {}, {}}, scope_of({"https://*.googleapis.com/*"}));
    ASSERT_FALSE(r);
    EXPECT_NE(r.error_text().find("not allowed"), std::string::npos);
    EXPECT_EQ(server.connections(), 0);
}

TEST(HttpClient, SendsMethodHeadersAndBody) {
    TinyServer server([](const std::string&) {
        return http_answer("201 Created",
                           "X-Reply: one\r\nX-Reply: two\r\nContent-Type: application/json\r\n",
                           "{\"id\":\"abc\"}");
    });
    // The method is given as "post". The request line asserted below starts with "POST", so the
    // client must upper-case the method on the wire.
    HttpRequest req{"post",
                    server.base() + "/upload?uploadType=multipart",
                    {{"Authorization", "Bearer t0k"}, {"Content-Type", "application/json"}},
                    std::string("{\"name\":\"ravn-backup.json\"}")};
    auto r = http_fetch(req, scope_of({server.base() + "/*"}));
    ASSERT_TRUE(r) << r.error_text();
    auto& res = r.value();
    EXPECT_EQ(res.status, 201);
    EXPECT_EQ(res.status_text, "Created");
    EXPECT_EQ(res.body, "{\"id\":\"abc\"}");
    // The server sent X-Reply twice. Expecting "one, two" means repeated headers are merged into
    // one entry, joined by a comma and a space, in the order they arrived.
    EXPECT_EQ(head_value(res, "x-reply"), "one, two");
    EXPECT_EQ(head_value(res, "content-type"), "application/json");
    std::string seen = server.last_request();
    // rfind with position 0 only matches at the start, so this checks that the request begins with
    // this exact request line, query string included.
    EXPECT_EQ(seen.rfind("POST /upload?uploadType=multipart HTTP/1.1\r\n", 0), 0u) << seen;
    EXPECT_NE(seen.find("Authorization: Bearer t0k\r\n"), std::string::npos);
    // The body must follow the blank line that ends the head directly, with nothing in between.
    EXPECT_NE(seen.find("\r\n\r\n{\"name\":\"ravn-backup.json\"}"), std::string::npos);
}

TEST(HttpClient, FollowsRedirectsOnlyInsideTheScope) {
    TinyServer foreign([](const std::string&) { return http_answer("200 OK", "", "foreign"); });
    TinyServer target([](const std::string&) { return http_answer("200 OK", "", "landed"); });
    // Each case gives where the first server's 302 points and whether the client may follow it.
    // The scope holds only the first server and target.
    const struct {
        const char* what;
        std::string location;
        bool allowed;
    } cases[] = {
        {"same server", "/next", true},
        {"other server in scope", target.base() + "/next", true},
        {"foreign host", foreign.base() + "/steal", false},
        {"look-alike host", "http://127.0.0.1.nip.io:" + std::to_string(target.port()) + "/x",
         false},
        {"other scheme", "https://127.0.0.1:" + std::to_string(target.port()) + "/x", false},
    };
    for (const auto& c : cases) {
        int hops = 0;
        TinyServer first([&](const std::string& req) {
            // The first server answers /next itself, so the "same server" case lands here. Any
            // other path counts one hop and redirects to the case's location.
            if (req.rfind("GET /next", 0) == 0) return http_answer("200 OK", "", "landed");
            ++hops;
            return http_answer("302 Found", "Location: " + c.location + "\r\n", "");
        });
        auto r = http_fetch({"GET", first.base() + "/start", {}, {}},
                            scope_of({first.base() + "/*", target.base() + "/*"}));
        if (c.allowed) {
            ASSERT_TRUE(r) << c.what << ": " << r.error_text();
            EXPECT_EQ(r.value().body, "landed") << c.what;
        } else {
            ASSERT_FALSE(r) << c.what;
            EXPECT_NE(r.error_text().find("not allowed"), std::string::npos) << c.what;
        }
        // Exactly one redirect is issued per case. Allowed cases then land, and refused cases must
        // stop without asking the first server again.
        EXPECT_EQ(hops, 1) << c.what;
    }
    // The foreign server never gets a connection, so a redirect target is checked against the
    // scope before connecting, just like the initial URL.
    EXPECT_EQ(foreign.connections(), 0);
}

TEST(HttpClient, RedirectRules) {
    // 303 (and 301/302 after POST) continue as GET without the body; 307 keeps both.
    const struct {
        const char* status;
        const char* method;
        const char* next_method;
        bool keeps_body;
    } cases[] = {
        {"303 See Other", "POST", "GET", false},
        {"302 Found", "POST", "GET", false},
        {"301 Moved Permanently", "POST", "GET", false},
        {"307 Temporary Redirect", "POST", "POST", true},
        {"308 Permanent Redirect", "PATCH", "PATCH", true},
        {"302 Found", "PATCH", "PATCH", true},
    };
    // Each case gets a fresh server that redirects /first to the relative /second and records the
    // request that arrives there.
    for (const auto& c : cases) {
        std::string second;
        TinyServer server([&](const std::string& req) {
            // The spaces around the path make only the request line's target match, not the
            // Location text or a body.
            if (req.find(" /second ") != std::string::npos) {
                second = req;
                return http_answer("200 OK", "", "done");
            }
            return http_answer(c.status, "Location: /second\r\n", "");
        });
        auto r = http_fetch({c.method,
                             server.base() + "/first",
                             {{"Content-Type", "text/plain"}},
                             std::string("BODY")},
                            scope_of({server.base() + "/*"}));
        ASSERT_TRUE(r) << c.status;
        // The recorded request must start with the expected method and path, which shows the
        // method the client chose after the redirect.
        EXPECT_EQ(second.rfind(std::string(c.next_method) + " /second", 0), 0u) << c.status << "\n"
                                                                                << second;
        // Whether "BODY" shows up in the second request tells if the body was resent. The last
        // case shows that 302 rewrites only POST, so PATCH keeps its method and body.
        EXPECT_EQ(second.find("BODY") != std::string::npos, c.keeps_body) << c.status;
    }
}

TEST(HttpClient, DropsAuthorizationWhenTheOriginChanges) {
    std::string seen;
    TinyServer target([&](const std::string& req) {
        seen = req;
        return http_answer("200 OK", "", "ok");
    });
    TinyServer first([&](const std::string&) {
        return http_answer("307 Temporary Redirect", "Location: " + target.base() + "/x\r\n", "");
    });
    auto r = http_fetch({"GET", first.base() + "/", {{"Authorization", "Bearer secret"}}, {}},
                        scope_of({first.base() + "/*", target.base() + "/*"}));
    ASSERT_TRUE(r);
    EXPECT_EQ(seen.find("secret"), std::string::npos) << seen;
}

TEST(HttpClient, StopsEndlessRedirects) {
    TinyServer loop(
        [](const std::string&) { return http_answer("302 Found", "Location: /again\r\n", ""); });
    auto r = http_fetch({"GET", loop.base() + "/", {}, {}}, scope_of({loop.base() + "/*"}));
    ASSERT_FALSE(r);
    // Every request to this server redirects to /again. Eleven connections means the first request
    // plus ten followed redirects, after which the client returns an error.
    EXPECT_EQ(loop.connections(), 11);
}

TEST(HttpClient, RefusesHeaderAndMethodInjection) {
    TinyServer server([](const std::string&) { return http_answer("200 OK", "", "x"); });
    // The cases put CR LF into a header value, a header name or the method, or use an empty header
    // name. Each must be refused before connecting, as connections() staying 0 confirms.
    const HttpRequest bad[] = {
        {"GET", server.base() + "/", {{"X-A", "1\r\nX-Injected: 2"}}, {}},
        {"GET", server.base() + "/", {{"X-A\r\nX-B", "1"}}, {}},
        {"GET", server.base() + "/", {{"", "1"}}, {}},
        {"GET /evil HTTP/1.1\r\nX:", server.base() + "/", {}, {}},
    };
    for (const auto& req : bad) {
        auto r = http_fetch(req, scope_of({server.base() + "/*"}));
        EXPECT_FALSE(r);
    }
    EXPECT_EQ(server.connections(), 0);
}

TEST(HttpClient, ReportsAnUnreachableServer) {
    uint16_t port;
    {
        // The server exists only to get a free port. It is destroyed when this block ends, so
        // nothing listens on the port afterwards unless another process happens to take it.
        TinyServer gone([](const std::string&) { return std::string(); });
        port = gone.port();
    }
    std::string base = "http://127.0.0.1:" + std::to_string(port);
    auto r = http_fetch({"GET", base + "/", {}, {}}, scope_of({base + "/*"}));
    ASSERT_FALSE(r);
    // Only a non-empty error text is required; the wording of connection failures is not checked.
    EXPECT_FALSE(r.error_text().empty());
}

}  // namespace
}  // namespace ravn::host
