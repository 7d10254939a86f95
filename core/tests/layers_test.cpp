// The core's include lines point down the layers:
//
//   base  <  text, crypto  <  tools  <  ops  <  cli, wasm  (<  tests, fuzz)
//
// A file may include its own room and the rooms below it. Tools are rooms side by side and do
// not include each other, except the few edges listed in kToolEdges where one tool is built on
// another. Generated tables (headers without a folder) belong to the room that uses them as
// listed in kGeneratedOwner. Every folder under core/ must have a layer here, so a new room
// is placed on purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kLayer = {
    {"base", 0},     {"text", 1},     {"crypto", 1},                                   //
    {"nick", 2},     {"randnick", 2}, {"word", 2},   {"brand", 2},     {"password", 2},  //
    {"wallet", 2},   {"nato", 2},     {"morse", 2},  {"qr", 2},                          //
    {"ops", 3},      {"cli", 4},      {"wasm", 4},   {"tests", 5},     {"fuzz", 5},
};

// Sideways edges that are part of the design: (from room, to header).
const std::set<std::pair<std::string, std::string>> kSideEdges = {
    // Look-alike brand names are words of the word generator.
    {"brand", "word/word.h"},
    // The NATO table shows each letter's Morse code.
    {"nato", "morse/morse.h"},
    // Normalising a passphrase wipes its working buffers.
    {"text", "crypto/wipe.h"},
};

// Generated tables and configured headers: the room they belong to.
const std::map<std::string, std::string> kGeneratedOwner = {
    {"ravn_version.h", "base"},  {"unicode_props.h", "text"}, {"nfkd_tables.h", "text"},
    {"bip39_english.h", "text"}, {"case_props.h", "password"}, {"zxcvbn_tables.h", "password"},
    {"cyrillic_tables.h", "password"}, {"passphrase_lists.h", "password"},
};

// The room of a path relative to core/ ("password/strength/search.cpp" -> "password").
std::string room_of(const std::string& path) { return path.substr(0, path.find('/')); }

// Why the include of `header` from file `from` breaks the layers, or nothing when it is fine.
std::optional<std::string> violation(const std::string& from, const std::string& header) {
    const std::string room = room_of(from);
    std::string target;
    if (header.find('/') == std::string::npos) {
        const auto owner = kGeneratedOwner.find(header);
        if (owner == kGeneratedOwner.end()) return "unknown generated header";
        target = owner->second;
    } else {
        target = room_of(header);
    }
    const auto a = kLayer.find(room), b = kLayer.find(target);
    if (a == kLayer.end()) return "room " + room + " has no layer";
    if (b == kLayer.end()) return "room " + target + " has no layer";
    if (room == target || b->second < a->second) return std::nullopt;
    if (b->second == a->second && kSideEdges.count({room, header})) return std::nullopt;
    return b->second == a->second ? "sideways" : "upwards";
}

TEST(Layers, TheRuleRefusesUpwardAndSidewaysIncludes) {
    struct Case {
        const char* from;
        const char* header;
        bool ok;
    };
    const Case cases[] = {
        {"base/json.cpp", "base/number.h", true},
        {"text/utf8.cpp", "base/utf8_check.h", true},
        {"word/word.cpp", "text/filter.h", true},
        {"ops/operations.cpp", "wallet/wallet.h", true},
        {"cli/main.cpp", "ops/operations.h", true},
        {"brand/rules.h", "word/word.h", true},
        {"password/strength/search.cpp", "password/strength/estimator.h", true},
        {"base/json.cpp", "text/utf8.h", false},
        {"text/scripts.cpp", "word/word.h", false},
        {"word/word.h", "ops/operations.h", false},
        {"word/word.cpp", "brand/brand.h", false},
        {"nick/nick.cpp", "word/word.h", false},
        {"crypto/sha2.cpp", "text/utf8.h", false},
        {"ops/operations.cpp", "cli/main.cpp", false},
        {"base/random.cpp", "zxcvbn_tables.h", false},
        {"newroom/x.cpp", "base/json.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!violation(c.from, c.header).has_value(), c.ok) << c.from << " -> " << c.header;
}

TEST(Layers, EveryIncludeUnderCorePointsDown) {
    const fs::path core = fs::path(RAVN_SOURCE_DIR) / "core";
    size_t seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(core)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".in")) continue;
        const std::string from = entry.path().lexically_relative(core).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // Only quoted includes name the project's own headers.
            const std::string directive = "#include \"";
            if (line.rfind(directive, 0) != 0) continue;
            const std::string header =
                line.substr(directive.size(), line.find('"', directive.size()) - directive.size());
            ++seen;
            const auto why = violation(from, header);
            EXPECT_FALSE(why) << from << ":" << number << " includes " << header << ": " << *why;
        }
    }
    // The walk did find the core's sources (well over a hundred include lines).
    EXPECT_GT(seen, 100u);
}

}  // namespace
