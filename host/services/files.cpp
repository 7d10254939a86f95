/*
 * File helpers on POSIX calls: write_file_atomic writes to a mkostemp sibling named after the
 * target, flushes it and renames it over the target; remove_stale_temporaries deletes such
 * siblings left behind; read_file reads a regular file up to a size cap. Writing and reading check
 * an optional steady-clock deadline between chunks, and failures come back as an Error carrying
 * the errno text.
 */
#include "services/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace ravn::host {

static constexpr std::string_view kTemporaryMark = ".tmp-";
// remove_stale_temporaries matches exactly this many characters after the mark.
static constexpr size_t kTemporaryRandom = 6;  // the XXXXXX of mkostemp

static Error sys_error(const std::string& what) {
    // Reads errno at the call, so it must come before any close or unlink that could change it.
    return Error{what + ": " + std::strerror(errno), errno};
}

static Error timed_out(const std::string& path) {
    return Error{"gave up on " + path + ": the time allowed for one file operation has passed",
                 ETIMEDOUT};
}

static bool passed(Deadline deadline) {
    return deadline != kNoDeadline && std::chrono::steady_clock::now() >= deadline;
}

Status write_file_atomic(const std::string& path, std::string_view bytes, mode_t mode,
                         Deadline deadline) {
    size_t slash = path.rfind('/');
    // "x" gives ".", "/x" gives "/", "/a/x" gives "/a".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string tmp = path + std::string(kTemporaryMark) + "XXXXXX";
    // mkostemp rewrites the XXXXXX in place, so tmp then holds the real name used by unlink and
    // rename.
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return sys_error("cannot create a file in " + dir);
    // Builds the error first so close and unlink cannot overwrite errno, then removes the
    // temporary.
    auto fail = [&](const std::string& what) {
        Error e = sys_error(what);
        close(fd);
        unlink(tmp.c_str());
        return e;
    };
    // Sets the mode explicitly, whatever the umask.
    if (fchmod(fd, mode) != 0) return fail("cannot set the mode of " + tmp);
    size_t done = 0;
    constexpr size_t kChunk = size_t{1} << 20;  // the deadline is looked at between chunks
    while (done < bytes.size()) {
        // A timeout has no errno, so it is reported through timed_out rather than fail.
        if (passed(deadline)) {
            close(fd);
            unlink(tmp.c_str());
            return timed_out(path);
        }
        ssize_t n = write(fd, bytes.data() + done, std::min(kChunk, bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin without progress.
        if (n <= 0) return fail("cannot write " + path);
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so the name never points at data not yet on disk.
    if (fsync(fd) != 0) return fail("cannot flush " + path);
    if (close(fd) != 0) {
        Error e = sys_error("cannot close " + path);
        unlink(tmp.c_str());
        return e;
    }
    // Last check before the rename, the step that makes the new bytes visible.
    if (passed(deadline)) {
        unlink(tmp.c_str());
        return timed_out(path);
    }
    // rename replaces the directory entry, so a link at path is replaced, not followed.
    if (rename(tmp.c_str(), path.c_str()) != 0) {
        Error e = sys_error("cannot replace " + path);
        unlink(tmp.c_str());
        return e;
    }
    // Make the rename itself durable; a failure here leaves a correct file behind.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return success();
}

int remove_stale_temporaries(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // "/etc/app/s.json" gives dir "/etc/app" and prefix "s.json.tmp-".
    std::string prefix =
        (slash == std::string::npos ? path : path.substr(slash + 1)) + std::string(kTemporaryMark);
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = readdir(d)) {
        std::string_view name(e->d_name);
        // Exact length as well as prefix: "s.json.tmp-a1B2c3" matches, "s.json.tmp-a1B2c3x" does
        // not.
        if (name.size() != prefix.size() + kTemporaryRandom ||
            name.substr(0, prefix.size()) != prefix)
            continue;
        std::string_view tail = name.substr(prefix.size());
        if (!std::all_of(tail.begin(), tail.end(),
                         [](unsigned char c) { return std::isalnum(c) != 0; }))
            continue;
        // unlinkat removes a link itself, never what it points to.
        if (unlinkat(dirfd(d), e->d_name, 0) == 0) ++removed;
    }
    closedir(d);
    return removed;
}

Result<std::string> read_file(const std::string& path, Deadline deadline) {
    // O_NONBLOCK: opening a pipe without a writer would otherwise wait for one for ever.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return sys_error("cannot open " + path);
    struct stat st {};
    // The type is checked on the opened descriptor, so it applies to the file actually read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail("not a regular file: " + path);
    }
    // Refused early by the reported size; kMaxReadBytes >> 20 is 32 for the message.
    if (static_cast<unsigned long long>(st.st_size) > kMaxReadBytes) {
        close(fd);
        return fail("larger than " + std::to_string(kMaxReadBytes >> 20) + " MiB: " + path, EFBIG);
    }
    std::string out;
    // Only a hint: the size may change while reading, hence the check after each append.
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        if (passed(deadline)) {
            close(fd);
            return timed_out(path);
        }
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Error e = sys_error("cannot read " + path);
            close(fd);
            return e;
        }
        // End of file.
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > kMaxReadBytes) {  // it grew while being read
            close(fd);
            return fail("larger than " + std::to_string(kMaxReadBytes >> 20) + " MiB: " + path,
                        EFBIG);
        }
    }
    close(fd);
    return out;
}

}  // namespace ravn::host
