#include "morse/listen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/number.h"
#include "morse/morse.h"

namespace ravn {

namespace {

constexpr double kMinTone = 300, kMaxTone = 1200;  // Hz
constexpr size_t kFft = 1024;                      // samples per spectrum frame
constexpr double kHoldSeconds = 3;                 // longest wait for the tone
constexpr double kPeakOverMedian = 12;             // power ratio that counts as a tone
constexpr int kMinFrames = 4;
constexpr double kSpectrumDecay = 0.95;            // per frame, so old noise fades
constexpr double kEnvelopeDots = 0.4;              // envelope boxcar, in dots
constexpr double kGlitchDots = 0.3;                // shorter runs are merged away
constexpr size_t kBack = 24, kAhead = 16;          // timing window, in elements
constexpr int kAheadMarks = 8;                     // marks seen past an element before it is final
constexpr double kBimodal = 1.8;                   // cluster centre ratio that counts as two kinds

// cos and sin of an angle in [-2π, 2π] by their series (to 1e-9), for the few oscillator
// and window values computed once: the C library's versions would bring their range
// reduction tables into the module.
struct Turn {
    double c, s;
};
Turn turn(double x) {
    if (x > std::numbers::pi) x -= 2 * std::numbers::pi;
    if (x < -std::numbers::pi) x += 2 * std::numbers::pi;
    double c = 0, s = 0, term = 1;  // term = x^k / k!
    for (int k = 0; k < 24; ++k) {
        if (k % 4 == 0) c += term;
        if (k % 4 == 1) s += term;
        if (k % 4 == 2) c -= term;
        if (k % 4 == 3) s -= term;
        term *= x / (k + 1);
    }
    return {c, s};
}

// In-place iterative radix-2 FFT of re + i·im; n is a power of two. Plain arrays of floats
// rather than std::complex, whose checked multiplication costs code and time.
void fft(float* re, float* im, size_t n) {
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(re[i], re[j]), std::swap(im[i], im[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const Turn w = turn(-2 * std::numbers::pi / static_cast<double>(len));
        const float cr = static_cast<float>(w.c), ci = static_cast<float>(w.s);
        for (size_t i = 0; i < n; i += len) {
            float wr = 1, wi = 0;
            for (size_t k = 0; k < len / 2; ++k) {
                const size_t a = i + k, b = a + len / 2;
                const float vr = re[b] * wr - im[b] * wi, vi = re[b] * wi + im[b] * wr;
                re[b] = re[a] - vr, im[b] = im[a] - vi;
                re[a] += vr, im[a] += vi;
                const float t = wr * cr - wi * ci;
                wi = wr * ci + wi * cr;
                wr = t;
            }
        }
    }
}

// Two clusters of positive durations, split where the spread of their logarithms is least;
// the centres are the clusters' means.
struct Split {
    bool two = false;
    double low = 0, high = 0;  // equal when there is one cluster
};

Split split(std::vector<float>& v) {
    Split s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    std::vector<double> prefix(n + 1, 0), prefix2(n + 1, 0), sum(n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const double lg = std::log(static_cast<double>(v[i]));
        prefix[i + 1] = prefix[i] + lg;
        prefix2[i + 1] = prefix2[i] + lg * lg;
        sum[i + 1] = sum[i] + v[i];
    }
    const auto spread = [&](size_t a, size_t b) {  // sum of squared deviations on [a, b)
        const double m = prefix[b] - prefix[a];
        return prefix2[b] - prefix2[a] - m * m / static_cast<double>(b - a);
    };
    double best = spread(0, n);
    size_t at = 0;
    for (size_t k = 1; k < n; ++k) {
        const double d = spread(0, k) + spread(k, n);
        if (d < best) best = d, at = k;
    }
    s.low = s.high = sum[n] / static_cast<double>(n);
    if (at == 0) return s;
    const double lo = sum[at] / static_cast<double>(at);
    const double hi = (sum[n] - sum[at]) / static_cast<double>(n - at);
    if (hi / lo < kBimodal) return s;
    s.two = true;
    s.low = lo;
    s.high = hi;
    return s;
}

bool known_code(std::string_view code) {
    for (auto table : {morse_letters(MorseAlphabet::latin), morse_letters(MorseAlphabet::ru),
                       morse_letters(MorseAlphabet::uk), morse_digits(), morse_punctuation()})
        for (const auto& row : table)
            if (row.code == code) return true;
    return false;
}

}  // namespace

MorseListener::MorseListener(double sample_rate) {
    in_rate_ = std::clamp(sample_rate, 4000.0, 384000.0);
    factor_ = std::max(1, static_cast<int>(in_rate_ / 6000));
    rate_ = in_rate_ / factor_;
    power_.assign(kFft / 2, 0);
    bb_len_ = std::max(1, static_cast<int>(rate_ / 1000 + 0.5));
    env_rate_ = rate_ / bb_len_;
    hann_.resize(kFft);
    for (size_t i = 0; i < kFft; ++i)
        hann_[i] = static_cast<float>(0.5 - 0.5 * turn(2 * std::numbers::pi * static_cast<double>(i) / kFft).c);
}

void MorseListener::feed(const float* samples, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        acc_ += samples[i];
        if (++acc_n_ == factor_) {
            decimated(acc_ / static_cast<float>(factor_));
            acc_ = 0;
            acc_n_ = 0;
        }
    }
}

void MorseListener::decimated(float x) {
    if (tone_hz_ > 0) {
        demodulate(x);
        return;
    }
    held_.push_back(x);
    while (held_.size() - framed_ >= kFft) {
        std::vector<float> re(kFft), im(kFft, 0.0f);
        for (size_t i = 0; i < kFft; ++i) re[i] = held_[framed_ + i] * hann_[i];
        fft(re.data(), im.data(), kFft);
        for (size_t b = 0; b < power_.size(); ++b)
            power_[b] = power_[b] * kSpectrumDecay + re[b] * re[b] + im[b] * im[b];
        ++frames_;
        framed_ += kFft / 2;
        try_lock();
        if (tone_hz_ > 0) return;
    }
    if (static_cast<double>(held_.size()) > kHoldSeconds * rate_) {
        const size_t drop = framed_;  // keep only what has not been framed yet
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(drop));
        framed_ = 0;
    }
}

