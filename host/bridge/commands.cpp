#include "bridge/commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "services/files.h"
#include "services/http_client.h"
#include "services/identity.h"
#include "services/oauth_listener.h"

namespace ravn::host {

using json = nlohmann::ordered_json;

// ---- Open stores -----------------------------------------------------------------------

Result<int> StoreRegistry::open(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        auto known = handle_by_path_.find(path);
        if (known != handle_by_path_.end()) return known->second;
    }
    size_t slash = path.rfind('/');
    if (!make_private_dirs(path.substr(0, slash)))
        return fail("cannot create the folder of " + path);
    auto store = SettingsStore::open(path);
    if (!store) return store.error();
    if (!store.value()->set_aside().empty()) {
        std::cerr << "ravn-generator: " << path << " could not be read; it was kept as "
                  << store.value()->set_aside() << " and a new store was started\n";
    }
    std::lock_guard lock(mutex_);
    int handle = next_handle_++;
    stores_[handle] = std::shared_ptr<SettingsStore>(std::move(store.value()));
    handle_by_path_[path] = handle;
    return handle;
}

std::shared_ptr<SettingsStore> StoreRegistry::find(const json& handle) const {
    if (!handle.is_number_integer()) return nullptr;
    std::lock_guard lock(mutex_);
    auto s = stores_.find(handle.get<int>());
    return s == stores_.end() ? nullptr : s->second;
}

void CommandContext::emit(const std::string& event, const json& payload) const {
    if (deps.send_event) deps.send_event(event_message(event, payload));
}

