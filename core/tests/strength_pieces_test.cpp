// The estimate of a piece of a text that takes the whole text's local matches (estimator.h,
// LocalMatches) is the estimate of the piece alone, figure for figure, for every piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "password/strength/estimator.h"
#include "text/utf8.h"

namespace ravn::zxcvbn {
namespace {

// Compares every figure and every field of each match. The ASSERT on sequence length returns from
// this helper only, so the indexing loop never runs past the shorter sequence, and the calling
// test goes on with its next case.
void expect_same(const Estimate& a, const Estimate& b, const std::string& what) {
    EXPECT_EQ(a.guesses, b.guesses) << what;
    EXPECT_EQ(a.cyrillic, b.cyrillic) << what;
    EXPECT_EQ(a.warning, b.warning) << what;
    EXPECT_EQ(a.suggestions, b.suggestions) << what;
    ASSERT_EQ(a.sequence.size(), b.sequence.size()) << what;
    for (size_t k = 0; k < a.sequence.size(); ++k) {
        const Match &x = a.sequence[k], &y = b.sequence[k];
        EXPECT_EQ(x.pattern, y.pattern) << what << " #" << k;
        EXPECT_EQ(x.i, y.i) << what << " #" << k;
        EXPECT_EQ(x.j, y.j) << what << " #" << k;
        EXPECT_EQ(x.token, y.token) << what << " #" << k;
        EXPECT_EQ(x.dictionary, y.dictionary) << what << " #" << k;
        EXPECT_EQ(x.rank, y.rank) << what << " #" << k;
        EXPECT_EQ(x.reversed, y.reversed) << what << " #" << k;
        EXPECT_EQ(x.l33t, y.l33t) << what << " #" << k;
        EXPECT_EQ(x.transliterated, y.transliterated) << what << " #" << k;
        EXPECT_EQ(x.sub, y.sub) << what << " #" << k;
        EXPECT_EQ(x.guesses, y.guesses) << what << " #" << k;
    }
}

// Both estimates take the same fixed year, 2026, so only the local matches differ between the two
// calls.
TEST(StrengthPieces, TakingTheWholeTextsLocalMatchesChangesNothing) {
    struct Case {
        const char* text;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {"password123drowssap", {}},
        {"Tr0ub4dor&3horse", {}},
        {"correct_horse-battery2019", {}},
        {"alice1987alice", {"Alice", "smith"}},
        {"привет2024тевирп", {}},
        {"п@р0ль_kokhannya!", {}},
        {"ghbdtn5руддщ", {}},                 // привет and hello in the other layouts
        {"vfvf1privet_lyubov", {"мама"}},
        {"qwerty##йцукен", {}},
        {"abcabc.xyz", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::u32string> inputs;
        for (const auto& w : c.inputs) inputs.push_back(utf8_decode(w));
        const std::u32string text = utf8_decode(c.text);
        // Filled by the first estimate on the whole text, which must give the same result as the
        // call without it, and must record that text, then reused for every piece.
        LocalMatches local;
        expect_same(estimate(text, inputs, 2026, local), estimate(text, inputs, 2026), c.text);
        ASSERT_EQ(local.text, text);
        // Every contiguous piece is checked: a text of 10 code points has 10+9+...+1 = 55 pieces,
        // each estimated twice.
        for (size_t i = 0; i < text.size(); ++i)
            for (size_t n = 1; i + n <= text.size(); ++n) {
                const std::u32string piece = text.substr(i, n);
                // The failure message names the case and the piece, encoded back to UTF-8.
                expect_same(estimate(piece, inputs, 2026, local), estimate(piece, inputs, 2026),
                            std::string(c.text) + " [" + utf8_encode(piece) + "]");
            }
    }
}

}  // namespace
}  // namespace ravn::zxcvbn