void MorseListener::try_lock() {
    if (frames_ < kMinFrames) return;
    const double bin = rate_ / kFft;
    const size_t lo = static_cast<size_t>(std::ceil(kMinTone / bin));
    const size_t hi = std::min(power_.size() - 3, static_cast<size_t>(kMaxTone / bin));
    std::vector<float> band(power_.begin() + lo, power_.begin() + hi + 1);
    size_t peak = lo;
    for (size_t b = lo; b <= hi; ++b)
        if (power_[b] > power_[peak]) peak = b;
    std::sort(band.begin(), band.end());
    const double median = band[band.size() / 2];
    if (!(power_[peak] > kPeakOverMedian * median) || power_[peak] <= 0) return;
    // A tone's own peak, not the skirt of a stronger sound just outside the band nor a
    // ripple of the keying sidebands of a tone 40 dB stronger elsewhere.
    for (size_t b = peak - 2; b <= peak + 2; ++b)
        if (power_[b] > power_[peak]) return;
    for (size_t b = 1; b < power_.size(); ++b)
        if (power_[b] > 1e4 * power_[peak]) return;
    // Parabolic interpolation on log power between the peak's neighbours.
    const double a = std::log(power_[peak - 1] + 1e-30), b = std::log(power_[peak]),
                 c = std::log(power_[peak + 1] + 1e-30);
    const double den = a - 2 * b + c;
    const double offset = den < 0 ? std::clamp(0.5 * (a - c) / den, -0.5, 0.5) : 0;
    tone_hz_ = (static_cast<double>(peak) + offset) * bin;
    const double step = 2 * std::numbers::pi * tone_hz_ / rate_;
    const Turn w = turn(step);
    step_re_ = static_cast<float>(w.c);
    step_im_ = static_cast<float>(-w.s);
    // Demodulate what waited, then forget it and the spectrum.
    std::vector<float> waiting;
    waiting.swap(held_);
    power_ = {};
    hann_ = {};
    for (float x : waiting) demodulate(x);
}

