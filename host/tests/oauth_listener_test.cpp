// The loopback sign-in listener, over real sockets.
#include "services/oauth_listener.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "net_util.h"
#include "test_util.h"

namespace ravn::host {
namespace {

using testing::connect_loopback;
using testing::read_all;
using testing::send_all;

// Collects the redirect events of one listener.
struct Events {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> queries;
    // The sink runs on the listener's thread. It appends under the mutex and wakes waiters, so
    // queries is the only state shared with the test thread.
    std::function<void(std::string)> sink() {
        return [this](std::string q) {
            std::lock_guard lock(m);
            queries.push_back(std::move(q));
            cv.notify_all();
        };
    }
    // Returns the first query received, not the latest, or nullopt if nothing arrives within the
    // given seconds. Calling it again returns the same first query.
    std::optional<std::string> wait(int seconds = 15) {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(seconds), [&] { return !queries.empty(); }))
            return std::nullopt;
        return queries.front();
    }
};

// A failed listen is recorded as a test failure, but the function still returns port 0, so the
// caller goes on and its own checks fail.
uint16_t listen_or_fail(Events& events, ListenerLimits limits = {}) {
    auto r = oauth_listen(events.sink(), limits);
    EXPECT_TRUE(r) << r.error_text();
    return r ? r.value() : 0;
}

// The expected page, byte for byte. ResponseBytes compares oauth_response() with the full response
// built from it.
const std::string kBody =
    "<!doctype html><html><head><meta charset=\"utf-8\"></head>"
    "<body style=\"font-family:sans-serif;text-align:center;padding:3em\"><h2>Ravn Generator</h2>"
    "<p>OK. Return to the app / \u041f\u043e\u0432\u0435\u0440\u043di\u0442\u044c\u0441\u044f "
    "\u0432 \u0437\u0430\u0441\u0442\u043e\u0441\u0443\u043d\u043e\u043a / "
    "\u0412\u0435\u0440\u043d\u0438\u0442\u0435\u0441\u044c \u0432 "
    "\u043f\u0440\u0438\u043b\u043e\u0436\u0435\u043d\u0438\u0435.</p></body></html>";
// Content-Length comes from kBody.size(), which counts UTF-8 bytes, not characters.
const std::string kExpectedResponse =
    "HTTP/1.1 200 OK\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-Length: " +
    std::to_string(kBody.size()) +
    "\r\n"
    "Connection: close\r\n"
    "\r\n" +
    kBody;

// Sends one request on a new connection and returns the whole answer.
std::string exchange(uint16_t port, const std::string& request) {
    // "no connection" can never equal an expected answer, so a failed connect shows up as a
    // mismatch instead of a crash.
    int fd = connect_loopback(port);
    if (fd < 0) return "no connection";
    send_all(fd, request);
    std::string answer = read_all(fd);
    close(fd);
    return answer;
}

