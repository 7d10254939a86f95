// The matchers, one file per kind of pattern, and what they share. matching.cpp runs them in
// the order of its table and merges their matches (omnimatch, stages.h):
//   dictionary_match.cpp  dictionary words, plain and reversed, and words typed in the other
//                         layout, through the word index (word_index.h);
//   l33t_match.cpp        dictionary words with l33t substitutions;
//   keyboard_match.cpp    keyboard walks, repeats and sequences;
//   date_match.cpp        recent years and dates;
//   cyrillic.cpp          the Russian and Ukrainian words, spellings and keyboards.
// Only the matchers' files and matching.cpp include this.
#pragma once

#include "password/strength/stages.h"
#include "password/strength/word_index.h"

namespace ravn::zxcvbn {

void dictionary_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);
void reverse_dictionary_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx,
                              std::vector<Match>& out);
void layout_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);
// The English passphrase words the package's dictionaries do not hold (passphrase_index).
void passphrase_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);
void l33t_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);
void spatial_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);
void repeat_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);
void sequence_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);
void regex_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);
void date_match(std::u32string_view pw, std::u32string_view lower, const Context& ctx, std::vector<Match>& out);

// Fills the keyboard matchers' neighbour bits (keyboard_match.cpp); later calls do nothing.
void prepare_keyboard_tables();

}  // namespace ravn::zxcvbn
