// The command table: one row per command the page may call, with the right it needs, the
// scope that limits its argument, and its handler, as the core's operation table. The
// bridge looks a command up here once, checks the row's right and scope, then runs the
// row's handler; nothing else dispatches.
//
// Store members named "secret:" + NAME are the page's secrets (services/stores.h):
// store.get, store.set, store.has and store.delete of such a key go to the secret store
// and never into the store's file.
#pragma once
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "bridge/permissions.h"
#include "bridge/platform.h"
#include "bridge/protocol.h"
#include "services/dialog_folders.h"
#include "services/oauth_listener.h"
#include "services/secrets.h"
#include "services/stores.h"

namespace ravn::host {

// What handlers reach: the platform, the permission table (scopes of redirects, picked
// paths) and the services that keep state between calls.
struct CommandContext {
    CommandContext(BridgeDeps d, Permissions p);
    BridgeDeps deps;
    Permissions permissions;
    MemorySecrets memory_secrets;  // when the platform gives no secret store
    StoreRegistry stores;
    DialogFolders dialog_folders;
    SignInListener sign_in;  // last: its thread reports into the members above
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

// The permission check of one call by name, with one look-up: the row's right and scope,
// or for a name without a row the right its name would need (so a refusal still names
// it). `row` receives the command's row (nullptr when there is none).
CallCheck check_call(Permissions& permissions, std::string_view label, std::string_view name,
                     const nlohmann::ordered_json& args, const Command** row = nullptr);

}  // namespace ravn::host
