// The bridge without a window: one answer per request, the permission check before any
// effect, and the services behind it on real files.
#include "bridge/bridge.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <set>
#include <thread>

#include "net_util.h"
#include "services/files.h"
#include "test_util.h"

namespace ravn::host {
namespace {

using json = nlohmann::ordered_json;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

// Main-thread work is queued and run by pump(), like a main loop; I/O runs on one serial
// worker, as in the program, so a call that blocks it holds up every later one.
class TestLoop : public Loop {
public:
    TestLoop() : worker_([this] { work(); }) {}
    ~TestLoop() override {
        {
            std::lock_guard lock(io_m_);
            stop_ = true;
        }
        io_cv_.notify_all();
        worker_.join();
    }
    void to_main(std::function<void()> fn) override {
        std::lock_guard lock(m_);
        q_.push_back(std::move(fn));
        cv_.notify_all();
    }
    void run_io(std::function<void()> fn) override {
        {
            std::lock_guard lock(io_m_);
            io_.push_back(std::move(fn));
        }
        io_cv_.notify_all();
    }
    void run_thread(std::function<void()> fn) override { std::thread(std::move(fn)).detach(); }
    // Waits until the I/O worker has run everything queued so far (before the bridge whose
    // jobs they are goes away).
    void flush() {
        std::unique_lock lock(io_m_);
        idle_cv_.wait(lock, [&] { return io_.empty() && !busy_; });
    }
    // Runs whatever main-thread work is queued now.
    void drain() {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard lock(m_);
                if (q_.empty()) return;
                fn = std::move(q_.front());
                q_.pop_front();
            }
            fn();
        }
    }
    // Runs queued main-thread work until `done` holds or 10 s pass.
    void pump(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::function<void()> fn;
            {
                std::unique_lock lock(m_);
                cv_.wait_until(lock, until, [&] { return !q_.empty(); });
                if (q_.empty()) continue;
                fn = std::move(q_.front());
                q_.pop_front();
            }
            fn();
        }
    }

private:
    void work() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(io_m_);
                io_cv_.wait(lock, [&] { return stop_ || !io_.empty(); });
                if (io_.empty()) return;
                fn = std::move(io_.front());
                io_.pop_front();
                busy_ = true;
            }
            fn();
            {
                std::lock_guard lock(io_m_);
                busy_ = false;
            }
            idle_cv_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> q_;
    std::mutex io_m_;
    std::condition_variable io_cv_;
    std::condition_variable idle_cv_;
    std::deque<std::function<void()>> io_;
    bool stop_ = false;
    bool busy_ = false;
    std::thread worker_;
};

// Stands in for the user at the file dialog.
class PickingDialogs : public Dialogs {
public:
    std::optional<std::string> pick;
    int opened = 0;
    DialogOptions shown;  // what the last dialog showed
    void open(const DialogOptions& options,
              std::function<void(std::optional<std::string>)> done) override {
        ++opened;
        shown = options;
        done(pick);
    }
    void save(const DialogOptions& options,
              std::function<void(std::optional<std::string>)> done) override {
        ++opened;
        shown = options;
        done(pick);
    }
};

