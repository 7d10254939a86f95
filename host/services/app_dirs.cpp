/*
 * Builds the program's per-user folder paths from GLib's XDG lookups and creates private folders
 * when asked.
 */
#include "services/app_dirs.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>

#include "services/identity.h"

namespace ravn::host {

// g_build_filename joins with the platform separator; its result is copied and then freed.
static std::string join(const char* base, const char* name) {
    gchar* p = g_build_filename(base, name, nullptr);
    std::string s(p);
    g_free(p);
    return s;
}

AppDirs app_dirs_from_environment() {
    AppDirs d;
    d.data = join(g_get_user_data_dir(), kAppId);
    d.config = join(g_get_user_config_dir(), kAppId);
    d.cache = join(g_get_user_cache_dir(), kAppId);
    d.home = g_get_home_dir();
    // When GLib reports no special folder, the path falls back to the usual name under home, such
    // as home plus "Music".
    auto special = [&](GUserDirectory which, const char* usual) {
        const char* dir = g_get_user_special_dir(which);
        return dir ? std::string(dir) : join(g_get_home_dir(), usual);
    };
    d.documents = special(G_USER_DIRECTORY_DOCUMENTS, "Documents");
    d.pictures = special(G_USER_DIRECTORY_PICTURES, "Pictures");
    d.music = special(G_USER_DIRECTORY_MUSIC, "Music");
    return d;
}

bool make_private_dirs(const std::string& path) {
    // g_mkdir_with_parents also succeeds when the folder exists; mode 0700 applies only to folders
    // it creates.
    return g_mkdir_with_parents(path.c_str(), 0700) == 0;
}

}  // namespace ravn::host
