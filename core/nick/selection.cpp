// Selection: the ranking shuffled by random raises, drawn lazily from the top; the roots
// that limit how often one word piece appears; the four passes that pick the answer.
#include <algorithm>
#include <queue>
#include <span>
#include <unordered_set>

#include "base/json.h"
#include "nick/stages.h"
#include "text/filter.h"
#include "text/utf8.h"

namespace ravn {

namespace nick {

namespace {

constexpr std::string_view kDigitTails[] = {"7", "13", "77", "88", "99", "777"};
constexpr size_t kMaxRootLength = 8;

struct Key {
    std::array<uint32_t, 3> source;
    uint8_t sources;
    Group group;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        uint64_t h = static_cast<uint64_t>(k.group) * 0x9E3779B97F4A7C15ull + k.sources;
        for (uint8_t i = 0; i < k.sources; ++i) h = (h ^ k.source[i]) * 0x100000001B3ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// ---------------------------------------------------------------- selection

// The ranking: every candidate's score raised by 8 x random_unit, then highest first,
// equal scores in generation order. The raises are independent draws, so the moment each is
// drawn does not change which rankings occur or how likely they are. That lets the ranking
// be built from the top down, drawing only what the selection reaches: a candidate not yet
// drawn ends below base + 8 of the best undrawn base, so every drawn candidate above that
// bound has its final place. A batch of 24 from 100 words draws about 1000 of some 16 600
// candidates, and each draw is a call to the platform's generator.
class Ranking {
public:
    Ranking(std::vector<Candidate>& cands, const NickRaise& raise, bool lazy)
        : cands_(cands), raise_(raise), drawn_(cands.size(), 0), pending_(Later{&cands}) {
        by_base_.resize(cands.size());
        for (uint32_t i = 0; i < by_base_.size(); ++i) by_base_[i] = i;
        std::stable_sort(by_base_.begin(), by_base_.end(),
                         [&](uint32_t a, uint32_t b) { return cands[a].score > cands[b].score; });
        if (!lazy)
            for (uint32_t i = 0; i < cands.size(); ++i) draw(i);
    }

    // The candidate at ranked position pos; false when there are fewer candidates.
    bool at(size_t pos, uint32_t& out) {
        while (ranked_.size() <= pos) {
            while (next_ < by_base_.size() && drawn_[by_base_[next_]]) ++next_;
            const bool undrawn = next_ < by_base_.size();
            const float bound = undrawn ? cands_[by_base_[next_]].score + 8.0f : 0.0f;
            while (!pending_.empty() && (!undrawn || cands_[pending_.top()].score > bound)) {
                ranked_.push_back(pending_.top());
                pending_.pop();
            }
            if (ranked_.size() > pos) break;
            if (!undrawn) return false;
            draw(by_base_[next_]);
        }
        out = ranked_[pos];
        return true;
    }

    // The final score of candidate i, drawing its raise when it has none yet.
    float score(uint32_t i) {
        draw(i);
        return cands_[i].score;
    }

private:
    // Heap order: the top is the best candidate (highest score, then earliest generated).
    struct Later {
        const std::vector<Candidate>* cands;
        bool operator()(uint32_t a, uint32_t b) const {
            const float sa = (*cands)[a].score, sb = (*cands)[b].score;
            return sa < sb || (sa == sb && a > b);
        }
    };

    void draw(uint32_t i) {
        if (drawn_[i]) return;
        drawn_[i] = 1;
        cands_[i].score += raise_(i);
        pending_.push(i);
    }

    std::vector<Candidate>& cands_;
    const NickRaise& raise_;
    std::vector<char> drawn_;
    std::vector<uint32_t> by_base_;  // generation indices by base score, highest first
    size_t next_ = 0;                // first position of by_base_ that may be undrawn
    std::priority_queue<uint32_t, std::vector<uint32_t>, Later> pending_;  // drawn, unplaced
    std::vector<uint32_t> ranked_;  // the settled top of the ranking
};

// Roots: the parts of all candidates of at most 8 letters, longest first, equal lengths in
// the order they are first met along the ranking. The root of a part is the first of them
// at least as long that contains it. Only a tie of several such parts of the longest length
// needs the ranking, and then only the places of the candidates that hold them.
class Roots {
public:
    Roots(const Texts& texts, const std::vector<Candidate>& cands, Ranking& ranking)
        : texts_(texts),
          ranking_(ranking),
          root_(texts.size(), kUnknown),
          start_(texts.size() + 1, 0) {
        for (const Candidate& c : cands)
            for (uint8_t k = 0; k < c.parts; ++k) ++start_[c.part[k] + 1];
        for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
        holders_.resize(start_.back());
        std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
        for (uint32_t i = 0; i < cands.size(); ++i)
            for (uint8_t k = 0; k < cands[i].parts; ++k)
                holders_[fill[cands[i].part[k]]++] = {i, k};
        for (uint32_t p = 0; p < texts.size(); ++p) {
            const size_t n = texts[p].size();
            if (n >= 1 && n <= kMaxRootLength && start_[p + 1] > start_[p])
                by_length_[n].push_back(p);
        }
    }