class RecordingOpener : public Opener {
public:
    std::vector<std::string> opened;
    Status open_url(const std::string& url) override {
        opened.push_back(url);
        return success();
    }
};

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        close_bridge();  // when a test starts a second run
        dirs.data = tmp / "data/app";
        dirs.config = tmp / "config/app";
        dirs.cache = tmp / "cache";
        dirs.documents = tmp / "Documents";
        std::filesystem::create_directories(dirs.documents);
        std::filesystem::create_directories(tmp / "elsewhere");
        dirs.home = tmp / "home";
        dirs.pictures = tmp / "home/Pictures";
        dirs.music = tmp / "home/Music";  // never made: dialogs for sounds open at home
        std::filesystem::create_directories(dirs.pictures);
        BridgeDeps deps;
        deps.dirs = dirs;
        deps.file_time_limit = file_time_limit;
        deps.loop = &loop;
        deps.dialogs = &dialogs;
        deps.opener = &opener;
        deps.secrets = secrets;
        deps.send_event = [this](std::string e) { events.push_back(json::parse(e)); };
        bridge = std::make_unique<Bridge>(
            deps, Permissions(app_permission_data()));
    }

    void TearDown() override { close_bridge(); }

    // The bridge's queued I/O (a dialog folder being saved) refers to it: run it first.
    void close_bridge() {
        loop.flush();
        bridge.reset();
    }

    // Sends one request and waits for its answers (there must be exactly one).
    json call(const std::string& cmd, json args = json::object(),
              const std::string& label = "main") {
        // Shared: an answer that comes after the wait gave up must land somewhere.
        auto answers = std::make_shared<std::vector<json>>();
        json msg = {{"id", ++id}, {"cmd", cmd}, {"args", args}};
        bridge->handle(label, msg.dump(),
                       [answers](std::string a) { answers->push_back(json::parse(a)); });
        loop.pump([&] { return !answers->empty(); });
        loop.drain();  // a second answer would be queued by now
        EXPECT_EQ(answers->size(), 1u) << cmd;
        if (answers->empty()) return json{{"ok", false}, {"error", "no answer"}};
        EXPECT_EQ((*answers)[0]["id"], id);
        return (*answers)[0];
    }

    TempDir tmp;
    AppDirs dirs;
    std::chrono::milliseconds file_time_limit{20000};
    TestLoop loop;
    PickingDialogs dialogs;
    RecordingOpener opener;
    MemorySecrets memory_secrets;
    SecretStore* secrets = &memory_secrets;
    std::vector<json> events;
    std::unique_ptr<Bridge> bridge;
    int id = 0;
};

TEST_F(BridgeTest, RefusedCallsNameTheRightAndDoNothing) {
    const struct {
        const char* cmd;
        json args;
        const char* label;
        const char* right;
    } cases[] = {
        {"dialog.message", {{"message", "hi"}}, "main", "dialog:allow-message"},
        {"dialog.ask", json::object(), "main", "dialog:allow-ask"},
        {"store.load", {{"path", "ravn.json"}}, "other", "store:allow-load"},
        {"fs.write_text_file",
         {{"path", "/tmp/x.json"}, {"text", "x"}},
         "main",
         "fs:allow-write-text-file"},
        {"http.fetch", {{"url", "https://example.com/"}}, "main", "http:allow-fetch"},
        {"opener.open_url", {{"url", "file:///etc/passwd"}}, "main", "opener:allow-open-url"},
    };
    for (const auto& c : cases) {
        json a = call(c.cmd, c.args, c.label);
        EXPECT_FALSE(a["ok"]) << c.cmd;
        EXPECT_NE(a["error"].get<std::string>().find(c.right), std::string::npos) << a.dump();
    }
    EXPECT_EQ(dialogs.opened, 0);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_FALSE(std::filesystem::exists(dirs.data));
    EXPECT_FALSE(std::filesystem::exists("/tmp/x.json") && read_text("/tmp/x.json") == "x");
}

TEST_F(BridgeTest, MalformedMessages) {
    std::vector<std::string> answers;
    auto send = [&](std::string a) { answers.push_back(a); };
    // Without an id nothing can be answered.
    bridge->handle("main", "not json", send);
    bridge->handle("main", "{\"cmd\":\"app.version\"}", send);
    bridge->handle("main", "[1,2]", send);
    loop.pump([] { return true; });
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(call("", json::object())["ok"]);
    json no_cmd = {{"id", 99}};
    bridge->handle("main", no_cmd.dump(), send);
    loop.pump([&] { return !answers.empty(); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0].find("no command"), std::string::npos);
    EXPECT_NE(call("store.set", {{"handle", 1}, {"key", 5}})["error"].get<std::string>().find(
                  "unknown store handle"),
              std::string::npos);
    EXPECT_NE(call("store.reset", {{"handle", 1}})["error"].get<std::string>().find(
                  "missing right store:allow-reset"),
              std::string::npos)
        << "no command, so no right";
    EXPECT_NE(call("window.title")["error"].get<std::string>().find("there is no window"),
              std::string::npos);
    EXPECT_EQ(call("app.version")["value"], "0.1.3");
}

