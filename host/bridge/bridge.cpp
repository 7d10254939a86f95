#include "bridge.h"

#include <sys/stat.h>

#include <atomic>
#include <iostream>

#include "files.h"
#include "http_client.h"
#include "identity.h"
#include "oauth_listener.h"
#include "scope.h"

namespace ravn::host {

using json = nlohmann::ordered_json;

static std::string dump(const json& j) {
    // The page only ever sees valid UTF-8, even from a file that holds something else.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One answer per request: ok() or fail() answers; dropping the last copy unanswered
// answers with an error, so no request waits for ever on a forgotten path.
class Bridge::Reply {
public:
    Reply(Loop* loop, json id, std::function<void(std::string)> send)
        : s_(std::make_shared<State>(loop, std::move(id), std::move(send))) {}
    void ok(json value) const {
        s_->answer(json{{"id", s_->id}, {"ok", true}, {"value", std::move(value)}});
    }
    void fail(const std::string& error) const {
        s_->answer(json{{"id", s_->id}, {"ok", false}, {"error", error}});
    }

private:
    struct State {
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
            loop->to_main([send = send, text = dump(message)] { send(text); });
        }
        Loop* loop;
        json id;
        std::function<void(std::string)> send;
        std::atomic<bool> done{false};
    };
    std::shared_ptr<State> s_;
};

Bridge::Bridge(BridgeDeps deps, Permissions permissions)
    : deps_(std::move(deps)), permissions_(std::move(permissions)) {}

void Bridge::emit(const std::string& event, const json& payload) {
    if (deps_.send_event) deps_.send_event(dump(json{{"event", event}, {"payload", payload}}));
}

void Bridge::handle(std::string_view label, std::string_view message,
                    std::function<void(std::string)> send) {
    json msg = json::parse(message, nullptr, false);
    if (msg.is_discarded() || !msg.is_object() || !msg.contains("id") ||
        !(msg["id"].is_number() || msg["id"].is_string())) {
        std::cerr << "ravn-generator: dropped a bridge message without an id\n";
        return;
    }
    Reply reply(deps_.loop, msg["id"], std::move(send));
    auto cmd = msg.find("cmd");
    if (cmd == msg.end() || !cmd->is_string()) return reply.fail("malformed request: no command");
    json args = msg.value("args", json::object());
    if (args.is_null()) args = json::object();
    if (!args.is_object()) return reply.fail("malformed request: arguments are not an object");
    std::string command = cmd->get<std::string>();
    CallCheck check = permissions_.check(label, command, args);
    if (!check.allowed) return reply.fail(check.error);
    dispatch(command, args, check, std::move(reply));
}

static std::optional<std::string> text(const json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A store file name: relative to the data folder, never leaving it.
static bool valid_store_name(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    size_t i = 0;
    while (i <= name.size()) {
        size_t j = name.find('/', i);
        if (j == std::string::npos) j = name.size();
        std::string seg = name.substr(i, j - i);
        if (seg.empty() || seg == "." || seg == "..") return false;
        i = j + 1;
    }
    return true;
}

std::shared_ptr<SettingsStore> Bridge::store_for(const json& args) {
    auto it = args.find("handle");
    if (it == args.end() || !it->is_number_integer()) return nullptr;
    std::lock_guard lock(stores_mutex_);
    auto s = stores_.find(it->get<int>());
    return s == stores_.end() ? nullptr : s->second;
}

void Bridge::store_command(const std::string& cmd, const json& args, Reply reply) {
    if (cmd == "store.load") {
        auto name = text(args, "path");
        if (!name || !valid_store_name(*name))
            return reply.fail(
                "store.load: the store name must be a relative file name in the data folder");
        deps_.loop->run_io([this, name = *name, reply] {
            std::string path = deps_.dirs.data + "/" + name;
            {
                std::lock_guard lock(stores_mutex_);
                auto known = handle_by_path_.find(path);
                if (known != handle_by_path_.end()) return reply.ok(known->second);
            }
            size_t slash = path.rfind('/');
            if (!make_private_dirs(path.substr(0, slash)))
                return reply.fail("store.load: cannot create the folder of " + path);
            std::string error;
            auto store = SettingsStore::open(path, &error);
            if (!store) return reply.fail("store.load: " + error);
            if (!store->set_aside().empty()) {
                std::cerr << "ravn-generator: " << path << " could not be read; it was kept as "
                          << store->set_aside() << " and a new store was started\n";
            }
            std::lock_guard lock(stores_mutex_);
            int handle = next_handle_++;
            stores_[handle] = std::shared_ptr<SettingsStore>(std::move(store));
            handle_by_path_[path] = handle;
            reply.ok(handle);
        });
        return;
    }
    auto store = store_for(args);
    if (!store) return reply.fail(cmd + ": unknown store handle");
    auto key = text(args, "key");
    auto need_key = [&] {
        if (!key) reply.fail(cmd + ": the key must be text");
        return key.has_value();
    };
    if (cmd == "store.get") {
        if (!need_key()) return;
        auto v = store->get(*key);
        return reply.ok(v ? json::array({true, *v}) : json::array({false, nullptr}));
    }
    if (cmd == "store.set") {
        if (!need_key()) return;
        auto v = args.find("value");
        store->set(*key, v == args.end() ? json(nullptr) : *v);
        return reply.ok(nullptr);
    }
    if (cmd == "store.has") return need_key() ? reply.ok(store->has(*key)) : void();
    if (cmd == "store.delete") return need_key() ? reply.ok(store->remove(*key)) : void();
    if (cmd == "store.keys") return reply.ok(store->keys());
    if (cmd == "store.length") return reply.ok(store->size());
    if (cmd == "store.clear") {
        store->clear();
        return reply.ok(nullptr);
    }
    if (cmd == "store.save") {
        deps_.loop->run_io([store, reply] {
            if (auto e = store->save()) return reply.fail("store.save: " + *e);
            reply.ok(nullptr);
        });
        return;
    }
    reply.fail("unknown command: " + cmd);
}

void Bridge::dispatch(const std::string& cmd, const json& args, const CallCheck& check,
                      Reply reply) {
    if (cmd == "app.name") return reply.ok(kProductName);
    if (cmd == "app.version") return reply.ok(kVersion);
    if (cmd == "app.identifier") return reply.ok(kAppId);
    if (cmd == "event.listen" || cmd == "event.unlisten") {
        if (!text(args, "event")) return reply.fail(cmd + ": the event name must be text");
        return reply.ok(nullptr);  // the host sends every event; the page keeps its listeners
    }
    if (cmd.rfind("store.", 0) == 0) return store_command(cmd, args, std::move(reply));
    if (cmd == "window_state.filename") return reply.ok(kWindowStateFile);
    if (cmd.rfind("window.", 0) == 0 && deps_.window) {
        if (auto answer = deps_.window(cmd)) return reply.ok(*answer);
    }

    if (cmd == "dialog.open" || cmd == "dialog.save") {
        json filters = args.value("filters", json::array());
        auto done = [this, reply](std::optional<std::string> picked) {
            if (!picked) return reply.ok(nullptr);
            // Exactly the picked path becomes usable; its name is never read as a pattern.
            if (auto canonical = resolve_path(*picked)) permissions_.grant_picked_path(*canonical);
            reply.ok(*picked);
        };
        if (cmd == "dialog.open") return deps_.dialogs->open(filters, done);
        return deps_.dialogs->save(text(args, "defaultPath"), filters, done);
    }

    if (cmd == "fs.read_text_file") {
        deps_.loop->run_io([path = check.resolved_path, reply] {
            std::string error;
            std::string content = read_file(path, &error);
            if (!error.empty()) return reply.fail("fs.read_text_file: " + error);
            reply.ok(content);
        });
        return;
    }
    if (cmd == "fs.write_text_file") {
        auto content = text(args, "text");
        if (!content) return reply.fail("fs.write_text_file: the text must be text");
        deps_.loop->run_io([path = check.resolved_path, content = *content, reply] {
            struct stat st {};
            mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
            if (auto e = write_file_atomic(path, content, mode))
                return reply.fail("fs.write_text_file: " + *e);
            reply.ok(nullptr);
        });
        return;
    }

    if (cmd == "opener.open_url") {
        if (auto e = deps_.opener->open_url(*text(args, "url")))
            return reply.fail("opener.open_url: " + *e);
        return reply.ok(nullptr);
    }

    if (cmd == "http.fetch") {
        HttpRequest req;
        req.url = *text(args, "url");
        req.method = text(args, "method").value_or("GET");
        if (auto b = text(args, "body")) req.body = *b;
        auto hs = args.find("headers");
        if (hs != args.end() && hs->is_object()) {
            for (auto it = hs->begin(); it != hs->end(); ++it) {
                if (!it->is_string()) return reply.fail("http.fetch: header values must be text");
                req.headers.emplace_back(it.key(), it->get<std::string>());
            }
        }
        deps_.loop->run_thread([this, req = std::move(req), reply] {
            auto result = http_fetch(
                req, [this](const std::string& url) { return permissions_.http_allows(url); });
            if (auto* e = std::get_if<std::string>(&result)) return reply.fail("http.fetch: " + *e);
            auto& r = std::get<HttpResponse>(result);
            json headers = json::object();
            for (auto& [k, v] : r.headers) headers[k] = v;
            reply.ok(json{{"status", r.status},
                          {"statusText", r.status_text},
                          {"url", r.url},
                          {"headers", headers},
                          {"body", r.body}});
        });
        return;
    }

    if (cmd == "oauth_listen") {
        auto result = oauth_listen([this](std::string query) {
            deps_.loop->to_main(
                [this, query = std::move(query)] { emit("oauth-redirect", query); });
        });
        if (auto* e = std::get_if<std::string>(&result)) return reply.fail("oauth_listen: " + *e);
        return reply.ok(std::get<uint16_t>(result));
    }

    reply.fail("unknown command: " + cmd);
}

}  // namespace ravn::host
