// The command table: one row per command the page may call, with the right it needs, the
// scope that limits its argument, and its handler. The bridge looks a command up here,
// checks the row's right and scope, then runs the handler; nothing else dispatches.
//
// Store members named "secret:" + NAME are the page's secrets: store.get, store.set,
// store.has and store.delete of such a key go to the secret store (services/secrets.h)
// and never into the store's file; store.load moves any such member that an older
// version wrote into the file over to the secret store and rewrites the file without it.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "bridge/permissions.h"
#include "bridge/platform.h"
#include "bridge/protocol.h"
#include "services/secrets.h"
#include "services/store.h"

namespace ravn::host {

// The settings stores opened by the page: one per file, known by a small handle.
class StoreRegistry {
public:
    // The handle of the store at `path`, opening it on first use.
    Result<int> open(const std::string& path);
    std::shared_ptr<SettingsStore> find(const nlohmann::ordered_json& handle) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, int> handle_by_path_;
    std::map<int, std::shared_ptr<SettingsStore>> stores_;
    int next_handle_ = 1;
};

// What handlers reach: the platform, the permission table (scopes of redirects, picked
// paths) and the open stores.
struct CommandContext {
    CommandContext(BridgeDeps d, Permissions p) : deps(std::move(d)), permissions(std::move(p)) {
        if (!deps.secrets) deps.secrets = &memory_secrets;
    }
    BridgeDeps deps;
    Permissions permissions;
    StoreRegistry stores;
    MemorySecrets memory_secrets;  // when the platform gives no secret store
    void emit(const std::string& event, const nlohmann::ordered_json& payload) const;
};

// One checked call: the arguments (a JSON object) and, for file-system commands, the
// canonical path that the permission check resolved (the handler must use it).
struct Call {
    std::string_view name;
    const nlohmann::ordered_json& args;
    const std::string& resolved_path;
};

// Answers through `reply`, now or later from another thread; it must not throw.
using CommandHandler = void (*)(CommandContext& ctx, const Call& call, Reply reply);

struct Command {
    std::string_view name;   // "store.load", "oauth_listen", ...
    std::string_view right;  // the right the calling window must hold
    ScopeKind scope;         // what limits the argument
    CommandHandler handler;
};

// Every command, in the order of the services (store, opener, HTTP client, dialogs, file
// system, window state), then the sign-in listener, the application facts, events and the
// window.
std::span<const Command> commands();

// The row of `name`, or nullptr.
const Command* find_command(std::string_view name);

// The permission check of one call by name: the row's right and scope, or for a name
// without a row the right its name would need (so a refusal still names it).
CallCheck check_call(const Permissions& permissions, std::string_view label, std::string_view name,
                     const nlohmann::ordered_json& args);

}  // namespace ravn::host