TEST_F(BridgeTest, StoreThroughTheBridge) {
    json load = call("store.load", {{"path", "ravn.json"}});
    ASSERT_TRUE(load["ok"]) << load.dump();
    json h = load["value"];
    EXPECT_EQ(call("store.load", {{"path", "ravn.json"}})["value"], h) << "one store per file";
    EXPECT_EQ(call("store.get", {{"handle", h}, {"key", "data"}})["value"],
              json::array({false, nullptr}));
    json state = {{"v", 3}, {"history", json::array({{{"id", "x"}, {"values", {"a"}}}})}};
    EXPECT_TRUE(call("store.set", {{"handle", h}, {"key", "data"}, {"value", state}})["ok"]);
    EXPECT_TRUE(
        call("store.set", {{"handle", h}, {"key", "secret:google_refresh"}, {"value", "r"}})["ok"]);
    EXPECT_EQ(call("store.get", {{"handle", h}, {"key", "data"}})["value"],
              json::array({true, state}));
    EXPECT_EQ(call("store.delete", {{"handle", h}, {"key", "secret:google_refresh"}})["value"],
              true);
    EXPECT_EQ(call("store.delete", {{"handle", h}, {"key", "secret:google_refresh"}})["value"],
              false);
    EXPECT_FALSE(std::filesystem::exists(dirs.data + "/ravn.json"));
    ASSERT_TRUE(call("store.save", {{"handle", h}})["ok"]);
    EXPECT_EQ(json::parse(read_text(dirs.data + "/ravn.json")), json({{"data", state}}));
    struct stat st {};
    stat(dirs.data.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    for (const char* bad : {"../ravn.json", "/etc/passwd", "", "a/../../b.json", "."}) {
        json a = call("store.load", {{"path", bad}});
        EXPECT_FALSE(a["ok"]) << bad;
    }
}

// The page keeps its refresh token as the store member "secret:google_refresh"; it goes
// to the secret store, never into the file, the export or anything else written.
TEST_F(BridgeTest, SecretsNeverReachTheStoreFile) {
    json h = call("store.load", {{"path", "ravn.json"}})["value"];
    const std::string key = "secret:google_refresh", token = "1//0gRefreshToken-xyz";
    ASSERT_TRUE(call("store.set", {{"handle", h}, {"key", "data"}, {"value", {{"v", 1}}}})["ok"]);
    ASSERT_TRUE(call("store.set", {{"handle", h}, {"key", key}, {"value", token}})["ok"]);
    ASSERT_TRUE(call("store.save", {{"handle", h}})["ok"]);
    std::string file = read_text(dirs.data + "/ravn.json");
    EXPECT_EQ(file.find(token), std::string::npos) << file;
    EXPECT_EQ(file.find("secret:"), std::string::npos) << file;
    EXPECT_EQ(memory_secrets.get("google_refresh").value(), std::optional<std::string>(token));

    EXPECT_EQ(call("store.get", {{"handle", h}, {"key", key}})["value"],
              json::array({true, token}));
    EXPECT_EQ(call("store.has", {{"handle", h}, {"key", key}})["value"], true);
    EXPECT_EQ(call("store.keys", {{"handle", h}})["value"], json::array({"data"}));
    EXPECT_EQ(call("store.length", {{"handle", h}})["value"], 1);
    json not_text = call("store.set", {{"handle", h}, {"key", key}, {"value", {{"t", 1}}}});
    EXPECT_FALSE(not_text["ok"]);
    EXPECT_NE(not_text["error"].get<std::string>().find("a secret must be text"),
              std::string::npos);
    EXPECT_EQ(call("store.delete", {{"handle", h}, {"key", key}})["value"], true);
    EXPECT_EQ(call("store.delete", {{"handle", h}, {"key", key}})["value"], false);
    EXPECT_EQ(call("store.get", {{"handle", h}, {"key", key}})["value"],
              json::array({false, nullptr}));
    EXPECT_EQ(call("store.has", {{"handle", h}, {"key", key}})["value"], false);
}

TEST_F(BridgeTest, SecretsAnOlderVersionWroteMoveOutOfTheFile) {
    std::filesystem::create_directories(dirs.data);
    json old = {{"data", {{"v", 1}, {"settings", {{"lang", "uk"}}}}},
                {"secret:google_refresh", "1//old-token"},
                {"secret:broken", 5}};
    write_text(dirs.data + "/ravn.json", old.dump());
    json h = call("store.load", {{"path", "ravn.json"}})["value"];
    ASSERT_TRUE(h.is_number()) << h;
    std::string file = read_text(dirs.data + "/ravn.json");
    EXPECT_EQ(json::parse(file), json({{"data", old["data"]}})) << "rewritten without secrets";
    EXPECT_EQ(call("store.get", {{"handle", h}, {"key", "secret:google_refresh"}})["value"],
              json::array({true, "1//old-token"}));
    EXPECT_EQ(call("store.get", {{"handle", h}, {"key", "data"}})["value"],
              json::array({true, old["data"]}));
    EXPECT_FALSE(memory_secrets.get("broken").value()) << "only text is a secret";
}

// The same through the desktop's secret store: under tests/with-keyring.sh the real GNOME
// Keyring, so the token is in the keyring and nowhere in the file.
class BridgeSecrets : public BridgeTest {
protected:
    void SetUp() override {
        if (!getenv("RAVN_TEST_SECRET_SERVICE"))
            GTEST_SKIP() << "runs under tests/with-keyring.sh (ctest host_secret_service)";
        desktop = open_desktop_secrets();
        secrets = desktop.get();
        BridgeTest::SetUp();
    }
    std::unique_ptr<SecretStore> desktop;
};

TEST_F(BridgeSecrets, TokenGoesToTheKeyring) {
    json h = call("store.load", {{"path", "ravn.json"}})["value"];
    const std::string key = "secret:google_refresh", token = "1//keyring-token";
    ASSERT_TRUE(call("store.set", {{"handle", h}, {"key", key}, {"value", token}})["ok"]);
    ASSERT_TRUE(call("store.save", {{"handle", h}})["ok"]);
    EXPECT_EQ(read_text(dirs.data + "/ravn.json").find(token), std::string::npos);
    EXPECT_EQ(SecretServiceSecrets().get("google_refresh").value(),
              std::optional<std::string>(token))
        << "in the keyring itself, not only in this run's memory";
    EXPECT_EQ(call("store.get", {{"handle", h}, {"key", key}})["value"],
              json::array({true, token}));
    EXPECT_EQ(call("store.delete", {{"handle", h}, {"key", key}})["value"], true);
    EXPECT_FALSE(SecretServiceSecrets().get("google_refresh").value());
}

TEST_F(BridgeTest, PickedPathBecomesUsableExactly) {
    std::string picked = tmp / "elsewhere/my [backup]*.json";
    std::string sibling = tmp / "elsewhere/my b.json";
    dialogs.pick = std::nullopt;
    EXPECT_EQ(call("dialog.save", {{"defaultPath", "ravn-export.json"}})["value"], nullptr);
    EXPECT_FALSE(call("fs.write_text_file", {{"path", picked}, {"text", "{}"}})["ok"])
        << "not picked yet";

    dialogs.pick = picked;
    EXPECT_EQ(call("dialog.save", {{"defaultPath", "ravn-export.json"}})["value"], picked);
    EXPECT_TRUE(call("fs.write_text_file", {{"path", picked}, {"text", "{\"v\":3}"}})["ok"]);
    EXPECT_EQ(call("dialog.open")["value"], picked);
    EXPECT_EQ(call("fs.read_text_file", {{"path", picked}})["value"], "{\"v\":3}");
    EXPECT_EQ(read_text(picked), "{\"v\":3}");
    json other = call("fs.write_text_file", {{"path", sibling}, {"text", "x"}});
    EXPECT_FALSE(other["ok"]);
    EXPECT_FALSE(std::filesystem::exists(sibling));

    // A picked file that is not there reads as a failure.
    dialogs.pick = tmp / "elsewhere/none.json";
    call("dialog.open");
    json missing = call("fs.read_text_file", {{"path", tmp / "elsewhere/none.json"}});
    EXPECT_FALSE(missing["ok"]);
}

TEST_F(BridgeTest, BinaryFilesArriveAsBase64) {
    const std::string png_signature("\x89PNG\r\n\x1a\n", 8);
    const struct {
        const char* data;
        std::string bytes;
    } good[] = {
        {"iVBORw0KGgo=", png_signature},
        {"iVBORw0KGgo", png_signature},
        {"AP+AYWJj", std::string("\x00\xff\x80"
                                 "abc",
                                 6)},
        {"Zg==", "f"},
        {"Zm8", "fo"},
        {"", ""},
    };
    // Only a path picked in the save dialog, once per pick.
    std::string png = tmp / "elsewhere/qr.png";
    auto pick = [&] {
        dialogs.pick = png;
        EXPECT_EQ(call("dialog.save", {{"defaultPath", "qr.png"}})["value"], png);
    };
    EXPECT_FALSE(call("fs.write_file", {{"path", png}, {"data", "Zg=="}})["ok"]);
    EXPECT_FALSE(std::filesystem::exists(png));
    for (const auto& c : good) {
        pick();
        json a = call("fs.write_file", {{"path", png}, {"data", c.data}});
        EXPECT_TRUE(a["ok"]) << c.data << ": " << a.dump();
        EXPECT_EQ(read_text(png), c.bytes) << c.data;
    }
    std::filesystem::remove(png);
    for (const char* bad : {"Zg=", "Z", "Zg===", "Zh==", "Zm9v!", "Zm 9v", "=Zm9"}) {
        pick();
        json a = call("fs.write_file", {{"path", png}, {"data", bad}});
        EXPECT_FALSE(a["ok"]) << bad;
        EXPECT_FALSE(std::filesystem::exists(png)) << bad;
    }
    pick();
    EXPECT_FALSE(call("fs.write_file", {{"path", png}})["ok"]);
}

TEST_F(BridgeTest, OpenerAndApplicationFacts) {
    EXPECT_TRUE(call("opener.open_url", {{"url", "https://www.google.com/search?q=luna"}})["ok"]);
    EXPECT_TRUE(call("opener.open_url", {{"url", "mailto:a@example.org"}})["ok"]);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://www.google.com/search?q=luna",
                                                       "mailto:a@example.org"}));
    EXPECT_EQ(call("app.name")["value"], "Ravn Generator");
    EXPECT_EQ(call("app.identifier")["value"], "app.ravn.generator");
    EXPECT_TRUE(call("event.listen", {{"event", "oauth-redirect"}})["ok"]);
}

