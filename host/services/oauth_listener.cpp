/*
 * Serves one loopback HTTP listener on its own thread until the sign-in redirect arrives, its wait
 * runs out, or a byte on a wake-up pipe ends it. start_listener binds the socket and makes it
 * non-blocking, then serve runs a single poll loop over the accepting socket, every open
 * connection and the pipe. Each connection gathers bytes until head_end finds the end of its head.
 * classify_request then picks a 200 page, with the query handed to on_redirect, or a 404 or a 400,
 * and drop closes the connection. Request text is decoded by decode_lossy, so bytes that are not
 * UTF-8 are compared and copied as U+FFFD.
 */
#include "services/oauth_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace ravn::host {
namespace {

// Queue length passed to listen() for connections the poll loop has not yet accepted.
constexpr int kBacklog = 128;

// Encodes one code point as 1 to 4 UTF-8 bytes, e.g. U+00E9 gives 0xC3 0xA9; the code points come
// from decode_lossy, so none is a surrogate or above U+10FFFF.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Lossy UTF-8 decoding: each maximal invalid subpart becomes one U+FFFD (the practice of
// the Unicode standard, also followed by browsers). Returns code points.
std::vector<uint32_t> decode_lossy(std::string_view s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int need = 0;
        uint32_t cp = 0;
        // lo and hi bound only the second byte. E0 needs A0..BF so no three-byte form repeats a
        // two-byte one, ED stops at 9F to keep out surrogates, F0 starts at 90 against overlong
        // four-byte forms, and F4 stops at 8F so nothing passes U+10FFFF. Later bytes use 80..BF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            // C0, C1, F5..FF and a lone continuation byte start no sequence, so each becomes a
            // U+FFFD of its own.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t k = i + 1;
        int got = 0;
        // Stops at the first byte outside the allowed range without consuming it, so that byte
        // starts the next round; e.g. E2 82 41 gives one U+FFFD for E2 82 and then 'A'.
        while (got < need && k < s.size()) {
            unsigned char c = byte(k);
            if (c < lo || c > hi) break;
            cp = (cp << 6) | (c & 0x3F);
            lo = 0x80;
            hi = 0xBF;
            ++k;
            ++got;
        }
        // A truncated sequence is one maximal invalid subpart: all bytes consumed for it become a
        // single U+FFFD.
        out.push_back(got == need ? cp : 0xFFFD);
        i = k;
    }
    return out;
}

// Separators of the request line: TAB through CR, space, NEL, and Unicode spaces such as U+00A0
// and U+3000, so a non-breaking space also splits pieces.
bool is_white_space(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Splits the first line of `head` (decoded) at runs of white space.
std::vector<std::u32string> first_line_pieces(std::string_view head) {
    std::vector<uint32_t> text = decode_lossy(head);
    size_t end = 0;
    while (end < text.size() && text[end] != '\n') ++end;
    if (end > 0 && end < text.size() && text[end - 1] == '\r') --end;
    std::vector<std::u32string> pieces;
    size_t i = 0;
    // Runs of white space of any length separate pieces and never yield an empty piece; e.g. "GET
    // /  HTTP/1.1" gives three pieces.
    while (i < end) {
        while (i < end && is_white_space(text[i])) ++i;
        size_t s = i;
        while (i < end && !is_white_space(text[i])) ++i;
        if (i > s) pieces.emplace_back(text.begin() + s, text.begin() + i);
    }
    return pieces;
}

// A response with no body; "Connection: close" matches drop(), which ends every connection after
// its one answer.
std::string status_only(const char* status) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Writes what fits without waiting (a few hundred bytes always fit a fresh socket's
// buffer); a peer that went away is no concern of the listener's.
void send_now(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. Accepted sockets are
        // non-blocking, so a full buffer returns EAGAIN and the loop ends with the rest unsent.
        ssize_t w = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<size_t>(w);
    }
}

// The end of a request head ("\r\n\r\n", or bare "\n\n"), or npos.
size_t head_end(std::string_view buf) {
    // The earlier terminator wins, and the offset returned is just past it; e.g. "GET /
    // HTTP/1.1\n\n" has no CR LF pair and ends after its "\n\n".
    size_t crlf = buf.find("\r\n\r\n");
    size_t lf = buf.find("\n\n");
    if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf + 2 <= lf))
        return crlf + 4;
    return lf == std::string_view::npos ? lf : lf + 2;
}

