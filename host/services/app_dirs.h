// Per-user folders of the program, following the XDG base directories.
#pragma once
#include <string>

namespace ravn::host {

struct AppDirs {
    std::string data;       // $XDG_DATA_HOME/<app id>: the settings store lives here
    std::string config;     // $XDG_CONFIG_HOME/<app id>: window state
    std::string cache;      // $XDG_CACHE_HOME/<app id>: the web view's caches
    std::string documents;  // the user's Documents folder (file-system scope)
};

// Reads the environment (XDG_*_HOME, HOME, the user-dirs Documents entry); creates nothing.
AppDirs app_dirs_from_environment();

// Creates `path` and its parents with mode 0700 where missing. Returns false on failure.
bool make_private_dirs(const std::string& path);

}  // namespace ravn::host
