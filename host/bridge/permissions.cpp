#include "permissions.h"

namespace ravn::host {

PermissionData app_permission_data(const std::string& documents) {
    PermissionData d;
    d.rights["main"] = {
        // Settings store: all of its operations.
        "store:allow-load",
        "store:allow-get-store",
        "store:allow-get",
        "store:allow-set",
        "store:allow-has",
        "store:allow-delete",
        "store:allow-clear",
        "store:allow-reset",
        "store:allow-keys",
        "store:allow-values",
        "store:allow-entries",
        "store:allow-length",
        "store:allow-reload",
        "store:allow-save",
        // Dialogs: the two file dialogs only (no message, ask or confirm boxes).
        "dialog:allow-open",
        "dialog:allow-save",
        // File system (scoped).
        "fs:allow-read-text-file",
        "fs:allow-write-text-file",
        "fs:allow-write-file",
        "fs:allow-create",
        "fs:allow-open",
        "fs:allow-write",
        "fs:allow-truncate",
        "fs:allow-ftruncate",
        "fs:allow-copy-file",
        "fs:allow-rename",
        "fs:allow-remove",
        "fs:allow-mkdir",
        // HTTP client (scoped): the operations of one request.
        "http:allow-fetch",
        "http:allow-fetch-send",
        "http:allow-fetch-read-body",
        "http:allow-fetch-cancel",
        "http:allow-fetch-cancel-body",
        // Opener (scoped).
        "opener:allow-open-url",
        "opener:allow-reveal-item-in-dir",
        // Window state.
        "window-state:allow-filename",
        "window-state:allow-restore-state",
        "window-state:allow-save-window-state",
        // The sign-in listener.
        "allow-oauth-listen",
        // Application facts and events.
        "app:allow-name",
        "app:allow-version",
        "app:allow-identifier",
        "app:allow-framework-version",
        "event:allow-listen",
        "event:allow-unlisten",
        "event:allow-emit",
        "event:allow-emit-to",
        // Paths and window queries.
        "path:allow-resolve-directory",
        "path:allow-normalize",
        "path:allow-join",
        "path:allow-dirname",
        "path:allow-extname",
        "path:allow-basename",
        "path:allow-is-absolute",
        "window:allow-title",
        "window:allow-inner-size",
        "window:allow-outer-size",
        "window:allow-is-maximized",
        "window:allow-is-fullscreen",
        "window:allow-is-focused",
        "window:allow-is-visible",
        "window:allow-scale-factor",
        "window:allow-toggle-maximize",
    };
    d.http_urls = {"https://*.googleapis.com/*", "https://oauth2.googleapis.com/*"};
    d.opener_open_url_urls = {
        "https://accounts.google.com/*", "https://ravn.example/generator/domains/*",
        "http://ravn.example/generator/domains/*", "https://www.google.com/search*"};
    d.opener_urls = {"mailto:*", "tel:*", "http://*:*/*", "https://*:*/*"};
    d.fs_trees = {documents};
    return d;
}

Permissions::Permissions(const PermissionData& data, std::string documents)
    : http_scope_(data.http_urls),
      opener_open_url_scope_(data.opener_open_url_urls),
      opener_scope_(data.opener_urls),
      documents_(std::move(documents)) {
    for (const auto& [label, rights] : data.rights)
        rights_[label].insert(rights.begin(), rights.end());
    for (const auto& tree : data.fs_trees) {
        // The folder as the user names it and as the file system resolves it (it may be a link).
        std::string canonical = resolve_path(tree).value_or(tree);
        fs_scope_.add(PathPattern::under(canonical, "**"));
    }
}

std::string Permissions::right_for(std::string_view command) {
    size_t dot = command.find('.');
    std::string service = dot == std::string_view::npos ? "" : std::string(command.substr(0, dot));
    std::string op(dot == std::string_view::npos ? command : command.substr(dot + 1));
    for (char& c : op)
        if (c == '_') c = '-';
    return service.empty() ? "allow-" + op : service + ":allow-" + op;
}

static std::string text_arg(const nlohmann::ordered_json& args, const char* name) {
    if (!args.is_object()) return {};
    auto it = args.find(name);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

CallCheck Permissions::check(std::string_view label, std::string_view command,
                             const nlohmann::ordered_json& args) const {
    CallCheck r;
    const std::string right = right_for(command);
    auto window = rights_.find(label);
    if (window == rights_.end()) {
        r.error = std::string(command) + " not allowed: window \"" + std::string(label) +
                  "\" has no rights (missing right " + right + ")";
        return r;
    }
    if (!window->second.count(right)) {
        r.error = std::string(command) + " not allowed: missing right " + right;
        return r;
    }
    std::string_view service = command.substr(0, command.find('.'));
    if (service == "http") {
        std::string url = text_arg(args, "url");
        if (!http_scope_.allows(url)) {
            r.error = std::string(command) + " not allowed: \"" + url +
                      "\" is outside the scope of " + right;
            return r;
        }
    } else if (service == "opener" && command == "opener.open_url") {
        std::string url = text_arg(args, "url");
        if (!opener_open_url_scope_.allows(url) && !opener_scope_.allows(url)) {
            r.error = std::string(command) + " not allowed: \"" + url +
                      "\" is outside the scope of " + right;
            return r;
        }
    } else if (service == "fs" || command == "opener.reveal_item_in_dir") {
        std::string path = text_arg(args, "path");
        std::string base = text_arg(args, "baseDir");
        std::string full = path;
        if (base == "Document") {
            full = (!path.empty() && path[0] != '/') ? documents_ + "/" + path : std::string();
        } else if (!base.empty()) {
            r.error = std::string(command) + " not allowed: base folder \"" + base +
                      "\" is outside the scope of " + right;
            return r;
        }
        auto resolved = resolve_path(full);
        if (!resolved || !fs_scope_.allows(*resolved)) {
            r.error = std::string(command) + " not allowed: \"" + path +
                      "\" is outside the scope of " + right;
            return r;
        }
        r.resolved_path = *resolved;
    }
    r.allowed = true;
    return r;
}

void Permissions::grant_picked_path(const std::string& canonical_path) {
    fs_scope_.add(PathPattern::literal(canonical_path));
}

}  // namespace ravn::host