void MorseListener::demodulate(float x) {
    // The oscillator turns by multiplication; its length is pulled back to 1 once per
    // baseband sample, before float rounding can let it drift.
    bb_re_ += x * osc_re_;
    bb_im_ += x * osc_im_;
    const float t = osc_re_ * step_re_ - osc_im_ * step_im_;
    osc_im_ = osc_re_ * step_im_ + osc_im_ * step_re_;
    osc_re_ = t;
    if (++bb_n_ < bb_len_) return;
    const float norm = 1.5f - 0.5f * (osc_re_ * osc_re_ + osc_im_ * osc_im_);
    osc_re_ *= norm;
    osc_im_ *= norm;
    ring_re_[ring_at_] = bb_re_;
    ring_im_[ring_at_] = bb_im_;
    ring_at_ = (ring_at_ + 1) % kRing;
    bb_re_ = bb_im_ = 0;
    bb_n_ = 0;
    const size_t w = std::clamp<size_t>(static_cast<size_t>(kEnvelopeDots * dot_ * env_rate_ + 0.5), 3, kRing);
    float sr = 0, si = 0;
    for (size_t k = 1; k <= w; ++k) {
        const size_t at = (ring_at_ + kRing - k) % kRing;
        sr += ring_re_[at];
        si += ring_im_[at];
    }
    envelope(std::sqrt(sr * sr + si * si) / static_cast<float>(w * static_cast<size_t>(bb_len_)));
}

void MorseListener::envelope(float e) {
    if (levels_) {
        level_step(e);
        return;
    }
    first_env_.push_back(e);
    if (first_env_.size() >= static_cast<size_t>(0.8 * env_rate_)) start_levels();
}

// The first levels from the envelope heard so far: the noise is its lower quartile, the
// mark level its 98th percentile; until a mark stands well clear of the noise (up to 4 s),
// keep listening.
void MorseListener::start_levels() {
    if (first_env_.empty()) return;
    std::vector<float> sorted = first_env_;
    std::sort(sorted.begin(), sorted.end());
    const double noise = sorted[sorted.size() / 4];
    const double mark = sorted[sorted.size() * 98 / 100];
    if (mark < 3 * noise && !finished_ && first_env_.size() < static_cast<size_t>(4 * env_rate_))
        return;
    noise_level_ = noise;
    mark_level_ = mark;
    levels_ = true;
    std::vector<float> waiting;
    waiting.swap(first_env_);
    for (float e : waiting) level_step(e);
}

void MorseListener::level_step(float e) {
    const double span = mark_level_ - noise_level_;
    const bool on = e > noise_level_ + (state_ ? 0.45 : 0.55) * span;
    // Each level follows the envelope while it holds: the mark level within about 50 ms,
    // the noise within about 300 ms.
    if (on)
        mark_level_ += (e - mark_level_) / (0.05 * env_rate_);
    else
        noise_level_ += (e - noise_level_) / (0.3 * env_rate_);
    if (on != state_) {
        run_ended(state_, run_);
        state_ = on;
    }
    run_ += 1 / env_rate_;
}

void MorseListener::run_ended(bool mark, double seconds) {
    if (have_prev_ && seconds < kGlitchDots * dot_) {
        // A flicker: the run before it goes on as if it had not happened.
        run_ = prev_run_ + seconds;
        have_prev_ = false;
        return;
    }
    if (have_prev_) push_element(prev_mark_, prev_run_);
    prev_mark_ = mark;
    prev_run_ = seconds;
    have_prev_ = true;
    run_ = 0;
}

void MorseListener::push_element(bool mark, double seconds) {
    if (elements_.empty() && !mark) return;  // silence before the first mark
    elements_.push_back({mark, static_cast<float>(seconds)});
    decide(false);
}

MorseListener::Timing MorseListener::timing_at(size_t i) const {
    const size_t from = i > kBack ? i - kBack : 0;
    const size_t to = std::min(elements_.size(), i + kAhead + 1);
    std::vector<float> marks, gaps;
    for (size_t k = from; k < to; ++k)
        (elements_[k].mark ? marks : gaps).push_back(elements_[k].seconds);
    Timing t{};
    const Split m = split(marks);
    if (m.two) {
        t.dot = std::sqrt(m.low * m.high / 3);  // dot and dash/3 agree at their geometric mean
        t.dash_from = std::sqrt(m.low * m.high);
    } else {
        // One kind of mark in the window: dots if they are about as long as the short gaps
        // (which are one dot inside letters), dashes if clearly longer.
        double short_gap = dot_;
        if (!gaps.empty()) {
            std::vector<float> g = gaps;
            std::sort(g.begin(), g.end());
            short_gap = g[g.size() / 5];
        }
        const double c = marks.empty() ? dot_ : m.low;
        const double ref = std::min(short_gap, dot_ * 1.5);
        t.dot = c > 2 * ref ? c / 3 : c;
        t.dash_from = 2 * t.dot;
    }
    t.letter_from = 2 * t.dot;
    std::vector<float> longer;
    double inside = 0;  // gaps inside letters
    size_t n_inside = 0;
    for (float g : gaps) {
        if (g >= t.letter_from)
            longer.push_back(g);
        else
            inside += g, ++n_inside;
    }
    // The threshold lengthens marks and shortens the gaps between them by the same amount:
    // their mean is the unit the sender keyed.
    t.unit = n_inside ? (t.dot + inside / static_cast<double>(n_inside)) / 2 : t.dot;
    const Split g = split(longer);
    if (g.two)
        t.word_from = std::sqrt(g.low * g.high);
    else if (letter_gap_ > 0)
        t.word_from = std::max(t.letter_from, 1.53 * letter_gap_);
    else
        t.word_from = longer.empty() ? 5 * t.dot : std::max(5 * t.dot, 1.53 * g.low);
    return t;
}

