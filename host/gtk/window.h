// The GTK 3 + WebKitGTK 4.1 side of the host: the window, the asset server on the private
// scheme, the script message handler of the bridge, the file dialogs, the opener and the
// saved window geometry. Every GTK and WebKit call of the program lives in gtk_app.cpp.
#pragma once
#include <string>

#include "app_dirs.h"
#include "assets.h"
#include "permissions.h"

namespace ravn::host {

struct AppContext {
    AppDirs dirs;
    PermissionData permissions;
    const AssetTable* assets = nullptr;
};

struct RunOptions {
    // A file with the body of an async JavaScript function, run in the page once it has
    // loaded; it returns {passed, failed, log}. The program prints the log and
    // "N passed, N failed" and exits with 0 only when nothing failed.
    std::string test_script;
    int test_timeout_s = 60;
};

// Runs the application on the calling (main) thread. Returns the exit status, or -1 when
// the window or web view could not be created.
int run_app(const AppContext& context, const RunOptions& options, int argc, char** argv);

}  // namespace ravn::host
