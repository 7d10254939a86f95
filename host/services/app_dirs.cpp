#include "services/app_dirs.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>

#include "services/identity.h"

namespace ravn::host {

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
    const char* docs = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    d.documents = docs ? std::string(docs) : join(g_get_home_dir(), "Documents");
    return d;
}

bool make_private_dirs(const std::string& path) {
    return g_mkdir_with_parents(path.c_str(), 0700) == 0;
}

}  // namespace ravn::host
