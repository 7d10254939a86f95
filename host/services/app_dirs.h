// Per-user folders of the program, following the XDG base directories.
#pragma once
#include <string>

namespace ravn::host {

struct AppDirs {
    std::string data;       // $XDG_DATA_HOME/<app id>: the settings store lives here
    std::string config;     // $XDG_CONFIG_HOME/<app id>: window state
    std::string cache;      // $XDG_CACHE_HOME/<app id>: the web view's caches
    std::string home;       // the user's home folder
    // The user's own folders, where the file dialogs open (services/dialog_folders.h); a
    // folder the user has not set up is named after its usual place under home.
    std::string documents;
    std::string pictures;
    std::string music;
};

// Reads the environment (XDG_*_HOME, HOME, the user-dirs entries); creates nothing.
AppDirs app_dirs_from_environment();

// Creates `path` and its parents with mode 0700 where missing. Returns false on failure.
bool make_private_dirs(const std::string& path);

}  // namespace ravn::host
