// Real loopback sockets for the host's network tests.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>

namespace ravn::host::testing {

// Connects to 127.0.0.1:port; -1 with errno set on failure.
inline int connect_loopback(uint16_t port) {
    // The socket result is not checked separately. If it is -1, connect fails on it and the error
    // path below returns -1.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // close may overwrite errno, so errno is saved and restored. The listener tests compare
        // errno with ECONNREFUSED after a -1.
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

inline void send_all(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE in the test
        // process. send returns an error instead, and the loop gives up, leaving the rest unsent.
        ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Reads until the peer closes (or `timeout_s` passes).
inline std::string read_all(int fd, int timeout_s = 15) {
    timeval tv{timeout_s, 0};
    // SO_RCVTIMEO makes recv fail after timeout_s seconds on a peer that never closes. That ends
    // the loop like a close, and the caller gets whatever arrived so far.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// A tiny HTTP server on 127.0.0.1: answers each connection with respond(request head),
// counting connections. Runs until destroyed.
class TinyServer {
public:
    // Binding to port 0 lets the kernel pick a free port, which getsockname reads back for port()
    // and base(). The accept thread starts last, after fd_ and port_ are set.
    explicit TinyServer(std::function<std::string(const std::string&)> respond)
        : respond_(std::move(respond)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 16);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ alone cannot wake a thread blocked in accept. Shutting down and closing the listening
    // socket makes accept fail, serve returns, and join can finish.
    ~TinyServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    uint16_t port() const { return port_; }
    int connections() const { return connections_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string last_request() const { return last_; }

private:
    // Connections are handled one after another on this single thread. Each one gets exactly one
    // respond_ call and is then closed.
    void serve() {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            ++connections_;
            std::string req;
            char buf[4096];
            timeval tv{5, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            // Head, then a body of Content-Length bytes.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            size_t head_end = req.find("\r\n\r\n");
            size_t cl = req.find("Content-Length: ");
            if (head_end != std::string::npos && cl != std::string::npos && cl < head_end) {
                // The 16 skips the text "Content-Length: ". The target size is the head, the
                // 4-byte blank line and the body: head_end 100 and a length of 20 give 124 bytes.
                // The match is case-sensitive, so only this spelling triggers reading a body.
                size_t want = std::stoul(req.substr(cl + 16)) + head_end + 4;
                while (req.size() < want) {
                    ssize_t n = recv(c, buf, sizeof buf, 0);
                    if (n <= 0) break;
                    req.append(buf, static_cast<size_t>(n));
                }
            }
            // last_ keeps only the bytes of the most recent connection.
            last_ = req;
            send_all(c, respond_(req));
            // Shutting down the write side marks the end of the reply for clients that read until
            // the peer closes.
            shutdown(c, SHUT_WR);
            close(c);
        }
    }
    std::function<std::string(const std::string&)> respond_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::string last_;
};

inline std::string http_answer(const std::string& status_line, const std::string& headers,
                               const std::string& body) {
    // Always appends a Content-Length matching the body and Connection: close. Each line passed in
    // headers must already end with CR LF.
    return "HTTP/1.1 " + status_line + "\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

}  // namespace ravn::host::testing
