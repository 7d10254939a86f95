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
    std::function<void(std::string)> sink() {
        return [this](std::string q) {
            std::lock_guard lock(m);
            queries.push_back(std::move(q));
            cv.notify_all();
        };
    }
    std::optional<std::string> wait(int seconds = 15) {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(seconds), [&] { return !queries.empty(); }))
            return std::nullopt;
        return queries.front();
    }
};

uint16_t listen_or_fail(Events& events, int timeout_ms = 10000) {
    auto r = oauth_listen(events.sink(), timeout_ms);
    EXPECT_TRUE(r) << r.error_text();
    return r ? r.value() : 0;
}

const std::string kBody =
    "<!doctype html><html><head><meta charset=\"utf-8\"></head>"
    "<body style=\"font-family:sans-serif;text-align:center;padding:3em\"><h2>Ravn Generator</h2>"
    "<p>OK. Return to the app / \u041f\u043e\u0432\u0435\u0440\u043di\u0442\u044c\u0441\u044f "
    "\u0432 \u0437\u0430\u0441\u0442\u043e\u0441\u0443\u043d\u043e\u043a / "
    "\u0412\u0435\u0440\u043d\u0438\u0442\u0435\u0441\u044c \u0432 "
    "\u043f\u0440\u0438\u043b\u043e\u0436\u0435\u043d\u0438\u0435.</p></body></html>";
const std::string kExpectedResponse =
    "HTTP/1.1 200 OK\r\n"
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-Length: " +
    std::to_string(kBody.size()) +
    "\r\n"
    "Connection: close\r\n"
    "\r\n" +
    kBody;

TEST(OAuthListener, ServesOneRequestAndReportsItsQuery) {
    const struct {
        const char* what;
        std::string request;
        std::string query;
    } cases[] = {
        {"two parameters",
         "GET /?code=4%2F0Ab%20c&state=xyz_-1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         "code=4%2F0Ab%20c&state=xyz_-1"},
        {"bare slash", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", ""},
        {"path without query", "GET /callback HTTP/1.1\r\n\r\n", ""},
        {"two question marks", "GET /?a=1?b=2 HTTP/1.1\r\n\r\n", "a=1?b=2"},
        {"invalid UTF-8", "GET /?state=\xff\xc3x HTTP/1.1\r\n\r\n",
         "state=\xEF\xBF\xBD\xEF\xBF\xBDx"},
        {"cut UTF-8 sequence", "GET /?s=\xe2\x82 HTTP/1.1\r\n\r\n", "s=\xEF\xBF\xBD"},
        {"no line feed", "GET /?a=1", "a=1"},
        {"only a method", "GET\r\n\r\n", ""},
        {"tabs and runs of spaces", "GET \t  /?x=y   HTTP/1.1\r\n", "x=y"},
        {"query on a later line only", "GET / HTTP/1.1\r\nReferer: /?a=1\r\n\r\n", ""},
    };
    for (const auto& c : cases) {
        Events events;
        uint16_t port = listen_or_fail(events);
        int fd = connect_loopback(port);
        ASSERT_GE(fd, 0) << c.what;
        send_all(fd, c.request);
        EXPECT_EQ(read_all(fd), kExpectedResponse) << c.what;
        close(fd);
        auto q = events.wait();
        ASSERT_TRUE(q) << c.what;
        EXPECT_EQ(*q, c.query) << c.what;
    }
}

TEST(OAuthListener, TwoCallsGiveTwoListeners) {
    Events a, b;
    uint16_t pa = listen_or_fail(a), pb = listen_or_fail(b);
    ASSERT_NE(pa, pb);
    for (auto [port, query] : {std::pair{pb, "who=b"}, std::pair{pa, "who=a"}}) {
        int fd = connect_loopback(port);
        ASSERT_GE(fd, 0);
        send_all(fd, std::string("GET /?") + query + " HTTP/1.1\r\n\r\n");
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
    for (int i = 0; i < 50; ++i) {
        second = connect_loopback(port);
        if (second < 0) break;
        close(second);
        usleep(20000);
    }
    EXPECT_LT(second, 0);
    EXPECT_EQ(errno, ECONNREFUSED);
}

TEST(OAuthListener, SilentConnectionIsAnsweredAfterTheTimeout) {
    Events events;
    uint16_t port = listen_or_fail(events, 1500);
    auto start = std::chrono::steady_clock::now();
    int fd = connect_loopback(port);
    ASSERT_GE(fd, 0);
    std::string answer = read_all(fd);
    auto waited = std::chrono::steady_clock::now() - start;
    close(fd);
    EXPECT_EQ(answer, kExpectedResponse);
    EXPECT_GE(waited, std::chrono::milliseconds(1400)) << "answered before the read time-out";
    EXPECT_EQ(events.wait(), "");
}

TEST(OAuthListener, PeerThatLeavesEarlyStillGivesTheEvent) {
    Events events;
    uint16_t port = listen_or_fail(events);
    int fd = connect_loopback(port);
    ASSERT_GE(fd, 0);
    send_all(fd, "GET /?code=1 HTTP/1.1\r\n\r\n");
    close(fd);  // the response write fails or goes nowhere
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
    send_all(ok, "GET / HTTP/1.1\r\n\r\n");
    read_all(ok);
    close(ok);
    events.wait();
}

TEST(OAuthListener, ResponseBytes) { EXPECT_EQ(oauth_response(), kExpectedResponse); }

}  // namespace
}  // namespace ravn::host
