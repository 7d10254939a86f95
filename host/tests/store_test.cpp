// Settings store and atomic file replacement, on real files.
#include "services/store.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <random>
#include <vector>

#include "services/files.h"
#include "test_util.h"

namespace ravn::host {
namespace {

using json = nlohmann::ordered_json;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

// Opening a path with no file yet is expected to succeed with an empty store, and nothing reaches
// disk until save.
TEST(SettingsStore, KeepsValuesAcrossSaveAndOpen) {
    TempDir tmp;
    std::string path = tmp / "ravn.json";
    auto opened = SettingsStore::open(path);
    ASSERT_TRUE(opened) << opened.error_text();
    auto& store = opened.value();
    EXPECT_EQ(store->size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written before save";
    json data = {{"v", 3},
                 {"settings", {{"lang", "uk"}, {"historyLimit", 200}}},
                 {"text", "Привіт 🦊"}};
    store->set("data", data);
    store->set("secret:google_refresh", "1//token");
    // Setting a null still creates the key, so the first remove finds it and returns true while
    // the second finds nothing and returns false.
    store->set("gone", nullptr);
    EXPECT_TRUE(store->remove("gone"));
    EXPECT_FALSE(store->remove("gone"));
    ASSERT_TRUE(store->save());

    auto reopened = SettingsStore::open(path);
    ASSERT_TRUE(reopened) << reopened.error_text();
    auto& again = reopened.value();
    EXPECT_EQ(again->get("data"), data);
    EXPECT_EQ(again->get("secret:google_refresh"), json("1//token"));
    EXPECT_FALSE(again->get("gone"));
    // The removed key is not listed after the reload.
    EXPECT_EQ(again->keys(), (std::vector<std::string>{"data", "secret:google_refresh"}));
}

TEST(SettingsStore, FileIsReadableByItsOwnerOnly) {
    TempDir tmp;
    std::string path = tmp / "ravn.json";
    write_text(path, "{}");
    chmod(path.c_str(), 0644);  // an older file with loose rights is tightened on save
    auto opened = SettingsStore::open(path);
    ASSERT_TRUE(opened);
    auto& store = opened.value();
    store->set("secret:google_refresh", "x");
    ASSERT_TRUE(store->save());
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits and leaves only the permission bits, so 0600
    // means the owner may read and write and no one else has any rights.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsStore, UnreadableFileIsSetAsideNotOverwritten) {
    // The inputs are a truncated object, a top-level array, a bare string, a byte string and an
    // empty file; none of them is a JSON object.
    const char* bad_files[] = {"{\"data\": {\"v\": 3", "[1, 2, 3]", "\"text\"", "\xff\xfe{}", ""};
    for (const char* bad : bad_files) {
        TempDir tmp;
        std::string path = tmp / "ravn.json";
        write_text(path, bad);
        auto opened = SettingsStore::open(path);
        // An unreadable file does not make open fail: the store starts empty instead.
        ASSERT_TRUE(opened) << opened.error_text();
        auto& store = opened.value();
        EXPECT_EQ(store->size(), 0u);
        ASSERT_FALSE(store->set_aside().empty()) << "for " << bad;
        // set_aside names the copy of the rejected file, and its bytes must match what was
        // written.
        EXPECT_EQ(read_text(store->set_aside()), bad) << "the old bytes are kept as they were";
        store->set("data", 1);
        ASSERT_TRUE(store->save());
        // Saving writes only the main path, so the set-aside copy is still unchanged afterwards.
        EXPECT_EQ(read_text(store->set_aside()), bad);
        // The file is compared after parsing, so its spacing and layout do not matter.
        EXPECT_EQ(json::parse(read_text(path)), json({{"data", 1}}));
    }
}

TEST(SettingsStore, SaveReportsAnUnwritableFolder) {
    TempDir tmp;
    // The folder "missing" is never created, yet open succeeds because there is nothing to read.
    auto opened = SettingsStore::open(tmp / "missing/ravn.json");
    ASSERT_TRUE(opened);
    auto& store = opened.value();
    store->set("a", 1);
    auto saved = store->save();
    ASSERT_FALSE(saved);
    // The error text must name the path, here found by the folder name inside it.
    EXPECT_NE(saved.error_text().find("missing"), std::string::npos) << saved.error_text();
}

// Names in a folder other than `keep`.
std::vector<std::string> leftovers(const std::string& dir, const std::string& keep) {
    // directory_iterator gives no set order, which is fine because callers only compare the result
    // with an empty list.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
}

// A store saving in a loop, killed at random moments: the file is always readable, and
// opening the store again removes whatever temporary the killed save left (it holds a
// copy of everything, the secret included).
TEST(SettingsStore, KilledSavesLeaveNoTemporaryOnceOpenedAgain) {
    TempDir tmp;
    std::string path = tmp / "ravn.json";
    // 256 << 10 is 262144 characters, so each save writes about a quarter megabyte and a kill is
    // more likely to land between a save's write and its rename.
    json data = {{"v", 1}, {"history", std::string(256 << 10, 'h')}};
    {
        auto opened = SettingsStore::open(path);
        ASSERT_TRUE(opened);
        opened.value()->set("data", data);
        ASSERT_TRUE(opened.value()->save());
    }
    // A fixed seed makes the sequence of sleeps the same on every run.
    std::mt19937 rng(12345);
    int left_behind = 0;
    constexpr int kKills = 200;
    for (int round = 0; round < kKills; ++round) {
        int started[2];
        // The pipe lets the parent start its timer only once the child has opened the store and
        // set its values, so the sleep falls inside the save loop.
        ASSERT_EQ(pipe(started), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto opened = SettingsStore::open(path);
            // _exit leaves the forked copy without running the test framework's exit handling or
            // static destructors; the exit codes are never read.
            if (!opened) _exit(2);
            opened.value()->set("data", data);
            opened.value()->set("round", round);
            if (write(started[1], "s", 1) != 1) _exit(3);
            // The loop never ends by itself; only the SIGKILL stops it.
            for (;;) (void)opened.value()->save();
        }
        // With its own write end closed, the parent's read returns 0 if the child exits before
        // writing, so the assertion fails instead of blocking forever.
        close(started[1]);
        char c;
        ASSERT_EQ(read(started[0], &c, 1), 1);
        close(started[0]);
        // The child is killed between 0 and 4000 microseconds after it starts saving.
        usleep(std::uniform_int_distribution<int>(0, 4000)(rng));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        // With exceptions turned off, bad text parses to a discarded value, so the next check
        // fails instead of throwing.
        json on_disk = json::parse(read_text(path), nullptr, false);
        ASSERT_TRUE(on_disk.is_object()) << "round " << round << ": unreadable settings file";
        // Every save writes the same "data", so it must be on disk whether or not the killed
        // save's rename happened.
        ASSERT_EQ(on_disk["data"], data) << "round " << round;
        // This counts the rounds in which a killed save left a temporary behind, before any reopen
        // cleans it up.
        left_behind += !leftovers(tmp.path(), "ravn.json").empty();

        auto reopened = SettingsStore::open(path);
        ASSERT_TRUE(reopened) << reopened.error_text();
        EXPECT_TRUE(reopened.value()->set_aside().empty());
        // Reopening must clear every temporary, leaving only the settings file itself.
        ASSERT_EQ(leftovers(tmp.path(), "ravn.json"), std::vector<std::string>{})
            << "round " << round;
    }
    // Without kills inside a save this test would prove nothing.
    EXPECT_GT(left_behind, 0) << "no kill landed between a save's write and its rename";
}

TEST(SettingsStore, FailedSaveRemovesStaleTemporaries) {
    TempDir tmp;
    std::string path = tmp / "ravn.json";
    auto opened = SettingsStore::open(path);
    ASSERT_TRUE(opened);
    // A temporary from an earlier killed run, then a save that cannot rename over a folder.
    write_text(path + ".tmp-Ab12Cd", "{\"secret:google_refresh\":\"old\"}");
    // Creating a folder inside ravn.json turns that path into a directory, so the save's rename
    // over it fails.
    std::filesystem::create_directories(path + "/in-the-way");
    opened.value()->set("data", 1);
    EXPECT_FALSE(opened.value()->save());
    // The failed save must remove both the older temporary and its own new one.
    EXPECT_EQ(leftovers(tmp.path(), "ravn.json"), std::vector<std::string>{});
}

TEST(StaleTemporaries, OnlyTheFilesOwnTemporariesGo) {
    TempDir tmp;
    // Each entry pairs a file name with whether the cleanup should delete it: only the exact name
    // "ravn.json.tmp-" plus six letters or digits qualifies, so five or seven characters, a dot
    // among the six, or any other prefix does not.
    const std::pair<const char*, bool> names[] = {
        {"ravn.json.tmp-Ab12Cd", true},
        {"ravn.json.tmp-000000", true},
        {"ravn.json.tmp-Ab12C", false},
        {"ravn.json.tmp-Ab12Cde", false},
        {"ravn.json.tmp-Ab.2Cd", false},
        {"other.json.tmp-Ab12Cd", false},
        {"ravn.json.broken-20260101T000000Z", false},
        {"xravn.json.tmp-Ab12Cd", false},
    };
    for (auto [name, gone] : names) write_text(tmp / name, "x");
    std::filesystem::create_symlink(tmp / "other.json.tmp-Ab12Cd", tmp / "ravn.json.tmp-LiNk00");
    // Three removals means the two matching files plus the matching link.
    EXPECT_EQ(remove_stale_temporaries(tmp / "ravn.json"), 3);
    for (auto [name, gone] : names) EXPECT_EQ(std::filesystem::exists(tmp / name), !gone) << name;
    EXPECT_FALSE(std::filesystem::is_symlink(tmp / "ravn.json.tmp-LiNk00"));
    // The link is removed as a name; its target, whose own name does not match, is left in place.
    EXPECT_TRUE(std::filesystem::exists(tmp / "other.json.tmp-Ab12Cd")) << "a link's target stays";
}

// A writer killed at any moment leaves either the old or the new file, and no torn mix.
TEST(AtomicWrite, SurvivesAKilledWriter) {
    TempDir tmp;
    std::string path = tmp / "state.json";
    // The old text pads to 1 MiB and the new to 3 MiB, so a torn mix of the two cannot equal
    // either one.
    std::string old_text = json({{"version", "old"}, {"pad", std::string(1 << 20, 'o')}}).dump();
    std::string new_text = json({{"version", "new"}, {"pad", std::string(3 << 20, 'n')}}).dump();
    ASSERT_TRUE(write_file_atomic(path, old_text, 0600));
    int seen_new = 0;
    for (int round = 0; round < 12; ++round) {
        // The writer reports each finished file; odd rounds kill only after one, so a busy
        // machine cannot turn every round into a kill before the first rename.
        int finished[2];
        ASSERT_EQ(pipe(finished), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                // A failed write exits with code 4; like the other codes, it is never read.
                if (!write_file_atomic(path, new_text, 0600)) _exit(4);
                if (write(finished[1], "f", 1) != 1) _exit(3);
            }
        }
        close(finished[1]);
        if (round % 2 == 1) {
            char c;
            // In odd rounds the parent waits until at least one file has been fully written before
            // starting the timer.
            ASSERT_EQ(read(finished[0], &c, 1), 1);
        }
        // The delay grows by 3000 microseconds per round, from 2 ms in round 0 to 35 ms in round
        // 11.
        usleep(2000 + round * 3000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(finished[0]);
        std::string now = read_text(path);
        ASSERT_TRUE(now == old_text || now == new_text)
            << "torn file of " << now.size() << " bytes";
        seen_new += now == new_text;
        // Old text is written back so that every round starts from the same file.
        ASSERT_TRUE(write_file_atomic(path, old_text, 0600));
    }
    EXPECT_GT(seen_new, 0) << "the writer never finished a file; the test proves nothing";
}

TEST(AtomicWrite, ReplacesALinkInsteadOfFollowingIt) {
    TempDir tmp;
    write_text(tmp / "target", "keep");
    std::filesystem::create_symlink(tmp / "target", tmp / "link");
    // Writing through the link path replaces the link itself with a regular file.
    ASSERT_TRUE(write_file_atomic(tmp / "link", "new", 0600));
    EXPECT_EQ(read_text(tmp / "target"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(tmp / "link"));
    EXPECT_EQ(read_text(tmp / "link"), "new");
}

}  // namespace
}  // namespace ravn::host
