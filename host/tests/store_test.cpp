// Settings store and atomic file replacement, on real files.
#include "services/store.h"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "services/files.h"
#include "test_util.h"

namespace ravn::host {
namespace {

using json = nlohmann::ordered_json;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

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
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsStore, UnreadableFileIsSetAsideNotOverwritten) {
    const char* bad_files[] = {"{\"data\": {\"v\": 3", "[1, 2, 3]", "\"text\"", "\xff\xfe{}", ""};
    for (const char* bad : bad_files) {
        TempDir tmp;
        std::string path = tmp / "ravn.json";
        write_text(path, bad);
        auto opened = SettingsStore::open(path);
        ASSERT_TRUE(opened) << opened.error_text();
        auto& store = opened.value();
        EXPECT_EQ(store->size(), 0u);
        ASSERT_FALSE(store->set_aside().empty()) << "for " << bad;
        EXPECT_EQ(read_text(store->set_aside()), bad) << "the old bytes are kept as they were";
        store->set("data", 1);
        ASSERT_TRUE(store->save());
        EXPECT_EQ(read_text(store->set_aside()), bad);
        EXPECT_EQ(json::parse(read_text(path)), json({{"data", 1}}));
    }
}

TEST(SettingsStore, SaveReportsAnUnwritableFolder) {
    TempDir tmp;
    auto opened = SettingsStore::open(tmp / "missing/ravn.json");
    ASSERT_TRUE(opened);
    auto& store = opened.value();
    store->set("a", 1);
    auto saved = store->save();
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error_text().find("missing"), std::string::npos) << saved.error_text();
}

// A writer killed at any moment leaves either the old or the new file, and no torn mix.
TEST(AtomicWrite, SurvivesAKilledWriter) {
    TempDir tmp;
    std::string path = tmp / "state.json";
    std::string old_text = json({{"version", "old"}, {"pad", std::string(1 << 20, 'o')}}).dump();
    std::string new_text = json({{"version", "new"}, {"pad", std::string(3 << 20, 'n')}}).dump();
    ASSERT_TRUE(write_file_atomic(path, old_text, 0600));
    int seen_new = 0;
    for (int round = 0; round < 12; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) (void)write_file_atomic(path, new_text, 0600);
        }
        usleep(2000 + round * 3000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string now = read_text(path);
        ASSERT_TRUE(now == old_text || now == new_text)
            << "torn file of " << now.size() << " bytes";
        seen_new += now == new_text;
        ASSERT_TRUE(write_file_atomic(path, old_text, 0600));
    }
    EXPECT_GT(seen_new, 0) << "the writer never finished a file; the test proves nothing";
}

TEST(AtomicWrite, ReplacesALinkInsteadOfFollowingIt) {
    TempDir tmp;
    write_text(tmp / "target", "keep");
    std::filesystem::create_symlink(tmp / "target", tmp / "link");
    ASSERT_TRUE(write_file_atomic(tmp / "link", "new", 0600));
    EXPECT_EQ(read_text(tmp / "target"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(tmp / "link"));
    EXPECT_EQ(read_text(tmp / "link"), "new");
}

}  // namespace
}  // namespace ravn::host
