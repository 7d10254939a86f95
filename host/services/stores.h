// The settings stores the page opens, by file name in the data folder, known by a small
// handle; and the page's secrets among their members.
//
// Store members named "secret:" + NAME are the page's secrets: they belong in the secret
// store (services/secrets.h), never in a store's file. open() moves any such member that an
// older version wrote into the file over to the secret store and rewrites the file without it.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "services/result.h"
#include "services/secrets.h"
#include "services/store.h"

namespace ravn::host {

// A store's name: a plain file name ending in ".json" ("ravn.json"), directly in the data
// folder. No folder part, no hidden name, nothing that would reach WebKit's files beside it.
bool is_store_file_name(std::string_view name);

// The secret's name when the member `key` names a secret ("secret:NAME").
std::optional<std::string> secret_name(std::string_view key);

class StoreRegistry {
public:
    // `data` is the data folder; `secrets` receives the secret members of older files.
    StoreRegistry(std::string data, SecretStore* secrets)
        : data_(std::move(data)), secrets_(secrets) {}

    // The handle of the store `name` (is_store_file_name), opening it on first use: the
    // data folder is created (mode 0700), an unreadable file is set aside, secret members
    // move to the secret store.
    Result<int> open(const std::string& name);
    std::shared_ptr<SettingsStore> find(int handle) const;

private:
    std::string data_;
    SecretStore* secrets_;
    mutable std::mutex mutex_;
    std::map<std::string, int> handle_by_name_;
    std::map<int, std::shared_ptr<SettingsStore>> stores_;
    int next_handle_ = 1;
};

}  // namespace ravn::host
