// What the bridge needs from the platform it runs on: where work runs, the file dialogs,
// the system's opener and the window. The GTK build implements these in gtk/; the tests
// replace them. Nothing here names GTK or WebKit.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/app_dirs.h"
#include "services/result.h"
#include "services/secrets.h"

namespace ravn::host {

// Where work runs. The GTK build runs to_main on the main loop, run_io on one serial
// worker thread (file and store I/O keep their order) and run_thread on a new thread.
class Loop {
public:
    virtual ~Loop() = default;
    virtual void to_main(std::function<void()> fn) = 0;
    virtual void run_io(std::function<void()> fn) = 0;
    virtual void run_thread(std::function<void()> fn) = 0;
};

// File dialogs; `done` runs on the main thread with the chosen path, or nothing on cancel.
// Filters: [{name, extensions: [..]}].
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void open(const nlohmann::ordered_json& filters,
                      std::function<void(std::optional<std::string>)> done) = 0;
    virtual void save(const std::optional<std::string>& default_path,
                      const nlohmann::ordered_json& filters,
                      std::function<void(std::optional<std::string>)> done) = 0;
};

// The system's default handler for an address (a browser, a mail program).
class Opener {
public:
    virtual ~Opener() = default;
    virtual Status open_url(const std::string& url) = 0;
};

struct BridgeDeps {
    AppDirs dirs;
    Loop* loop = nullptr;
    Dialogs* dialogs = nullptr;
    Opener* opener = nullptr;
    // Where the store's "secret:" members go instead of its file.
    SecretStore* secrets = nullptr;
    // Sends one event message (JSON text) to the page; called on the main thread.
    std::function<void(std::string)> send_event;
    // Window queries and actions ("window.title", "window.toggle_maximize", ...), on the
    // main thread: the answer, or nothing when there is no window to ask.
    std::function<std::optional<nlohmann::ordered_json>(const std::string& cmd)> window;
};

}  // namespace ravn::host
