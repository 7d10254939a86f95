// How each operation's time grows with its input: every operation at 256 KB and at 1 MB of
// the large-input test's inputs (core/tests/large/inputs.h). Linear work shows a ratio near
// 4 between the two, and the same bytes per second at both sizes. Not a test: it
// never fails on a time.
//   build/bin/bench_large_input --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ops/operations.h"
#include "tests/large/inputs.h"

namespace {

void run(benchmark::State& state, const ravn::Operation* op) {
    const size_t n = static_cast<size_t>(state.range(0));
    const std::vector<std::string> owned = ravn::large::inputs_of(op->name, op->arity, n);
    size_t input = 0;
    for (const auto& a : owned) input += a.size();
    std::vector<std::string_view> args(owned.begin(), owned.end());
    for (auto _ : state) {
        ravn::SeededRandom random(1);
        ravn::Env env{random, [] { return 2026; }};
        ravn::OpResult r;
        ravn::call_operation(op->name, args, env, r);
        benchmark::DoNotOptimize(r.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(input * state.iterations()));
}

const int kRegistered = [] {
    for (const auto& op : ravn::operations()) {
        if (op.arity == 0) continue;
        benchmark::RegisterBenchmark(std::string(op.name).c_str(), run, &op)
            ->Arg(256 << 10)
            ->Arg(1 << 20)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
