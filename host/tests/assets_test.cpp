// The compiled-in asset table against the website build it was made from.
#include "services/assets.h"

#include <filesystem>

#include "test_util.h"

namespace ravn::host {
namespace {

using testing::read_text;

TEST(AssetTable, HoldsEveryFileOfTheWebsiteBuildByteForByte) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(RAVN_WEB_DIR)) GTEST_SKIP() << "no website build at " << RAVN_WEB_DIR;
    AssetTable table = AssetTable::compiled_in();
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(RAVN_WEB_DIR)) {
        if (!e.is_regular_file()) continue;
        ++files;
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
    auto header = [](const AssetResponse& r, const std::string& name) {
        for (const auto& [k, v] : r.headers)
            if (k == name) return v;
        return std::string();
    };
    for (const std::string& path : table.paths()) {
        AssetResponse r = table.serve(path);
        EXPECT_EQ(r.status, 200) << path;
        EXPECT_EQ(header(r, "Content-Type"), content_type_for(path)) << path;
        EXPECT_EQ(header(r, "X-Content-Type-Options"), "nosniff");
    }
    AssetResponse index = table.serve("/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, *table.read("/index.html"));
    EXPECT_EQ(header(index, "Content-Type"), "text/html; charset=utf-8");
    std::string csp = header(index, "Content-Security-Policy");
    for (const char* part : {"default-src 'self'", "script-src 'self' 'wasm-unsafe-eval';",
                             "style-src 'self' 'unsafe-inline'", "img-src 'self' data:"})
        EXPECT_NE(csp.find(part), std::string::npos) << part;
    EXPECT_EQ(csp.find("unsafe-eval'"), csp.find("wasm-unsafe-eval'") + 5)
        << "no plain unsafe-eval";
    EXPECT_EQ(table.serve("/index.html?x=1#top").body, index.body);
}

TEST(AssetTable, AnythingElseIsNotFound) {
    AssetTable table = AssetTable::compiled_in();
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
    const RavnAsset entries[] = {{"/x.js", junk, sizeof junk, 10}};
    AssetTable table(entries, 1);
    EXPECT_FALSE(table.read("/x.js"));
    EXPECT_EQ(table.serve("/x.js").status, 404);
}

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
