// ravn-generator: the desktop program. The same file, compiled with RAVN_TEST_LOOPBACK_HTTP,
// is the window tests' program ravn-generator-window-test.
#include <curl/curl.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "gtk/window.h"
#include "services/identity.h"

namespace {

constexpr size_t kStartupStack = 8u << 20;  // the context is built on a thread this large

struct Startup {
    std::optional<ravn::host::AppContext> context;
    ravn::host::AssetTable assets = ravn::host::AssetTable(nullptr, 0);
};

void* build_context(void* arg) {
    auto* s = static_cast<Startup*>(arg);
    s->assets = ravn::host::AssetTable::compiled_in();
    ravn::host::AppContext c;
    c.dirs = ravn::host::app_dirs_from_environment();
    c.permissions = ravn::host::app_permission_data();
#ifdef RAVN_TEST_LOOPBACK_HTTP
    // The window tests' program only (never shipped): its page talks to a plain-HTTP
    // stand-in server on this machine's loopback address.
    c.permissions.http_urls.push_back("http://127.0.0.1:*/*");
#endif
    c.assets = &s->assets;
    s->context = std::move(c);
    return nullptr;
}

// --help. The test options (--test-script, --test-start) are for the window tests only.
constexpr const char* kUsage =
    "Usage: ravn-generator [OPTION]\n"
    "Opens the Ravn Generator window: nicknames, company names and words, passwords and\n"
    "their strength, recovery phrases, NATO spelling, Morse code, QR codes and fair draws,\n"
    "all made on this computer.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "GTK's own options, such as --display=DISPLAY, are accepted as well.\n";

// Why the window could not open when GTK found no display to show it on.
void report_no_display() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        std::fprintf(stderr,
                     "ravn-generator: no display found (neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set); start Ravn Generator from a desktop session\n");
    } else {
        std::fprintf(stderr, "ravn-generator: no display found: cannot open the display %s\n",
                     wayland && *wayland ? wayland : x11);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ravn::host::RunOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--test-script") == 0 && i + 1 < argc) {
            options.test_script = argv[++i];
        } else if (std::strcmp(argv[i], "--test-start") == 0 && i + 1 < argc &&
                   argv[i + 1][0] == '/') {
            options.test_start_path = argv[++i];
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", ravn::host::kProductName, ravn::host::kVersion);
            return 0;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);

    Startup startup;
    pthread_attr_t attr;
    pthread_t thread;
    if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kStartupStack) != 0 ||
        pthread_create(&thread, &attr, build_context, &startup) != 0) {
        std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
        return 1;
    }
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);

    int status = ravn::host::run_app(*startup.context, options, argc, argv);
    if (status == ravn::host::kNoDisplay) {
        report_no_display();
        return 1;
    }
    if (status < 0) {
        std::fprintf(stderr, "error while running Ravn Generator\n");
        return 1;
    }
    return status;
}
