// Large inputs for every operation, shared by the large-input test and benchmark: what a
// careless user or an attacker would paste. Long mixed text (Latin, Cyrillic, digits,
// symbols, emoji), long Morse code, and requests whose lists and texts hold n bytes of words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ravn::large {

// `unit` repeated to n bytes, cut at a character boundary.
inline std::string repeat(std::string_view unit, size_t n) {
    std::string s;
    s.reserve(n);
    while (s.size() + unit.size() <= n) s += unit;
    return s;
}

inline std::string mixed(size_t n) {
    return repeat("Zavada \xD0\xAF\xD1\x80\xD0\xB5\xD0\xBC\xD0\xB0 \xD1\x89\xD1\x83\xD0\xBA\xD0\xB0 42, "
                  "\xD0\x81\xD0\xB6! ~ caf\xC3\xA9 \xF0\x9F\x99\x82 O0l1 ",
                  n);
}

// A JSON list of n bytes of different words: word0, word1, ...
inline std::string word_list(size_t n) {
    std::string s = "[";
    for (size_t k = 0; s.size() + 16 < n; ++k) {
        if (k) s.push_back(',');
        s += "\"luna" + std::to_string(k) + "\"";
    }
    return s + "]";
}

// One request holding every list and text key of the generators at once, n bytes in all.
inline std::string big_request(size_t n) {
    const size_t part = n / 8;
    std::string words;
    for (size_t k = 0; words.size() + 12 < part; ++k) words += "sky" + std::to_string(k) + " ";
    return "{\"count\":100,\"parts\":[\"" + words + "\"],\"exclude\":" + word_list(part) +
           ",\"keywords\":\"" + words + "\",\"custom\":\"" + mixed(part) + "\",\"charset\":\"custom\"" +
           ",\"symbol_set\":\"" + repeat("!@#", part) + "\",\"extra\":\"" + repeat("xyz", part) +
           "\",\"passphrase\":\"" + mixed(part) + "\",\"zz\":\"" + mixed(part) + "\"}";
}

// The arguments of each operation, about n bytes in all.
inline std::vector<std::string> inputs_of(std::string_view op, size_t arity, size_t n) {
    const std::string morse = repeat(".- -... -.-. / ...-- ", n);
    if (op == "morse_decode") return {morse, "latin"};
    if (op == "looks_like_morse") return {morse};
    if (op == "validate_mnemonic" || op == "explain_mnemonic") return {repeat("abandon ", n)};
    if (op == "check_password") return {mixed(n / 2), word_list(n / 2)};
    if (op.rfind("gen_", 0) == 0 || op == "estimate_brands") return {big_request(n)};
    std::vector<std::string> args;
    for (size_t i = 0; i < arity; ++i) args.push_back(mixed(n / arity));
    return args;
}

}  // namespace ravn::large