void MorseListener::append_element(std::string& out, size_t i, const Timing& t,
                                   bool& pending_space, int& pending_word) const {
    const Element& e = elements_[i];
    if (e.mark) {
        if (!out.empty()) {
            if (pending_word)
                out += " / ";
            else if (pending_space)
                out += ' ';
        }
        pending_space = false;
        pending_word = 0;
        out += e.seconds >= t.dash_from ? '-' : '.';
    } else if (e.seconds >= t.word_from) {
        pending_word = 1;
    } else if (e.seconds >= t.letter_from) {
        pending_space = true;
    }
}

void MorseListener::decide(bool all) {
    while (decided_ < elements_.size()) {
        if (!all) {
            int marks = 0;
            for (size_t k = decided_ + 1; k < elements_.size() && marks < kAheadMarks; ++k)
                marks += elements_[k].mark;
            if (marks < kAheadMarks) return;
        }
        const Timing t = timing_at(decided_);
        dot_ = t.dot;
        unit_ = t.unit;
        const Element& e = elements_[decided_];
        if (!e.mark && e.seconds >= t.letter_from && e.seconds < t.word_from)
            letter_gap_ = letter_gap_ > 0 ? 0.8 * letter_gap_ + 0.2 * e.seconds : e.seconds;
        append_element(code_, decided_, t, pending_space_, pending_word_);
        ++decided_;
    }
}

void MorseListener::finish() {
    if (finished_) return;
    finished_ = true;
    if (tone_hz_ <= 0) return;
    if (!levels_) start_levels();
    if (have_prev_) push_element(prev_mark_, prev_run_);
    have_prev_ = false;
    if (state_ && run_ > kGlitchDots * dot_) push_element(true, run_);
    decide(true);
}

std::string MorseListener::code() const {
    std::string out = code_;
    bool space = pending_space_;
    int word = pending_word_;
    for (size_t i = decided_; i < elements_.size(); ++i)
        append_element(out, i, timing_at(i), space, word);
    if (!finished_ && have_prev_ && prev_mark_) {
        // The last mark has ended but is not yet an element: read it with the timing known.
        const Timing t = elements_.empty() ? Timing{dot_, dot_, 2 * dot_, 2 * dot_, 5 * dot_}
                                           : timing_at(elements_.size() - 1);
        if (!out.empty()) out += word ? " / " : space ? " " : "";
        out += prev_run_ >= t.dash_from ? '-' : '.';
    }
    return out;
}

bool MorseListener::found() const {
    if (tone_hz_ <= 0) return false;
    const std::string c = code();
    size_t letters = 0, known = 0, at = 0;
    while (at < c.size()) {
        const size_t end = std::min(c.find_first_of(" /", at), c.size());
        if (end > at) {
            ++letters;
            known += known_code(std::string_view(c).substr(at, end - at));
        }
        at = end + 1;
    }
    return letters >= 2 && 2 * known >= letters;
}

double MorseListener::wpm() const { return elements_.empty() ? 0 : 1.2 / unit_; }

std::string MorseListener::json() const {
    std::string out = "{\"code\":\"" + code() + "\",\"found\":" + (found() ? "true" : "false");
    out += ",\"wpm\":";
    append_json_number(out, std::floor(wpm() + 0.5));
    out += ",\"tone\":";
    append_json_number(out, std::floor(tone_hz_ + 0.5));
    out += '}';
    return out;
}

}  // namespace ravn
