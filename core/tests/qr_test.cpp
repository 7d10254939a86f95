#include <gtest/gtest.h>
#include <qrencode.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ops/operations.h"
#include "qr/qr.h"
#include "text/utf8.h"

namespace ravn {
namespace {

constexpr QrEcc kLevels[] = {QrEcc::low, QrEcc::medium, QrEcc::quartile, QrEcc::high};
constexpr const char* kLevelNames[] = {"L", "M", "Q", "H"};

// ---- A symbol as a PNG file, and zbarimg reading it back ------------------------------

uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void put32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += char(v >> (8 * i));
}

void chunk(std::string& png, const char* type, const std::string& data) {
    put32(png, uint32_t(data.size()));
    const std::string body = type + data;
    png += body;
    put32(png, crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// Grey 8-bit PNG, `scale` pixels per module and a four-module light quiet zone; the
// image data goes in stored (uncompressed) deflate blocks.
void write_png(const std::string& path, const std::vector<uint8_t>& modules, int n, int scale = 3) {
    const int quiet = 4, width = (n + 2 * quiet) * scale;
    std::string raw;
    raw.reserve(size_t(width + 1) * size_t(width));
    for (int py = 0; py < width; ++py) {
        raw += '\0';  // filter: none
        const int y = py / scale - quiet;
        for (int px = 0; px < width; ++px) {
            const int x = px / scale - quiet;
            const bool dark = x >= 0 && y >= 0 && x < n && y < n && modules[size_t(y * n + x)];
            raw += char(dark ? 0 : 255);
        }
    }
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t len = std::min<size_t>(65535, raw.size() - at);
        z += char(at + len == raw.size() ? 1 : 0);
        z += char(len & 0xFF), z += char(len >> 8), z += char(~len & 0xFF), z += char((~len >> 8) & 0xFF);
        z.append(raw, at, len);
    }
    put32(z, b << 16 | a);
    std::string ihdr;
    put32(ihdr, uint32_t(width));
    put32(ihdr, uint32_t(width));
    ihdr += std::string("\x08\x00\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    std::ofstream(path, std::ios::binary) << png;
}

// Raw bytes of every symbol zbarimg finds in the files, in file order, with no separator
// (-Sbinary: no character-set guessing and no line feeds added).
std::string zbar_decode(const std::vector<std::string>& files) {
    std::string cmd = "zbarimg --raw -q --nodbus -Sbinary";
    for (const auto& f : files) cmd += " '" + f + "'";
    cmd += " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

struct Decoded {
    std::string payload, file, label;
};

// Renders all symbols, decodes them with one zbarimg call, and on a mismatch decodes each
// file alone to name the ones that failed.
void expect_zbar_reads(const std::vector<Decoded>& cases) {
    std::string expected;
    std::vector<std::string> files;
    for (const auto& c : cases) expected += c.payload, files.push_back(c.file);
    if (zbar_decode(files) == expected) return;
    for (const auto& c : cases) {
        const std::string got = zbar_decode({c.file});
        EXPECT_EQ(got, c.payload) << c.label << " (" << c.file << ")";
    }
    ADD_FAILURE() << "zbarimg did not read every symbol back";
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string t = (std::filesystem::temp_directory_path() / "ravn-qr-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// ---- Payloads -------------------------------------------------------------------------

// Deterministic text of a kind, cut to `chars` characters.
std::string payload(int kind, size_t chars) {
    static const char* const kMixed[] = {"Invoice 2026-0042: TOTAL 1234567890 UAH, ",
                                         "card **** 4242 ", "https://example.com/pay?id=77&q=X\n",
                                         "ORDER NO 88812345678 SHIPPED / ", "thanks; "};
    static const std::u32string kUtf8 = U"Привіт, світ! Ёжик їсть ґрунт 🙂🚀 ";
    std::u32string out;
    uint32_t x = 12345;
    for (size_t i = 0; out.size() < chars; ++i) {
        x = x * 1103515245 + 12345;
        const uint32_t r = x >> 16;
        switch (kind) {
            case 0: out += char32_t('0' + r % 10); break;
            case 1: out += char32_t("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:"[r % 45]); break;
            case 2: out += char32_t("abcdefghijklmnopqrstuvwxyz.,!?'"[r % 31]); break;
            case 3: for (char c : std::string_view(kMixed[i % 5])) out += char32_t(c); break;
            default: out += kUtf8[i % kUtf8.size()]; break;
        }
    }
    out.resize(chars);
    return utf8_encode(out);
}
constexpr const char* kKindNames[] = {"numeric", "alphanumeric", "byte", "mixed", "utf-8"};

// The longest payload of a kind that fits a symbol of this version and level.
std::string fill_version(int kind, int version, QrEcc ecc) {
    size_t lo = 0, hi = 8000;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        const std::string p = payload(kind, mid);
        if (qr_segment_bits(qr_plan_segments(p, version), version) <= size_t(qr_data_bits(version, ecc)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return payload(kind, lo);
}

// libqrencode's version for exactly these segments, and for its own choice of segments.
int peer_version(const std::string& data, const std::vector<QrSegment>& segs, QrEcc ecc) {
    QRinput* in = QRinput_new2(0, QRecLevel(int(ecc)));
    for (const auto& s : segs) {
        const QRencodeMode mode = s.mode == QrMode::numeric ? QR_MODE_NUM
                                  : s.mode == QrMode::alphanumeric ? QR_MODE_AN
                                                                   : QR_MODE_8;
        QRinput_append(in, mode, int(s.length), reinterpret_cast<const unsigned char*>(data.data() + s.begin));
    }
    QRcode* code = QRcode_encodeInput(in);
    const int v = code ? code->version : 0;
    QRcode_free(code);
    QRinput_free(in);
    return v;
}

int peer_own_version(const std::string& data, QrEcc ecc) {
    QRcode* code = QRcode_encodeString(data.c_str(), 0, QRecLevel(int(ecc)), QR_MODE_8, 1);
    const int v = code ? code->version : 0;
    QRcode_free(code);
    return v;
}

// ---- Tests ----------------------------------------------------------------------------

TEST(QrMatrix, HelloAtMediumIs21By21) {
    for (const char* text : {"HELLO", ""}) {
        const auto j = nlohmann::ordered_json::parse(qr_matrix_json(text, QrEcc::medium));
        ASSERT_EQ(j["size"], 21) << text;
        ASSERT_EQ(j["rows"].size(), 21u);
        for (const auto& row : j["rows"]) {
            const std::string r = row.get<std::string>();
            EXPECT_EQ(r.size(), 21u);
            EXPECT_EQ(r.find_first_not_of("01"), std::string::npos);
        }
        EXPECT_TRUE(j["error"].is_null());
        EXPECT_EQ(j.dump(), qr_matrix_json(text, QrEcc::medium));  // compact, keys in order
    }
}

TEST(QrMatrix, TooLong) {
    const std::string letters(2000, 'a');
    const auto j = nlohmann::json::parse(qr_matrix_json(letters, QrEcc::low));
    EXPECT_EQ(j["size"], 17 + 4 * 33);
    EXPECT_TRUE(j["error"].is_null());
    EXPECT_EQ(qr_matrix_json(letters, QrEcc::high), R"({"size":0,"rows":[],"error":"too_long"})");
}

// Character capacities of versions 1 and 40 for each level: a text of exactly that many
// characters fits, one more does not.
TEST(QrMatrix, CapacityEdges) {
    struct Case {
        char ch;
        int version;
        int capacity[4];  // L M Q H
    } cases[] = {
        {'7', 1, {41, 34, 27, 17}},        {'A', 1, {25, 20, 16, 10}},
        {'a', 1, {17, 14, 11, 7}},         {'7', 40, {7089, 5596, 3993, 3057}},
        {'A', 40, {4296, 3391, 2420, 1852}}, {'a', 40, {2953, 2331, 1663, 1273}},
    };
    for (const auto& c : cases) {
        for (int lv = 0; lv < 4; ++lv) {
            const std::string fits(size_t(c.capacity[lv]), c.ch), over = fits + c.ch;
            QrSymbol s;
            ASSERT_TRUE(qr_encode(fits, kLevels[lv], s)) << c.ch << " " << kLevelNames[lv];
            EXPECT_EQ(s.version, c.version) << c.ch << " " << kLevelNames[lv];
            const bool more = qr_encode(over, kLevels[lv], s);
            if (c.version == 40) EXPECT_FALSE(more) << c.ch << " " << kLevelNames[lv];
            else EXPECT_EQ(s.version, c.version + 1) << c.ch << " " << kLevelNames[lv];
        }
    }
}

TEST(QrLevel, FirstCharacter) {
    const std::pair<const char*, QrEcc> cases[] = {
        {"L", QrEcc::low},      {"l", QrEcc::low},       {"low", QrEcc::low},
        {"LOW", QrEcc::low},    {"Q", QrEcc::quartile},  {"quartile", QrEcc::quartile},
        {"H", QrEcc::high},     {"high", QrEcc::high},   {"M", QrEcc::medium},
        {"m", QrEcc::medium},   {"", QrEcc::medium},     {"x", QrEcc::medium},
        {" L", QrEcc::medium},  {"Л", QrEcc::medium},    {"7", QrEcc::medium},
    };
    for (auto [in, out] : cases) EXPECT_EQ(parse_qr_level(in), out) << in;
}

// The planned segments take the fewest bits: checked against every assignment of modes
// to the characters of short texts.
TEST(QrSegments, ShortestOfAllModeAssignments) {
    auto bits_of = [](const std::string& s, const std::vector<int>& modes, int version) {
        std::vector<QrSegment> segs;
        for (size_t i = 0; i < s.size(); ++i) {
            if (!segs.empty() && int(segs.back().mode) == modes[i]) ++segs.back().length;
            else segs.push_back({QrMode(modes[i]), i, 1});
        }
        return qr_segment_bits(segs, version);
    };
    const char* alphabet = "0123456789AZ $a-b";
    uint32_t x = 7;
    for (int t = 0; t < 200; ++t) {
        std::string s;
        const size_t len = 1 + t % 9;  // 3^9 assignments at most
        while (s.size() < len) {
            x = x * 1664525 + 1013904223;
            // Runs of one character class, so that switching modes can pay off.
            s += alphabet[(x >> 24) % 17];
            if ((x >> 8) % 3 == 0 && s.back() <= '9')
                for (int k = 0; k < 6; ++k) s += char('0' + (x >> (k + 2)) % 10);
        }
        s.resize(len);
        for (int version : {1, 10, 27}) {
            const size_t planned = qr_segment_bits(qr_plan_segments(s, version), version);
            size_t best = SIZE_MAX;
            std::vector<int> modes(s.size(), 0);
            for (;;) {
                bool ok = true;
                for (size_t i = 0; i < s.size() && ok; ++i) {
                    const char c = s[i];
                    if (modes[i] == 0) ok = c >= '0' && c <= '9';
                    if (modes[i] == 1) ok = std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:").find(c) != std::string_view::npos;
                }
                if (ok) best = std::min(best, bits_of(s, modes, version));
                size_t k = 0;
                while (k < modes.size() && ++modes[k] == 3) modes[k++] = 0;
                if (k == modes.size()) break;
            }
            EXPECT_EQ(planned, best) << s << " v" << version;
        }
    }
    // A few plans by hand.
    auto modes = [](const char* s) {
        std::string m;
        for (const auto& seg : qr_plan_segments(s, 1))
            m += "NAB"[int(seg.mode)] + std::to_string(seg.length);
        return m;
    };
    EXPECT_EQ(modes("HELLO WORLD"), "A11");
    EXPECT_EQ(modes("0123456789"), "N10");
    EXPECT_EQ(modes("a1"), "B2");
    EXPECT_EQ(modes("abc123456789012"), "B3N12");
    EXPECT_EQ(modes(""), "");
}

// The four rules written plainly, module by module, with the quiet zone counted as light.
long plain_penalty(const std::vector<uint8_t>& g, int n) {
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= n || y >= n ? 0 : int(g[size_t(y * n + x)]); };
    long score = 0;
    for (int vertical = 0; vertical < 2; ++vertical) {
        for (int a = 0; a < n; ++a) {
            auto m = [&](int b) { return vertical ? at(a, b) : at(b, a); };
            for (int b = 0, run = 1; b < n; ++b, ++run) {
                if (b + 1 < n && m(b + 1) == m(b)) continue;
                if (run >= 5) score += 3 + (run - 5);
                run = 0;
            }
            const int finder[7] = {1, 0, 1, 1, 1, 0, 1};
            for (int b = -4; b + 7 <= n + 4; ++b) {
                bool core = true;
                for (int k = 0; k < 7; ++k) core = core && m(b + k) == finder[k];
                if (!core) continue;
                if (!m(b - 1) && !m(b - 2) && !m(b - 3) && !m(b - 4)) score += 40;
                if (!m(b + 7) && !m(b + 8) && !m(b + 9) && !m(b + 10)) score += 40;
            }
        }
    }
    long dark = 0;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            dark += at(x, y);
            if (x + 1 < n && y + 1 < n && at(x, y) == at(x + 1, y) && at(x, y) == at(x, y + 1) &&
                at(x, y) == at(x + 1, y + 1))
                score += 3;
        }
    }
    const long total = long(n) * n;
    for (long k = 0;; ++k) {  // 10 points per full 5 % step away from half
        if (std::labs(dark * 100 - total * 50) < (k + 1) * 5 * total) return score + 10 * k;
    }
}

TEST(QrPenalty, Fixtures) {
    std::vector<uint8_t> g(21 * 21, 0);
    // Light everywhere: 42 runs of 21 (19 each), 400 blocks (3 each), 0 % dark (100).
    EXPECT_EQ(qr_penalty(g.data(), 21), 42 * 19 + 400 * 3 + 100);
    // One finder-like 1011101 in row 10 with light on both sides: 40 each way.
    for (int x : {7, 9, 10, 11, 13}) g[size_t(10 * 21 + x)] = 1;
    EXPECT_EQ(qr_penalty(g.data(), 21), (20 * 19 + 5 + 5 + 80) + (16 * 19 + 5 * 16) + 384 * 3 + 90);
}

// Random grids (with planted finder-like runs) of sizes that take one, two and three
// 64-bit words per line, and real symbols: the packed scoring matches the plain rules.
TEST(QrPenalty, MatchesPlainRules) {
    uint32_t x = 5;
    for (int n : {21, 53, 57, 117, 121, 177}) {
        for (int t = 0; t < 4; ++t) {
            std::vector<uint8_t> g(size_t(n * n));
            for (auto& m : g) m = (x = x * 1664525 + 1013904223) >> 31;
            for (int k = 0; k < n; ++k) {  // light runs with a 1011101 inside
                const int y = int((x = x * 1664525 + 1013904223) >> 8) % n, at = int(x >> 20) % n;
                for (int i = 0; i < 15 && at + i < n; ++i) g[size_t(y * n + at + i)] = std::string_view("000010111010000")[size_t(i)] == '1';
            }
            EXPECT_EQ(qr_penalty(g.data(), n), plain_penalty(g, n)) << n;
        }
        QrSymbol s;
        ASSERT_TRUE(qr_encode(payload(3, size_t(n) * 4), QrEcc::low, s));
        EXPECT_EQ(qr_penalty(s.modules.data(), s.size), plain_penalty(s.modules, s.size));
    }
}

// The chosen mask is the one whose finished symbol the plain rules score lowest (the lower
// mask on a tie), and the symbol is exactly that mask's: symbols of one, two and three
// words per line, at every level.
TEST(QrPenalty, ChosenMaskScoresLowest) {
    for (int version : {1, 2, 7, 9, 10, 22, 25, 26, 33, 40}) {
        for (int lv = 0; lv < 4; ++lv) {
            const std::string p = fill_version((version + lv) % 5, version, kLevels[lv]);
            const std::string label = "v" + std::to_string(version) + "-" + kLevelNames[lv];
            QrSymbol chosen;
            ASSERT_TRUE(qr_encode(p, kLevels[lv], chosen)) << label;
            long best = LONG_MAX;
            int best_mask = -1;
            std::vector<uint8_t> best_modules;
            for (int m = 0; m < 8; ++m) {
                QrSymbol s;
                ASSERT_TRUE(qr_encode(p, kLevels[lv], s, m)) << label;
                const long score = plain_penalty(s.modules, s.size);
                if (score < best) best = score, best_mask = m, best_modules = s.modules;
            }
            EXPECT_EQ(chosen.mask, best_mask) << label;
            EXPECT_TRUE(chosen.modules == best_modules) << label;
        }
    }
}

// Every version at every level, with payloads that just fill it, read back by zbarimg
// byte for byte; libqrencode picks the same version for the same segments and never a
// smaller one with its own segments.
TEST(QrZbar, EveryVersionAndLevel) {
    TempDir dir;
    std::vector<Decoded> cases;
    for (int version = 1; version <= 40; ++version) {
        for (int lv = 0; lv < 4; ++lv) {
            const int kind = (version + lv) % 5;
            const std::string p = fill_version(kind, version, kLevels[lv]);
            const std::string label = "v" + std::to_string(version) + "-" + kLevelNames[lv] + " " + kKindNames[kind];
            QrSymbol s;
            ASSERT_TRUE(qr_encode(p, kLevels[lv], s)) << label;
            EXPECT_EQ(s.version, version) << label;
            EXPECT_EQ(peer_version(p, s.segments, kLevels[lv]), version) << label;
            const int own = peer_own_version(p, kLevels[lv]);  // 0: it found no fitting version
            EXPECT_TRUE(own == 0 || own >= version) << label << ": libqrencode chose " << own;
            cases.push_back({p, dir.file(label.substr(0, label.find(' ')) + ".png"), label});
            write_png(cases.back().file, s.modules, s.size);
        }
    }
    expect_zbar_reads(cases);
}

// Random texts of random lengths and character classes: libqrencode agrees on the version
// for our segments, and its own segments never give a smaller one.
TEST(QrVersion, AgreesWithLibqrencode) {
    uint32_t x = 99;
    auto next = [&x] { return x = x * 1664525 + 1013904223, x >> 8; };
    const char* classes[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:",
                             "abcdefghijklmnopqrstuvwxyz", "\xd0\xb0\xf0\x9f\x99\x82!~"};
    for (int t = 0; t < 300; ++t) {
        std::string text;
        const size_t len = next() % (t < 200 ? 400 : 3000);
        while (text.size() < len) {
            const std::string_view cls = classes[next() % 4];
            for (uint32_t run = 1 + next() % 40; run > 0; --run) text += cls[next() % cls.size()];
        }
        text.resize(len);
        const QrEcc ecc = kLevels[t % 4];
        QrSymbol s;
        const int own = peer_own_version(text, ecc);
        if (!qr_encode(text, ecc, s)) {
            EXPECT_EQ(own, 0) << "libqrencode fits what we could not, " << len << " bytes";
            continue;
        }
        EXPECT_EQ(peer_version(text, s.segments, ecc), s.version) << t;
        EXPECT_TRUE(own == 0 || own >= s.version) << t << ": " << own << " < " << s.version;
    }
}

// Short texts of every kind, each mask forced once, the payloads of the Wi-Fi and
// contact forms, and a high-level symbol with a damaged patch.
TEST(QrZbar, MasksPayloadsAndDamage) {
    TempDir dir;
    std::vector<Decoded> cases;
    auto add = [&](const std::string& p, QrEcc ecc, int mask, const std::string& label,
                   void (*damage)(QrSymbol&) = nullptr) {
        QrSymbol s;
        ASSERT_TRUE(qr_encode(p, ecc, s, mask)) << label;
        if (mask >= 0) EXPECT_EQ(s.mask, mask);
        if (damage) damage(s);
        cases.push_back({p, dir.file(std::to_string(cases.size()) + ".png"), label});
        write_png(cases.back().file, s.modules, s.size);
    };
    for (int m = 0; m < 8; ++m)
        add(payload(m % 5, 40 + 9 * m), kLevels[m % 4], m, "mask " + std::to_string(m));
    add(qr_wifi("Café; \"5G\"", "p@ss:w,rd\\", WifiSecurity::wpa, true), QrEcc::medium, -1, "wifi");
    add(qr_wifi("Мережа", "", WifiSecurity::nopass, false), QrEcc::quartile, -1, "wifi open");
    add(qr_vcard("Anna Maria Doe", "+380 44 123 45 67", "anna@example.com", "Doe, Sons & Co",
                 "https://example.com/"),
        QrEcc::medium, -1, "vcard");
    add(qr_vcard("Олена Петренко", "", "", "ТОВ \"Равлик\"; Київ", ""), QrEcc::low, -1, "vcard uk");
    add("https://example.com/?q=1", QrEcc::medium, -1, "url");
    add("🙂", QrEcc::high, -1, "emoji");
    static const char kBytes[] = "bytes \0\xff\xfe\x80 as they are";
    add(std::string(kBytes, sizeof kBytes - 1), QrEcc::medium, -1, "not UTF-8");
    add("Ukrainian and Russian: Щука, щука, ёлка", QrEcc::low, -1, "cyrillic");
    // About 8 % of the modules, in one patch away from the function patterns.
    add(payload(3, 60), QrEcc::high, -1, "damaged at H", [](QrSymbol& s) {
        for (int y = 12; y < 20; ++y)
            for (int x = 12; x < 20; ++x) s.modules[size_t(y * s.size + x)] ^= 1;
    });
    expect_zbar_reads(cases);
}

// What a reader sees: the contact decoded by zbarimg and split into lines at CR, LF or
// CR LF holds exactly the properties of the fields, whatever line breaks the fields held.
TEST(QrZbar, ContactFieldsCannotAddProperties) {
    TempDir dir;
    const std::string payload = qr_vcard("Ann\rEMAIL:x@evil.example", "+1\r\n555", "", "Org\rURL:http://evil.example", "");
    QrSymbol s;
    ASSERT_TRUE(qr_encode(payload, QrEcc::medium, s));
    const std::string file = dir.file("contact.png");
    write_png(file, s.modules, s.size);
    const std::string read = zbar_decode({file});
    ASSERT_EQ(read, payload);
    std::vector<std::string> properties;
    for (size_t i = 0; i < read.size();) {
        const size_t end = read.find_first_of("\r\n", i);
        const std::string line = read.substr(i, end == std::string::npos ? std::string::npos : end - i);
        properties.push_back(line.substr(0, line.find(':')));
        if (end == std::string::npos) break;
        i = end + (read.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    EXPECT_EQ(properties, (std::vector<std::string>{"BEGIN", "VERSION", "N", "FN", "ORG", "TEL", "END"}));
}

TEST(QrWifi, Payloads) {
    struct Case {
        const char *ssid, *password, *security, *hidden, *payload;
    } cases[] = {
        {"MyWiFi", "secret", "WPA", "0", "WIFI:T:WPA;S:MyWiFi;P:secret;;"},
        {"MyWiFi", "secret", "WPA2", "0", "WIFI:T:WPA;S:MyWiFi;P:secret;;"},
        {"MyWiFi", "secret", "", "", "WIFI:T:WPA;S:MyWiFi;P:secret;;"},
        {"MyWiFi", "secret", "wep", "0", "WIFI:T:WPA;S:MyWiFi;P:secret;;"},
        {"MyWiFi", "secret", "WEP", "0", "WIFI:T:WEP;S:MyWiFi;P:secret;;"},
        {"MyWiFi", "", "WEP", "0", "WIFI:T:WEP;S:MyWiFi;P:;;"},
        {"MyWiFi", "secret", "nopass", "1", "WIFI:T:nopass;S:MyWiFi;H:true;;"},
        {"MyWiFi", "", "nopass", "0", "WIFI:T:nopass;S:MyWiFi;;"},
        {"a;b,c:d\"e\\f", "x;y", "WPA", "0", "WIFI:T:WPA;S:a\\;b\\,c\\:d\\\"e\\\\f;P:x\\;y;;"},
        {" sp ace ", " pw ", "WPA", "0", "WIFI:T:WPA;S: sp ace ;P: pw ;;"},
        // the hidden flag: any number but zero
        {"N", "p", "WPA", "1", "WIFI:T:WPA;S:N;P:p;H:true;;"},
        {"N", "p", "WPA", "-3", "WIFI:T:WPA;S:N;P:p;H:true;;"},
        {"N", "p", "WPA", "0.0", "WIFI:T:WPA;S:N;P:p;;"},
        {"N", "p", "WPA", "false", "WIFI:T:WPA;S:N;P:p;;"},
        {"N", "p", "WPA", "true", "WIFI:T:WPA;S:N;P:p;H:true;;"},
    };
    SeededRandom random(1);
    Env env{random, system_current_year};
    for (const auto& c : cases) {
        const std::string_view args[] = {c.ssid, c.password, c.security, c.hidden};
        OpResult r;
        ASSERT_TRUE(call_operation("qr_wifi", args, env, r));
        EXPECT_EQ(r.text, c.payload) << c.ssid << " " << c.security << " " << c.hidden;
    }
}

TEST(QrVcard, Payloads) {
    struct Case {
        const char *name, *phone, *email, *org, *url, *payload;
    } cases[] = {
        {"Jane Doe", "+1 555 0100", "", "", "",
         "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Jane;;;\nFN:Jane Doe\nTEL:+1 555 0100\nEND:VCARD"},
        {"Anna Maria Doe", "", "", "", "",
         "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Anna Maria;;;\nFN:Anna Maria Doe\nEND:VCARD"},
        {"  Jane  ", "", "", "", "", "BEGIN:VCARD\nVERSION:3.0\nN:;Jane;;;\nFN:Jane\nEND:VCARD"},
        {" \t", " ", "\n", "\u00A0", "  ", "BEGIN:VCARD\nVERSION:3.0\nEND:VCARD"},
        {"", "1", "a@b.c", "Org", "http://x.y/",
         "BEGIN:VCARD\nVERSION:3.0\nORG:Org\nTEL:1\nEMAIL:a@b.c\nURL:http://x.y/\nEND:VCARD"},
        // backslashes doubled first, then ; and , escaped; colons kept
        {"", "", "", "Doe, Sons; Co\\", "", "BEGIN:VCARD\nVERSION:3.0\nORG:Doe\\, Sons\\; Co\\\\\nEND:VCARD"},
        {"Li; Wei", "", "", "", "http://a.b/c:d", "BEGIN:VCARD\nVERSION:3.0\nN:Wei;Li\\;;;;\nFN:Li\\; Wei\nURL:http://a.b/c:d\nEND:VCARD"},
        // a line break inside a value (LF, CR LF or CR) becomes one space
        {"", "", "", "First\nSecond\r\nThird", "", "BEGIN:VCARD\nVERSION:3.0\nORG:First Second Third\nEND:VCARD"},
        {"Олена\nПетренко", "", "", "", "", "BEGIN:VCARD\nVERSION:3.0\nN:;Олена Петренко;;;\nFN:Олена Петренко\nEND:VCARD"},
    };
    SeededRandom random(1);
    Env env{random, system_current_year};
    for (const auto& c : cases) {
        const std::string_view args[] = {c.name, c.phone, c.email, c.org, c.url};
        OpResult r;
        ASSERT_TRUE(call_operation("qr_vcard", args, env, r));
        EXPECT_EQ(r.text, c.payload) << c.name << "|" << c.org;
    }
}

}  // namespace
}  // namespace ravn
