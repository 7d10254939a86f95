// The four English word lists shared by the generators. Their order and lengths matter:
// draws index them by position and reported entropy depends on their sizes
// (log2 130 = 7.02 bits for one noun).
#pragma once

#include <array>
#include <string_view>

namespace ravn {

extern const std::array<std::string_view, 140> kAdjectives;
extern const std::array<std::string_view, 130> kNouns;
extern const std::array<std::string_view, 7> kJoiningWords;
// Written only with A B C E H I K M O P T X, so each reads as a Ukrainian or Russian word
// in Cyrillic (MOXA = МОХА).
extern const std::array<std::string_view, 137> kLookAlikeWords;

}  // namespace ravn
