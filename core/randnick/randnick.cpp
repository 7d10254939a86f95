/*
 * Makes random nicknames in three styles (word plus digits, meme words with an optional caret, and
 * leet-spelled hacker handles) and returns a batch of them as a JSON array. gen_random_nicks
 * builds the classic word pool once and passes it to the classic and hacker makers. Each candidate
 * it gets back must pass, in order, the length cap, the lower-case duplicate check, the exclude
 * list (early attempts only) and the optional block-list test. hacker_leet draws letters by weight
 * without replacement and rewrites only those.
 */
#include "randnick/randnick.h"

#include <algorithm>
#include <span>
#include <unordered_set>

#include "base/json.h"
#include "text/filter.h"
#include "text/utf8.h"
#include "text/wordlists.h"

namespace ravn {

namespace {

constexpr size_t kMaxBytes = 18;
constexpr uint32_t kExcludeAttemptsPerName = 40;
constexpr uint32_t kAttemptsPerName = 60;

using List = std::span<const std::string_view>;

struct LeetRule {
    char letter;  // lower case
    const char* replacement;
    uint32_t weight;
};

constexpr LeetRule kLeet[] = {
    {'a', "4", 5},  {'b', "8", 2}, {'e', "3", 7}, {'g', "9", 1}, {'i', "1", 4},
    {'k', "|<", 6}, {'o', "0", 8}, {'s', "$", 7}, {'t', "7", 3}, {'z', "2", 3},
};

const LeetRule* leet_rule(char c) {
    // Only ASCII capitals are folded, so leet never touches other letters.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& r : kLeet)
        if (r.letter == c) return &r;
    return nullptr;
}

std::string_view pick(RandomSource& random, List list) { return *choose(random, list); }

// Draws from `list` until the word differs from `base` and has at most `max_bytes` bytes.
// Every list used here holds short words besides `base`, so the loop ends.
std::string_view another(RandomSource& random, List list, std::string_view base, size_t max_bytes) {
    for (;;) {
        std::string_view w = pick(random, list);
        if (w != base && w.size() <= max_bytes) return w;
    }
}

std::string digit(RandomSource& random) { return std::to_string(random_below(random, 10)); }
std::string two_digits(RandomSource& random) { return std::to_string(random_in(random, 10, 99)); }

// Roll split: 15% bare word, 30% word+digit, 40% word+digit+word, 10% word+word+digit, 5% word+two
// digits. The second word's cap keeps the longest shape within 18 bytes: 9 + 1 + 8 = 18.
std::string classic(RandomSource& random, List pool) {
    std::string_view w = pick(random, pool);
    uint32_t r = random_below(random, 100);
    std::string out(w);
    if (r < 15) return out;
    if (r < 45) return out + digit(random);
    if (r < 85) {
        out += digit(random);
        return out.append(another(random, pool, w, 8));
    }
    if (r < 95) {
        out.append(another(random, pool, w, 7));
        return out + digit(random);
    }
    return out + two_digits(random);
}

// Roll split: 15% bare, 45% one digit, 15% two digits, 15% second word, 10% digit then word; then
// a 12% chance of a trailing caret.
std::string meme(RandomSource& random) {
    const List list(kMemeWords);
    std::string_view w = pick(random, list);
    uint32_t r = random_below(random, 100);
    std::string out(w);
    if (r < 15) {
    } else if (r < 60) {
        out += digit(random);
    } else if (r < 75) {
        out += two_digits(random);
    } else if (r < 90) {
        out.append(another(random, list, w, 7));
    } else {
        out += digit(random);
        out.append(another(random, list, w, 7));
    }
    if (random_bool(random, 0.12)) out.push_back('^');
    return out;
}

// The base is a pool word 65% of the time, else a stock handle; a quarter of bases gain a second
// word. The tail is 45% two digits, 25% a stock number, 20% one digit, 10% nothing. Leet applies
// to the word part only, so digits in the tail stay as drawn.
std::string hacker(RandomSource& random, List pool) {
    std::string_view base =
        random_bool(random, 0.65) ? pick(random, pool) : pick(random, List(kHackerHandles));
    std::string h(base);
    if (random_bool(random, 0.25)) h.append(another(random, pool, base, 6));
    uint32_t r = random_below(random, 100);
    std::string tail;
    if (r < 45) {
        tail = two_digits(random);
    } else if (r < 70) {
        tail = std::string(pick(random, List(kHackerNumbers)));
    } else if (r < 90) {
        tail = digit(random);
    }
    // Leet can lengthen the text (k becomes |<), so a hacker name may pass 18 bytes; the caller's
    // length check drops it.
    return hacker_leet(h, random) + tail;
}

}  // namespace

std::vector<std::string_view> classic_pool() {
    std::vector<std::string_view> pool;
    for (auto w : kHeroWords)
        if (w.size() <= 9) pool.push_back(w);
    for (auto w : kNouns)
        if (w.size() <= 9) pool.push_back(w);
    std::sort(pool.begin(), pool.end());
    // Sorting first lets unique drop words found in both lists.
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());
    return pool;
}

