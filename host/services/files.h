// File helpers shared by the services. Errors are returned as text, never thrown.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace ravn::host {

// Replaces `path` atomically: the bytes go to a temporary file in the same folder, which
// is given `mode`, flushed to disk and renamed over `path` (then the folder is flushed).
// A reader, or a writer killed half-way, sees either the old file or the new one, never a
// mix. A symbolic link at `path` is replaced, not followed. Returns an error text or
// nothing on success.
std::optional<std::string> write_file_atomic(const std::string& path, std::string_view bytes,
                                             mode_t mode);

// Reads a whole regular file (a symbolic link as the last name is refused).
// `error` is set (and the result empty) on failure; a missing file sets `missing`.
std::string read_file(const std::string& path, std::string* error, bool* missing = nullptr);

}  // namespace ravn::host
