// The asset table: the website build compiled into the program, each file Brotli-
// compressed, decompressed when the web view asks for it. The asset server answers only
// from this table: an unknown path is a 404, never a file or the network.
//
// Entries packed as gzip (the table generator packs the WebAssembly files so) are served as
// they are stored, as application/gzip, for the page to unpack as it reads: the web view
// takes a custom scheme's answer in 8 KB pieces at a fixed cost each, so the core's code
// comes in less than half the pieces. The core's data (1.2 MB, a module the page only reads)
// is stored unpacked: unpacking it here held every other answer back by about 15 ms at
// start, and packed it would be unpacked on the page's own thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
// One entry of the generated table (see tools/embed_assets.cpp).
struct RavnAsset {
    const char* path;           // "/index.html", "/assets/index-1a2b3c.js", ...
    const unsigned char* data;  // as `packing` says
    size_t size;                // stored bytes
    size_t raw_size;            // bytes after decompression
    int packing;                // 0: Brotli; 1: one gzip member, served packed; 2: stored
};
}

namespace ravn::host {

// The page's content security policy, sent with every response.
extern const char* const kContentSecurityPolicy;

// Content type by file extension (case-insensitive); text types carry charset=utf-8.
std::string content_type_for(std::string_view path);

struct AssetResponse {
    int status = 404;
    std::string reason = "Not Found";
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Type included
    std::string body;
};

class AssetTable {
public:
    AssetTable(const RavnAsset* entries, size_t count);
    static AssetTable compiled_in();  // the table generated from the website build

    // The decompressed bytes of `path`, or nothing when it is not in the table (or its data
    // does not decompress to its recorded size).
    std::optional<std::string> read(std::string_view path) const;
    std::vector<std::string> paths() const;

    // Answers a request for an address path ("/" means "/index.html"; the query is ignored,
    // percent-escapes are decoded once). A gzip entry is answered packed, as
    // application/gzip, when its header and recorded length agree with the table; a stored
    // one when its size is its recorded size.
    AssetResponse serve(std::string_view url_path) const;

private:
    std::map<std::string, const RavnAsset*, std::less<>> by_path_;
};

}  // namespace ravn::host
