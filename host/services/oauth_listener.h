// One-shot loopback listener for the sign-in redirect. A call binds 127.0.0.1 on a port
// the system picks and returns it; a thread of its own then accepts exactly one
// connection, reads once (at most 8192 bytes, 10 s time-out), answers with a fixed page,
// reports the request target's query (still percent-encoded) and closes everything, so a
// second connection is refused. A listener that never gets a connection waits until the
// program ends.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "services/result.h"

namespace ravn::host {

// The exact response bytes, CR LF line ends.
std::string oauth_response();

// The query of the first line's request target: bytes decoded as UTF-8 (invalid
// sequences become U+FFFD), first line, second white-space separated piece, everything
// after its first '?'. Empty when any of these is missing.
std::string oauth_query_from_request(std::string_view bytes);

// Starts a listener. `on_redirect` runs on the listener's thread, after the response was
// written. Returns the port, or the system's error (then nothing stays open).
Result<uint16_t> oauth_listen(std::function<void(std::string)> on_redirect,
                              int read_timeout_ms = 10000);

}  // namespace ravn::host
