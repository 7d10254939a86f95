/*
 * Three secret stores share one interface: a mutex-guarded map, the desktop secret service through
 * libsecret's blocking password calls, and DesktopSecrets, which puts the map in front of an
 * optional service. DesktopSecrets reads memory first, writes to the service and falls back to
 * memory when that fails, and removes from both. A secret kept in memory after a failed write
 * therefore shadows the service until it is removed or stored successfully. get and remove write
 * service failures to stderr instead of returning them. open_desktop_secrets uses the service only
 * when the environment points at a session bus.
 */
#include "services/secrets.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>

namespace ravn::host {

// ---- Memory ----------------------------------------------------------------------------

Result<std::optional<std::string>> MemorySecrets::get(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(name);
    // Returns a copy; an empty optional when the name was never set or was removed.
    return it == values_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

Status MemorySecrets::set(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[name] = value;
    return success();
}

Result<bool> MemorySecrets::remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    return values_.erase(name) > 0;
}

// ---- The secret service ----------------------------------------------------------------

namespace {

// A function-local static, so every call passes the same schema; lookups, stores and clears all
// match on its one string attribute "name", and the nullptr entry ends the attribute list.
const SecretSchema* schema() {
    static const SecretSchema s = {
        SecretServiceSecrets::kSchema,
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &s;
}

// Takes the GError by reference and clears it, leaving the caller's pointer null; a null error
// gets a generic text.
Error take_error(GError*& error, const char* what) {
    Error e{std::string(what) + ": " + (error ? error->message : "the secret service failed")};
    g_clear_error(&error);
    return e;
}

}  // namespace

Result<std::optional<std::string>> SecretServiceSecrets::get(const std::string& name) {
    GError* error = nullptr;
    gchar* value =
        secret_password_lookup_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
    // The error is checked before the value: a failed lookup and one that finds nothing both
    // return null, and only the error tells them apart.
    if (error) return take_error(error, "cannot read the secret");
    if (!value) return std::optional<std::string>();
    std::string out(value);
    secret_password_free(value);  // wipes the copy
    return std::optional<std::string>(std::move(out));
}

Status SecretServiceSecrets::set(const std::string& name, const std::string& value) {
    GError* error = nullptr;
    // The label only names the item for display; lookups match the "name" attribute.
    std::string label = "Ravn Generator: " + name;
    if (!secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                    value.c_str(), nullptr, &error, "name", name.c_str(), nullptr))
        return take_error(error, "cannot store the secret");
    return success();
}

Result<bool> SecretServiceSecrets::remove(const std::string& name) {
    GError* error = nullptr;
    // FALSE with no error means no item matched the name.
    gboolean removed =
        secret_password_clear_sync(schema(), nullptr, &error, "name", name.c_str(), nullptr);
    if (error) return take_error(error, "cannot remove the secret");
    return removed != FALSE;
}

// ---- Service first, memory when it does not answer -------------------------------------

DesktopSecrets::DesktopSecrets(std::unique_ptr<SecretStore> service)
    : service_(std::move(service)) {}

Result<std::optional<std::string>> DesktopSecrets::get(const std::string& name) {
    // A value in memory wins; memory never fails, so kept is only checked for holding a value.
    auto kept = memory_.get(name);
    if (kept && kept.value()) return kept;
    if (!service_) return std::optional<std::string>();
    auto found = service_->get(name);
    // A service error is logged and reported as no secret, the same answer as when there is no
    // service.
    if (!found) {
        std::cerr << "ravn-generator: " << found.error_text() << "\n";
        return std::optional<std::string>();
    }
    return found;
}

Status DesktopSecrets::set(const std::string& name, const std::string& value) {
    if (service_) {
        auto stored = service_->set(name, value);
        if (stored) {
            (void)memory_.remove(name);
            return stored;
        }
        std::cerr << "ravn-generator: " << stored.error_text()
                  << "; the secret is kept for this run only\n";
    }
    // Reached with no service or after a failed store; MemorySecrets::set always succeeds, so this
    // call does too.
    return memory_.set(name, value);
}

Result<bool> DesktopSecrets::remove(const std::string& name) {
    // MemorySecrets::remove never fails, so value() always has a result to return.
    bool removed = memory_.remove(name).value();
    if (service_) {
        auto cleared = service_->remove(name);
        if (cleared)
            removed = removed || cleared.value();
        else  // unreachable now, so nothing of this run is there
            std::cerr << "ravn-generator: " << cleared.error_text() << "\n";
    }
    return removed;
}

std::unique_ptr<SecretStore> open_desktop_secrets() {
    bool bus = false;
    // A non-empty bus address counts as a bus without being checked; otherwise
    // "$XDG_RUNTIME_DIR/bus" must exist and be a socket.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        bus = true;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat st {};
        bus = stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    }
    return std::make_unique<DesktopSecrets>(bus ? std::make_unique<SecretServiceSecrets>()
                                                : nullptr);
}

}  // namespace ravn::host
