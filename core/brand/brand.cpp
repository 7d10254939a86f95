/*
 * Generates the brand names: read the form, split the keywords, rank blends when the form wants
 * them, then draw candidates until count names pass accept and differ after fold. Outside
 * blend-only mode each draw takes the next blend with chance 0.35 while any remain, else a
 * CandidateMaker name.
 */
#include "brand/brand.h"

#include <unordered_set>

#include "base/json.h"
#include "brand/rules.h"

namespace ravn {

using namespace brand;

std::string gen_brands(const Request& request, RandomSource& random) {
    const Form form = read_form(request);
    const Keywords kw = split_keywords(form.keywords, form.lang);
    std::vector<std::string> blends;
    if (wants_blends(form, kw)) blends = ranked_blends(kw.latin, random);
    const bool only_blends = blend_only(form, blends);
    const CandidateMaker make(form, kw);

    std::vector<std::string> out;
    std::unordered_set<std::string> seen;  // lower-cased names already accepted
    size_t next_blend = 0;
    // Rejected and repeated draws count too: count 10 allows 400 attempts, after which fewer names
    // are returned.
    const uint64_t budget = 40ull * form.count;
    for (uint64_t attempt = 0; out.size() < form.count; ++attempt) {
        std::string name;
        if (only_blends) {
            // Blends alone, best-ranked first; no attempt budget.
            if (next_blend == blends.size()) break;
            name = blends[next_blend++];
        } else {
            if (attempt == budget) break;
            if (next_blend < blends.size() && random_bool(random, 0.35))
                name = blends[next_blend++];
            else
                name = make.next(random);
        }
        if (!accept(form, name)) continue;
        if (!seen.insert(fold(name)).second) continue;
        out.push_back(std::move(name));
    }
    return json_string_array(out);
}

}  // namespace ravn
