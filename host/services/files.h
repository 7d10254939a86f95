// File helpers shared by the services.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

#include "services/result.h"

namespace ravn::host {

// Replaces `path` atomically: the bytes go to a temporary file in the same folder, which
// is given `mode`, flushed to disk and renamed over `path` (then the folder is flushed).
// A reader, or a writer killed half-way, sees either the old file or the new one, never a
// mix. A symbolic link at `path` is replaced, not followed.
Status write_file_atomic(const std::string& path, std::string_view bytes, mode_t mode);

// Removes the temporaries that write_file_atomic left beside `path` when it was killed
// between writing and renaming: siblings named "<name>.tmp-" and six characters of
// mkstemp's alphabet. They may hold a copy of the file's contents (secrets included), and
// nothing else would ever remove them. Only call it while no other writer of `path` is
// running. Returns how many were removed.
int remove_stale_temporaries(const std::string& path);

// Reads a whole regular file (a symbolic link as the last name is refused). A missing
// file fails with sys_errno ENOENT.
Result<std::string> read_file(const std::string& path);

}  // namespace ravn::host
