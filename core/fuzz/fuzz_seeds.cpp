// Writes the seed corpus of fuzz_operations from the parity cases: one file per case, the
// operation's index in the table as the first byte, then its arguments separated by 0xFF.
//   ravn-fuzz-seeds OUT_DIR core/tests/parity/*.json
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ops/operations.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: ravn-fuzz-seeds OUT_DIR CASES.json...\n";
        return 2;
    }
    const auto ops = ravn::operations();
    int written = 0;
    for (int f = 2; f < argc; ++f) {
        std::ifstream in(argv[f]);
        std::stringstream text;
        text << in.rdbuf();
        const auto cases = nlohmann::json::parse(text.str(), nullptr, false);
        if (!cases.is_array()) {
            std::cerr << "ravn-fuzz-seeds: not a list of cases: " << argv[f] << "\n";
            return 2;
        }
        for (const auto& c : cases) {
            if (!c.is_array() || c.empty() || !c[0].is_string()) continue;
            size_t index = ops.size();
            for (size_t k = 0; k < ops.size(); ++k)
                if (ops[k].name == c[0].get<std::string>()) index = k;
            if (index == ops.size()) continue;  // a case of an unknown name
            std::string seed(1, static_cast<char>(index));
            for (size_t a = 1; a < c.size(); ++a) {
                if (a > 1) seed.push_back('\xFF');
                if (c[a].is_string()) seed += c[a].get<std::string>();
            }
            std::ofstream out(std::string(argv[1]) + "/parity-" + std::to_string(written++),
                              std::ios::binary);
            out << seed;
        }
    }
    std::cout << written << " seeds\n";
    return 0;
}
