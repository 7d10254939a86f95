#include "services/oauth_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace ravn::host {
namespace {

constexpr size_t kReceiveBuffer = 8192;
constexpr int kBacklog = 128;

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
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t k = i + 1;
        int got = 0;
        while (got < need && k < s.size()) {
            unsigned char c = byte(k);
            if (c < lo || c > hi) break;
            cp = (cp << 6) | (c & 0x3F);
            lo = 0x80;
            hi = 0xBF;
            ++k;
            ++got;
        }
        out.push_back(got == need ? cp : 0xFFFD);
        i = k;
    }
    return out;
}

bool is_white_space(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

void serve(int listener, std::function<void(std::string)> on_redirect, int read_timeout_ms) {
    int conn;
    do {
        conn = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    } while (conn < 0 && errno == EINTR);
    if (conn < 0) {
        close(listener);
        return;
    }
    timeval tv{};
    tv.tv_sec = read_timeout_ms / 1000;
    tv.tv_usec = (read_timeout_ms % 1000) * 1000;
    setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);  // a failure is ignored

    std::vector<char> buf(kReceiveBuffer, 0);
    ssize_t n;
    do {
        n = recv(conn, buf.data(), buf.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) n = 0;  // an error or the time-out reads as nothing
    std::string query =
        oauth_query_from_request(std::string_view(buf.data(), static_cast<size_t>(n)));

    std::string response = oauth_response();
    size_t done = 0;
    while (done < response.size()) {
        ssize_t w = send(conn, response.data() + done, response.size() - done, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;  // the page still gets its event
        done += static_cast<size_t>(w);
    }
    if (on_redirect) on_redirect(std::move(query));
    close(conn);
    close(listener);
}

}  // namespace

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

Result<uint16_t> oauth_listen(std::function<void(std::string)> on_redirect, int read_timeout_ms) {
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
        Error e{std::strerror(errno), errno};
        close(fd);
        return e;
    }
    uint16_t port = ntohs(addr.sin_port);
    std::thread(serve, fd, std::move(on_redirect), read_timeout_ms).detach();
    return port;
}

}  // namespace ravn::host
