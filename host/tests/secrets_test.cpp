// The secret store: memory for a run when no secret service answers, and the real
// GNOME Keyring on a private session bus (run by ctest through tests/with-keyring.sh).
#include "services/secrets.h"

#include <stdlib.h>

#include "test_util.h"

namespace ravn::host {
namespace {

using testing::TempDir;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Set, read, replace, remove, read again: what every secret store must do.
void check_round_trip(SecretStore& secrets, const std::string& name) {
    auto none = secrets.get(name);
    ASSERT_TRUE(none) << none.error_text();
    EXPECT_FALSE(none.value());
    const std::string token = "1//0g-refresh token with ünïcödé & \"quotes\"";
    ASSERT_TRUE(secrets.set(name, token));
    auto got = secrets.get(name);
    ASSERT_TRUE(got && got.value()) << (got ? "none" : got.error_text());
    EXPECT_EQ(*got.value(), token);
    ASSERT_TRUE(secrets.set(name, "second"));
    EXPECT_EQ(secrets.get(name).value(), std::optional<std::string>("second"));
    EXPECT_EQ(secrets.remove(name).value(), true);
    EXPECT_EQ(secrets.remove(name).value(), false);
    EXPECT_FALSE(secrets.get(name).value());
}

TEST(Secrets, MemoryRoundTrip) {
    MemorySecrets secrets;
    check_round_trip(secrets, "google_refresh");
}

// Without a session bus nothing is started and secrets live for this run.
TEST(Secrets, NoSessionBusKeepsSecretsInMemory) {
    TempDir runtime;
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv dir("XDG_RUNTIME_DIR", runtime.path().c_str());
    auto secrets = open_desktop_secrets();
    check_round_trip(*secrets, "google_refresh");
    ASSERT_TRUE(secrets->set("google_refresh", "kept"));
    EXPECT_EQ(secrets->get("google_refresh").value(), std::optional<std::string>("kept"));
    EXPECT_EQ(open_desktop_secrets()->get("google_refresh").value(), std::nullopt)
        << "another run does not see it";
}

// A bus that is configured but does not answer: the real libsecret call fails, and the
// secret is kept in memory instead of being lost or refused.
TEST(Secrets, UnreachableServiceFallsBackToMemory) {
    TempDir tmp;
    std::string address = "unix:path=" + (tmp / "no-bus-here");
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    SecretServiceSecrets service;
    EXPECT_FALSE(service.set("google_refresh", "x")) << "no service is there";
    auto secrets = open_desktop_secrets();
    check_round_trip(*secrets, "google_refresh");
}

// Against the real secret service. tests/with-keyring.sh starts GNOME Keyring on a
// private bus with a fresh, unlocked login keyring and sets RAVN_TEST_SECRET_SERVICE.
class SecretService : public ::testing::Test {
protected:
    void SetUp() override {
        if (!getenv("RAVN_TEST_SECRET_SERVICE"))
            GTEST_SKIP() << "runs under tests/with-keyring.sh (ctest host_secret_service)";
    }
};

TEST_F(SecretService, RoundTripInTheKeyring) {
    SecretServiceSecrets secrets;
    check_round_trip(secrets, "google_refresh");
}

TEST_F(SecretService, StoredSecretOutlivesTheRunThatStoredIt) {
    ASSERT_TRUE(open_desktop_secrets()->set("google_refresh", "from an earlier run"));
    // A new store object, as the next start of the program makes, finds it in the keyring.
    EXPECT_EQ(SecretServiceSecrets().get("google_refresh").value(),
              std::optional<std::string>("from an earlier run"));
    EXPECT_EQ(open_desktop_secrets()->get("google_refresh").value(),
              std::optional<std::string>("from an earlier run"));
    // Items of another name, or of another program's schema, are not ours.
    EXPECT_FALSE(SecretServiceSecrets().get("other").value());
    EXPECT_TRUE(open_desktop_secrets()->remove("google_refresh").value());
    EXPECT_FALSE(SecretServiceSecrets().get("google_refresh").value());
}

}  // namespace
}  // namespace ravn::host