using Clock = std::chrono::steady_clock;

// One accepted connection: its descriptor, the moment it is closed unanswered, and the head bytes
// received so far (at most max_request + 1).
struct Connection {
    int fd;
    Clock::time_point deadline;
    std::string head;
};

// Serves `listener` until the redirect, the end of the wait, or a byte on `wake_fd` (-1: none).
void serve(int listener, int wake_fd, std::function<void(std::string)> on_redirect,
           ListenerLimits limits) {
    // The whole wait is fixed once at the start; connection deadlines never extend it.
    const auto give_up = Clock::now() + std::chrono::milliseconds(limits.wait_ms);
    std::deque<Connection> open;
    // drop(k) closes open[k] and erases it, which shifts every later index down by one. Callers
    // that remove while walking the deque rely on this.
    auto drop = [&](size_t k) {
        // Unread bytes at close() would reset the connection and could destroy an answer
        // already written: end our side, take what has arrived, then close.
        shutdown(open[k].fd, SHUT_WR);
        char sink[4096];
        // At most 16 reads of 4096 bytes, none of them waiting, so a peer that keeps sending
        // cannot hold the loop here.
        for (int i = 0; i < 16 && recv(open[k].fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {
        }
        close(open[k].fd);
        open.erase(open.begin() + static_cast<long>(k));
    };
    bool redirected = false;
    while (!redirected) {
        auto now = Clock::now();
        if (now >= give_up) break;
        // Walks from the back, so erasing an expired entry leaves the indices still to visit in
        // place.
        for (size_t k = open.size(); k-- > 0;)
            if (open[k].deadline <= now) drop(k);  // silent or too slow: closed unanswered
        auto wake = give_up;
        for (const auto& c : open) wake = std::min(wake, c.deadline);
        // Rounded up, so a deadline 0.3 ms away gives 1 ms rather than 0, which would return at
        // once and spin until it passed.
        int wait_ms =
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count());

        // fds[0] is the accepting socket, fds[1..n] match open[0..n-1], and the last entry is the
        // wake-up pipe.
        std::vector<pollfd> fds;
        fds.push_back({listener, POLLIN, 0});
        for (const auto& c : open) fds.push_back({c.fd, POLLIN, 0});
        fds.push_back({wake_fd, POLLIN, 0});  // a negative descriptor is skipped by poll
        int ready = poll(fds.data(), fds.size(), std::max(wait_ms, 0));
        if (ready < 0 && errno != EINTR) break;
        // A time-out or an interrupted call goes back to the top, where deadlines and the end of
        // the wait are checked again.
        if (ready <= 0) continue;
        // Any event on the pipe, not only readable data, ends serving; open connections are then
        // closed unanswered after the loop.
        if (fds.back().revents) break;  // ended: a newer sign-in took over
        fds.pop_back();

        // Requests first, in the order their connections came.
        for (size_t k = fds.size() - 1; k >= 1; --k) {
            if (!fds[k].revents) continue;
            Connection& c = open[k - 1];
            char buf[2048];
            // Reads at most one byte past max_request, so going over the limit shows; e.g. with
            // 8192 and 8000 bytes held, room is 193, and a head still unfinished at 8193 bytes is
            // answered 431.
            size_t room = limits.max_request + 1 - c.head.size();
            ssize_t n = recv(c.fd, buf, std::min(room, sizeof buf), 0);
            // The readiness was spurious; the connection stays open and its deadline keeps
            // running.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) {  // closed or failed before its head ended
                drop(k - 1);
                continue;
            }
            c.head.append(buf, static_cast<size_t>(n));
            // The head is searched again from the start after each read; bytes after the
            // terminator are never looked at.
            size_t end = head_end(c.head);
            if (end == std::string::npos) {
                if (c.head.size() > limits.max_request) {
                    send_now(c.fd, status_only("431 Request Header Fields Too Large"));
                    drop(k - 1);
                }
                continue;
            }
            std::string_view head(c.head.data(), end);
            switch (classify_request(head)) {
                case RedirectRequest::redirect: {
                    // The query is taken before drop, which erases c and with it the buffer that
                    // head points into.
                    std::string query = oauth_query_from_request(head);
                    send_now(c.fd, oauth_response());
                    drop(k - 1);
                    // Runs on this thread after the page was written and the connection closed;
                    // serving then stops, so it runs at most once.
                    if (on_redirect) on_redirect(std::move(query));
                    redirected = true;
                    break;
                }
                case RedirectRequest::elsewhere:
                    send_now(c.fd, status_only("404 Not Found"));
                    drop(k - 1);
                    break;
                case RedirectRequest::malformed:
                    send_now(c.fd, status_only("400 Bad Request"));
                    drop(k - 1);
                    break;
            }
            if (redirected) break;
        }
        if (redirected) break;

        if (fds[0].revents & POLLIN) {
            for (;;) {
                // The listener is non-blocking, so this loop takes every waiting connection and
                // ends on EAGAIN. Each new socket is non-blocking too, which send_now and the
                // reads depend on.
                int conn = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (conn < 0) break;  // EAGAIN: all taken; other errors: try again next turn
                open.push_back(
                    {conn, Clock::now() + std::chrono::milliseconds(limits.read_timeout_ms), {}});
                // Beyond max_connections the oldest connection, at the front, is closed
                // unanswered, so the set never grows past the limit.
                if (open.size() > limits.max_connections) drop(0);
            }
        }
    }
    while (!open.empty()) drop(0);
    // Every way out of the loop ends here, so whatever ends the wait also stops the port from
    // accepting.
    close(listener);
}

