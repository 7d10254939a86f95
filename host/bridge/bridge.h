// The bridge: reads a page message, looks its command up in the command table, checks the
// calling window's right and the command's scope, and runs the handler. Every request with
// an id gets exactly one answer (bridge/protocol.h), on the main thread.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/commands.h"
#include "bridge/permissions.h"
#include "bridge/platform.h"

namespace ravn::host {

class Bridge {
public:
    Bridge(BridgeDeps deps, Permissions permissions);

    // Handles one message from the window `label`. `send` gets the answer's JSON text,
    // exactly once, on the main thread; a message without an id is dropped unanswered.
    void handle(std::string_view label, std::string_view message,
                std::function<void(std::string)> send);

    // Emits a host→page event (main thread).
    void emit(const std::string& event, const nlohmann::ordered_json& payload);

    Permissions& permissions() { return ctx_->permissions; }

private:
    // Handlers and listener threads keep referring to it; it never moves.
    std::unique_ptr<CommandContext> ctx_;
};

}  // namespace ravn::host
