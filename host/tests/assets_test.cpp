// The compiled-in asset table against the website build it was made from.
#include "services/assets.h"

#include <gio/gio.h>

#include <filesystem>

#include "test_util.h"

namespace ravn::host {
namespace {

using testing::read_text;

// `in` through a zlib converter of GIO in one go (gzip format), or "" when it fails.
std::string gzip_convert(bool pack, const std::string& in) {
    // In both directions the converter uses the gzip format; packing uses compression level 9.
    GConverter* z = pack ? G_CONVERTER(g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP, 9))
                         : G_CONVERTER(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP));
    // A single call must finish within this buffer. Any result other than FINISHED, including
    // output too large for it, gives "".
    std::string out(in.size() * 8 + 1024, '\0');
    gsize read = 0, written = 0;
    GConverterResult rc = g_converter_convert(z, in.data(), in.size(), out.data(), out.size(),
                                              G_CONVERTER_INPUT_AT_END, &read, &written, nullptr);
    // Released before the result check, so the failure path frees it too.
    g_object_unref(z);
    if (rc != G_CONVERTER_FINISHED) return "";
    out.resize(written);
    return out;
}

// Every regular file of the build must be in the table with identical bytes, and the counts must
// match, so the table holds nothing extra.
TEST(AssetTable, HoldsEveryFileOfTheWebsiteBuildByteForByte) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(RAVN_WEB_DIR)) GTEST_SKIP() << "no website build at " << RAVN_WEB_DIR;
    AssetTable table = AssetTable::compiled_in();
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(RAVN_WEB_DIR)) {
        if (!e.is_regular_file()) continue;
        ++files;
        // Table paths are "/" plus the relative path with forward slashes, e.g. assets/x.js
        // becomes "/assets/x.js".
        std::string rel = "/" + fs::relative(e.path(), RAVN_WEB_DIR).generic_string();
        auto bytes = table.read(rel);
        ASSERT_TRUE(bytes) << rel << " is missing; rebuild the host after the website";
        EXPECT_EQ(*bytes, read_text(e.path().string())) << rel;
    }
    EXPECT_EQ(table.paths().size(), files);
    EXPECT_TRUE(table.read("/index.html"));
}

