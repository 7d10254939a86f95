// Helpers shared by the host's tests: a private temporary folder, small file helpers.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ravn::host::testing {

// mkdtemp replaces the XXXXXX with a unique suffix and creates the folder; the destructor deletes
// it and everything inside.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ravn-host-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    // Joins with a plain "/" and returns a string, not a std::filesystem::path.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void write_text(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, and binary mode
    // writes the bytes unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // The whole file is copied through its buffer; a file that cannot be opened gives an empty
    // string.
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace ravn::host::testing
