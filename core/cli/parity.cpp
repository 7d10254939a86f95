// ravn-parity: the native half of the native/WebAssembly parity runner.
// Reads JSON lines [seed, year, "op", "arg", ...] from stdin and answers each with one
// JSON line {"kind":"text"|"boolean"|"unknown","text":...}, running the operation on a
// SeededRandom(seed) and the given year, exactly as the module's seeded entry point does.
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "ops/operations.h"

namespace {
int g_year = 2026;
int fixed_year() { return g_year; }
}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        auto v = nlohmann::json::parse(line, nullptr, false);
        if (!v.is_array() || v.size() < 3) {
            std::cerr << "ravn-parity: bad line: " << line << "\n";
            return 2;
        }
        ravn::SeededRandom random(v[0].get<uint64_t>());
        g_year = v[1].get<int>();
        ravn::Env env{random, fixed_year};
        std::vector<std::string> owned;
        for (size_t i = 3; i < v.size(); ++i) owned.push_back(v[i].get<std::string>());
        std::vector<std::string_view> args(owned.begin(), owned.end());
        ravn::OpResult r;
        ravn::JsonWriter w;
        w.begin_object();
        if (ravn::call_operation(v[2].get<std::string>(), args, env, r)) {
            w.key("kind").value(r.kind == ravn::ResultKind::boolean ? "boolean" : "text");
            w.key("text").value(r.text);
        } else {
            w.key("kind").value("unknown");
        }
        w.end_object();
        std::cout << w.str() << "\n";
    }
    return 0;
}
