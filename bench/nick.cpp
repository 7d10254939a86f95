// gen_nicknames natively for 2, 5, 20 and 100 input words (a pasted paragraph): the
// candidate set grows with the product of the pools, so this is the call to watch. The
// WebAssembly side runs in bench/nick.bench.mjs with the same words. Two sources: the
// seeded one of the tests (the work itself) and the platform generator (one getentropy
// call per draw, as in production; every candidate the selection reaches costs one draw).
#include "nick/nick.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <type_traits>

#include "base/random.h"

namespace {

// 100 distinct words, as a user might paste them: a name, then interests and things.
constexpr const char* kParagraph =
    "Olena Marchenko loves mountain hiking with her golden retriever every autumn weekend "
    "photography jazz coffee astronomy chess painting cycling kayaking gardening baking poetry "
    "rainbow thunder velvet harbor lantern meadow crystal falcon shadow winter summer river "
    "forest ocean island canyon desert glacier comet planet rocket pixel matrix cipher vector "
    "ember spark storm frost blaze raven wolf tiger eagle panther dragon phoenix wizard knight "
    "pirate ninja samurai viking ranger hunter rider runner pilot captain legend hero champion "
    "quicksilver blackthorn moonlight starfire nightingale butterfly dandelion sunflower "
    "lavender juniper cinnamon espresso marshmallow pancake blueberry strawberry watermelon";

template <typename Source>
Source make_source() {
    if constexpr (std::is_same_v<Source, ravn::SeededRandom>)
        return ravn::SeededRandom(1);
    else
        return Source();
}

std::string request_for(int words) {
    std::istringstream in(kParagraph);
    std::string w, text;
    for (int i = 0; i < words && in >> w; ++i) text += (i ? " " : "") + w;
    return R"({"parts":[")" + text + R"("],"count":24})";
}

template <typename Source>
void gen_nicknames_words(benchmark::State& state) {
    const std::string request = request_for(static_cast<int>(state.range(0)));
    Source random = make_source<Source>();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string answer = ravn::gen_nicknames(ravn::read_request(request, ravn::kNicknameRequest), random);
        bytes = answer.size();
        benchmark::DoNotOptimize(answer.data());
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(gen_nicknames_words<ravn::SeededRandom>)
    ->Name("gen_nicknames/seeded/words")
    ->Arg(2)
    ->Arg(5)
    ->Arg(20)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(gen_nicknames_words<ravn::SystemRandom>)
    ->Name("gen_nicknames/system/words")
    ->Arg(2)
    ->Arg(5)
    ->Arg(20)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
