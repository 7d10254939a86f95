// File helpers shared by the services.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "services/result.h"

namespace ravn::host {

// When a file operation gives up: checked between its steps, so an operation that has
// passed it ends without changing anything more (a write never lands after its caller was
// told it failed).
using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

// Replaces `path` atomically: the bytes go to a temporary file in the same folder, which
// is given `mode`, flushed to disk and renamed over `path` (then the folder is flushed).
// A reader, or a writer killed half-way, sees either the old file or the new one, never a
// mix. A symbolic link, a pipe or any other file at `path` is replaced, never opened.
// Past `deadline` the temporary is removed and `path` left as it was.
Status write_file_atomic(const std::string& path, std::string_view bytes, mode_t mode,
                         Deadline deadline = kNoDeadline);

// Removes the temporaries that write_file_atomic left beside `path` when it was killed
// between writing and renaming: siblings named "<name>.tmp-" and six characters of
// mkstemp's alphabet. They may hold a copy of the file's contents (secrets included), and
// nothing else would ever remove them. Only call it while no other writer of `path` is
// running. Returns how many were removed.
int remove_stale_temporaries(const std::string& path);

// The largest file read_file reads: far above any settings file or export, far below what
// would strain the page that receives it.
inline constexpr size_t kMaxReadBytes = size_t{32} << 20;

// Reads a whole regular file of at most kMaxReadBytes. The file is opened without waiting
// (a named pipe without a writer, a device, a socket never hold the caller) and anything
// but a regular file is refused, as is a symbolic link as the last name. A missing file
// fails with sys_errno ENOENT. Past `deadline` the read gives up.
Result<std::string> read_file(const std::string& path, Deadline deadline = kNoDeadline);

}  // namespace ravn::host
