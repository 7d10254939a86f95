/*
 * Opens settings stores by file name inside a data folder and hands out integer handles for them.
 * open() checks the name, returns the existing handle when the name is already known, and
 * otherwise creates the folder and opens the file. It then reports a file that had to be set
 * aside, moves secret members out to the secret store, and records the store under a fresh handle.
 * find() maps a handle back to its store. Both use the same mutex over the two maps.
 */
#include "services/stores.h"

#include <iostream>

#include "services/app_dirs.h"

namespace ravn::host {

namespace {

constexpr std::string_view kSecretPrefix = "secret:";
constexpr std::string_view kStoreExtension = ".json";

// Moves the secrets an older version kept in the file into the secret store, and writes
// the file without them.
void move_secrets_out(SettingsStore& store, SecretStore& secrets) {
    // Set only when a member was removed, so the file is rewritten only if something changed.
    bool moved = false;
    for (const std::string& key : store.keys()) {
        auto name = secret_name(key);
        if (!name) continue;
        auto value = store.get(key);
        if (value && value->is_string()) {
            if (auto kept = secrets.set(*name, value->get<std::string>()); !kept)
                std::cerr << "ravn-generator: " << kept.error_text() << "\n";
        }
        // Every secret-named member leaves the file; a non-text one such as a number is dropped
        // rather than kept as a secret. remove() is evaluated before `|| moved`, so
        // short-circuiting never skips it.
        moved = store.remove(key) || moved;
    }
    if (!moved) return;
    if (auto saved = store.save(); !saved)
        std::cerr << "ravn-generator: the store file still holds a secret: " << saved.error_text()
                  << "\n";
}

}  // namespace

bool is_store_file_name(std::string_view name) {
    // ".json" alone (size 5) is refused, while "a.json" (size 6) passes; a leading dot refuses
    // hidden names.
    if (name.size() <= kStoreExtension.size() || name[0] == '.') return false;
    // The comparison is case-sensitive, so "ravn.JSON" is refused.
    if (name.substr(name.size() - kStoreExtension.size()) != kStoreExtension) return false;
    // Bytes are read as unsigned, so UTF-8 bytes of 0x80 and above pass, and only slashes, control
    // bytes and DEL are refused.
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::optional<std::string> secret_name(std::string_view key) {
    // substr on a key shorter than the prefix returns the whole key, so it just fails to match and
    // never throws.
    if (key.substr(0, kSecretPrefix.size()) != kSecretPrefix) return std::nullopt;
    return std::string(key.substr(kSecretPrefix.size()));
}

Result<int> StoreRegistry::open(const std::string& name) {
    if (!is_store_file_name(name)) return fail("not a store name: " + name);
    {
        // The lock covers only the lookup, so the file work below does not block find().
        std::lock_guard lock(mutex_);
        auto known = handle_by_name_.find(name);
        if (known != handle_by_name_.end()) return known->second;
    }
    if (!make_private_dirs(data_)) return fail("cannot create the folder " + data_);
    const std::string path = data_ + "/" + name;
    auto store = SettingsStore::open(path);
    if (!store) return store.error();
    // A non-empty set-aside name means the old file could not be read and was moved away; it is
    // logged and the open still succeeds.
    if (!store.value()->set_aside().empty()) {
        std::cerr << "ravn-generator: " << path << " could not be read; it was kept as "
                  << store.value()->set_aside() << " and a new store was started\n";
    }
    // With no secret store, secret members stay in the file.
    if (secrets_) move_secrets_out(*store.value(), *secrets_);
    std::lock_guard lock(mutex_);
    int handle = next_handle_++;
    // Held as a shared_ptr so a store returned by find() stays alive in the caller's hands.
    stores_[handle] = std::shared_ptr<SettingsStore>(std::move(store.value()));
    handle_by_name_[name] = handle;
    return handle;
}

std::shared_ptr<SettingsStore> StoreRegistry::find(int handle) const {
    std::lock_guard lock(mutex_);
    auto s = stores_.find(handle);
    // An unknown handle gives nullptr.
    return s == stores_.end() ? nullptr : s->second;
}

}  // namespace ravn::host
