// The test mode of the program (--test-script FILE): once the page has loaded, the body of
// an async JavaScript function from FILE runs in the page and returns {passed, failed,
// log}. The program prints the log and "N passed, N failed" and ends with status 0 only
// when something passed and nothing failed. A time-out or an ended web process fails.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace ravn::host {

class TestMode {
public:
    // `close` ends the program (destroys the window).
    TestMode(std::string script, int timeout_s, std::function<void()> close);

    bool active() const { return !script_.empty(); }
    int exit_status() const { return exit_status_; }

    // Starts the time-out; call once the window exists.
    void start_timer();
    // Runs the script once, at the first finished load of `view`.
    void on_load_finished(WebKitWebView* view);
    // Fails the run (the web process ended, ...).
    void fail(const char* why);

private:
    void finish(int passed, int failed);
    std::string script_;
    int timeout_s_;
    std::function<void()> close_;
    bool started_ = false;
    int exit_status_ = 0;
};

}  // namespace ravn::host
