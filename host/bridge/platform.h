// What the bridge needs from the platform it runs on: where work runs, the file dialogs,
// the system's opener and the window. The GTK build implements these in gtk/; the tests
// replace them. Nothing here names GTK or WebKit.
#pragma once
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "services/app_dirs.h"
#include "services/result.h"
#include "services/secrets.h"

namespace ravn::host {

// Where work runs. The GTK build runs to_main on the main loop, run_io on one serial
// worker thread (store and secret I/O keep their order) and run_thread on a new thread
// (the page's file reads and writes, HTTP requests: none of them can hold up the store).
class Loop {
public:
    virtual ~Loop() = default;
    virtual void to_main(std::function<void()> fn) = 0;
    virtual void run_io(std::function<void()> fn) = 0;
    virtual void run_thread(std::function<void()> fn) = 0;
};

// What a file dialog shows: its filters ([{name, extensions: [..]}]), the folder it opens
// in, for a save dialog the suggested file name, and its words in the page's language
// (nothing: the platform's own).
struct DialogOptions {
    nlohmann::ordered_json filters = nlohmann::ordered_json::array();
    std::string folder;
    std::optional<std::string> name;
    std::optional<std::string> title, accept, cancel;
};

// File dialogs; `done` runs on the main thread with the chosen path, or nothing on cancel.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void open(const DialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) = 0;
    virtual void save(const DialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) = 0;
};

// The window the page lives in, asked and moved on the main thread. The other methods are
// called only while exists() holds.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual bool exists() = 0;
    virtual std::string title() = 0;
    virtual int width() = 0;   // the inner size, in logical pixels
    virtual int height() = 0;
    virtual int scale_factor() = 0;
    virtual bool is_maximized() = 0;
    virtual bool is_fullscreen() = 0;
    virtual bool is_focused() = 0;
    virtual bool is_visible() = 0;
    virtual void toggle_maximize() = 0;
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
    // The window; nullptr when there is none to ask.
    WindowControl* window = nullptr;
    // How long one file operation (the page's file reads and writes, store loads and
    // saves) may take before the page is told it failed; a stuck disk never holds a call
    // for ever.
    std::chrono::milliseconds file_time_limit{20000};
};

}  // namespace ravn::host
