// Where the file dialogs open: the folder of the last file the user picked for the same
// kind of file, in this run or an earlier one; before any pick, the user's folder for that
// kind (Pictures for images, Music for sounds, Documents for everything else); the home
// folder when that folder is missing. Kept in a small JSON file of the configuration
// folder ({"image": folder, ...}). Thread-safe.
#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "services/app_dirs.h"
#include "services/result.h"

namespace ravn::host {

enum class FileKind { image, sound, document };

// The kind of the files a dialog filters for, by their extensions (any case): all images
// (png, svg, jpg, jpeg, gif, webp) is image, all sounds (wav, ogg, oga, mp3, flac) is
// sound, anything else (none given included) document.
FileKind file_kind(const std::vector<std::string>& extensions);

class DialogFolders {
public:
    // `file` keeps the folders; `dirs` names the user's folders for each kind.
    DialogFolders(std::string file, AppDirs dirs) : file_(std::move(file)), dirs_(std::move(dirs)) {}

    // The folder a dialog for `kind` opens in; an existing folder.
    std::string start_folder(FileKind kind);
    // The user picked `path`: its folder is where the next dialog for `kind` opens. Returns
    // whether that changed anything to save().
    bool remember(FileKind kind, const std::string& path);
    // Writes the file (atomically, owner only).
    Status save();

private:
    void load_once();  // with mutex_ held
    std::string file_;
    AppDirs dirs_;
    std::mutex mutex_;
    bool loaded_ = false;
    std::map<std::string, std::string> last_;  // kind name → folder
};

}  // namespace ravn::host
