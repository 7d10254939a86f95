// Loopback listener for the sign-in redirect. A call binds 127.0.0.1 on a port the system
// picks and returns it; a thread of its own then serves connections, several at a time,
// until the browser's redirect arrives: a GET request for "/" with a query. That request
// is answered with a fixed page, its query (still percent-encoded) is reported once, and
// the listener closes, so a later connection is refused.
//
// Any local process can connect, so no other connection may end or stall the wait: each
// request is read until its header ends (at most max_request bytes, within
// read_timeout_ms of its connection); a silent connection is closed at its time-out, a
// malformed or over-long one is answered 400 and closed, a request for another target
// (favicon.ico, a bare "/") is answered 404 and closed, and the listener goes on waiting.
// After wait_ms without the redirect the listener closes without reporting anything (the
// page has given up by then). The program keeps one sign-in at a time (SignInListener).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>

#include "services/result.h"

namespace ravn::host {

// The exact response bytes, CR LF line ends.
std::string oauth_response();

// The query of the first line's request target: bytes decoded as UTF-8 (invalid
// sequences become U+FFFD), first line, second white-space separated piece, everything
// after its first '?'. Empty when any of these is missing.
std::string oauth_query_from_request(std::string_view bytes);

// What one complete request head asks for.
enum class RedirectRequest {
    redirect,   // GET for "/" with a non-empty query: the browser's redirect
    elsewhere,  // a well-formed GET for another target (no query, another path)
    malformed,  // not "GET TARGET HTTP/1.x"
};
RedirectRequest classify_request(std::string_view head);

struct ListenerLimits {
    int read_timeout_ms = 10000;  // per connection, for its whole request head
    int wait_ms = 300000;         // the page's own wait for the redirect
    size_t max_request = 8192;    // bytes of a request head
    size_t max_connections = 32;  // open at once; the oldest is dropped beyond this
};

// Starts a listener. `on_redirect` runs on the listener's thread, after the response was
// written, at most once. Returns the port, or the system's error (then nothing stays open).
// The listener lives until its redirect or its wait_ms; SignInListener ends it sooner.
Result<uint16_t> oauth_listen(std::function<void(std::string)> on_redirect,
                              ListenerLimits limits = {});

// The program's sign-in: one listener at a time. start() ends the listener before it (its
// socket closes, so a late redirect to its port is refused, and its thread has ended when
// start() returns), so no number of sign-in attempts leaves more than one socket and one
// thread behind. The destructor ends the current one. Thread-safe.
class SignInListener {
public:
    SignInListener() = default;
    SignInListener(const SignInListener&) = delete;
    SignInListener& operator=(const SignInListener&) = delete;
    ~SignInListener() { stop(); }

    Result<uint16_t> start(std::function<void(std::string)> on_redirect, ListenerLimits limits = {});
    void stop();

private:
    void end_current();  // with mutex_ held
    std::mutex mutex_;
    std::thread thread_;
    int wake_[2] = {-1, -1};  // the current listener's wake-up pipe: its thread polls [0]
};

}  // namespace ravn::host
