/*
 * Builds this application's desktop permission table and answers whether each bridge call may run.
 * Permissions::check first looks up the calling window's rights, then applies the argument scope
 * the command's row names. A file path is resolved to its canonical form and must lie under the
 * Documents route or match an unused dialog pick, which the check then uses up. Microphone capture
 * is gated the same way: expect_microphone records an ask, and the next take_capture consumes it
 * whether or not capture is allowed.
 */
#include "bridge/permissions.h"

namespace ravn::host {

PermissionData app_permission_data() {
    PermissionData d;
    // Exactly the rights of commands the bridge implements: a right for nothing would only
    // widen what a compromised page could reach.
    d.rights["main"] = {
        // Settings store.
        "store:allow-load",
        "store:allow-get",
        "store:allow-set",
        "store:allow-has",
        "store:allow-delete",
        "store:allow-clear",
        "store:allow-keys",
        "store:allow-length",
        "store:allow-save",
        // Dialogs: the two file dialogs only (no message, ask or confirm boxes).
        "dialog:allow-open",
        "dialog:allow-save",
        // File system (scoped).
        "fs:allow-read-text-file",
        "fs:allow-write-text-file",
        "fs:allow-write-file",
        // HTTP client (scoped): one command sends the request and reads the whole answer.
        "http:allow-fetch",
        // Opener (scoped).
        "opener:allow-open-url",
        // Window state.
        "window_state:allow-filename",
        // The sign-in listener.
        "allow-oauth-listen",
        // Application facts and events.
        "app:allow-name",
        "app:allow-version",
        "app:allow-identifier",
        "event:allow-listen",
        "event:allow-unlisten",
        // Window queries.
        "window:allow-title",
        "window:allow-inner-size",
        "window:allow-is-maximized",
        "window:allow-is-fullscreen",
        "window:allow-is-focused",
        "window:allow-is-visible",
        "window:allow-scale-factor",
        "window:allow-toggle-maximize",
        // Capture: the page may ask for the microphone (granted per request, see below).
        "media:allow-request-microphone",
    };
    // UrlScope matches these patterns in check, and http_allows matches them again on every
    // redirect.
    d.http_urls = {"https://*.googleapis.com/*", "https://oauth2.googleapis.com/*"};
    d.opener_open_url_urls = {
        "https://accounts.google.com/*", "https://ravn.example/generator/domains/*",
        "http://ravn.example/generator/domains/*", "https://www.google.com/search*"};
    // check lets an opener address through when either this list or opener_open_url_urls matches
    // it.
    d.opener_urls = {"mailto:*", "tel:*", "http://*:*/*", "https://*:*/*"};
    d.microphone = true;
    return d;
}

Permissions::Permissions(const PermissionData& data)
    : http_scope_(data.http_urls),
      opener_open_url_scope_(data.opener_open_url_urls),
      opener_scope_(data.opener_urls),
      documents_(data.documents_route),
      microphone_(data.microphone) {
    // Rights go into a set, so a right listed twice is kept once. A window listed with no rights
    // still gets an entry, so its refusals say "missing right" rather than "has no rights".
    for (const auto& [label, rights] : data.rights)
        rights_[label].insert(rights.begin(), rights.end());
    if (!documents_.empty()) {
        // The folder as the user names it and as the file system resolves it (it may be a link).
        std::string canonical = resolve_path(documents_).value_or(documents_);
        documents_scope_.add(PathPattern::under(canonical, "**"));
    }
}

// Only the first dot splits the name, and only the operation's underscores become dashes:
// "window.inner_size" gives "window:allow-inner-size", "window_state.filename" gives
// "window_state:allow-filename", "oauth_listen" gives "allow-oauth-listen".
std::string Permissions::right_for(std::string_view command) {
    size_t dot = command.find('.');
    std::string service = dot == std::string_view::npos ? "" : std::string(command.substr(0, dot));
    std::string op(dot == std::string_view::npos ? command : command.substr(dot + 1));
    for (char& c : op)
        if (c == '_') c = '-';
    return service.empty() ? "allow-" + op : service + ":allow-" + op;
}

// Gives an empty string for a non-object, a missing key or a non-string value, so a malformed
// argument still goes through the scope check rather than being skipped.
static std::string text_arg(const nlohmann::ordered_json& args, const char* name) {
    if (!args.is_object()) return {};
    auto it = args.find(name);
    return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

CallCheck Permissions::check(std::string_view label, std::string_view command,
                             std::string_view right_view, ScopeKind scope,
                             const nlohmann::ordered_json& args) {
    CallCheck r;
    const std::string right(right_view);
    // rights_ uses std::less<>, so the string_view label is looked up without building a string.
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
    // Writes the refusal into r and returns a copy of it; callers return that copy straight away.
    auto outside = [&](const std::string& what) {
        r.error = std::string(command) + " not allowed: \"" + what + "\" is outside the scope of " +
                  right;
        return r;
    };
    switch (scope) {
        case ScopeKind::none:
            break;
        case ScopeKind::http_url: {
            std::string url = text_arg(args, "url");
            if (!http_scope_.allows(url)) return outside(url);
            break;
        }
        case ScopeKind::opener_url: {
            std::string url = text_arg(args, "url");
            if (!opener_open_url_scope_.allows(url) && !opener_scope_.allows(url))
                return outside(url);
            // Even an address inside the scope is refused when mailto_field_refused names a field,
            // and that field is quoted in the error.
            if (auto field = mailto_field_refused(url)) {
                r.error = std::string(command) + " not allowed: \"" + url +
                          "\" asks the mail program for the field \"" + *field +
                          "\" (a mail link carries only to, cc, bcc, subject and body)";
                return r;
            }
            break;
        }
        case ScopeKind::fs_read:
        case ScopeKind::fs_write: {
            std::string path = text_arg(args, "path");
            std::string base = text_arg(args, "baseDir");
            std::string full = path;
            // With base "Document" and a route, a relative path is joined onto the route, while an
            // empty or absolute path becomes empty. Any other non-empty base is refused, and so is
            // "Document" on the desktop, where the route is empty.
            if (base == "Document" && !documents_.empty()) {
                full = (!path.empty() && path[0] != '/') ? documents_ + "/" + path : std::string();
            } else if (!base.empty()) {
                r.error = std::string(command) + " not allowed: base folder \"" + base +
                          "\" is outside the scope of " + right;
                return r;
            }
            auto resolved = resolve_path(full);
            // The error quotes the path as the page sent it, not the resolved form.
            if (!resolved) return outside(path);
            // A path inside the Documents route consumes nothing. Any other path needs a pick with
            // the same access and exactly this canonical path. Erasing through the iterator
            // removes one pick, so a file picked twice stays usable once more.
            if (!documents_scope_.allows(*resolved)) {
                auto access = scope == ScopeKind::fs_read ? FileAccess::read : FileAccess::write;
                auto pick = picked_.find({access, *resolved});
                if (pick == picked_.end()) return outside(path);
                picked_.erase(pick);
            }
            r.resolved_path = *resolved;
            break;
        }
    }
    r.allowed = true;
    return r;
}

// Rights held by several windows appear once per window.
std::vector<std::string> Permissions::granted() const {
    std::vector<std::string> out;
    for (const auto& [label, rights] : rights_) out.insert(out.end(), rights.begin(), rights.end());
    return out;
}

// picked_ is a multiset, so picking the same file twice grants two uses.
void Permissions::grant_picked_path(const std::string& canonical_path, FileAccess access) {
    picked_.insert({access, canonical_path});
}

// A new ask replaces any earlier one and restarts the window.
void Permissions::expect_microphone(std::chrono::steady_clock::time_point now) {
    microphone_asked_ = now;
}

bool Permissions::take_capture(bool audio, bool video, std::chrono::steady_clock::time_point now) {
    // Example: with an ask at time t, a request at t+30s passes and one at t+31s does not. A clock
    // reading earlier than the ask also fails.
    const bool asked = microphone_asked_ && now >= *microphone_asked_ &&
                       now - *microphone_asked_ <= kCaptureWindow;
    // The ask is cleared before the result is decided, so a refused request, such as one that also
    // wants video, uses it up as well.
    microphone_asked_.reset();
    return microphone_ && asked && audio && !video;
}

}  // namespace ravn::host