TEST_F(BridgeTest, SignInListenerEmitsTheRedirectEvent) {
    json a = call("oauth_listen");
    ASSERT_TRUE(a["ok"]) << a.dump();
    int port = a["value"];
    ASSERT_GT(port, 0);
    int fd = testing::connect_loopback(static_cast<uint16_t>(port));
    ASSERT_GE(fd, 0);
    testing::send_all(fd, "GET /?state=s1&code=c%2F1 HTTP/1.1\r\n\r\n");
    testing::read_all(fd);
    close(fd);
    loop.pump([&] { return !events.empty(); });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], json({{"event", "oauth-redirect"}, {"payload", "state=s1&code=c%2F1"}}));
}

TEST_F(BridgeTest, HttpRefusedBeforeAnyTraffic) {
    testing::TinyServer server(
        [](const std::string&) { return testing::http_answer("200 OK", "", "x"); });
    json a = call("http.fetch", {{"url", server.base() + "/"}, {"method", "GET"}});
    EXPECT_FALSE(a["ok"]);
    EXPECT_EQ(server.connections(), 0);
}

// A named pipe answers at once and never holds up the store queued behind it: the file is
// opened without waiting for a writer and refused for not being a regular file.
TEST_F(BridgeTest, PipeNeverBlocksTheFileWorker) {
    std::string pipe = tmp / "elsewhere/pipe.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    json h = call("store.load", {{"path", "ravn.json"}})["value"];
    dialogs.pick = pipe;
    ASSERT_EQ(call("dialog.open")["value"], pipe);
    auto started = std::chrono::steady_clock::now();
    json read = call("fs.read_text_file", {{"path", pipe}});
    EXPECT_FALSE(read["ok"]);
    EXPECT_NE(read.value("error", "").find("not a regular file"), std::string::npos) << read.dump();
    ASSERT_TRUE(call("store.set", {{"handle", h}, {"key", "data"}, {"value", {{"v", 1}}}})["ok"]);
    json saved = call("store.save", {{"handle", h}});
    EXPECT_TRUE(saved["ok"]) << saved.dump();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // A reader still waiting on the pipe (as the worker once did) is let go, so the test ends.
    int w = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (w >= 0) close(w);
}