TEST(AssetTable, ServesWithContentTypeAndPolicy) {
    AssetTable table = AssetTable::compiled_in();
    if (table.paths().empty()) GTEST_SKIP() << "empty asset table";
    // Returns the first header whose name matches exactly (case-sensitive), or "" when there is
    // none.
    auto header = [](const AssetResponse& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (k == name) return v;
        return std::string();
    };
    size_t packed = 0, stored = 0;
    for (const std::string& path : table.paths()) {
        AssetResponse r = table.serve(path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_EQ(header(r, "X-Content-Type-Options"), "nosniff");
        // The core's data goes out as it is stored: a module of its one section, unpacked.
        // The core's code goes out as it is stored, gzip-compressed, for the page to unpack.
        if (path.find("/ravn-core.data-") != std::string::npos) {
            ++stored;
            EXPECT_EQ(header(r, "Content-Type"), "application/wasm") << path;
            EXPECT_EQ(r.body, *table.read(path)) << path;
            EXPECT_EQ(r.body.substr(0, 4), std::string("\0asm", 4)) << path;
            EXPECT_EQ(r.body.substr(15, 9), "ravn.data") << path;
        } else if (path.ends_with(".wasm")) {
            ++packed;
            EXPECT_EQ(header(r, "Content-Type"), "application/gzip") << path;
            // The packed body must be under two thirds of the unpacked size, e.g. under 600000
            // bytes for a 900000-byte core.
            EXPECT_LT(r.body.size(), table.read(path)->size() * 2 / 3) << path;
            // read() yields the unpacked bytes while serve() sends the packed ones, so unpacking
            // the body must give back read() exactly.
            EXPECT_EQ(gzip_convert(false, r.body), *table.read(path)) << path;
            EXPECT_EQ(gzip_convert(false, r.body).substr(0, 4), std::string("\0asm", 4)) << path;
        } else {
            EXPECT_EQ(header(r, "Content-Type"), content_type_for(path)) << path;
            EXPECT_EQ(r.body, *table.read(path)) << path;
        }
    }
    // Exactly one packed core and one stored data file across the whole table.
    EXPECT_EQ(packed, 1u) << "the website build holds one core";
    EXPECT_EQ(stored, 1u) << "and its data";
    // The bare root serves index.html.
    AssetResponse index = table.serve("/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, *table.read("/index.html"));
    EXPECT_EQ(header(index, "Content-Type"), "text/html; charset=utf-8");
    std::string csp = header(index, "Content-Security-Policy");
    for (const char* part : {"default-src 'self'", "script-src 'self' 'wasm-unsafe-eval';",
                             "style-src 'self' 'unsafe-inline'", "img-src 'self' data:"})
        EXPECT_NE(csp.find(part), std::string::npos) << part;
    // "wasm-" is 5 characters, so the first "unsafe-eval'" found must be the tail of
    // "wasm-unsafe-eval'"; a plain one placed earlier would move it.
    EXPECT_EQ(csp.find("unsafe-eval'"), csp.find("wasm-unsafe-eval'") + 5)
        << "no plain unsafe-eval";
    // The query and fragment are ignored when looking up the file.
    EXPECT_EQ(table.serve("/index.html?x=1#top").body, index.body);
}

TEST(AssetTable, AnythingElseIsNotFound) {
    AssetTable table = AssetTable::compiled_in();
    // Traversal, percent-encoded dots, trailing or doubled slashes, case changes and folder paths
    // must all give 404 with a "not found" body.
    for (const char* path : {"/missing.js", "/../CMakeLists.txt", "/assets/../../etc/passwd",
                             "/%2e%2e/host/CMakeLists.txt", "/index.html/", "//index.html",
                             "/INDEX.HTML", "/assets/"}) {
        AssetResponse r = table.serve(path);
        EXPECT_EQ(r.status, 404) << path;
        EXPECT_NE(r.body.find("not found"), std::string::npos);
    }
}

TEST(AssetTable, DamagedEntryIsNotServed) {
    static const unsigned char junk[] = {1, 2, 3, 4, 5};
    // Five bytes recorded with a raw size of 10 must be refused for both reading and serving.
    const RavnAsset entries[] = {{"/x.js", junk, sizeof junk, 10}};
    AssetTable table(entries, 1);
    EXPECT_FALSE(table.read("/x.js"));
    EXPECT_EQ(table.serve("/x.js").status, 404);
}

// A gzip entry is read unpacked and served packed; one that is plainly not a whole gzip
// member of its recorded length is neither. A changed byte inside the deflate data shows
// only when unpacked: the page's unpacking finds it (its CRC) and fails the start-up.
TEST(AssetTable, GzipEntries) {
    std::string raw;
    // The numbers repeat every 1000 lines, so the text packs well while the packed form stays well
    // above 100 bytes.
    for (int i = 0; i < 5000; ++i) raw += "core " + std::to_string(i * 7919 % 1000) + "\n";
    const std::string gz = gzip_convert(true, raw);
    // At over 100 bytes, the middle index is at least 50, which is past the 10-byte gzip header
    // and so lands in the deflate data.
    ASSERT_GT(gz.size(), 100u);
    std::string bad_middle = gz;
    bad_middle[gz.size() / 2] ^= 0x55;
    std::string bad_magic = gz;
    bad_magic[1] = 0;
    struct Case {
        const char* name;
        std::string data;
        size_t raw_size;
        bool readable, served;
    } cases[] = {
        {"whole", gz, raw.size(), true, true},
        {"cut short", gz.substr(0, gz.size() - 10), raw.size(), false, false},
        {"another length recorded", gz, raw.size() + 1, false, false},
        {"no gzip magic", bad_magic, raw.size(), false, false},
        {"a byte changed in the middle", bad_middle, raw.size(), false, true},
        {"empty", "", 0, false, false},
    };
    for (const Case& c : cases) {
        const RavnAsset entries[] = {{"/c.wasm",
                                      reinterpret_cast<const unsigned char*>(c.data.data()),
                                      c.data.size(), c.raw_size, 1}};
        AssetTable table(entries, 1);
        auto bytes = table.read("/c.wasm");
        EXPECT_EQ(bytes.has_value(), c.readable) << c.name;
        // A readable entry must unpack to exactly the original text.
        if (bytes) EXPECT_EQ(*bytes, raw) << c.name;
        AssetResponse r = table.serve("/c.wasm");
        EXPECT_EQ(r.status, c.served ? 200 : 404) << c.name;
        // A served entry goes out as its packed bytes, unchanged.
        if (c.served) EXPECT_EQ(r.body, c.data) << c.name;
    }
}

// A stored entry (the core's data) is read and served as it lies, only at its recorded size;
// an entry of a packing this program does not know is neither.
TEST(AssetTable, StoredEntries) {
    // 7 + 3000 + 6 = 3013 bytes with embedded NULs, so the length must come from the recorded size
    // and not from a terminator.
    const std::string raw = std::string("stored ") + std::string(3000, '\0') + "tables";
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    struct Case {
        const char* name;
        size_t size, raw_size;
        int packing;
        bool ok;
    } cases[] = {
        {"whole", raw.size(), raw.size(), 2, true},
        {"another length recorded", raw.size(), raw.size() + 1, 2, false},
        {"unknown packing", raw.size(), raw.size(), 7, false},
    };
    for (const Case& c : cases) {
        // The recorded raw size must equal the stored size: 3013 against 3013 passes, 3014 is
        // refused.
        const RavnAsset entries[] = {{"/assets/core.data", bytes, c.size, c.raw_size, c.packing}};
        AssetTable table(entries, 1);
        auto read = table.read("/assets/core.data");
        EXPECT_EQ(read.has_value(), c.ok) << c.name;
        AssetResponse r = table.serve("/assets/core.data");
        EXPECT_EQ(r.status, c.ok ? 200 : 404) << c.name;
        if (c.ok) {
            EXPECT_EQ(*read, raw);
            EXPECT_EQ(r.body, raw);
            // The content type is the last header; a ".data" path falls back to
            // application/octet-stream.
            EXPECT_EQ(r.headers.back(), std::make_pair(std::string("Content-Type"),
                                                       std::string("application/octet-stream")));
        }
    }
}

// Extensions match case-insensitively (".PNG"), a dot in a folder name ("assets.d") does not count
// as an extension, and a name with no extension gets application/octet-stream.
TEST(ContentTypes, ByExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-abc.js", "text/javascript; charset=utf-8"},
        {"/assets/index-abc.css", "text/css; charset=utf-8"},
        {"/assets/ravn-core-abc.wasm", "application/wasm"},
        {"/site.webmanifest", "application/manifest+json"},
        {"/favicon.svg", "image/svg+xml"},
        {"/favicon.ico", "image/x-icon"},
        {"/icon-512.PNG", "image/png"},
        {"/assets.d/noext", "application/octet-stream"},
        {"/README", "application/octet-stream"},
    };
    for (auto [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

}  // namespace
}  // namespace ravn::host
