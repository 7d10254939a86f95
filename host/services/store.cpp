#include "services/store.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "services/files.h"

namespace ravn::host {

Result<std::unique_ptr<SettingsStore>> SettingsStore::open(const std::string& path) {
    std::unique_ptr<SettingsStore> store(new SettingsStore(path));
    // A save killed before its rename left a temporary copy, perhaps with a secret in it.
    remove_stale_temporaries(path);
    auto text = read_file(path);
    if (!text) {
        if (text.error().sys_errno == ENOENT) return store;
        return text.error();
    }
    auto parsed = nlohmann::ordered_json::parse(text.value(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        store->values_ = std::move(parsed);
        return store;
    }
    // Keep the unreadable file for the user; a fresh store starts beside it.
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::string aside = path + ".broken-" + stamp;
    for (int n = 1; std::FILE* f = std::fopen(aside.c_str(), "r"); ++n) {
        std::fclose(f);
        aside = path + ".broken-" + stamp + "-" + std::to_string(n);
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        return fail("cannot set aside the unreadable store file " + path, errno);
    store->set_aside_ = aside;
    return store;
}

std::optional<nlohmann::ordered_json> SettingsStore::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void SettingsStore::set(const std::string& key, nlohmann::ordered_json value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

bool SettingsStore::has(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

bool SettingsStore::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    return values_.erase(key) > 0;
}

std::vector<std::string> SettingsStore::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto it = values_.begin(); it != values_.end(); ++it) out.push_back(it.key());
    return out;
}

size_t SettingsStore::size() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

void SettingsStore::clear() {
    std::lock_guard lock(mutex_);
    values_ = nlohmann::ordered_json::object();
}

Status SettingsStore::save() const {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        // Invalid UTF-8 in a string cannot come from the page (it sends JSON text) but is
        // replaced rather than thrown on.
        text = values_.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    // One save at a time, so a sweep after a failure never takes another save's temporary.
    std::lock_guard writing(write_mutex_);
    Status written = write_file_atomic(path_, text, 0600);
    if (!written) remove_stale_temporaries(path_);
    return written;
}

}  // namespace ravn::host