// A file far larger than any export is refused before it is read (a sparse file: no
// bytes are written, its size alone says it).
TEST_F(BridgeTest, HugeFileIsRefusedUnread) {
    std::string huge = tmp / "elsewhere/huge.json";
    int fd = open(huge.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxReadBytes) + 1), 0);
    close(fd);
    dialogs.pick = huge;
    ASSERT_EQ(call("dialog.open")["value"], huge);
    json read = call("fs.read_text_file", {{"path", huge}});
    EXPECT_FALSE(read["ok"]);
    EXPECT_NE(read.value("error", "").find("larger than 32 MiB"), std::string::npos) << read.dump();
}

// The desktop reads and writes only what the user picked in a dialog during this run: no
// Documents folder by base folder or by path, a save dialog grants one write and an open
// dialog one read of exactly the picked file.
TEST_F(BridgeTest, FilesOnlyThroughADialogOncePerPick) {
    write_text(dirs.documents + "/kept.json", "kept");
    const json no_dialog[] = {
        {{"path", "export.json"}, {"text", "x"}, {"baseDir", "Document"}},
        {{"path", dirs.documents + "/export.json"}, {"text", "x"}},
        {{"path", dirs.documents + "/kept.json"}, {"text", "x"}},
    };
    for (const json& args : no_dialog) {
        json a = call("fs.write_text_file", args);
        EXPECT_FALSE(a["ok"]) << args.dump();
    }
    EXPECT_FALSE(call("fs.read_text_file", {{"path", dirs.documents + "/kept.json"}})["ok"]);
    EXPECT_FALSE(call("fs.write_file", {{"path", "qr.png"}, {"data", "Zg=="}, {"baseDir", "Document"}})["ok"]);
    EXPECT_FALSE(std::filesystem::exists(dirs.documents + "/export.json"));
    EXPECT_EQ(read_text(dirs.documents + "/kept.json"), "kept");

    std::string picked = tmp / "elsewhere/export.json";
    dialogs.pick = picked;
    ASSERT_EQ(call("dialog.save", {{"defaultPath", "export.json"}})["value"], picked);
    EXPECT_FALSE(call("fs.read_text_file", {{"path", picked}})["ok"]) << "saving grants no reading";
    EXPECT_TRUE(call("fs.write_text_file", {{"path", picked}, {"text", "one"}})["ok"]);
    EXPECT_FALSE(call("fs.write_text_file", {{"path", picked}, {"text", "two"}})["ok"]) << "once";
    EXPECT_EQ(read_text(picked), "one");

    ASSERT_EQ(call("dialog.open")["value"], picked);
    EXPECT_FALSE(call("fs.write_text_file", {{"path", picked}, {"text", "three"}})["ok"])
        << "opening grants no writing";
    EXPECT_EQ(call("fs.read_text_file", {{"path", picked}})["value"], "one");
    EXPECT_FALSE(call("fs.read_text_file", {{"path", picked}})["ok"]) << "once";
    EXPECT_EQ(read_text(picked), "one");
}

