/*
 * Gives access to the assets compiled into the program, each stored brotli-packed, gzip-packed or
 * as is and looked up by path. read returns the decompressed content, checked against the recorded
 * raw size. serve decodes a URL path, picks the asset and builds a response with fixed security
 * headers: gzip assets are sent still packed as application/gzip for the page to unpack, others
 * decompressed with a type chosen from the extension. A missing or undecodable asset gives a plain
 * "not found" body.
 */
#include "services/assets.h"

#include <brotli/decode.h>
#include <gio/gio.h>

#include <cctype>

extern "C" {
extern const RavnAsset ravn_assets[];
extern const size_t ravn_asset_count;
}

namespace ravn::host {

// 'wasm-unsafe-eval' lets the page compile the generator core; nothing inline or remote
// runs. The host's bridge is a script message handler, not a connection, so connect-src
// needs no entry for it.
const char* const kContentSecurityPolicy =
    "default-src 'self'; "
    "script-src 'self' 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:; "
    "connect-src 'self' https://*.googleapis.com https://oauth2.googleapis.com";

// The extension counts only when the last dot lies in the final path segment, compared in lower
// case: "/App.JS" gives text/javascript, "/a.b/file" gives application/octet-stream.
std::string content_type_for(std::string_view path) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".webp", "image/webp"},
        {".gif", "image/gif"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".txt", "text/plain; charset=utf-8"},
        {".map", "application/json"},
    };
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        std::string ext(path.substr(dot));
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [e, type] : kTypes)
            if (ext == e) return type;
    }
    return "application/octet-stream";
}

// The table keeps pointers into `entries`, which must outlive it.
AssetTable::AssetTable(const RavnAsset* entries, size_t count) {
    for (size_t i = 0; i < count; ++i) by_path_.emplace(entries[i].path, &entries[i]);
}

AssetTable AssetTable::compiled_in() { return AssetTable(ravn_assets, ravn_asset_count); }

// RavnAsset::packing
constexpr int kBrotli = 0;
constexpr int kGzip = 1;
constexpr int kStored = 2;

// Whether `a` looks like one whole gzip member of its recorded length: the magic and method
// in front, and the length (modulo 2^32, little-endian) in the last four bytes. The page's
// unpacking checks the rest (the CRC), and a damaged file ends its start-up with the error.
static bool plausible_gzip(const RavnAsset& a) {
    // Eighteen bytes is the smallest whole gzip member: a ten-byte header and an eight-byte
    // trailer.
    if (a.size < 18 || a.data[0] != 0x1f || a.data[1] != 0x8b || a.data[2] != 8) return false;
    const unsigned char* t = a.data + a.size - 4;
    // The top byte is widened before its shift to stay in unsigned range. A raw_size of 70000 ends
    // in the bytes 70 11 01 00 in hex.
    uint32_t isize = t[0] | t[1] << 8 | t[2] << 16 | static_cast<uint32_t>(t[3]) << 24;
    return isize == static_cast<uint32_t>(a.raw_size);
}

static std::optional<std::string> gunzip(const RavnAsset& a) {
    if (!plausible_gzip(a)) return std::nullopt;
    GZlibDecompressor* z = g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP);
    std::string out(a.raw_size + 1, '\0');  // one more: a longer stream must not fit
    gsize read = 0, written = 0;
    GConverterResult rc =
        g_converter_convert(G_CONVERTER(z), a.data, a.size, out.data(), out.size(),
                            G_CONVERTER_INPUT_AT_END, &read, &written, nullptr);
    g_object_unref(z);
    // Accepted only when all input was consumed and exactly raw_size bytes came out.
    if (rc != G_CONVERTER_FINISHED || read != a.size || written != a.raw_size) return std::nullopt;
    out.resize(written);
    return out;
}

std::optional<std::string> AssetTable::read(std::string_view path) const {
    auto it = by_path_.find(path);
    if (it == by_path_.end()) return std::nullopt;
    const RavnAsset& a = *it->second;
    // read unpacks gzip assets, for use inside the host such as the window icons, while serve
    // sends them packed.
    if (a.packing == kGzip) return gunzip(a);
    if (a.packing == kStored) {
        // A stored asset must have matching recorded sizes.
        if (a.size != a.raw_size) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(a.data), a.size);
    }
    if (a.packing != kBrotli) return std::nullopt;
    // The buffer holds exactly raw_size bytes, so a stream decoding to more fails, and one
    // decoding to less fails the size check.
    std::string out(a.raw_size, '\0');
    size_t decoded = a.raw_size;
    auto rc =
        BrotliDecoderDecompress(a.size, a.data, &decoded, reinterpret_cast<uint8_t*>(out.data()));
    if (rc != BROTLI_DECODER_RESULT_SUCCESS || decoded != a.raw_size) return std::nullopt;
    return out;
}

std::vector<std::string> AssetTable::paths() const {
    std::vector<std::string> out;
    for (const auto& [p, _] : by_path_) out.push_back(p);
    return out;
}

static int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

AssetResponse AssetTable::serve(std::string_view url_path) const {
    // Query and fragment are cut before decoding, so an escaped "%3F" stays in the path as a
    // literal '?'.
    url_path = url_path.substr(0, url_path.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < url_path.size(); ++i) {
        // An escape is decoded only when two hex digits follow: "/a%20b" becomes "/a b", while
        // "/100%" and "%zz" stay as written.
        if (url_path[i] == '%' && i + 2 < url_path.size() && hex_value(url_path[i + 1]) >= 0 &&
            hex_value(url_path[i + 2]) >= 0) {
            path += static_cast<char>(hex_value(url_path[i + 1]) * 16 + hex_value(url_path[i + 2]));
            i += 2;
        } else {
            path += url_path[i];
        }
    }
    if (path.empty() || path == "/") path = "/index.html";
    AssetResponse r;
    std::optional<std::string> bytes;
    // Every response, found or not, carries these three headers.
    r.headers = {{"Content-Security-Policy", kContentSecurityPolicy},
                 {"X-Content-Type-Options", "nosniff"},
                 {"Cache-Control", "no-cache"}};
    auto it = by_path_.find(path);
    const RavnAsset* a = it == by_path_.end() ? nullptr : it->second;
    // A gzip asset that fails the plausibility check is neither sent packed nor unpacked here: the
    // second branch excludes gzip, so it ends as not found.
    if (a && a->packing == kGzip && plausible_gzip(*a)) {
        r.status = 200;
        r.reason = "OK";
        r.headers.emplace_back("Content-Type", "application/gzip");
        r.body.assign(reinterpret_cast<const char*>(a->data), a->size);
    } else if (a && a->packing != kGzip && (bytes = read(path))) {
        r.status = 200;
        r.reason = "OK";
        r.headers.emplace_back("Content-Type", content_type_for(path));
        r.body = std::move(*bytes);
    } else {
        // The status and reason stay at AssetResponse's defaults.
        r.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
        r.body = "not found";
    }
    return r;
}

}  // namespace ravn::host