// Binds and starts serving on a thread of its own, which polls `wake_fd` too.
Result<std::pair<uint16_t, std::thread>> start_listener(std::function<void(std::string)> on_redirect,
                                                        ListenerLimits limits, int wake_fd) {
    // IPv4 TCP socket, closed on exec so a spawned process does not inherit it.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::strerror(errno), errno);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;  // the system picks a free port
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd, kBacklog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // errno is copied before close(), which could overwrite it.
        Error e{std::strerror(errno), errno};
        close(fd);
        return e;
    }
    uint16_t port = ntohs(addr.sin_port);
    // The accepting socket never blocks: one poll loop serves every connection.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        Error e{std::strerror(errno), errno};
        close(fd);
        return e;
    }
    // The thread is returned joinable; the caller must join or detach it before the std::thread is
    // destroyed.
    return std::pair{port, std::thread(serve, fd, wake_fd, std::move(on_redirect), limits)};
}

}  // namespace

// Built once; Content-Length counts the body's bytes in UTF-8, not its characters.
std::string oauth_response() {
    static const std::string body =
        "<!doctype html><html><head><meta charset=\"utf-8\"></head>"
        "<body style=\"font-family:sans-serif;text-align:center;padding:3em\">"
        "<h2>Ravn Generator</h2>"
        "<p>OK. Return to the app / Поверн"
        "i"  // Latin i, as in the app's other texts
        "ться в застосунок / Вернитесь в приложение.</p></body></html>";
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Length: " +
           std::to_string(body.size()) +
           "\r\n"
           "Connection: close\r\n"
           "\r\n" +
           body;
}

