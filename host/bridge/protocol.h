// The page↔host protocol, independent of the web view. The page posts JSON text
// {id, cmd, args}; every request with an id gets exactly one answer, JSON text
// {id, ok: true, value} or {id, ok: false, error}, delivered on the main thread. Host→page
// events are JSON text {event, payload}. The page only ever receives valid UTF-8.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/platform.h"

namespace ravn::host {

// JSON text for the page; invalid UTF-8 in a string becomes U+FFFD.
std::string to_page_text(const nlohmann::ordered_json& j);

// The event message {event, payload}.
std::string event_message(const std::string& event, const nlohmann::ordered_json& payload);

struct Request {
    nlohmann::ordered_json id;           // a number or a string
    std::optional<std::string> command;  // nothing when "cmd" is missing or not text
    nlohmann::ordered_json args;         // an object when well formed
};

// Reads a message. Nothing when it has no usable id (then nothing can be answered).
std::optional<Request> parse_request(std::string_view message);

// One answer per request: ok() or fail() answers; dropping the last copy unanswered
// answers with an error, so no request waits for ever on a forgotten path. Copies share
// one answer; any thread may answer, the answer is delivered on the main thread.
class Reply {
public:
    Reply(Loop* loop, nlohmann::ordered_json id, std::function<void(std::string)> send);
    void ok(nlohmann::ordered_json value) const;
    void fail(const std::string& error) const;
    // ok() with the value, or fail() with `prefix` and the error's text.
    template <class T, class ToJson>
    void answer(const Result<T>& r, const std::string& prefix, ToJson to_json) const {
        if (r)
            ok(to_json(r.value()));
        else
            fail(prefix + r.error_text());
    }
    void answer(const Status& r, const std::string& prefix) const {
        if (r)
            ok(nullptr);
        else
            fail(prefix + r.error_text());
    }

private:
    struct State;
    std::shared_ptr<State> s_;
};

}  // namespace ravn::host