namespace {

std::optional<std::string> text(const json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string prefix(const Call& call) { return std::string(call.name) + ": "; }

// ---- Settings store --------------------------------------------------------------------

// A store file name: relative to the data folder, never leaving it.
bool valid_store_name(const std::string& name) {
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

constexpr std::string_view kSecretPrefix = "secret:";

// The secret's name when `key` names a secret.
std::optional<std::string> secret_name(const std::string& key) {
    if (key.rfind(kSecretPrefix, 0) != 0) return std::nullopt;
    return key.substr(kSecretPrefix.size());
}

// Moves the secrets an older version kept in the file into the secret store, and writes
// the file without them.
void move_secrets_out(CommandContext& ctx, SettingsStore& store) {
    bool moved = false;
    for (const std::string& key : store.keys()) {
        auto name = secret_name(key);
        if (!name) continue;
        auto value = store.get(key);
        if (value && value->is_string()) {
            if (auto kept = ctx.deps.secrets->set(*name, value->get<std::string>()); !kept)
                std::cerr << "ravn-generator: " << kept.error_text() << "\n";
        }
        moved = store.remove(key) || moved;
    }
    if (!moved) return;
    if (auto saved = store.save(); !saved)
        std::cerr << "ravn-generator: the store file still holds a secret: " << saved.error_text()
                  << "\n";
}

void store_load(CommandContext& ctx, const Call& call, Reply reply) {
    auto name = text(call.args, "path");
    if (!name || !valid_store_name(*name))
        return reply.fail(prefix(call) +
                          "the store name must be a relative file name in the data folder");
    ctx.deps.loop->run_io([&ctx, path = ctx.deps.dirs.data + "/" + *name, reply] {
        auto handle = ctx.stores.open(path);
        if (handle) move_secrets_out(ctx, *ctx.stores.find(handle.value()));
        reply.answer(handle, "store.load: ", [](int h) { return json(h); });
    });
}

// Runs `fn(secrets, name)` on the I/O worker (the secret service answers over D-Bus).
template <class Fn>
void with_secret(CommandContext& ctx, const std::string& name, const Reply& reply, Fn fn) {
    ctx.deps.loop->run_io([&ctx, name, reply, fn] { fn(*ctx.deps.secrets, name, reply); });
}

json found(const std::optional<json>& v) {
    return v ? json::array({true, *v}) : json::array({false, nullptr});
}

// Runs `fn(store, key)` for a store command that names a store and a key.
template <class Fn>
void with_store_key(CommandContext& ctx, const Call& call, const Reply& reply, Fn fn) {
    auto store = ctx.stores.find(call.args.value("handle", json()));
    if (!store) return reply.fail(prefix(call) + "unknown store handle");
    auto key = text(call.args, "key");
    if (!key) return reply.fail(prefix(call) + "the key must be text");
    fn(*store, *key);
}

template <class Fn>
void with_store(CommandContext& ctx, const Call& call, const Reply& reply, Fn fn) {
    auto store = ctx.stores.find(call.args.value("handle", json()));
    if (!store) return reply.fail(prefix(call) + "unknown store handle");
    fn(store);
}

void store_get(CommandContext& ctx, const Call& call, Reply reply) {
    with_store_key(ctx, call, reply, [&](SettingsStore& s, const std::string& key) {
        if (auto name = secret_name(key)) {
            return with_secret(
                ctx, *name, reply, [](SecretStore& secrets, const std::string& n, const Reply& r) {
                    r.answer(secrets.get(n),
                             "store.get: ", [](const std::optional<std::string>& v) {
                                 return found(v ? std::optional<json>(*v) : std::nullopt);
                             });
                });
        }
        reply.ok(found(s.get(key)));
    });
}

void store_set(CommandContext& ctx, const Call& call, Reply reply) {
    with_store_key(ctx, call, reply, [&](SettingsStore& s, const std::string& key) {
        auto v = call.args.find("value");
        json value = v == call.args.end() ? json(nullptr) : *v;
        if (auto name = secret_name(key)) {
            if (!value.is_string()) return reply.fail(prefix(call) + "a secret must be text");
            return with_secret(ctx, *name, reply,
                               [secret = value.get<std::string>()](
                                   SecretStore& secrets, const std::string& n, const Reply& r) {
                                   r.answer(secrets.set(n, secret), "store.set: ");
                               });
        }
        s.set(key, std::move(value));
        reply.ok(nullptr);
    });
}

void store_has(CommandContext& ctx, const Call& call, Reply reply) {
    with_store_key(ctx, call, reply, [&](SettingsStore& s, const std::string& key) {
        if (auto name = secret_name(key)) {
            return with_secret(ctx, *name, reply,
                               [](SecretStore& secrets, const std::string& n, const Reply& r) {
                                   r.answer(secrets.get(n),
                                            "store.has: ", [](const std::optional<std::string>& v) {
                                                return json(v.has_value());
                                            });
                               });
        }
        reply.ok(s.has(key));
    });
}

void store_delete(CommandContext& ctx, const Call& call, Reply reply) {
    with_store_key(ctx, call, reply, [&](SettingsStore& s, const std::string& key) {
        if (auto name = secret_name(key)) {
            return with_secret(
                ctx, *name, reply, [](SecretStore& secrets, const std::string& n, const Reply& r) {
                    r.answer(secrets.remove(n), "store.delete: ", [](bool b) { return json(b); });
                });
        }
        reply.ok(s.remove(key));
    });
}

void store_keys(CommandContext& ctx, const Call& call, Reply reply) {
    with_store(ctx, call, reply, [&](auto s) { reply.ok(s->keys()); });
}

void store_length(CommandContext& ctx, const Call& call, Reply reply) {
    with_store(ctx, call, reply, [&](auto s) { reply.ok(s->size()); });
}

void store_clear(CommandContext& ctx, const Call& call, Reply reply) {
    with_store(ctx, call, reply, [&](auto s) {
        s->clear();
        reply.ok(nullptr);
    });
}

void store_save(CommandContext& ctx, const Call& call, Reply reply) {
    with_store(ctx, call, reply, [&](auto s) {
        ctx.deps.loop->run_io([s, reply] { reply.answer(s->save(), "store.save: "); });
    });
}

// ---- Opener, HTTP client, dialogs, file system -----------------------------------------

void opener_open_url(CommandContext& ctx, const Call& call, Reply reply) {
    reply.answer(ctx.deps.opener->open_url(*text(call.args, "url")), prefix(call));
}

void http_fetch_command(CommandContext& ctx, const Call& call, Reply reply) {
    HttpRequest req;
    req.url = *text(call.args, "url");
    req.method = text(call.args, "method").value_or("GET");
    if (auto b = text(call.args, "body")) req.body = *b;
    auto hs = call.args.find("headers");
    if (hs != call.args.end() && hs->is_object()) {
        for (auto it = hs->begin(); it != hs->end(); ++it) {
            if (!it->is_string()) return reply.fail(prefix(call) + "header values must be text");
            req.headers.emplace_back(it.key(), it->get<std::string>());
        }
    }
    ctx.deps.loop->run_thread([&ctx, req = std::move(req), reply] {
        auto result = http_fetch(
            req, [&ctx](const std::string& url) { return ctx.permissions.http_allows(url); });
        reply.answer(result, "http.fetch: ", [](const HttpResponse& r) {
            json headers = json::object();
            for (auto& [k, v] : r.headers) headers[k] = v;
            return json{{"status", r.status},
                        {"statusText", r.status_text},
                        {"url", r.url},
                        {"headers", headers},
                        {"body", r.body}};
        });
    });
}

void dialog_command(CommandContext& ctx, const Call& call, Reply reply) {
    json filters = call.args.value("filters", json::array());
    auto done = [&ctx, reply](std::optional<std::string> picked) {
        if (!picked) return reply.ok(nullptr);
        // Exactly the picked path becomes usable; its name is never read as a pattern.
        if (auto canonical = resolve_path(*picked)) ctx.permissions.grant_picked_path(*canonical);
        reply.ok(*picked);
    };
    if (call.name == "dialog.open") return ctx.deps.dialogs->open(filters, done);
    ctx.deps.dialogs->save(text(call.args, "defaultPath"), filters, done);
}

void fs_read_text_file(CommandContext& ctx, const Call& call, Reply reply) {
    ctx.deps.loop->run_io([path = call.resolved_path, reply] {
        reply.answer(read_file(path), "fs.read_text_file: ", [](const std::string& content) {
            return json(content);
        });
    });
}

void fs_write_text_file(CommandContext& ctx, const Call& call, Reply reply) {
    auto content = text(call.args, "text");
    if (!content) return reply.fail(prefix(call) + "the text must be text");
    ctx.deps.loop->run_io([path = call.resolved_path, content = *content, reply] {
        struct stat st {};
        mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        reply.answer(write_file_atomic(path, content, mode), "fs.write_text_file: ");
    });
}

// The page sends a binary file (a saved image) as base64, since the bridge carries JSON
// text: the RFC 4648 alphabet, "=" padding optional; anything else, and a length or final
// bits that no encoder would produce, is refused rather than written half-decoded.
std::optional<std::string> decode_base64(std::string_view in) {
    size_t end = in.size();
    while (end > 0 && in[end - 1] == '=' && in.size() - end < 2) --end;
    if (end != in.size() && in.size() % 4 != 0) return std::nullopt;
    if (end % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(end / 4 * 3 + 2);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < end; ++i) {
        char c = in[i];
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    if ((acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

void fs_write_file(CommandContext& ctx, const Call& call, Reply reply) {
    auto data = text(call.args, "data");
    if (!data) return reply.fail(prefix(call) + "the data must be base64 text");
    auto bytes = decode_base64(*data);
    if (!bytes) return reply.fail(prefix(call) + "the data is not valid base64");
    ctx.deps.loop->run_io([path = call.resolved_path, bytes = std::move(*bytes), reply] {
        struct stat st {};
        mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        reply.answer(write_file_atomic(path, bytes, mode), "fs.write_file: ");
    });
}

// ---- Window state, sign-in listener, application facts, events, window -----------------

void window_state_filename(CommandContext&, const Call&, Reply reply) {
    reply.ok(kWindowStateFile);
}

void oauth_listen_command(CommandContext& ctx, const Call& call, Reply reply) {
    auto result = oauth_listen([&ctx](std::string query) {
        ctx.deps.loop->to_main(
            [&ctx, query = std::move(query)] { ctx.emit("oauth-redirect", query); });
    });
    reply.answer(result, prefix(call), [](uint16_t port) { return json(port); });
}

void media_request_microphone(CommandContext& ctx, const Call&, Reply reply) {
    ctx.permissions.expect_microphone(std::chrono::steady_clock::now());
    reply.ok(nullptr);
}

void app_name(CommandContext&, const Call&, Reply reply) { reply.ok(kProductName); }
void app_version(CommandContext&, const Call&, Reply reply) { reply.ok(kVersion); }
void app_identifier(CommandContext&, const Call&, Reply reply) { reply.ok(kAppId); }

void event_listen(CommandContext&, const Call& call, Reply reply) {
    if (!text(call.args, "event")) return reply.fail(prefix(call) + "the event name must be text");
    reply.ok(nullptr);  // the host sends every event; the page keeps its listeners
}

void window_command(CommandContext& ctx, const Call& call, Reply reply) {
    std::optional<json> answer;
    if (ctx.deps.window) answer = ctx.deps.window(std::string(call.name));
    if (!answer) return reply.fail("unknown command: " + std::string(call.name));
    reply.ok(*answer);
}

using enum ScopeKind;

constexpr Command kCommands[] = {
    {"store.load", "store:allow-load", none, store_load},
    {"store.get", "store:allow-get", none, store_get},
    {"store.set", "store:allow-set", none, store_set},
    {"store.has", "store:allow-has", none, store_has},
    {"store.delete", "store:allow-delete", none, store_delete},
    {"store.keys", "store:allow-keys", none, store_keys},
    {"store.length", "store:allow-length", none, store_length},
    {"store.clear", "store:allow-clear", none, store_clear},
    {"store.save", "store:allow-save", none, store_save},
    {"opener.open_url", "opener:allow-open-url", opener_url, opener_open_url},
    {"http.fetch", "http:allow-fetch", http_url, http_fetch_command},
    {"dialog.open", "dialog:allow-open", none, dialog_command},
    {"dialog.save", "dialog:allow-save", none, dialog_command},
    {"fs.read_text_file", "fs:allow-read-text-file", fs_path, fs_read_text_file},
    {"fs.write_text_file", "fs:allow-write-text-file", fs_path, fs_write_text_file},
    {"fs.write_file", "fs:allow-write-file", fs_path, fs_write_file},
    {"window_state.filename", "window_state:allow-filename", none, window_state_filename},
    {"media.request_microphone", "media:allow-request-microphone", none, media_request_microphone},
    {"oauth_listen", "allow-oauth-listen", none, oauth_listen_command},
    {"app.name", "app:allow-name", none, app_name},
    {"app.version", "app:allow-version", none, app_version},
    {"app.identifier", "app:allow-identifier", none, app_identifier},
    {"event.listen", "event:allow-listen", none, event_listen},
    {"event.unlisten", "event:allow-unlisten", none, event_listen},
    {"window.title", "window:allow-title", none, window_command},
    {"window.inner_size", "window:allow-inner-size", none, window_command},
    {"window.scale_factor", "window:allow-scale-factor", none, window_command},
    {"window.is_maximized", "window:allow-is-maximized", none, window_command},
    {"window.is_fullscreen", "window:allow-is-fullscreen", none, window_command},
    {"window.is_focused", "window:allow-is-focused", none, window_command},
    {"window.is_visible", "window:allow-is-visible", none, window_command},
    {"window.toggle_maximize", "window:allow-toggle-maximize", none, window_command},
};

}  // namespace

std::span<const Command> commands() { return kCommands; }

const Command* find_command(std::string_view name) {
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [&](const Command& c) { return c.name == name; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

CallCheck check_call(const Permissions& permissions, std::string_view label, std::string_view name,
                     const json& args) {
    if (const Command* c = find_command(name))
        return permissions.check(label, c->name, c->right, c->scope, args);
    return permissions.check(label, name, Permissions::right_for(name), ScopeKind::none, args);
}

}  // namespace ravn::host
