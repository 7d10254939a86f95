// QR symbols natively: our encoder (bare, and as the qr_matrix answer) against libqrencode
// for 5-, 100-, 1000- and 2900-byte texts at level L (2900 bytes need version 40). The
// WebAssembly side runs in bench/qr.bench.mjs, which reads libqrencode's figures from here.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <string>

#include "qr/qr.h"

namespace {

// Lower-case prose with digits and punctuation: byte mode with a few numeric runs.
std::string text_of(size_t bytes) {
    static const std::string kProse =
        "the quick brown fox jumps over the lazy dog; order 20261213 ships to kyiv, "
        "call +380441234567 or write to hello@example.com before friday. ";
    std::string s;
    while (s.size() < bytes) s += kProse;
    s.resize(bytes);
    return s;
}

void ravn_encode(benchmark::State& state) {
    const std::string text = text_of(size_t(state.range(0)));
    for (auto _ : state) {
        ravn::QrSymbol s;
        benchmark::DoNotOptimize(ravn::qr_encode(text, ravn::QrEcc::low, s));
        benchmark::DoNotOptimize(s.modules.data());
    }
}

void ravn_qr_matrix(benchmark::State& state) {
    const std::string text = text_of(size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ravn::qr_matrix_json(text, ravn::QrEcc::low));
}

void libqrencode(benchmark::State& state) {
    const std::string text = text_of(size_t(state.range(0)));
    for (auto _ : state) {
        QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
        if (!code) {
            state.SkipWithError("libqrencode failed");
            break;
        }
        benchmark::DoNotOptimize(code->data);
        QRcode_free(code);
    }
}

}  // namespace

BENCHMARK(ravn_encode)->Arg(5)->Arg(100)->Arg(1000)->Arg(2900)->Unit(benchmark::kMicrosecond);
BENCHMARK(ravn_qr_matrix)->Arg(5)->Arg(100)->Arg(1000)->Arg(2900)->Unit(benchmark::kMicrosecond);
BENCHMARK(libqrencode)->Arg(5)->Arg(100)->Arg(1000)->Arg(2900)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
