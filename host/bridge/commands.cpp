/*
 * The bridge's command table and its handlers. Each row gives a command name, the right it needs,
 * the scope kind the permission check applies to its arguments, and its handler. A handler gets
 * the shared CommandContext (deps, permissions, open settings stores, remembered dialog folders,
 * sign-in listener) and a Reply it must answer through, either at once or later from the I/O
 * worker or a thread started through deps.loop. File operations go through run_limited, so the
 * page hears back within file_time_limit. Store keys that secret_name maps go to the secret store
 * on the I/O worker instead of the settings store. check_call joins table lookup and permission
 * check for the bridge.
 */
#include "bridge/commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>

#include "services/base64.h"
#include "services/files.h"
#include "services/http_client.h"
#include "services/identity.h"

namespace ravn::host {

using json = nlohmann::ordered_json;

namespace {
constexpr const char* kDialogFoldersFile = "dialog-folders.json";
}

// The stores get the in-memory secret fallback here too, and deps.secrets is then pointed at it,
// so with_secret can dereference deps.secrets without a check.
CommandContext::CommandContext(BridgeDeps d, Permissions p)
    : deps(std::move(d)),
      permissions(std::move(p)),
      stores(deps.dirs.data, deps.secrets ? deps.secrets : &memory_secrets),
      dialog_folders(deps.dirs.config + "/" + kDialogFoldersFile, deps.dirs) {
    if (!deps.secrets) deps.secrets = &memory_secrets;
}

void CommandContext::emit(const std::string& event, const json& payload) const {
    // Without a send_event function, events are dropped without notice.
    if (deps.send_event) deps.send_event(event_message(event, payload));
}

namespace {

// A missing key and a non-string value both give nullopt, so callers treat them alike.
std::optional<std::string> text(const json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string prefix(const Call& call) { return std::string(call.name) + ": "; }

// ---- File operations under a time limit ------------------------------------------------

std::string duration_text(std::chrono::milliseconds d) {
    // A whole number of seconds prints in seconds, anything else in milliseconds: 5000 gives "5
    // s", 1500 gives "1500 ms".
    return d.count() % 1000 == 0 ? std::to_string(d.count() / 1000) + " s"
                                 : std::to_string(d.count()) + " ms";
}

// Runs one file operation, `op(deadline)`, which answers through `reply`: on the serial
// I/O worker (the store, whose calls keep their order) or on a thread of its own (the
// page's files, so a slow file never holds up the store). When the time limit passes
// first, the page is told at once; the operation gives up at the same deadline before
// changing anything more, and its late answer is dropped (a reply answers once).
template <class Op>
void run_limited(CommandContext& ctx, const Reply& reply, std::string failure, bool serial,
                 Op op) {
    const auto limit = ctx.deps.file_time_limit;
    // The operation gets this deadline, and the watcher waits the same limit from about the same
    // moment, so both give up together.
    const Deadline deadline = std::chrono::steady_clock::now() + limit;
    struct Race {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared because the worker and the watcher each outlive this call and may finish in either
    // order.
    auto race = std::make_shared<Race>();
    auto work = [race, op = std::move(op), deadline]() mutable {
        op(deadline);
        {
            std::lock_guard lock(race->m);
            race->done = true;
        }
        race->cv.notify_all();
    };
    // Serial work goes to run_io, which keeps store loads and saves in the order they were asked
    // for.
    if (serial)
        ctx.deps.loop->run_io(std::move(work));
    else
        ctx.deps.loop->run_thread(std::move(work));
    // The watcher holds a thread for at most the limit. If done is set first it ends without
    // touching the reply; otherwise it fails the reply, giving for a 5000 ms limit "store.load: no
    // answer within 5 s: ...".
    ctx.deps.loop->run_thread([race, reply, failure = std::move(failure), limit] {
        std::unique_lock lock(race->m);
        // The predicate covers spurious wakeups and work that finished before the wait began.
        if (!race->cv.wait_for(lock, limit, [&] { return race->done; }))
            reply.fail(failure + "no answer within " + duration_text(limit) +
                       ": the file or its disk does not respond");
    });
}

// ---- Settings store --------------------------------------------------------------------

void store_load(CommandContext& ctx, const Call& call, Reply reply) {
    auto name = text(call.args, "path");
    // The name is checked before any disk work is queued.
    if (!name || !is_store_file_name(*name))
        return reply.fail(prefix(call) +
                          "the store name must be a file name ending in .json, in the data folder");
    // Opening runs on the serial worker so it stays in order with later saves; the answer is the
    // integer handle. This operation ignores the deadline.
    run_limited(ctx, reply, prefix(call), true, [&ctx, name = *name, reply](Deadline) {
        reply.answer(ctx.stores.open(name), "store.load: ", [](int h) { return json(h); });
    });
}

// Gives nullptr for a missing or non-integer handle; otherwise it gives what stores.find returns,
// which every caller tests for null.
std::shared_ptr<SettingsStore> store_of(CommandContext& ctx, const Call& call) {
    auto handle = call.args.find("handle");
    if (handle == call.args.end() || !handle->is_number_integer()) return nullptr;
    return ctx.stores.find(handle->get<int>());
}

// Runs `fn(secrets, name, reply)` on the I/O worker (the secret service answers over D-Bus).
template <class Fn>
void with_secret(CommandContext& ctx, const std::string& name, const Reply& reply, Fn fn) {
    // ctx is captured by reference; the bridge keeps its CommandContext in place for its whole
    // life.
    ctx.deps.loop->run_io([&ctx, name, reply, fn] { fn(*ctx.deps.secrets, name, reply); });
}

json found(const std::optional<json>& v) {
    // The pair tells a stored null ([true, null]) apart from an absent key ([false, null]).
    return v ? json::array({true, *v}) : json::array({false, nullptr});
}

// Runs `fn(store, key)` for a store command that names a store and a key.
template <class Fn>
void with_store_key(CommandContext& ctx, const Call& call, const Reply& reply, Fn fn) {
    auto store = store_of(ctx, call);
    if (!store) return reply.fail(prefix(call) + "unknown store handle");
    auto key = text(call.args, "key");
    if (!key) return reply.fail(prefix(call) + "the key must be text");
    fn(*store, *key);
}

template <class Fn>
void with_store(CommandContext& ctx, const Call& call, const Reply& reply, Fn fn) {
    auto store = store_of(ctx, call);
    if (!store) return reply.fail(prefix(call) + "unknown store handle");
    fn(store);
}

void store_get(CommandContext& ctx, const Call& call, Reply reply) {
    with_store_key(ctx, call, reply, [&](SettingsStore& s, const std::string& key) {
        // A key that secret_name maps never touches the settings store. The handler returns after
        // queuing the work, and the reply is answered from the I/O worker.
        if (auto name = secret_name(key)) {
            return with_secret(
                ctx, *name, reply, [](SecretStore& secrets, const std::string& n, const Reply& r) {
                    r.answer(secrets.get(n),
                             "store.get: ", [](const std::optional<std::string>& v) {
                                 return found(v ? std::optional<json>(*v) : std::nullopt);
                             });
                });
        }
        // Plain keys are answered at once, on the calling thread.
        reply.ok(found(s.get(key)));
    });
}

void store_set(CommandContext& ctx, const Call& call, Reply reply) {
    with_store_key(ctx, call, reply, [&](SettingsStore& s, const std::string& key) {
        auto v = call.args.find("value");
        // A missing value is stored as null.
        json value = v == call.args.end() ? json(nullptr) : *v;
        if (auto name = secret_name(key)) {
            // The type is checked before any work is queued, so a non-text secret fails at once.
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
                                                // Only whether the secret exists is sent; the value
                                                // read is not passed on.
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
    // keys, length and clear act on the store at once; only load and save go through run_limited.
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
        // Capturing s keeps the store alive until the queued save has run.
        run_limited(ctx, reply, prefix(call), true,
                    [s, reply](Deadline) { reply.answer(s->save(), "store.save: "); });
    });
}

// ---- Opener, HTTP client ---------------------------------------------------------------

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
            // A single non-text header value fails the whole request before anything is sent.
            if (!it->is_string()) return reply.fail(prefix(call) + "header values must be text");
            req.headers.emplace_back(it.key(), it->get<std::string>());
        }
    }
    // The fetch runs on its own thread so a slow server does not hold up the loop; http_fetch gets
    // permissions.http_allows as its URL test.
    ctx.deps.loop->run_thread([&ctx, req = std::move(req), reply] {
        auto result = http_fetch(
            req, [&ctx](const std::string& url) { return ctx.permissions.http_allows(url); });
        // The response goes to the page as an object with status, statusText, url, headers and
        // body.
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

// ---- Dialogs ---------------------------------------------------------------------------

// Opens a file dialog where files of its kind were last picked, and grants the picked
// file for one use: one read after an open dialog, one write after a save dialog.
void run_dialog(CommandContext& ctx, const Call& call, Reply reply, FileAccess access) {
    DialogOptions options;
    auto filters = call.args.find("filters");
    // Filters that are not an array are ignored; the dialog then opens without them.
    if (filters != call.args.end() && filters->is_array()) options.filters = *filters;
    std::vector<std::string> extensions;
    // Extensions are collected from entries such as {"extensions": ["png"]}, skipping malformed
    // ones; file_kind turns them into the key under which a start folder is remembered.
    for (const auto& f : options.filters) {
        auto exts = f.is_object() ? f.find("extensions") : f.end();
        if (exts == f.end() || !exts->is_array()) continue;
        for (const auto& e : *exts)
            if (e.is_string()) extensions.push_back(e.get<std::string>());
    }
    // The page's words for the dialog, when it gives them as text.
    options.title = text(call.args, "title");
    options.accept = text(call.args, "accept");
    options.cancel = text(call.args, "cancel");
    FileKind kind = file_kind(extensions);
    options.folder = ctx.dialog_folders.start_folder(kind);
    // A suggested path only shapes save dialogs; open dialogs ignore it.
    if (auto suggested = text(call.args, "defaultPath"); suggested && access == FileAccess::write) {
        size_t slash = suggested->rfind('/');
        // A whole path names its folder too; a bare name opens where files of its kind go.
        if (slash != std::string::npos && (*suggested)[0] == '/') {
            struct stat st {};
            std::string folder = slash == 0 ? "/" : suggested->substr(0, slash);
            if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) options.folder = folder;
        }
        // "/tmp/a.txt" gives the name "a.txt" and "a.txt" stays as it is; a trailing slash leaves
        // an empty name, and options.name stays unset.
        std::string name = slash == std::string::npos ? *suggested : suggested->substr(slash + 1);
        if (!name.empty()) options.name = name;
    }
    auto done = [&ctx, reply, kind, access](std::optional<std::string> picked) {
        // A cancelled dialog answers null and grants nothing. When the picked path cannot be
        // resolved, no grant is made, but the page still gets the path.
        if (!picked) return reply.ok(nullptr);
        // Exactly the picked path becomes usable; its name is never read as a pattern.
        if (auto canonical = resolve_path(*picked))
            ctx.permissions.grant_picked_path(*canonical, access);
        // remember reports whether the remembered folders changed; only then are they saved, on
        // the I/O worker, where a failure is only logged and never reaches the page.
        if (ctx.dialog_folders.remember(kind, *picked)) {
            ctx.deps.loop->run_io([&ctx] {
                if (auto saved = ctx.dialog_folders.save(); !saved)
                    std::cerr << "ravn-generator: " << saved.error_text() << "\n";
            });
        }
        reply.ok(*picked);
    };
    if (access == FileAccess::read)
        ctx.deps.dialogs->open(options, done);
    else
        ctx.deps.dialogs->save(options, done);
}

void dialog_open(CommandContext& ctx, const Call& call, Reply reply) {
    run_dialog(ctx, call, std::move(reply), FileAccess::read);
}

void dialog_save(CommandContext& ctx, const Call& call, Reply reply) {
    run_dialog(ctx, call, std::move(reply), FileAccess::write);
}

// ---- File system -----------------------------------------------------------------------

void fs_read_text_file(CommandContext& ctx, const Call& call, Reply reply) {
    // Page files run on a thread of their own. The path is the resolved_path set by the permission
    // check, not read from the arguments again.
    run_limited(ctx, reply, prefix(call), false, [path = call.resolved_path, reply](Deadline d) {
        reply.answer(read_file(path, d), "fs.read_text_file: ",
                     [](const std::string& content) { return json(content); });
    });
}

// Writes `bytes` over the picked path, keeping the mode of a file it replaces.
void write_picked(CommandContext& ctx, const Call& call, const Reply& reply, std::string bytes) {
    run_limited(ctx, reply, prefix(call), false,
                [path = call.resolved_path, bytes = std::move(bytes), reply,
                 what = prefix(call)](Deadline d) {
                    struct stat st {};
                    // A replaced file keeps its permission bits; a new file gets 0644.
                    mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
                    reply.answer(write_file_atomic(path, bytes, mode, d), what);
                });
}

void fs_write_text_file(CommandContext& ctx, const Call& call, Reply reply) {
    auto content = text(call.args, "text");
    if (!content) return reply.fail(prefix(call) + "the text must be text");
    write_picked(ctx, call, reply, std::move(*content));
}

// The page sends a binary file (a saved image) as base64, since the bridge carries JSON text.
void fs_write_file(CommandContext& ctx, const Call& call, Reply reply) {
    auto data = text(call.args, "data");
    if (!data) return reply.fail(prefix(call) + "the data must be base64 text");
    // Decoding happens before any work is queued, so bad base64 fails at once.
    auto bytes = decode_base64(*data);
    if (!bytes) return reply.fail(prefix(call) + "the data is not valid base64");
    write_picked(ctx, call, reply, std::move(*bytes));
}

// ---- Window state, sign-in listener, application facts, events -------------------------

void window_state_filename(CommandContext&, const Call&, Reply reply) {
    reply.ok(kWindowStateFile);
}

void oauth_listen_command(CommandContext& ctx, const Call& call, Reply reply) {
    // The sign-in callback may run on a listener thread; to_main moves the emit to the main
    // thread, where events are sent. The answer is the port.
    auto result = ctx.sign_in.start([&ctx](std::string query) {
        ctx.deps.loop->to_main(
            [&ctx, query = std::move(query)] { ctx.emit("oauth-redirect", query); });
    });
    reply.answer(result, prefix(call), [](uint16_t port) { return json(port); });
}

void media_request_microphone(CommandContext& ctx, const Call&, Reply reply) {
    // Only records the current time with permissions; the answer is null at once.
    ctx.permissions.expect_microphone(std::chrono::steady_clock::now());
    reply.ok(nullptr);
}

void app_name(CommandContext&, const Call&, Reply reply) { reply.ok(kProductName); }
void app_version(CommandContext&, const Call&, Reply reply) { reply.ok(kVersion); }
void app_identifier(CommandContext&, const Call&, Reply reply) { reply.ok(kAppId); }

// event.unlisten uses this handler too; both only check that the name is text.
void event_listen(CommandContext&, const Call& call, Reply reply) {
    if (!text(call.args, "event")) return reply.fail(prefix(call) + "the event name must be text");
    reply.ok(nullptr);  // the host sends every event; the page keeps its listeners
}

// ---- The window ------------------------------------------------------------------------

template <class Ask>
void with_window(CommandContext& ctx, const Call& call, const Reply& reply, Ask ask) {
    // A window that is not attached and one that no longer exists both get the same failure.
    if (!ctx.deps.window || !ctx.deps.window->exists())
        return reply.fail(prefix(call) + "there is no window");
    reply.ok(ask(*ctx.deps.window));
}

void window_title(CommandContext& ctx, const Call& call, Reply reply) {
    with_window(ctx, call, reply, [](WindowControl& w) { return json(w.title()); });
}
void window_inner_size(CommandContext& ctx, const Call& call, Reply reply) {
    with_window(ctx, call, reply, [](WindowControl& w) {
        return json{{"width", w.width()}, {"height", w.height()}};
    });
}
void window_scale_factor(CommandContext& ctx, const Call& call, Reply reply) {
    with_window(ctx, call, reply, [](WindowControl& w) { return json(w.scale_factor()); });
}
void window_is_maximized(CommandContext& ctx, const Call& call, Reply reply) {
    with_window(ctx, call, reply, [](WindowControl& w) { return json(w.is_maximized()); });
}
void window_is_fullscreen(CommandContext& ctx, const Call& call, Reply reply) {
    with_window(ctx, call, reply, [](WindowControl& w) { return json(w.is_fullscreen()); });
}
void window_is_focused(CommandContext& ctx, const Call& call, Reply reply) {
    with_window(ctx, call, reply, [](WindowControl& w) { return json(w.is_focused()); });
}
void window_is_visible(CommandContext& ctx, const Call& call, Reply reply) {
    with_window(ctx, call, reply, [](WindowControl& w) { return json(w.is_visible()); });
}
void window_toggle_maximize(CommandContext& ctx, const Call& call, Reply reply) {
    with_window(ctx, call, reply, [](WindowControl& w) {
        w.toggle_maximize();
        return json(nullptr);
    });
}

using enum ScopeKind;

// Rows whose scope kind is not none have their arguments (a URL or a path) checked by permissions
// before the handler runs; the fs handlers depend on the resolved_path that this check sets.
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
    {"dialog.open", "dialog:allow-open", none, dialog_open},
    {"dialog.save", "dialog:allow-save", none, dialog_save},
    {"fs.read_text_file", "fs:allow-read-text-file", fs_read, fs_read_text_file},
    {"fs.write_text_file", "fs:allow-write-text-file", fs_write, fs_write_text_file},
    {"fs.write_file", "fs:allow-write-file", fs_write, fs_write_file},
    {"window_state.filename", "window_state:allow-filename", none, window_state_filename},
    {"media.request_microphone", "media:allow-request-microphone", none, media_request_microphone},
    {"oauth_listen", "allow-oauth-listen", none, oauth_listen_command},
    {"app.name", "app:allow-name", none, app_name},
    {"app.version", "app:allow-version", none, app_version},
    {"app.identifier", "app:allow-identifier", none, app_identifier},
    {"event.listen", "event:allow-listen", none, event_listen},
    {"event.unlisten", "event:allow-unlisten", none, event_listen},
    {"window.title", "window:allow-title", none, window_title},
    {"window.inner_size", "window:allow-inner-size", none, window_inner_size},
    {"window.scale_factor", "window:allow-scale-factor", none, window_scale_factor},
    {"window.is_maximized", "window:allow-is-maximized", none, window_is_maximized},
    {"window.is_fullscreen", "window:allow-is-fullscreen", none, window_is_fullscreen},
    {"window.is_focused", "window:allow-is-focused", none, window_is_focused},
    {"window.is_visible", "window:allow-is-visible", none, window_is_visible},
    {"window.toggle_maximize", "window:allow-toggle-maximize", none, window_toggle_maximize},
};

}  // namespace

std::span<const Command> commands() { return kCommands; }

// A linear search over the 32 rows, matching the exact name.
const Command* find_command(std::string_view name) {
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [&](const Command& c) { return c.name == name; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

CallCheck check_call(Permissions& permissions, std::string_view label, std::string_view name,
                     const json& args, const Command** row) {
    const Command* c = find_command(name);
    // The row is written even when it is null, so the caller can tell an unknown command from a
    // denied one.
    if (row) *row = c;
    if (c) return permissions.check(label, c->name, c->right, c->scope, args);
    // Unknown names still get a verdict, with the right from right_for and no scope, so permission
    // errors come before "unknown command".
    return permissions.check(label, name, Permissions::right_for(name), ScopeKind::none, args);
}

}  // namespace ravn::host
