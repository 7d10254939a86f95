/*
 * Parses page messages into requests and makes sure each request is answered once. Reply copies
 * share one State whose atomic done flag lets only the first of ok(), fail() or the last copy's
 * destruction send anything. Each answer becomes text on the answering thread and is sent through
 * the loop's main thread.
 */
#include "bridge/protocol.h"

namespace ravn::host {

using json = nlohmann::ordered_json;

std::string to_page_text(const json& j) {
    // The page only ever sees valid UTF-8, even from a file that holds something else.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string event_message(const std::string& event, const json& payload) {
    return to_page_text(json{{"event", event}, {"payload", payload}});
}

std::optional<Request> parse_request(std::string_view message) {
    // With exceptions off, malformed text gives a discarded value instead of throwing, so a bad
    // message is dropped like one without an id.
    json msg = json::parse(message, nullptr, false);
    if (msg.is_discarded() || !msg.is_object() || !msg.contains("id") ||
        !(msg["id"].is_number() || msg["id"].is_string()))
        return std::nullopt;
    Request r;
    r.id = msg["id"];
    auto cmd = msg.find("cmd");
    if (cmd != msg.end() && cmd->is_string()) r.command = cmd->get<std::string>();
    r.args = msg.value("args", json::object());
    // value() returns an explicit "args": null as it is, so it is replaced here; args of other
    // non-object types are kept.
    if (r.args.is_null()) r.args = json::object();
    return r;
}

struct Reply::State {
    State(Loop* l, json i, std::function<void(std::string)> s)
        : loop(l), id(std::move(i)), send(std::move(s)) {}
    ~State() {
        if (!done.exchange(true))
            deliver(json{{"id", id}, {"ok", false}, {"error", "the host dropped the request"}});
    }
    void answer(json message) {
        if (!done.exchange(true)) deliver(std::move(message));
    }
    void deliver(json message) {
        // The lambda holds its own copy of send, so it does not need this State to be alive when
        // it runs.
        loop->to_main([send = send, text = to_page_text(message)] { send(text); });
    }
    Loop* loop;
    json id;
    std::function<void(std::string)> send;
    std::atomic<bool> done{false};
};

Reply::Reply(Loop* loop, json id, std::function<void(std::string)> send)
    : s_(std::make_shared<State>(loop, std::move(id), std::move(send))) {}

void Reply::ok(json value) const {
    s_->answer(json{{"id", s_->id}, {"ok", true}, {"value", std::move(value)}});
}

void Reply::fail(const std::string& error) const {
    s_->answer(json{{"id", s_->id}, {"ok", false}, {"error", error}});
}

}  // namespace ravn::host