    uint32_t of(uint32_t part) {
        if (root_[part] != kUnknown) return root_[part];
        const std::string_view p = texts_[part];
        for (size_t n = kMaxRootLength; n >= p.size() && n > 0; --n) {
            std::vector<uint32_t> ties;
            for (uint32_t e : by_length_[n])
                if (contains(texts_[e], p)) ties.push_back(e);
            if (ties.empty()) continue;
            uint32_t best = ties[0];
            if (ties.size() > 1) {
                Met best_met = first_met(best);
                for (size_t t = 1; t < ties.size(); ++t) {
                    Met met = first_met(ties[t]);
                    if (met.before(best_met)) best = ties[t], best_met = met;
                }
            }
            return root_[part] = best;
        }
        return root_[part] = part;  // 9 letters or more
    }

private:
    static constexpr uint32_t kUnknown = 0xFFFFFFFFu;
    struct Holder {
        uint32_t cand;
        uint8_t part;
    };
    // Where a part is first met: the best-ranked candidate holding it, then its position.
    struct Met {
        float score;
        uint32_t cand;
        uint8_t part;
        bool before(const Met& o) const {
            if (score != o.score) return score > o.score;
            if (cand != o.cand) return cand < o.cand;
            return part < o.part;
        }
    };

    Met first_met(uint32_t e) {
        Met best{0, 0, 0};
        for (uint32_t h = start_[e]; h < start_[e + 1]; ++h) {
            Met met{ranking_.score(holders_[h].cand), holders_[h].cand, holders_[h].part};
            if (h == start_[e] || met.before(best)) best = met;
        }
        return best;
    }

    const Texts& texts_;
    Ranking& ranking_;
    std::array<std::vector<uint32_t>, kMaxRootLength + 1> by_length_;
    std::vector<uint32_t> root_;
    std::vector<uint32_t> start_;  // holders_[start_[p] .. start_[p + 1]) hold part p
    std::vector<Holder> holders_;
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string render(const Candidate& c, const Texts& texts, bool email, bool leet, bool digits,
                   RandomSource& random) {
    std::string v;
    if (email) {
        for (uint8_t k = 0; k < c.parts; ++k) {
            if (k) v.push_back('.');
            v += texts[c.part[k]];
        }
    } else {
        for (uint8_t k = 0; k < c.parts; ++k) {
            const size_t at = v.size();
            v += texts[c.part[k]];
            if (c.group == Group::initials && k == 0) {
                for (size_t i = at; i < v.size(); ++i) v[i] = upper(v[i]);
            } else if (at < v.size()) {
                v[at] = upper(v[at]);
            }
        }
        if (leet && random_bool(random, 0.4)) {
            // a e i o in either case, never the first character.
            for (size_t i = 1; i < v.size(); ++i) {
                const size_t k = std::string_view("aeioAEIO").find(v[i]);
                if (k != std::string_view::npos) v[i] = "43104310"[k];
            }
        }
    }
    if (digits && random_bool(random, 0.5)) {
        switch (random_below(random, 3)) {
            case 0:
                v += std::to_string(random_in(random, 1, 99));
                break;
            case 1:
                v += *choose(random, std::span<const std::string_view>(kDigitTails));
                break;
            default:
                v += std::to_string(random_in(random, 1980, 2025));
                break;
        }
    }
    return v;
}
}  // namespace

}  // namespace nick

using namespace nick;

std::string gen_nicknames_with(const Request& req, RandomSource& random,
                               const NickRaise& raise, bool lazy) {
    const uint32_t count = req.u32("count");
    const bool digits = req.flag("digits"), leet = req.flag("leet"), email = req.flag("email"),
               filter = req.flag("filter");

    const Dictionary dict;
    const NickMaterial m = material_of(req.list("parts"), req.flag("mix_words"), dict, random);
    Texts texts;
    std::vector<Candidate> cands;
    build_candidates(m, dict, texts, cands);

    Ranking ranking(cands, raise, lazy);
    Roots roots(texts, cands, ranking);
    std::unordered_set<std::string> excluded;
    for (const auto& e : req.list("exclude")) excluded.insert(to_lower_utf8(e));

    JsonWriter out;
    out.begin_array();
    uint32_t accepted = 0;
    std::unordered_set<std::string> plains;
    std::unordered_set<Key, KeyHash> keys;
    std::vector<uint32_t> uses(texts.size(), 0);
    std::vector<char> done(cands.size(), 0);  // accepted: every later pass skips it anyway
    std::string plain;
    constexpr uint32_t kLimits[] = {2, 4, 0, 0};  // 0: no limit
    for (int pass = 0; pass < 4 && accepted < count; ++pass) {
        const uint32_t limit = kLimits[pass];
        uint32_t i = 0;
        for (size_t pos = 0; accepted < count && ranking.at(pos, i); ++pos) {
            if (done[i]) continue;
            const Candidate& c = cands[i];
            plain.clear();
            for (uint8_t k = 0; k < c.parts; ++k) plain += texts[c.part[k]];
            if (plains.count(plain)) continue;
            const Key key{c.source, c.sources, c.group};
            if (keys.count(key)) continue;
            if (pass < 3 && excluded.count(plain)) continue;
            if (limit) {
                bool full = false;
                for (uint8_t k = 0; k < c.parts && !full; ++k)
                    full = uses[roots.of(c.part[k])] >= limit;
                if (full) continue;
            }
            std::string value = render(c, texts, email, leet, digits, random);
            if (filter && !is_clean(value)) continue;
            out.begin_object().key("value").value(value);
            out.key("group").value(kGroupNames[static_cast<int>(c.group)]).end_object();
            ++accepted;
            done[i] = 1;
            plains.insert(plain);
            keys.insert(key);
            for (uint8_t k = 0; k < c.parts; ++k) ++uses[roots.of(c.part[k])];
        }
    }
    out.end_array();
    return out.take();
}

std::string gen_nicknames(const Request& request, RandomSource& random) {
    const NickRaise raise = [&](uint32_t) { return static_cast<float>(8.0 * random_unit(random)); };
    return gen_nicknames_with(request, random, raise, /*lazy=*/true);
}
}  // namespace ravn
