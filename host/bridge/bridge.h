// The page↔host bridge, independent of the web view. The page posts JSON text
// {id, cmd, args}; every request with an id gets exactly one answer, JSON text
// {id, ok: true, value} or {id, ok: false, error}, delivered on the main thread. Host→page
// events are JSON text {event, payload}. Every call is checked against the permission
// table before anything else happens.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app_dirs.h"
#include "permissions.h"
#include "store.h"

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
    virtual std::optional<std::string> open_url(const std::string& url) = 0;  // error text
};

struct BridgeDeps {
    AppDirs dirs;
    Loop* loop = nullptr;
    Dialogs* dialogs = nullptr;
    Opener* opener = nullptr;
    // Sends one event message (JSON text) to the page; called on the main thread.
    std::function<void(std::string)> send_event;
    // Window queries and actions ("window.title", "window.toggle_maximize", ...), on the
    // main thread: the answer, or nothing for a command the window does not know.
    std::function<std::optional<nlohmann::ordered_json>(const std::string& cmd)> window;
};

class Bridge {
public:
    Bridge(BridgeDeps deps, Permissions permissions);

    // Handles one message from the window `label`. `send` gets the answer's JSON text,
    // exactly once, on the main thread; a message without an id is dropped unanswered.
    void handle(std::string_view label, std::string_view message,
                std::function<void(std::string)> send);

    // Emits a host→page event (main thread).
    void emit(const std::string& event, const nlohmann::ordered_json& payload);

    Permissions& permissions() { return permissions_; }

private:
    class Reply;
    void dispatch(const std::string& cmd, const nlohmann::ordered_json& args,
                  const CallCheck& check, Reply reply);
    void store_command(const std::string& cmd, const nlohmann::ordered_json& args, Reply reply);
    std::shared_ptr<SettingsStore> store_for(const nlohmann::ordered_json& args);

    BridgeDeps deps_;
    Permissions permissions_;
    std::mutex stores_mutex_;
    std::map<std::string, int> handle_by_path_;
    std::map<int, std::shared_ptr<SettingsStore>> stores_;
    int next_handle_ = 1;
};

}  // namespace ravn::host