TEST(OAuthListener, ServesTheRedirectAndReportsItsQuery) {
    const struct {
        const char* what;
        std::string request;
        std::string query;
    } cases[] = {
        {"two parameters",
         "GET /?code=4%2F0Ab%20c&state=xyz_-1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         "code=4%2F0Ab%20c&state=xyz_-1"},
        {"two question marks", "GET /?a=1?b=2 HTTP/1.1\r\n\r\n", "a=1?b=2"},
        {"invalid UTF-8", "GET /?state=\xff\xc3x HTTP/1.1\r\n\r\n",
         "state=\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"cut UTF-8 sequence", "GET /?s=\xe2\x82 HTTP/1.1\r\n\r\n", "s=\xEF\xBF\xBD"},
        {"tabs and runs of spaces", "GET \t  /?x=y   HTTP/1.1\r\n\r\n", "x=y"},
        {"bare line feeds", "GET /?x=y HTTP/1.0\nHost: a\n\n", "x=y"},
    };
    for (const auto& c : cases) {
        Events events;
        uint16_t port = listen_or_fail(events);
        EXPECT_EQ(exchange(port, c.request), kExpectedResponse) << c.what;
        auto q = events.wait();
        ASSERT_TRUE(q) << c.what;
        EXPECT_EQ(*q, c.query) << c.what;
    }
}

TEST(OAuthListener, RequestsClassified) {
    // redirect needs an upper-case GET, a target of "/" followed by "?" and a non-empty query, and
    // a version as the last of exactly three words. Other paths and a bare "/?" are elsewhere.
    // Other methods, missing or extra words, a target without a leading slash, and non-text bytes
    // are malformed.
    const std::pair<const char*, RedirectRequest> cases[] = {
        {"GET /?code=1 HTTP/1.1\r\n\r\n", RedirectRequest::redirect},
        {"GET /?a HTTP/1.0\r\n\r\n", RedirectRequest::redirect},
        {"GET / HTTP/1.1\r\n\r\n", RedirectRequest::elsewhere},
        {"GET /? HTTP/1.1\r\n\r\n", RedirectRequest::elsewhere},
        {"GET /callback?code=1 HTTP/1.1\r\n\r\n", RedirectRequest::elsewhere},
        {"GET /favicon.ico HTTP/1.1\r\n\r\n", RedirectRequest::elsewhere},
        {"GET / HTTP/1.1\r\nReferer: /?a=1\r\n\r\n", RedirectRequest::elsewhere},
        {"POST /?code=1 HTTP/1.1\r\n\r\n", RedirectRequest::malformed},
        {"get /?code=1 HTTP/1.1\r\n\r\n", RedirectRequest::malformed},
        {"GET /?code=1\r\n\r\n", RedirectRequest::malformed},
        {"GET /?code=1 HTTP/2 x\r\n\r\n", RedirectRequest::malformed},
        {"GET ?code=1 HTTP/1.1\r\n\r\n", RedirectRequest::malformed},
        {"GET\r\n\r\n", RedirectRequest::malformed},
        {"\r\n\r\n", RedirectRequest::malformed},
        {"\x16\x03\x01\x02\x00\r\n\r\n", RedirectRequest::malformed},
    };
    // classify_request works on the head text alone, so no socket is involved here.
    for (auto [head, kind] : cases) EXPECT_EQ(classify_request(head), kind) << head;
}

// Any local process can connect first; none of these may end or stall the wait.
TEST(OAuthListener, OtherConnectionsNeitherEndNorStallTheWait) {
    const std::string not_found =
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const std::string bad =
        "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // Well-formed requests that are not the redirect get 404 and malformed ones get 400. A head
    // that grows too long before ending gets 431. A peer that half-closes before its head ends
    // gets nothing. The garbage case gives its length explicitly because its bytes include zeros.
    const struct {
        const char* what;
        std::string request;
        std::string answer;
    } cases[] = {
        {"bare slash", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", not_found},
        {"path without query", "GET /callback HTTP/1.1\r\n\r\n", not_found},
        {"the browser's icon", "GET /favicon.ico HTTP/1.1\r\n\r\n", not_found},
        {"query on a later line only", "GET / HTTP/1.1\r\nReferer: /?a=1\r\n\r\n", not_found},
        {"only a method", "GET\r\n\r\n", bad},
        {"garbage", std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\r\n\r\n", 13), bad},
        {"too long", "GET /?" + std::string(9000, 'a'),
         "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: "
         "close\r\n\r\n"},
        {"closed before its head ended", "GET /?code=early", ""},
    };
    Events events;
    uint16_t port = listen_or_fail(events);
    for (const auto& c : cases) {
        int fd = connect_loopback(port);
        ASSERT_GE(fd, 0) << c.what;
        send_all(fd, c.request);
        // Only the early-close case half-closes its side. The others rely on the listener closing
        // after its answer, which is what ends read_all.
        if (c.answer.empty()) shutdown(fd, SHUT_WR);
        EXPECT_EQ(read_all(fd), c.answer) << c.what;
        close(fd);
    }
    // After all the other connections, the same listener still serves the real redirect. The size
    // check below shows none of them produced an event.
    EXPECT_EQ(exchange(port, "GET /?code=real&state=s HTTP/1.1\r\n\r\n"), kExpectedResponse);
    EXPECT_EQ(events.wait(), "code=real&state=s");
    std::lock_guard lock(events.m);
    EXPECT_EQ(events.queries.size(), 1u);
}

TEST(OAuthListener, RequestInSeveralWrites) {
    Events events;
    uint16_t port = listen_or_fail(events);
    int fd = connect_loopback(port);
    ASSERT_GE(fd, 0);
    // The query and the head's terminator are split across writes, even between a CR and its LF,
    // so the listener must accumulate reads before looking for the end of the head.
    for (const char* part : {"GET /?code=1&st", "ate=2 HTTP/1.1\r\nHost: 127.0.0.1\r", "\n\r\n"}) {
        send_all(fd, part);
        usleep(50000);  // separate segments, each read on its own
    }
    EXPECT_EQ(read_all(fd), kExpectedResponse);
    close(fd);
    EXPECT_EQ(events.wait(), "code=1&state=2");
}

// A connection that sends nothing is closed unanswered at its time-out, and meanwhile the
// redirect on another connection is served.
TEST(OAuthListener, SilentConnectionIsDroppedWithoutHoldingUpTheRedirect) {
    {
        Events events;
        ListenerLimits limits;
        // With a 300 ms read timeout, the silent connection is closed with no bytes sent. Only
        // after that is the redirect served on a new connection.
        limits.read_timeout_ms = 300;
        uint16_t port = listen_or_fail(events, limits);
        int silent = connect_loopback(port);
        ASSERT_GE(silent, 0);
        EXPECT_EQ(read_all(silent), "") << "closed without an answer";
        close(silent);
        EXPECT_EQ(exchange(port, "GET /?after=silence HTTP/1.1\r\n\r\n"), kExpectedResponse);
        EXPECT_EQ(events.wait(), "after=silence");
    }
    {
        // A silent connection that would outlast the test: the redirect still comes first.
        Events events;
        ListenerLimits limits;
        // Here the silent connection's timeout is far longer than the test, so the redirect is
        // served beside it. The listener does not wait for one connection's read before serving
        // the next.
        limits.read_timeout_ms = 120000;
        uint16_t port = listen_or_fail(events, limits);
        int silent = connect_loopback(port);
        ASSERT_GE(silent, 0);
        EXPECT_EQ(exchange(port, "GET /?beside=silence HTTP/1.1\r\n\r\n"), kExpectedResponse);
        EXPECT_EQ(events.wait(), "beside=silence");
        EXPECT_EQ(read_all(silent), "") << "closed with the listener";
        close(silent);
    }
}

TEST(OAuthListener, EndsWhenTheWaitIsOver) {
    Events events;
    ListenerLimits limits;
    // wait_ms bounds the whole wait. The loop probes up to 100 times, 20 ms apart, until connect
    // fails once the listener has closed.
    limits.wait_ms = 200;
    uint16_t port = listen_or_fail(events, limits);
    int fd = -1;
    for (int i = 0; i < 100; ++i) {  // until the listener has closed
        fd = connect_loopback(port);
        if (fd < 0) break;
        close(fd);
        usleep(20000);
    }
    EXPECT_LT(fd, 0);
    // ECONNREFUSED means nothing listens on the port anymore. The probes sent nothing, so no query
    // may have been reported.
    EXPECT_EQ(errno, ECONNREFUSED);
    EXPECT_FALSE(events.wait(0));
}

TEST(OAuthListener, TwoCallsGiveTwoListeners) {
    Events a, b;
    // Each call opens its own port with its own sink. The ports are served in reverse order, so
    // each event must reach only its own Events.
    uint16_t pa = listen_or_fail(a), pb = listen_or_fail(b);
    ASSERT_NE(pa, pb);
    for (auto [port, query] : {std::pair{pb, "who=b"}, std::pair{pa, "who=a"}}) {
        int fd = connect_loopback(port);
        ASSERT_GE(fd, 0);
        send_all(fd, std::string("GET /?") + query + " HTTP/1.1\r\n\r\n");
        // The answer is read but not checked, so the exchange finishes before the socket is
        // closed.
        read_all(fd);
        close(fd);
    }
    EXPECT_EQ(a.wait(), "who=a");
    EXPECT_EQ(b.wait(), "who=b");
}

TEST(OAuthListener, SecondConnectionIsRefused) {
    Events events;
    uint16_t port = listen_or_fail(events);
    int fd = connect_loopback(port);
    ASSERT_GE(fd, 0);
    send_all(fd, "GET /?n=1 HTTP/1.1\r\n\r\n");
    read_all(fd);
    close(fd);
    ASSERT_EQ(events.wait(), "n=1");
    // The listener closes right after the event; give its thread a moment to get there.
    int second = -1;
    // Up to 50 tries, 20 ms apart, about one second for the listener to close after its event.
    for (int i = 0; i < 50; ++i) {
        second = connect_loopback(port);
        if (second < 0) break;
        close(second);
        usleep(20000);
    }
    EXPECT_LT(second, 0);
    EXPECT_EQ(errno, ECONNREFUSED);
}

TEST(OAuthListener, PeerThatLeavesEarlyStillGivesTheEvent) {
    Events events;
    uint16_t port = listen_or_fail(events);
    int fd = connect_loopback(port);
    ASSERT_GE(fd, 0);
    send_all(fd, "GET /?code=1 HTTP/1.1\r\n\r\n");
    close(fd);  // the response write fails or goes nowhere
    // The query is still reported even though the reply could not be delivered, so the event does
    // not depend on the send succeeding.
    EXPECT_EQ(events.wait(), "code=1");
}

TEST(OAuthListener, ListensOnLoopbackOnly) {
    Events events;
    uint16_t port = listen_or_fail(events);
    // The same port on another local address of the machine is not this listener.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr("127.0.0.2");
    EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    close(fd);
    int ok = connect_loopback(port);  // release the listener's thread
    ASSERT_GE(ok, 0);
    send_all(ok, "GET /?release=1 HTTP/1.1\r\n\r\n");
    read_all(ok);
    close(ok);
    EXPECT_EQ(events.wait(), "release=1");
}

// Compares the listener's response text directly with the bytes the socket tests expect from every
// served redirect.
TEST(OAuthListener, ResponseBytes) { EXPECT_EQ(oauth_response(), kExpectedResponse); }

}  // namespace
}  // namespace ravn::host