// The store opens plain ".json" file names directly in the data folder; anything else is
// refused before any file is touched (WebKit keeps its own files beside the store's).
TEST_F(BridgeTest, StoreNamesArePlainJsonFileNames) {
    std::filesystem::create_directories(dirs.data + "/webkit");
    write_text(dirs.data + "/webkit/probe-target", "webkit's own");
    write_text(dirs.data + "/notes.txt", "not json");
    write_text(dirs.data + "/webkit.json", "not json either");
    for (const char* bad : {"webkit/probe-target", "notes.txt", "webkit/x.json", ".json",
                            "ravn.json/", "ravn", ".hidden.json", "ravn.json\n", "ravn.JSON"}) {
        json a = call("store.load", {{"path", bad}});
        EXPECT_FALSE(a["ok"]) << bad;
    }
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dirs.data))
        names.insert(e.path().lexically_relative(dirs.data).string());
    EXPECT_EQ(names, (std::set<std::string>{"webkit", "webkit/probe-target", "notes.txt", "webkit.json"}));
    EXPECT_EQ(read_text(dirs.data + "/webkit/probe-target"), "webkit's own");
    EXPECT_TRUE(call("store.load", {{"path", "module-test.json"}})["ok"]);
}

int thread_count() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// One sign-in at a time: a new listener ends the one before it, so no number of calls
// leaves more than one socket and one thread behind.
TEST_F(BridgeTest, NewSignInEndsTheOldOne) {
    int threads = thread_count();
    std::vector<int> ports;
    for (int i = 0; i < 20; ++i) {
        json a = call("oauth_listen");
        ASSERT_TRUE(a["ok"]) << a.dump();
        ports.push_back(a["value"]);
    }
    for (size_t i = 0; i + 1 < ports.size(); ++i) {
        if (ports[i] == ports.back()) continue;  // the system gave the port out again
        int fd = testing::connect_loopback(static_cast<uint16_t>(ports[i]));
        EXPECT_LT(fd, 0) << "listener " << i << " still open";
        if (fd >= 0) close(fd);
    }
    EXPECT_LE(thread_count(), threads + 1);
    int fd = testing::connect_loopback(static_cast<uint16_t>(ports.back()));
    ASSERT_GE(fd, 0);
    testing::send_all(fd, "GET /?state=last HTTP/1.1\r\n\r\n");
    testing::read_all(fd);
    close(fd);
    loop.pump([&] { return !events.empty(); });
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["payload"], "state=last");
}

