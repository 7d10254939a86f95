// The WebAssembly module's exports. shell/core.js is their only caller.
//
// Calling convention: the page writes one call into memory it got from ravn_alloc as
//   u32 argc, then for the operation name and each argument: u32 byte length, UTF-8 bytes
// and calls ravn_call (or ravn_call_seeded, the parity runner's entry point with a seeded
// random source and a fixed year). The answer is a block from the module's heap:
//   u32 kind (0 text, 1 boolean, 2 unknown operation), u32 byte length, UTF-8 bytes
// which the page reads and hands back to ravn_release. Both blocks may hold secrets (a
// passphrase, a recovery phrase, a typed password), so ravn_release zeroes a block before
// freeing it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "ops/operations.h"
#include "crypto/wipe.h"

namespace {

uint32_t read_u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint8_t* answer(uint32_t kind, std::string_view text) {
    auto* out = static_cast<uint8_t*>(std::malloc(8 + text.size()));
    if (!out) std::abort();
    uint32_t len = static_cast<uint32_t>(text.size());
    std::memcpy(out, &kind, 4);
    std::memcpy(out + 4, &len, 4);
    std::memcpy(out + 8, text.data(), text.size());
    return out;
}

uint8_t* run(const uint8_t* call, uint32_t size, ravn::Env& env) {
    // The page wrote the block itself; a block that does not add up is answered as an
    // unknown operation rather than read past its end.
    if (size < 4) return answer(2, "");
    uint32_t argc = read_u32(call);
    std::vector<std::string_view> parts;
    size_t at = 4;
    for (uint32_t i = 0; i < argc; ++i) {
        if (at + 4 > size) return answer(2, "");
        uint32_t len = read_u32(call + at);
        at += 4;
        if (len > size - at) return answer(2, "");
        parts.emplace_back(reinterpret_cast<const char*>(call + at), len);
        at += len;
    }
    if (parts.empty()) return answer(2, "");
    ravn::OpResult r;
    ravn::Args args(parts.data() + 1, parts.size() - 1);
    if (!ravn::call_operation(parts[0], args, env, r)) return answer(2, "");
    uint8_t* out = answer(r.kind == ravn::ResultKind::boolean ? 1 : 0, r.text);
    ravn::secure_wipe(r.text);
    return out;
}

int32_t g_seeded_year = 0;
int seeded_year() { return g_seeded_year; }

}  // namespace

extern "C" {

__attribute__((export_name("ravn_alloc"))) uint8_t* ravn_alloc(uint32_t n) {
    return static_cast<uint8_t*>(std::malloc(n ? n : 1));
}

__attribute__((export_name("ravn_free"))) void ravn_free(uint8_t* p) { std::free(p); }

__attribute__((export_name("ravn_release"))) void ravn_release(uint8_t* p, uint32_t size) {
    if (!p) return;
    ravn::secure_wipe(p, size);
    std::free(p);
}

__attribute__((export_name("ravn_call"))) uint8_t* ravn_call(const uint8_t* call, uint32_t size) {
    ravn::SystemRandom random;
    ravn::Env env{random, ravn::system_current_year};
    return run(call, size, env);
}

__attribute__((export_name("ravn_call_seeded"))) uint8_t* ravn_call_seeded(uint32_t seed_lo,
                                                                           uint32_t seed_hi,
                                                                           int32_t year,
                                                                           const uint8_t* call,
                                                                           uint32_t size) {
    ravn::SeededRandom random(uint64_t{seed_hi} << 32 | seed_lo);
    g_seeded_year = year;
    ravn::Env env{random, seeded_year};
    return run(call, size, env);
}

// The operation names, one per line, so the page can expose each as a function.
__attribute__((export_name("ravn_operations"))) uint8_t* ravn_operations() {
    std::string names;
    for (const auto& op : ravn::operations()) {
        if (!names.empty()) names.push_back('\n');
        names.append(op.name);
    }
    return answer(0, names);
}

}  // extern "C"
