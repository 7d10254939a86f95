// estimate_brands: how many different names a brand form can give.
//
// Names that can be listed (invented and compound names) are listed; names that cannot
// (keyword names, phrases, look-alike names) are sampled 10000 times and the unseen ones
// estimated with the bias-corrected Chao1 formula. Blends are listed from the ranked blend
// list. Everything draws from ChaCha12 keyed from seed 1, so one request always gives one
// answer, natively and in WebAssembly.
#include <bit>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/json.h"
#include "brand/blend.h"
#include "brand/brand.h"
#include "base/chacha.h"
#include "brand/rules.h"

namespace ravn {

using namespace brand;

namespace {

constexpr uint64_t kCap = 100000;
constexpr int kSamples = 10000;

enum class Sample { none, keyword_names, full_rules };

// The names counted so far, kept as 64-bit hashes of their lower-case text: the estimate
// only counts them, and a listing puts about 40 000 names through this set per call, where
// a set of strings spent more than the block-list test. Two names share a hash with a
// chance of about n^2 / 2^65 (1e-10 for 50 000 names), far below what an estimate shows.
class NameSet {
public:
    explicit NameSet(size_t expected) : slots_(std::bit_ceil(2 * expected + 16), 0) {}

    // FNV-1a over the text with A-Z read as a-z, then a final mix so the low bits index well.
    static uint64_t hash_lower(std::string_view text) {
        uint64_t h = 0xcbf29ce484222325;
        for (char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            h = (h ^ (c >= 'A' && c <= 'Z' ? c + 32 : c)) * 0x100000001b3;
        }
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccd;
        h ^= h >> 33;
        return h | 1;  // 0 marks an empty slot
    }
    bool contains(uint64_t h) const {
        for (size_t i = h & mask();; i = (i + 1) & mask()) {
            if (slots_[i] == h) return true;
            if (slots_[i] == 0) return false;
        }
    }
    // False when h was there already.
    bool insert(uint64_t h) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        size_t i = h & mask();
        for (; slots_[i] != 0; i = (i + 1) & mask())
            if (slots_[i] == h) return false;
        slots_[i] = h;
        ++size_;
        return true;
    }
    size_t size() const { return size_; }

private:
    size_t mask() const { return slots_.size() - 1; }
    void grow() {
        std::vector<uint64_t> old(2 * slots_.size(), 0);
        old.swap(slots_);
        size_ = 0;
        for (uint64_t h : old)
            if (h) insert(h);
    }
    std::vector<uint64_t> slots_;
    size_t size_ = 0;
};

std::string answer(uint64_t count, uint64_t distinct, bool exact, bool more) {
    JsonWriter w;
    w.begin_object()
        .key("count").value(count)
        .key("distinct").value(distinct)
        .key("exact").value(exact)
        .key("more").value(more)
        .end_object();
    return w.take();
}

}  // namespace

std::string blend_sound_key(std::string_view name) {
    std::string s;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == 'x')
            s += "ks";
        else
            s += c;
    }
    std::string t;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == 'c' && i + 1 < s.size() && s[i + 1] == 'k') continue;  // ck -> k
        t += s[i];
    }
    std::string key;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == 'c') {
            const char next = i + 1 < t.size() ? t[i + 1] : '\0';
            c = next == 'e' || next == 'i' || next == 'y' ? 's' : next == 'h' ? 'c' : 'k';
        }
        if (!key.empty() && key.back() == c) continue;  // runs of one letter shrink to one
        key += c;
    }
    if (key.size() >= 3 && key.back() == 'e' && !blend_vowel_at(key, key.size() - 2))
        key.pop_back();
    return key;
}

std::string estimate_brands(const Request& request) {
    const Form form = read_form(request);
    const Keywords kw = split_keywords(form.keywords, form.lang);
    ChaChaRandom rng = ChaChaRandom::seeded(1);

    std::vector<std::string> blends;
    if (wants_blends(form, kw)) {
        for (auto& b : ranked_blends(kw.latin, rng))
            if (accept(form, b)) blends.push_back(std::move(b));
    }
    if (blend_only(form, blends)) {
        std::unordered_set<std::string> keys;
        for (const auto& b : blends) keys.insert(blend_sound_key(b));
        return answer(blends.size(), keys.size(), true, false);
    }

    // E: every name counted exactly, lower-cased.
    NameSet exact(48000);
    for (const auto& b : blends) exact.insert(NameSet::hash_lower(fold(b)));

    bool invented = false, compound = false;
    Sample sample = Sample::none;
    if (form.words >= 2 || (form.words == 1 && form.cyr_look)) {
        sample = Sample::full_rules;
    } else if (kw.latin.empty()) {
        invented = form.style != Style::compound;
        compound = form.style != Style::invented;
    } else if (form.style == Style::keyword) {
        sample = Sample::keyword_names;
    } else if (form.style == Style::invented) {
        invented = true;
    } else if (form.style == Style::compound) {
        compound = true;
    } else {
        invented = compound = true;
        sample = Sample::keyword_names;
    }

    // Listed names are plain ASCII: their lower case is read while hashing. A text already
    // counted (SmartFox is both an adjective and a prefix compound) is not tested again.
    auto list = [&](const std::string& name) {
        const uint64_t h = NameSet::hash_lower(name);
        if (!exact.contains(h) && accept(form, name)) exact.insert(h);
    };
    if (invented) each_invented(list);
    if (compound) each_compound(list);

    uint64_t total = exact.size();
    if (sample != Sample::none) {
        // Count the texts first and test each different text once: samples repeat (a
        // keyword form has a few hundred names), and the filter is the costly part.
        std::unordered_map<std::string, uint32_t> texts;
        texts.reserve(kSamples);
        const CandidateMaker make(form, kw);
        for (int i = 0; i < kSamples; ++i)
            ++texts[sample == Sample::keyword_names ? keyword_name(kw.latin, rng) : make.next(rng)];
        // Then tally the accepted ones by their lower-cased form, leaving out listed names.
        std::unordered_map<std::string, uint32_t> tally;
        tally.reserve(texts.size());
        for (const auto& [text, n] : texts) {
            if (!accept(form, text)) continue;
            std::string low = fold(text);
            if (!exact.contains(NameSet::hash_lower(low))) tally[std::move(low)] += n;
        }
        uint64_t f1 = 0, f2 = 0;
        for (const auto& [name, n] : tally) {
            if (n == 1) ++f1;
            if (n == 2) ++f2;
        }
        // Bias-corrected Chao1: the sampled forms seen plus an estimate of those unseen.
        total += tally.size() + (f1 * (f1 > 0 ? f1 - 1 : 0)) / (2 * (f2 + 1));
    }
    const bool more = total > kCap;
    return answer(more ? kCap : total, 0, sample == Sample::none, more);
}

}  // namespace ravn
