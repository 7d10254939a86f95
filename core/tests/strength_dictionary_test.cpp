// The estimator's dictionary lookup table, which is sorted once from the generated rank-ordered
// lists, against the package's own source file (the one the lists are generated from): every
// word is found in its list with its rank, and lookups that are not words find nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "password/strength/estimator.h"

namespace ravn::zxcvbn {
namespace {

struct PackageList {
    std::string name;
    std::vector<std::string> words;  // in rank order
};

// The lists of zxcvbn/lib/frequency_lists.js, whose lines read `  name: "w1,w2,...".split(",")`.
std::vector<PackageList> package_lists() {
    std::ifstream in(RAVN_SOURCE_DIR "/node_modules/zxcvbn/lib/frequency_lists.js");
    std::vector<PackageList> lists;
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(": \"");
        const size_t end = line.rfind("\".split(\",\")");
        if (colon == std::string::npos || end == std::string::npos) continue;
        PackageList l{line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' ')), {}};
        // A JavaScript string literal: a backslash stands before a quote (pic\'s).
        std::string word;
        for (size_t k = colon + 3; k < end; ++k) {
            if (line[k] == ',') {
                l.words.push_back(std::move(word));
                word.clear();
            } else {
                if (line[k] == '\\') ++k;
                word.push_back(line[k]);
            }
        }
        l.words.push_back(std::move(word));
        lists.push_back(std::move(l));
    }
    return lists;
}

TEST(StrengthDictionary, EveryWordOfThePackageInItsListWithItsRank) {
    const auto lists = package_lists();
    ASSERT_EQ(lists.size(), 6u) << "frequency_lists.js not found or not read";
    size_t wrong = 0;
    for (size_t d = 0; d < lists.size(); ++d) {
        EXPECT_EQ(lists[d].name, name(Dictionary(d)));
        ASSERT_GT(lists[d].words.size(), 900u);
        for (size_t k = 0; k < lists[d].words.size(); ++k) {
            const std::string& w = lists[d].words[k];
            const DictionaryEntry e = dictionary_entry(w);
            if (e.rank != k + 1 || e.dictionary != Dictionary(d)) {
                if (++wrong <= 10)
                    ADD_FAILURE() << w << ": list " << int(e.dictionary) << " rank " << e.rank
                                  << ", expected list " << d << " rank " << k + 1;
            }
            // One character more is never a word of the lists (they are printable ASCII).
            if (dictionary_entry(w + '\x7f').rank != 0 && ++wrong <= 10) ADD_FAILURE() << w << "\\x7f found";
        }
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(StrengthDictionary, NonWordsFindNothing) {
    // Lists are lower case and ASCII; "x" alone and "dragonx" are in none (but "dragon" is).
    for (std::string_view s : {"", "\x7f", "Password", "x", "dragonx", "qwertyuiopasdfghjklzxcvbnm",
                               "\xd0\xbf\xd0\xb0"})
        EXPECT_EQ(dictionary_entry(s).rank, 0u) << s;
    EXPECT_EQ(dictionary_entry(std::string_view("dragon\0", 7)).rank, 0u);
    EXPECT_EQ(dictionary_entry("dragon").rank, 10u);
}

}  // namespace
}  // namespace ravn::zxcvbn
