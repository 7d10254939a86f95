// The window of the host (GTK 3 + WebKitGTK 4.1): the web view and its private scheme
// answered from the asset table, the script message handler that feeds the bridge, the
// link watcher, navigation policy and the saved window geometry. GTK and WebKit calls live
// only in gtk/: here, in the platform seams (gtk/seams.h) and the test mode
// (gtk/test_mode.h).
#pragma once
#include <string>

#include "bridge/permissions.h"
#include "services/app_dirs.h"
#include "services/assets.h"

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
    // The address path loaded first instead of the page (test mode only; empty: the page).
    // A path the asset table lacks shows the bare not-found answer: an empty page, which
    // the start-up benchmark launches as its reference.
    std::string test_start_path;
};

// run_app's answer when GTK found no display to open.
constexpr int kNoDisplay = -2;

// Runs the application on the calling (main) thread. Returns the exit status, kNoDisplay,
// or -1 when the window or web view could not be created.
int run_app(const AppContext& context, const RunOptions& options, int argc, char** argv);

}  // namespace ravn::host
