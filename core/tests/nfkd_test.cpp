// NFKD normalisation against utf8proc (same Unicode version as the tables): every code
// point alone, then random mixtures of marks, Hangul and compatibility characters that
// exercise the canonical reordering.
#include "text/nfkd.h"
#include "text/utf8.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "text/utf8.h"

namespace ravn {
namespace {

std::string utf8proc_nfkd(const std::string& s) {
    utf8proc_uint8_t* out = nullptr;
    auto n = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
        static_cast<utf8proc_ssize_t>(s.size()), &out,
        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT));
    EXPECT_GE(n, 0) << utf8proc_errmsg(n);
    std::string r = n >= 0 ? std::string(reinterpret_cast<char*>(out), n) : std::string();
    std::free(out);
    return r;
}

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

TEST(Nfkd, TablesShareUtf8procsUnicodeVersion) {
    EXPECT_STREQ(utf8proc_unicode_version(), "15.0.0");
}

TEST(Nfkd, EveryCodePointAloneMatchesUtf8proc) {
    size_t changed = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (is_surrogate(c)) continue;
        std::string one;
        utf8_append(one, c);
        std::string want = utf8proc_nfkd(one);
        ASSERT_EQ(nfkd_utf8(one), want) << std::hex << "U+" << uint32_t(c);
        ASSERT_EQ(combining_class(c), utf8proc_get_property(c)->combining_class)
            << std::hex << "U+" << uint32_t(c);
        if (want != one) ++changed;
    }
    // Sanity of the comparison itself: thousands of characters do decompose.
    EXPECT_GT(changed, 16000u);
}

TEST(Nfkd, RandomMixturesMatchUtf8proc) {
    // Characters that take part in reordering or decomposition, plus plain starters.
    std::vector<char32_t> pool = {'a', 'Z', ' ', '1', 0x3B1, 0x0438, 0x1100, 0x1161, 0x11A8};
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (is_surrogate(c)) continue;
        const auto* p = utf8proc_get_property(c);
        if (p->combining_class != 0 || p->decomp_seqindex != UINT16_MAX ||
            (c >= 0xAC00 && c <= 0xD7A3 && c % 97 == 0))
            pool.push_back(c);
    }
    std::mt19937 gen(4);
    for (int i = 0; i < 50000; ++i) {
        std::string s;
        for (size_t n = 1 + gen() % 12; n > 0; --n) utf8_append(s, pool[gen() % pool.size()]);
        ASSERT_EQ(nfkd_utf8(s), utf8proc_nfkd(s)) << s;
    }
}

TEST(Nfkd, KnownForms) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"abandon about", "abandon about"},
        {"\u00e9", "e\u0301"},               // é -> e + combining acute
        {"\ufb01", "fi"},                    // ligature
        {"\uff21\uff42", "Ab"},              // full-width letters
        {"\u3000", " "},                     // ideographic space
        {"\ud55c", "\u1112\u1161\u11ab"},    // Hangul syllable with a final jamo
        {"a\u0323\u0307", "a\u0323\u0307"},  // already in canonical order
        {"a\u0307\u0323", "a\u0323\u0307"},  // dot below (220) before dot above (230)
        {"\u1e0b\u0323", "d\u0323\u0307"},   // the decomposed mark is reordered too
        {"\xff"
         "a",
         "\xef\xbf\xbd"
         "a"},  // a bad byte reads as U+FFFD
    };
    for (const auto& c : cases) EXPECT_EQ(nfkd_utf8(c.in), c.out) << c.in;
}

TEST(WhiteSpace, MatchesTheUnicodeProperty) {
    std::ifstream in("/usr/share/unicode/PropList.txt");
    ASSERT_TRUE(in) << "Debian's unicode-data package provides PropList.txt";
    std::set<char32_t> expected;
    for (std::string line; std::getline(in, line);) {
        if (line.find("; White_Space") == std::string::npos) continue;
        unsigned first = std::stoul(line.substr(0, line.find_first_of(". ")), nullptr, 16);
        unsigned last = first;
        if (auto dots = line.find(".."); dots != std::string::npos && dots < line.find(';'))
            last = std::stoul(line.substr(dots + 2), nullptr, 16);
        for (unsigned c = first; c <= last; ++c) expected.insert(c);
    }
    ASSERT_EQ(expected.size(), 25u);
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        ASSERT_EQ(is_white_space(c), expected.count(c) == 1) << std::hex << uint32_t(c);
}

}  // namespace
}  // namespace ravn
