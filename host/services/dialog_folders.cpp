/*
 * Keeps, for each kind of file, the folder of the user's last pick, loading the JSON file lazily
 * on first use under the mutex and writing it back only through save(). start_folder prefers that
 * remembered folder while it still exists, then the user's folder for the kind, then home;
 * remember stores the parent of a picked path and reports whether the stored folder changed.
 */
#include "services/dialog_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "services/files.h"

namespace ravn::host {

namespace {

const char* kind_name(FileKind kind) {
    switch (kind) {
        case FileKind::image: return "image";
        case FileKind::sound: return "sound";
        case FileKind::document: break;
    }
    // Returned after the switch, so every value gets a name.
    return "document";
}

bool is_folder(const std::string& path) {
    struct stat st {};
    // Only an absolute path that exists as a directory counts; stat follows links, so a link to a
    // folder passes.
    return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileKind file_kind(const std::vector<std::string>& extensions) {
    static const std::vector<std::string> images = {"png", "svg", "jpg", "jpeg", "gif", "webp"};
    static const std::vector<std::string> sounds = {"wav", "ogg", "oga", "mp3", "flac"};
    if (extensions.empty()) return FileKind::document;
    auto all_in = [&](const std::vector<std::string>& kind) {
        // Each extension is copied and lowered, so "PNG" matches "png" without changing the
        // caller's list.
        return std::all_of(extensions.begin(), extensions.end(), [&](std::string e) {
            for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return std::find(kind.begin(), kind.end(), e) != kind.end();
        });
    };
    if (all_in(images)) return FileKind::image;
    if (all_in(sounds)) return FileKind::sound;
    return FileKind::document;
}

void DialogFolders::load_once() {
    if (loaded_) return;
    // Set before reading, so a missing or broken file is not read again on every call.
    loaded_ = true;
    auto text = read_file(file_);
    if (!text) return;
    // Parses without exceptions: bad text gives a discarded value, which is not an object, and
    // non-string entries are skipped.
    auto j = nlohmann::json::parse(text.value(), nullptr, false);
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it->is_string()) last_[it.key()] = it->get<std::string>();
}

std::string DialogFolders::start_folder(FileKind kind) {
    std::lock_guard lock(mutex_);
    load_once();
    auto last = last_.find(kind_name(kind));
    if (last != last_.end() && is_folder(last->second)) return last->second;
    const std::string& own = kind == FileKind::image   ? dirs_.pictures
                             : kind == FileKind::sound ? dirs_.music
                                                       : dirs_.documents;
    return is_folder(own) ? own : dirs_.home;
}

bool DialogFolders::remember(FileKind kind, const std::string& path) {
    size_t slash = path.rfind('/');
    // A relative path is not remembered; "/a.png" gives the folder "/".
    if (slash == std::string::npos || path[0] != '/') return false;
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    std::lock_guard lock(mutex_);
    load_once();
    // A new entry starts empty, which never equals a folder, since every folder here starts with
    // '/'.
    std::string& kept = last_[kind_name(kind)];
    if (kept == folder) return false;
    kept = folder;
    return true;
}

Status DialogFolders::save() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [kind, folder] : last_) j[kind] = folder;
        // Invalid UTF-8 in a folder name is replaced instead of making dump throw.
        text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    size_t slash = file_.rfind('/');
    if (slash != std::string::npos && !make_private_dirs(file_.substr(0, slash)))
        return fail("cannot create the folder of " + file_);
    return write_file_atomic(file_, text, 0600);
}

}  // namespace ravn::host