// Splits the first line the same way as first_line_pieces, then re-encodes the code points after
// the first '?' of the second piece; e.g. "GET /?code=a%2Fb&state=x HTTP/1.1" gives
// "code=a%2Fb&state=x". A later '?' stays part of the query.
std::string oauth_query_from_request(std::string_view bytes) {
    std::vector<uint32_t> text = decode_lossy(bytes);
    size_t end = 0;
    while (end < text.size() && text[end] != '\n') ++end;
    size_t line_end = end;
    if (line_end > 0 && end < text.size() && text[line_end - 1] == '\r') --line_end;
    // Second white-space separated piece of the first line.
    size_t i = 0;
    int piece = 0;
    size_t start = 0, stop = 0;
    bool found = false;
    while (i < line_end) {
        while (i < line_end && is_white_space(text[i])) ++i;
        if (i >= line_end) break;
        size_t s = i;
        while (i < line_end && !is_white_space(text[i])) ++i;
        if (++piece == 2) {
            start = s;
            stop = i;
            found = true;
            break;
        }
    }
    if (!found) return {};
    std::string query;
    bool after = false;
    for (size_t k = start; k < stop; ++k) {
        if (after) {
            append_utf8(query, text[k]);
        } else if (text[k] == '?') {
            after = true;
        }
    }
    return query;
}

// Requires exactly three pieces: GET, a target starting with '/', and a version starting with
// "HTTP/1." (HTTP/1.0 passes, HTTP/2 does not).
RedirectRequest classify_request(std::string_view head) {
    auto pieces = first_line_pieces(head);
    if (pieces.size() != 3 || pieces[0] != U"GET" || pieces[2].rfind(U"HTTP/1.", 0) != 0 ||
        pieces[1].empty() || pieces[1][0] != U'/')
        return RedirectRequest::malformed;
    const std::u32string& target = pieces[1];
    size_t q = target.find(U'?');
    // The '?' must come right after the leading '/', and something must follow it. "/?code=1" is
    // the redirect, while "/favicon.ico", "/", "/?" and "/cb?code=1" are elsewhere.
    if (q != 1 || q + 1 == target.size()) return RedirectRequest::elsewhere;
    return RedirectRequest::redirect;
}

// With no wake-up pipe (-1), the detached thread runs until its redirect or wait_ms and cannot be
// ended from outside.
Result<uint16_t> oauth_listen(std::function<void(std::string)> on_redirect, ListenerLimits limits) {
    auto started = start_listener(std::move(on_redirect), limits, -1);
    if (!started) return started.error();
    started->second.detach();
    return started->first;
}

Result<uint16_t> SignInListener::start(std::function<void(std::string)> on_redirect,
                                       ListenerLimits limits) {
    std::lock_guard lock(mutex_);
    end_current();  // first, so there is never more than one
    int pipe_fds[2];
    // The pipe is made before the listener so that its read end can go to the thread; both ends
    // are closed again if starting fails.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return fail(std::strerror(errno), errno);
    auto started = start_listener(std::move(on_redirect), limits, pipe_fds[0]);
    if (!started) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        return started.error();
    }
    // Both ends are kept until end_current has joined the thread, so the descriptor the thread
    // polls stays valid.
    wake_[0] = pipe_fds[0];
    wake_[1] = pipe_fds[1];
    thread_ = std::move(started->second);
    return started->first;
}

void SignInListener::stop() {
    std::lock_guard lock(mutex_);
    end_current();
}

void SignInListener::end_current() {
    // No joinable thread: nothing is running, and the pipe ends are -1, so there is nothing to
    // close.
    if (!thread_.joinable()) return;
    // The pipe stays open until the thread has ended, so this write never meets a closed
    // reader, whether the listener is still waiting or already done.
    char byte = 1;
    while (write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    // Waits for serve to return, by then it has closed every connection and the listening socket.
    thread_.join();
    close(wake_[0]);
    close(wake_[1]);
    wake_[0] = wake_[1] = -1;
}

}  // namespace ravn::host
