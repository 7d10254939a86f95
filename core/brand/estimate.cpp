// estimate_brands: how many different names a brand form can give.
//
// Names that can be listed (invented and compound names) are listed; names that cannot
// (keyword names, phrases, look-alike names) are sampled 10000 times and the unseen ones
// estimated with the bias-corrected Chao1 formula. Blends are listed from the ranked blend
// list. Everything draws from ChaCha12 keyed from seed 1, so one request always gives one
// answer, natively and in WebAssembly.
#include <unordered_map>
#include <unordered_set>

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

std::string estimate_brands(std::string_view request_json) {
    const Form form = read_form(request_json);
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
    std::unordered_set<std::string> exact;
    for (const auto& b : blends) exact.insert(fold(b));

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

    // Listed names are plain ASCII: lower-casing them is a byte loop.
    // A text already counted (SmartFox is both an adjective and a prefix compound) is not
    // tested again.
    auto list = [&](const std::string& name) {
        std::string low = name;
        for (char& c : low)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!exact.count(low) && accept(form, name)) exact.insert(std::move(low));
    };
    if (invented || compound) exact.reserve(48000);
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
            if (!exact.count(low)) tally[std::move(low)] += n;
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
