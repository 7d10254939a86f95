// The one result type of the host: a value, or an error text for the page. Every service
// (files, store, HTTP client, listener, opener, secrets) answers with it; nothing is
// thrown. `sys_errno` keeps the system's error number where one caused the failure, so a
// caller can tell "missing" from "unreadable" without parsing text.
#pragma once
#include <string>
#include <utility>
#include <variant>

namespace ravn::host {

struct Error {
    std::string text;
    int sys_errno = 0;
};

// The value of a result that carries none.
struct Done {};

template <class T = Done>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}      // NOLINT: implicit on purpose
    Result(Error error) : v_(std::move(error)) {}  // NOLINT

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !ok().
    const Error& error() const { return std::get<1>(v_); }
    const std::string& error_text() const { return error().text; }

private:
    std::variant<T, Error> v_;
};

using Status = Result<Done>;

inline Status success() { return Done{}; }
inline Error fail(std::string text, int sys_errno = 0) { return Error{std::move(text), sys_errno}; }

}  // namespace ravn::host
