// Secrets of the page (the cloud backup's refresh token), kept out of every file the
// program writes. On the desktop they go to the user's secret service (GNOME Keyring,
// KWallet, ...) through libsecret, as items of the schema "app.ravn.Generator" with the
// attribute "name" (the secret's name, e.g. "google_refresh"), in the default collection.
// When no secret service answers, a secret lives in memory for this run only: the user
// signs in again after a restart. Calls block (D-Bus): run them off the main thread.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "services/result.h"

namespace ravn::host {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The secret called `name`, or nothing when there is none.
    virtual Result<std::optional<std::string>> get(const std::string& name) = 0;
    virtual Status set(const std::string& name, const std::string& value) = 0;
    // Whether a secret was removed.
    virtual Result<bool> remove(const std::string& name) = 0;
};

// Secrets in this process's memory only. Thread-safe.
class MemorySecrets : public SecretStore {
public:
    Result<std::optional<std::string>> get(const std::string& name) override;
    Status set(const std::string& name, const std::string& value) override;
    Result<bool> remove(const std::string& name) override;

private:
    std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

// The desktop's secret service through libsecret; every call fails when none answers.
class SecretServiceSecrets : public SecretStore {
public:
    static constexpr const char* kSchema = "app.ravn.Generator";
    Result<std::optional<std::string>> get(const std::string& name) override;
    Status set(const std::string& name, const std::string& value) override;
    Result<bool> remove(const std::string& name) override;
};

// The store the program uses: the secret service while it answers, memory for this run
// when it does not (no session bus, no service, a refused or failed call). A secret kept
// in memory is found before the service is asked; removing removes from both.
class DesktopSecrets : public SecretStore {
public:
    // `service` is tried first; nullptr keeps everything in memory.
    explicit DesktopSecrets(std::unique_ptr<SecretStore> service);
    Result<std::optional<std::string>> get(const std::string& name) override;
    Status set(const std::string& name, const std::string& value) override;
    Result<bool> remove(const std::string& name) override;

private:
    std::unique_ptr<SecretStore> service_;
    MemorySecrets memory_;
};

// DesktopSecrets over the secret service when a D-Bus session bus is configured in the
// environment (DBUS_SESSION_BUS_ADDRESS, or the bus socket in XDG_RUNTIME_DIR); without
// one, memory only, so nothing ever starts a bus of its own.
std::unique_ptr<SecretStore> open_desktop_secrets();

}  // namespace ravn::host
