// The WebAssembly module's exports. shell/platform/core.js is their only caller.
//
// Calling convention: the page writes one call into memory it got from ravn_alloc as
//   u32 argc, then for the operation name and each argument: u32 byte length, UTF-8 bytes
// and calls ravn_call (or ravn_call_seeded, the parity runner's entry point with a seeded
// random source and a fixed year), then hands the block back to ravn_release. The answer
// is a 16-byte header
//   u32 kind (0 text, 1 boolean, 2 unknown operation), u32 byte length, u32 address of the
//   UTF-8 bytes, u32 (the module's own)
// which the page reads and hands back to ravn_release_answer. The bytes are the operation's
// own string, handed over as they are: a large answer (a spelling is tens of bytes per byte
// of text) is never held twice. Every block may hold secrets (a passphrase, a recovery
// phrase, a typed password), so both release functions zero what they free.
//
// The one exception to text in, text out is the Morse decoder (morse/listen.h), which takes
// minutes of sound: a text copy of the samples would be many times their size. Its calls
// hand samples over in place instead:
//   ravn_listen_new(rate)            a decoder for sound at `rate` Hz (0 when out of memory)
//   ravn_listen_samples(d, n)        address of room for n float samples inside the decoder,
//                                    valid until the next call on d; the page writes there
//   ravn_listen_feed(d, n)           decodes those n samples
//   ravn_listen_finish(d)            the sound has ended
//   ravn_listen_read(d)              the answer as JSON text, released like any other
//   ravn_listen_free(d)
// so every sample is copied once, from the page's buffer into module memory.
//
// ravn_prepare() builds the tables the password check otherwise builds on its first call
// (tens of milliseconds): the page calls it when the check screen opens, once the page is
// idle, so that the first typed password is rated as fast as the hundredth. It changes no
// answer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "morse/listen.h"
#include "ops/operations.h"
#include "password/strength/estimator.h"
#include "crypto/wipe.h"

namespace {

uint32_t read_u32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

struct Held;
struct Answer {
    uint32_t kind;
    uint32_t length;
    const char* text;
    Held* owner;
};
static_assert(sizeof(Answer) == 16, "the page reads the header as four u32");

// The header and the string it points into, in one allocation (one per call).
struct Held {
    Answer header;
    std::string text;
};

Answer* answer(uint32_t kind, std::string&& text) {
    auto* held = new Held{{kind, 0, nullptr, nullptr}, std::move(text)};
    held->header = {kind, static_cast<uint32_t>(held->text.size()), held->text.data(), held};
    return &held->header;
}

// Operations take at most a few arguments; a call with more parts than this is read into a
// vector instead.
constexpr uint32_t kInlineParts = 8;

Answer* run(const uint8_t* call, uint32_t size, ravn::Env& env) {
    // The page wrote the block itself; a block that does not add up is answered as an
    // unknown operation rather than read past its end.
    if (size < 4) return answer(2, {});
    uint32_t argc = read_u32(call);
    if (argc == 0) return answer(2, {});
    std::string_view inline_parts[kInlineParts];
    std::vector<std::string_view> more;
    if (argc > kInlineParts) {
        if (argc > size / 4) return answer(2, {});  // every part takes at least its length
        more.resize(argc);
    }
    std::string_view* parts = argc > kInlineParts ? more.data() : inline_parts;
    size_t at = 4;
    for (uint32_t i = 0; i < argc; ++i) {
        if (at + 4 > size) return answer(2, {});
        uint32_t len = read_u32(call + at);
        at += 4;
        if (len > size - at) return answer(2, {});
        parts[i] = std::string_view(reinterpret_cast<const char*>(call + at), len);
        at += len;
    }
    ravn::OpResult r;
    ravn::Args args(parts + 1, argc - 1);
    if (!ravn::call_operation(parts[0], args, env, r)) return answer(2, {});
    return answer(r.kind == ravn::ResultKind::boolean ? 1 : 0, std::move(r.text));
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

__attribute__((export_name("ravn_release_answer"))) void ravn_release_answer(Answer* a) {
    if (!a) return;
    Held* held = a->owner;
    ravn::secure_wipe(held->text);
    delete held;
}

__attribute__((export_name("ravn_call"))) Answer* ravn_call(const uint8_t* call, uint32_t size) {
    ravn::SystemRandom random;
    ravn::Env env{random, ravn::system_current_year};
    return run(call, size, env);
}

__attribute__((export_name("ravn_call_seeded"))) Answer* ravn_call_seeded(
    uint32_t seed_lo, uint32_t seed_hi, int32_t year, const uint8_t* call, uint32_t size) {
    ravn::SeededRandom random(uint64_t{seed_hi} << 32 | seed_lo);
    g_seeded_year = year;
    ravn::Env env{random, seeded_year};
    return run(call, size, env);
}

// The operation names, one per line, so the page can expose each as a function.
__attribute__((export_name("ravn_operations"))) Answer* ravn_operations() {
    std::string names;
    for (const auto& op : ravn::operations()) {
        if (!names.empty()) names.push_back('\n');
        names.append(op.name);
    }
    return answer(0, std::move(names));
}

__attribute__((export_name("ravn_prepare"))) void ravn_prepare() { ravn::zxcvbn::prepare_tables(); }

struct Listening {
    ravn::MorseListener listener;
    std::vector<float> room;
};

__attribute__((export_name("ravn_listen_new"))) Listening* ravn_listen_new(double rate) {
    return new Listening{ravn::MorseListener(rate), {}};
}

__attribute__((export_name("ravn_listen_samples"))) float* ravn_listen_samples(Listening* d,
                                                                               uint32_t n) {
    if (d->room.size() < n) d->room.resize(n);
    return d->room.data();
}

__attribute__((export_name("ravn_listen_feed"))) void ravn_listen_feed(Listening* d, uint32_t n) {
    d->listener.feed(d->room.data(), std::min<size_t>(n, d->room.size()));
}

__attribute__((export_name("ravn_listen_finish"))) void ravn_listen_finish(Listening* d) {
    d->listener.finish();
}

__attribute__((export_name("ravn_listen_read"))) Answer* ravn_listen_read(Listening* d) {
    return answer(0, d->listener.json());
}

__attribute__((export_name("ravn_listen_free"))) void ravn_listen_free(Listening* d) { delete d; }

}  // extern "C"
