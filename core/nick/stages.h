// The stages of gen_nicknames and what they share: pieces (pieces.cpp) turns the request's
// words into pools of word pieces; candidates (candidates.cpp) combines the pieces into scored
// candidates in seven groups; selection (selection.cpp) ranks them with random raises and picks
// the answer. Only the nickname unit's files include this.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/random.h"
#include "nick/nick.h"

namespace ravn::nick {

enum class Group : uint8_t { name, blend, combo, styled, anagram, anagram_combo, initials };
inline constexpr std::string_view kGroupNames[] = {"name",    "blend",         "combo",   "styled",
                                            "anagram", "anagram_combo", "initials"};

inline bool is_vowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

inline bool contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

inline std::string ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// ---------------------------------------------------------------- pieces

// The vocabulary (323 words) and the dictionary (2122 words), both sorted for lookups.
struct Dictionary {
    std::vector<std::string> vocab;
    std::vector<std::string_view> words;

    Dictionary();
    bool in_vocab(std::string_view w) const {
        return std::binary_search(vocab.begin(), vocab.end(), w,
                                  [](std::string_view a, std::string_view b) { return a < b; });
    }
    bool has(std::string_view w) const { return std::binary_search(words.begin(), words.end(), w); }
};

// Stems of w (nick_stems), dictionary words inside w (nick_inner_words), the respelling
// of a word piece for sound blends, and the whole material of a request (nick_material).
std::vector<std::string> stems_of(std::string_view w);
std::vector<std::string> inner_words_of(std::string_view w, const Dictionary& dict);
std::string respell(std::string_view s);
NickMaterial material_of(const std::vector<std::string>& parts, bool mix_words,
                         const Dictionary& dict, RandomSource& random);

// ---------------------------------------------------------------- candidates

// Every text in play gets a small id, so candidates, keys and roots compare integers and
// no candidate owns a string.
class Texts {
public:
    uint32_t id(std::string_view s) {
        auto it = ids_.find(s);
        if (it != ids_.end()) return it->second;
        store_.emplace_back(s);
        const uint32_t n = static_cast<uint32_t>(views_.size());
        views_.push_back(store_.back());
        ids_.emplace(views_.back(), n);
        return n;
    }
    std::string_view operator[](uint32_t i) const { return views_[i]; }
    size_t size() const { return views_.size(); }

private:
    std::deque<std::string> store_;  // stable addresses for the views
    std::vector<std::string_view> views_;
    std::unordered_map<std::string_view, uint32_t> ids_;
};

struct Candidate {
    std::array<uint32_t, 3> part;
    std::array<uint32_t, 3> source;  // sorted; with the group it is the recipe key
    float score;
    uint8_t parts;
    uint8_t sources;
    Group group;
};

// Every candidate of the material, in generation order (the order that breaks ties).
void build_candidates(const NickMaterial& m, const Dictionary& dict, Texts& texts,
                      std::vector<Candidate>& out);

}  // namespace ravn::nick
