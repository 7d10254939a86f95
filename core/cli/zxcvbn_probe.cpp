// ravn-zxcvbn-probe: a test peer, not part of the core library (the library takes only
// *.cpp files). It runs the strength estimator alone, without check_password's corrections,
// so tests can compare it with the reference package figure for figure.
//
// Input: one JSON array per line, [password, [user word, ...], reference year].
// Output: one JSON object per line: guesses_log10, the match sequence (pattern, i, j, token,
// dictionary, l33t, reversed, guesses_log10), whether a Russian or Ukrainian matcher found
// anything (cyrillic) and the feedback identifiers.
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "password/strength/estimator.h"
#include "text/utf8.h"

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        nlohmann::json in = nlohmann::json::parse(line, nullptr, false);
        if (!in.is_array() || in.size() != 3) {
            std::cout << "null\n";
            continue;
        }
        std::vector<std::u32string> inputs;
        for (const auto& w : in[1]) inputs.push_back(ravn::utf8_decode(w.get<std::string>()));
        std::u32string pw = ravn::utf8_decode(in[0].get<std::string>());
        auto est = ravn::zxcvbn::estimate(pw, inputs, in[2].get<int>());
        nlohmann::json out;
        out["guesses_log10"] = est.guesses_log10;
        out["sequence"] = nlohmann::json::array();
        for (const auto& m : est.sequence) {
            nlohmann::json j;
            j["pattern"] = ravn::zxcvbn::name(m.pattern);
            j["i"] = m.i;
            j["j"] = m.j;
            j["token"] = ravn::utf8_encode(m.token);
            if (m.pattern == ravn::zxcvbn::Pattern::dictionary) {
                j["dictionary"] = ravn::zxcvbn::name(m.dictionary);
                j["l33t"] = m.l33t;
                j["reversed"] = m.reversed;
            }
            j["guesses_log10"] = m.guesses_log10;
            out["sequence"].push_back(j);
        }
        out["cyrillic"] = est.cyrillic;
        out["warning"] = ravn::zxcvbn::name(est.warning);
        out["suggestions"] = nlohmann::json::array();
        for (auto s : est.suggestions) out["suggestions"].push_back(ravn::zxcvbn::name(s));
        std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    return 0;
}
