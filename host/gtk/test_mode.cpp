/*
 * Runs an optional test script once inside the web view, prints its result and sets the process
 * exit status. start_timer arms a one-shot GLib timeout that fails the run. on_load_finished reads
 * the script file at the first finished load and calls it as an async JavaScript function; the
 * completion parses the returned JSON object, prints its log and hands the passed and failed
 * counts to finish. Every path ends in finish, which prints the summary, sets exit_status_ and
 * calls close_, so the caller reads exit_status() only after close_ has ended the run.
 */
#include "gtk/test_mode.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "services/files.h"

namespace ravn::host {

using json = nlohmann::ordered_json;

namespace {

// Initialised during static initialisation, so it approximates process start; the printed
// load-finished time is measured from it.
const auto kProcessStart = std::chrono::steady_clock::now();

long long ms_since_start() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 kProcessStart)
        .count();
}

}  // namespace

TestMode::TestMode(std::string script, int timeout_s, std::function<void()> close)
    : script_(std::move(script)), timeout_s_(timeout_s), close_(std::move(close)) {}

void TestMode::start_timer() {
    if (!active()) return;
    // Fires once: the callback returns G_SOURCE_REMOVE. `this` is passed raw, so the TestMode must
    // outlive the GLib source.
    g_timeout_add_seconds(
        static_cast<guint>(timeout_s_),
        [](gpointer p) -> gboolean {
            std::printf("test script timed out\n");
            static_cast<TestMode*>(p)->finish(0, 1);
            return G_SOURCE_REMOVE;
        },
        this);
}

void TestMode::fail(const char* why) {
    std::printf("%s\n", why);
    finish(0, 1);
}

void TestMode::finish(int passed, int failed) {
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // Passing needs at least one pass and no failure: a result of 0 passed, 0 failed still exits
    // with 1.
    exit_status_ = (failed == 0 && passed > 0) ? 0 : 1;
    close_();
}

void TestMode::on_load_finished(WebKitWebView* view) {
    // started_ keeps later finished loads, such as in-page navigations, from running the script a
    // second time.
    if (!active() || started_) return;
    started_ = true;
    std::printf("load-finished %lld ms\n", ms_since_start());
    std::fflush(stdout);
    auto body = read_file(script_);
    if (!body) {
        std::printf("cannot read the test script: %s\n", body.error_text().c_str());
        return finish(0, 1);
    }
    // The file's text is the function body, passed with its explicit length; no arguments, world
    // or source address are given.
    webkit_web_view_call_async_javascript_function(
        view, body->c_str(), static_cast<gssize>(body->size()), nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer p) {
            auto* self = static_cast<TestMode*>(p);
            GError* error = nullptr;
            JSCValue* v = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &error);
            if (!v) {
                std::printf("test script failed: %s\n", error ? error->message : "?");
                g_clear_error(&error);
                return self->finish(0, 1);
            }
            gchar* text = jsc_value_to_json(v, 0);
            // Parsing without exceptions: invalid JSON, or the empty text used when conversion
            // gave nothing, comes back discarded.
            json r = json::parse(text ? text : "", nullptr, false);
            g_free(text);
            g_object_unref(v);
            if (r.is_discarded() || !r.is_object()) {
                std::printf("test script returned no result object\n");
                return self->finish(0, 1);
            }
            // Non-string log entries are printed as their JSON text.
            if (r.contains("log") && r["log"].is_array())
                for (const auto& line : r["log"])
                    std::printf("%s\n", line.is_string() ? line.get<std::string>().c_str()
                                                         : line.dump().c_str());
            // A missing "passed" counts as 0 and a missing "failed" as 1, so a script must return
            // failed: 0 to pass; {"passed": 3} prints "3 passed, 1 failed" and exits with 1.
            self->finish(r.value("passed", 0), r.value("failed", 1));
        },
        this);
}

}  // namespace ravn::host
