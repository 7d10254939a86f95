/*
 * Implements the bridge's platform interfaces with GTK, GLib and GIO. GtkLoop sends main-thread
 * work through GLib's default main context and passes run_io work, in order, to one detached
 * worker through a mutex-guarded queue. Each run_thread call starts its own detached thread.
 * GtkDialogs builds a modal file chooser from DialogOptions and passes the picked file name to
 * `done` from its response handler. GtkWindowControl reads and toggles the window through
 * *window_, and GioOpener hands addresses to the default application.
 */
#include "gtk/seams.h"

namespace ravn::host {

using json = nlohmann::ordered_json;

// ---- Where work runs -------------------------------------------------------------------

GtkLoop::GtkLoop() : worker_([this] { work(); }) { worker_.detach(); }

void GtkLoop::to_main(std::function<void()> fn) {
    // The callable goes on the heap because GLib takes a plain pointer; the destroy function
    // deletes it after the call. When the calling thread already owns the default context, GLib
    // runs it at once instead of queuing it.
    auto* heap = new std::function<void()>(std::move(fn));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            (*static_cast<std::function<void()>*>(p))();
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

void GtkLoop::run_io(std::function<void()> fn) {
    {
        // The lock covers only the push; notifying after it is released lets the worker take the
        // item without waiting on the lock.
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    ready_.notify_one();
}

// Nothing joins these threads; each runs until its function returns.
void GtkLoop::run_thread(std::function<void()> fn) { std::thread(std::move(fn)).detach(); }

void GtkLoop::work() {
    // work() never returns and reads this object's queue, so the GtkLoop has to outlive every use
    // of the worker.
    for (;;) {
        std::function<void()> fn;
        {
            std::unique_lock lock(mutex_);
            // The predicate guards against spurious wake-ups; items are taken front first, so
            // run_io work runs in the order it was queued.
            ready_.wait(lock, [this] { return !queue_.empty(); });
            fn = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs outside the lock, so fn and other threads can queue more work while it runs.
        fn();
    }
}

// ---- Dialogs ---------------------------------------------------------------------------

void GtkDialogs::open(const DialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) {
    run(GTK_FILE_CHOOSER_ACTION_OPEN, options, std::move(done));
}

void GtkDialogs::save(const DialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) {
    run(GTK_FILE_CHOOSER_ACTION_SAVE, options, std::move(done));
}

void GtkDialogs::run(GtkFileChooserAction action, const DialogOptions& options,
                     std::function<void(std::optional<std::string>)> done) {
    bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    // The page's words are shown as they are: an underscore in them is no mnemonic.
    auto label = [](const std::optional<std::string>& given, const char* own) {
        // Empty or absent words fall back to GTK's defaults with their mnemonic; page words have
        // each '_' doubled, so "Save_as" shows as written.
        if (!given || given->empty()) return std::string(own);
        std::string out;
        for (char c : *given) out += c == '_' ? std::string("__") : std::string(1, c);
        return out;
    };
    // An empty title counts as none.
    std::string title = options.title && !options.title->empty() ? *options.title
                        : saving                                  ? "Save"
                                                                  : "Open";
    std::string accept = label(options.accept, saving ? "_Save" : "_Open");
    std::string cancel = label(options.cancel, "_Cancel");
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), *parent_, action,
                                                    cancel.c_str(), GTK_RESPONSE_CANCEL,
                                                    accept.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, FALSE);
    // An empty folder leaves GTK's own starting folder.
    if (!options.folder.empty()) gtk_file_chooser_set_current_folder(chooser, options.folder.c_str());
    if (saving) {
        // GTK asks before replacing an existing file, so `done` only sees an existing path the
        // user agreed to overwrite.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (options.name) gtk_file_chooser_set_current_name(chooser, options.name->c_str());
    }
    const json& filters = options.filters;
    if (filters.is_array()) {
        for (const auto& f : filters) {
            // Entries that are not objects are skipped; a filter without a name is called "Files",
            // and the extension "png" becomes the pattern "*.png". Non-text extensions are
            // ignored, so a filter may end up with no pattern at all.
            if (!f.is_object()) continue;
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.value("name", std::string("Files")).c_str());
            auto exts = f.find("extensions");
            if (exts != f.end() && exts->is_array()) {
                for (const auto& e : *exts) {
                    if (e.is_string())
                        gtk_file_filter_add_pattern(filter, ("*." + e.get<std::string>()).c_str());
                }
            }
            gtk_file_chooser_add_filter(chooser, filter);
        }
    }
    // The callback stays on the heap until the response handler calls it and then deletes it.
    auto* heap = new std::function<void(std::optional<std::string>)>(std::move(done));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer p) {
                         auto* fn =
                             static_cast<std::function<void(std::optional<std::string>)>*>(p);
                         std::optional<std::string> picked;
                         if (response == GTK_RESPONSE_ACCEPT) {
                             // A chosen file with no local file name leaves picked empty, the same
                             // as a cancel.
                             if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
                                 picked = name;
                                 g_free(name);
                             }
                         }
                         // Destroyed once the event that closed it has been handled.
                         gtk_widget_hide(GTK_WIDGET(d));
                         g_idle_add(
                             +[](gpointer w) -> gboolean {
                                 gtk_widget_destroy(GTK_WIDGET(w));
                                 return G_SOURCE_REMOVE;
                             },
                             d);
                         (*fn)(picked);
                         delete fn;
                     }),
                     heap);
    gtk_widget_show(dialog);
}

// ---- The window ------------------------------------------------------------------------

GdkWindowState GtkWindowControl::state() const {
    // Before the window is realised there is no GdkWindow, and the empty state makes is_maximized
    // and is_fullscreen report false.
    GdkWindow* gdk = *window_ ? gtk_widget_get_window(GTK_WIDGET(*window_)) : nullptr;
    return gdk ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

std::string GtkWindowControl::title() {
    const char* t = gtk_window_get_title(*window_);
    return t ? t : "";
}

int GtkWindowControl::width() {
    int width = 0, height = 0;
    gtk_window_get_size(*window_, &width, &height);
    return width;
}

int GtkWindowControl::height() {
    int width = 0, height = 0;
    gtk_window_get_size(*window_, &width, &height);
    return height;
}

int GtkWindowControl::scale_factor() { return gtk_widget_get_scale_factor(GTK_WIDGET(*window_)); }
bool GtkWindowControl::is_maximized() { return (state() & GDK_WINDOW_STATE_MAXIMIZED) != 0; }
bool GtkWindowControl::is_fullscreen() { return (state() & GDK_WINDOW_STATE_FULLSCREEN) != 0; }
bool GtkWindowControl::is_focused() { return gtk_window_is_active(*window_) != FALSE; }
bool GtkWindowControl::is_visible() { return gtk_widget_get_visible(GTK_WIDGET(*window_)) != FALSE; }

void GtkWindowControl::toggle_maximize() {
    if (is_maximized())
        gtk_window_unmaximize(*window_);
    else
        gtk_window_maximize(*window_);
}

// ---- Opener ----------------------------------------------------------------------------

Status GioOpener::open_url(const std::string& url) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return success();
    // The message is copied before g_clear_error frees the error; a failure that sets no error
    // still gets a message.
    std::string e = error ? error->message : "cannot open the address";
    g_clear_error(&error);
    return fail(e);
}

}  // namespace ravn::host
