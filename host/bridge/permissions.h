// The permission table: which rights each window holds, and the scopes that limit the
// addresses and paths of scoped commands. Held as data; deny by default. Every call is
// checked here before anything happens. Which right and scope a command needs is written
// in the command table (bridge/commands.h).
//
// A command "service.operation_name" needs the right "service:allow-operation-name"; a
// command without a service ("oauth_listen") needs "allow-oauth-listen".
//
// Files: on the desktop the page reads and writes only files the user picked in a dialog
// during this run, each pick good for one read (open dialog) or one write (save dialog).
#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/scope.h"

namespace ravn::host {

// What limits the argument of a command, beyond its right.
enum class ScopeKind {
    none,
    http_url,    // args.url within the HTTP client's scope
    opener_url,  // args.url within the opener's scopes; a mail link only with mail fields
    fs_read,     // args.path: a file picked in an open dialog (or within the Documents route)
    fs_write,    // args.path: a file picked in a save dialog (or within the Documents route)
};

// What a picked path may be used for: an open dialog grants reading, a save dialog writing.
enum class FileAccess { read, write };

struct PermissionData {
    std::map<std::string, std::vector<std::string>> rights;  // window label → rights
    std::vector<std::string> http_urls;                      // HTTP client, every operation
    std::vector<std::string> opener_open_url_urls;           // opener, its open-address command
    std::vector<std::string> opener_urls;                    // opener, the whole service
    // The Documents route of a phone host: this folder and everything below it, also named
    // by the base folder "Document". Empty on the desktop, where only the files the user
    // picks in a dialog are reachable.
    std::string documents_route;
    // Capture devices the web view may open (getUserMedia), each only right after the page
    // asked for it through the bridge: the microphone, never the camera or the screen.
    bool microphone = false;
};

// This application's table on the desktop: no Documents route.
PermissionData app_permission_data();

struct CallCheck {
    bool allowed = false;
    std::string error;          // names the missing right or the scope, when refused
    std::string resolved_path;  // file-system commands: the canonical path to use
};

class Permissions {
public:
    explicit Permissions(const PermissionData& data);

    static std::string right_for(std::string_view command);

    // Checks one call of `command`, which needs `right` and is limited by `scope`, with
    // `args` (a JSON object) from the window `label`. File-system paths are resolved here;
    // the service must use resolved_path. An allowed file call uses up the pick that
    // granted it.
    CallCheck check(std::string_view label, std::string_view command, std::string_view right,
                    ScopeKind scope, const nlohmann::ordered_json& args);

    // Every right granted to any window (for the test that each names a command).
    std::vector<std::string> granted() const;

    // A path the user picked in a dialog: exactly that path becomes usable, once, for
    // `access`, during this run. Each pick grants one use.
    void grant_picked_path(const std::string& canonical_path, FileAccess access);

    // The page is about to open the microphone (the command media.request_microphone, sent
    // when the user presses the control that listens): the web view's next capture request
    // within kCaptureWindow is answered by take_capture. Main thread.
    static constexpr std::chrono::seconds kCaptureWindow{30};
    void expect_microphone(std::chrono::steady_clock::time_point now);
    // Whether a capture request of the web view may go ahead: the table allows the
    // microphone, the request wants sound and nothing else, and the page asked for it within
    // the window; each ask allows one request. Main thread.
    bool take_capture(bool audio, bool video, std::chrono::steady_clock::time_point now);

    // The HTTP client's scope, checked again on every redirect.
    bool http_allows(std::string_view url) const { return http_scope_.allows(url); }

private:
    std::map<std::string, std::set<std::string>, std::less<>> rights_;
    UrlScope http_scope_;
    UrlScope opener_open_url_scope_;
    UrlScope opener_scope_;
    PathScope documents_scope_;  // the Documents route, when there is one
    std::string documents_;
    std::multiset<std::pair<FileAccess, std::string>> picked_;  // unused picks
    bool microphone_ = false;
    std::optional<std::chrono::steady_clock::time_point> microphone_asked_;
};

}  // namespace ravn::host
