/*
 * Turns one page message into a command call: it parses the message, binds a Reply to the request
 * id, checks the message shape and the window's permission, then hands the Reply to the handler,
 * which from then on owns the single answer.
 */
#include "bridge/bridge.h"

#include <iostream>

namespace ravn::host {

using json = nlohmann::ordered_json;

Bridge::Bridge(BridgeDeps deps, Permissions permissions)
    : ctx_(std::make_unique<CommandContext>(std::move(deps), std::move(permissions))) {}

void Bridge::emit(const std::string& event, const json& payload) { ctx_->emit(event, payload); }

void Bridge::handle(std::string_view label, std::string_view message,
                    std::function<void(std::string)> send) {
    auto request = parse_request(message);
    // Without an id, an answer could not be matched to a request, so the message is only logged.
    if (!request) {
        std::cerr << "ravn-generator: dropped a bridge message without an id\n";
        return;
    }
    Reply reply(ctx_->deps.loop, request->id, std::move(send));
    if (!request->command) return reply.fail("malformed request: no command");
    if (!request->args.is_object())
        return reply.fail("malformed request: arguments are not an object");
    const std::string& name = *request->command;
    const Command* command = nullptr;
    // The check also runs for names missing from the table, so a denied unknown name reports the
    // permission error before "unknown command".
    CallCheck check = check_call(ctx_->permissions, label, name, request->args, &command);
    if (!check.allowed) return reply.fail(check.error);
    if (!command) return reply.fail("unknown command: " + name);
    // The reply is moved into the handler; from here only the handler answers.
    command->handler(*ctx_, Call{command->name, request->args, check.resolved_path},
                     std::move(reply));
}

}  // namespace ravn::host