// A file operation that outlasts its time limit is answered as failed without waiting for
// it, and gives up without writing: a file never appears after the page was told it failed.
class BridgeTimeLimit : public BridgeTest {
protected:
    void SetUp() override {
        file_time_limit = std::chrono::milliseconds(1);
        BridgeTest::SetUp();
    }
};

TEST_F(BridgeTimeLimit, SlowWriteFailsAndLeavesNothing) {
    std::string big = tmp / "elsewhere/big.json";
    dialogs.pick = big;
    ASSERT_EQ(call("dialog.save")["value"], big);
    json a = call("fs.write_text_file", {{"path", big}, {"text", std::string(16u << 20, 'x')}});
    EXPECT_FALSE(a["ok"]);
    std::string error = a.value("error", "");
    EXPECT_TRUE(error.find("no answer within 1 ms") != std::string::npos ||
                error.find("the time allowed") != std::string::npos)
        << error;
    // The writer gives up at the same deadline and takes its temporary file away.
    auto files = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tmp / "elsewhere"))
            names.push_back(e.path().filename().string());
        return names;
    };
    for (int i = 0; i < 200 && !files().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(files().empty()) << files().front();
}

TEST(DialogFolders, KindByExtensions) {
    const std::pair<std::vector<std::string>, FileKind> cases[] = {
        {{"png"}, FileKind::image},          {{"PNG", "svg"}, FileKind::image},
        {{"wav"}, FileKind::sound},          {{"json"}, FileKind::document},
        {{"png", "json"}, FileKind::document}, {{}, FileKind::document},
    };
    for (const auto& [extensions, kind] : cases) EXPECT_EQ(file_kind(extensions), kind);
}

