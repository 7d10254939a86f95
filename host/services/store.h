// Settings store: named JSON values kept in one JSON object file. Nothing is written until
// save(); the file is replaced atomically and is readable by its owner only (mode 0600).
// Temporaries of a save that was killed before its rename are removed when the store
// opens and after a failed save. One process writes a store file at a time. Thread-safe.
#pragma once
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "services/result.h"

namespace ravn::host {

class SettingsStore {
public:
    // Opens the file at `path`; a missing file gives an empty store. A file that is not a
    // JSON object is never overwritten: it is renamed to "<name>.broken-<time>" beside it,
    // the store starts empty, and set_aside() names where the old file went.
    // Fails when the file cannot be read or set aside.
    static Result<std::unique_ptr<SettingsStore>> open(const std::string& path);

    std::optional<nlohmann::ordered_json> get(const std::string& key) const;
    void set(const std::string& key, nlohmann::ordered_json value);
    bool has(const std::string& key) const;
    bool remove(const std::string& key);  // whether a value was removed
    std::vector<std::string> keys() const;
    size_t size() const;
    void clear();
    Status save() const;

    const std::string& path() const { return path_; }
    const std::string& set_aside() const { return set_aside_; }

private:
    explicit SettingsStore(std::string path) : path_(std::move(path)) {}
    std::string path_;
    std::string set_aside_;
    mutable std::mutex mutex_;        // the values
    mutable std::mutex write_mutex_;  // the file
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
};

}  // namespace ravn::host
