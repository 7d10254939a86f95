// Every operation at one megabyte of input: at most 64 bytes of memory per input byte.
//
// This binary counts the heap: operator new and delete are replaced to keep the live bytes
// and their peak, so the figure is the real high-water mark of the call (working memory and
// answer together), not an estimate. Time is not asserted here (no timed tests); the
// large-input benchmark reports how each operation's time grows from 256 KB to 1 MB.
//
// Inputs: tests/large/inputs.h.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "ops/operations.h"
#include "tests/large/inputs.h"

namespace {

size_t g_live = 0, g_peak = 0;

void* counted(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    g_peak = std::max(g_peak, g_live);
    return p;
}

void uncounted(void* p) {
    if (!p) return;
    g_live -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

void* operator new(size_t n) { return counted(n); }
void* operator new[](size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }

namespace ravn {
namespace {

constexpr size_t kInput = 1 << 20;
constexpr size_t kBytesPerInputByte = 64;

TEST(LargeInput, EveryOperationStaysWithin64BytesPerInputByte) {
    for (const auto& op : operations()) {
        if (op.arity == 0) continue;
        const std::vector<std::string> owned = large::inputs_of(op.name, op.arity, kInput);
        size_t input = 0;
        for (const auto& a : owned) input += a.size();
        std::vector<std::string_view> args(owned.begin(), owned.end());
        SeededRandom random(1);
        Env env{random, [] { return 2026; }};
        OpResult r;
        const size_t before = g_live;
        g_peak = g_live;
        ASSERT_TRUE(call_operation(op.name, args, env, r));
        const size_t used = g_peak - before;
        std::cout << op.name << ": " << input << " input bytes, peak " << used << " bytes ("
                  << double(used) / double(input) << " per input byte), answer "
                  << r.text.size() << " bytes\n";
        EXPECT_LE(used, kBytesPerInputByte * input) << op.name;
    }
}

}  // namespace
}  // namespace ravn