std::string hacker_leet(std::string_view word, RandomSource& random) {
    const size_t c = word.size();
    // Example: coffee has 6 characters, so m = min(2, 4) = 2 and k is 1 or 2.
    const uint32_t m = c < 3 ? 1 : static_cast<uint32_t>(std::min<size_t>(c / 3, 4));
    const uint32_t k = static_cast<uint32_t>(random_in(random, 1, m));

    struct Spot {
        size_t pos;
        uint32_t weight;
    };
    std::vector<Spot> spots;
    uint32_t total = 0;
    for (size_t i = 0; i < c; ++i)
        if (const LeetRule* rule = leet_rule(word[i])) {
            // A leading letter weighs 1, which makes rewriting it unlikely. For coffee the spots
            // are o(1)=8, e(4)=7, e(5)=7, total 22.
            spots.push_back({i, i == 0 ? 1u : rule->weight});
            total += spots.back().weight;
        }

    std::vector<bool> chosen(c, false);
    // Fewer spots than k just rewrites every spot; no spots means no draws and an unchanged word.
    const size_t picks = std::min<size_t>(k, spots.size());
    for (size_t n = 0; n < picks; ++n) {
        uint32_t x = random_below(random, total);
        size_t j = 0;
        while (x >= spots[j].weight) x -= spots[j++].weight;
        chosen[spots[j].pos] = true;
        // Removing the drawn spot and its weight makes the next draw without replacement.
        total -= spots[j].weight;
        spots.erase(spots.begin() + static_cast<std::ptrdiff_t>(j));
    }

    std::string out;
    out.reserve(c + picks);
    for (size_t i = 0; i < c; ++i) {
        if (chosen[i])
            out += leet_rule(word[i])->replacement;
        else
            out.push_back(word[i]);
    }
    return out;
}

std::string gen_random_nicks(const Request& req, RandomSource& random) {
    const uint32_t n = req.u32("count");
    const std::string& style = req.text("style");
    const bool filter = req.flag("filter");
    const std::vector<std::string_view> pool_words = classic_pool();
    const List pool(pool_words);

    std::unordered_set<std::string> excluded;
    for (const auto& e : req.list("exclude")) excluded.insert(to_lower_utf8(e));

    std::vector<std::string> names;
    std::unordered_set<std::string> taken;  // accepted names in lower case
    // The loop stops when the batch is full or after 60 x count attempts, so a shortfall returns
    // fewer names rather than looping.
    for (uint32_t a = 0; names.size() < n && a < kAttemptsPerName * n; ++a) {
        std::string name = style == "meme"     ? meme(random)
                           : style == "hacker" ? hacker(random, pool)
                                               : classic(random, pool);
        if (name.size() > kMaxBytes) continue;
        std::string lower = to_lower_utf8(name);
        if (taken.count(lower)) continue;
        // After 40 x count attempts the exclude list is ignored so the batch can still fill.
        if (a < kExcludeAttemptsPerName * n && excluded.count(lower)) continue;
        // The block-list test sees the name as generated, not lower-cased.
        if (filter && !is_clean(name)) continue;
        taken.insert(std::move(lower));
        names.push_back(std::move(name));
    }
    return json_string_array(names);
}

}  // namespace ravn
