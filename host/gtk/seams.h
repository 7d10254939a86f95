// The GTK and GIO implementations of what the bridge needs from its platform
// (bridge/platform.h): the main loop and the I/O worker, the file dialogs, the window, the
// opener.
#pragma once
#include <gtk/gtk.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "bridge/platform.h"

namespace ravn::host {

// to_main on the GLib main context; run_io on one serial worker, so store and file
// operations keep the order the page sent them in; run_thread on a new detached thread.
class GtkLoop : public Loop {
public:
    GtkLoop();
    void to_main(std::function<void()> fn) override;
    void run_io(std::function<void()> fn) override;
    void run_thread(std::function<void()> fn) override;

private:
    void work();
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
    std::thread worker_;
};

// GTK file choosers, modal over `*parent` (read when a dialog opens).
class GtkDialogs : public Dialogs {
public:
    explicit GtkDialogs(GtkWindow** parent) : parent_(parent) {}
    void open(const DialogOptions& options,
              std::function<void(std::optional<std::string>)> done) override;
    void save(const DialogOptions& options,
              std::function<void(std::optional<std::string>)> done) override;

private:
    void run(GtkFileChooserAction action, const DialogOptions& options,
             std::function<void(std::optional<std::string>)> done);
    GtkWindow** parent_;
};

// Questions to the window `*window` (null once it has closed) and its one action.
class GtkWindowControl : public WindowControl {
public:
    explicit GtkWindowControl(GtkWindow** window) : window_(window) {}
    bool exists() override { return *window_ != nullptr; }
    std::string title() override;
    int width() override;
    int height() override;
    int scale_factor() override;
    bool is_maximized() override;
    bool is_fullscreen() override;
    bool is_focused() override;
    bool is_visible() override;
    void toggle_maximize() override;

private:
    GdkWindowState state() const;
    GtkWindow** window_;
};

// The desktop's default handler for an address, through GIO.
class GioOpener : public Opener {
public:
    Status open_url(const std::string& url) override;
};

}  // namespace ravn::host