// Dialogs open in the user's folder for their kind of file, then where the user last
// picked one of that kind, in this run and the next; they show the page's words.
TEST_F(BridgeTest, DialogsOpenWhereFilesOfTheirKindGo) {
    const json png = {{{"name", "PNG"}, {"extensions", {"png"}}}};
    const json json_files = {{{"name", "JSON"}, {"extensions", {"json"}}}};
    const json wav = {{{"name", "WAV"}, {"extensions", {"wav"}}}};
    const struct {
        const char* cmd;
        json args;
        std::string folder;
        std::optional<std::string> name;
    } first[] = {
        {"dialog.save", {{"defaultPath", "qr.png"}, {"filters", png}}, dirs.pictures, "qr.png"},
        {"dialog.save", {{"defaultPath", "ravn.json"}, {"filters", json_files}}, dirs.documents, "ravn.json"},
        {"dialog.open", {{"filters", json_files}}, dirs.documents, std::nullopt},
        {"dialog.save", {{"defaultPath", "morse.wav"}, {"filters", wav}}, dirs.home, "morse.wav"},
        {"dialog.save", {{"defaultPath", tmp / "elsewhere/x.json"}}, tmp / "elsewhere", "x.json"},
    };
    call("dialog.open", {{"title", "Відкрити"}, {"accept", "Відкрити"}, {"cancel", "Скасувати"}});
    EXPECT_EQ(dialogs.shown.title, "Відкрити");
    EXPECT_EQ(dialogs.shown.cancel, "Скасувати");
    dialogs.pick = std::nullopt;
    for (const auto& c : first) {
        call(c.cmd, c.args);
        EXPECT_EQ(dialogs.shown.folder, c.folder) << c.args.dump();
        EXPECT_EQ(dialogs.shown.name, c.name) << c.args.dump();
    }
    dialogs.pick = tmp / "elsewhere/qr code.png";
    call("dialog.save", {{"defaultPath", "qr.png"}, {"filters", png}});
    dialogs.pick = std::nullopt;
    call("dialog.save", {{"defaultPath", "qr.png"}, {"filters", png}});
    EXPECT_EQ(dialogs.shown.folder, tmp / "elsewhere");
    call("dialog.save", {{"defaultPath", "ravn.json"}, {"filters", json_files}});
    EXPECT_EQ(dialogs.shown.folder, dirs.documents) << "each kind keeps its own folder";

    // The next run opens there too, once the choice is written.
    std::string kept = dirs.config + "/dialog-folders.json";
    for (int i = 0; i < 200 && !std::filesystem::exists(kept); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    SetUp();
    call("dialog.save", {{"defaultPath", "qr.png"}, {"filters", png}});
    EXPECT_EQ(dialogs.shown.folder, tmp / "elsewhere");
    std::filesystem::remove_all(tmp / "elsewhere");
    call("dialog.save", {{"defaultPath", "qr.png"}, {"filters", png}});
    EXPECT_EQ(dialogs.shown.folder, dirs.pictures) << "a folder that has gone is forgotten";
}

// The README's command list names every command of the table.
TEST(CommandTable, ReadmeListsEveryCommand) {
    std::string readme = testing::read_text(RAVN_HOST_README);
    ASSERT_FALSE(readme.empty());
    for (const Command& c : commands())
        EXPECT_NE(readme.find("`" + std::string(c.name) + "`"), std::string::npos) << c.name;
}

}  // namespace
}  // namespace ravn::host
