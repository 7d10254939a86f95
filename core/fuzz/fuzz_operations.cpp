// libFuzzer target: every operation of the table. The first byte picks the operation (its
// index modulo the table's size); the rest, cut at 0xFF bytes (never part of UTF-8, so the
// seeds' text is kept whole), are its arguments. Every answer must be whole: JSON answers
// parse back as JSON, the plain-text answers and the two booleans are checked as UTF-8
// (and the booleans as "true" or "false"). Seeded from the parity cases (fuzz_seeds.cpp).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/utf8_check.h"
#include "ops/operations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Large inputs belong to the large-input test; here they would only slow the search.
    if (size > 4096) return 0;
    const auto ops = ravn::operations();
    const ravn::Operation& op = ops[data[0] % ops.size()];
    std::vector<std::string_view> args;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 1;
    for (size_t i = 1; i <= size; ++i)
        if (i == size || data[i] == 0xFF) {
            args.emplace_back(text + start, i - start);
            start = i + 1;
        }
    if (size == 1) args.clear();

    ravn::SeededRandom random(size);
    ravn::Env env{random, [] { return 2026; }};
    ravn::OpResult r;
    if (!ravn::call_operation(op.name, args, env, r)) std::abort();

    static const std::set<std::string_view> plain = {"read_as_cyrillic", "transliterate",
                                                     "qr_wifi", "qr_vcard", "core_version"};
    if (r.kind == ravn::ResultKind::boolean) {
        if (r.text != "true" && r.text != "false") std::abort();
    } else if (plain.count(op.name)) {
        if (!ravn::utf8_valid(r.text)) std::abort();
    } else if (nlohmann::json::parse(r.text, nullptr, false).is_discarded()) {
        std::abort();
    }
    return 0;
}
