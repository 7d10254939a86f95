// Morse code from sound: a streaming decoder that turns audio samples into code text
// ("." and "-", one space between letters, " / " between words), which morse_decode then
// reads in the alphabet the user picks.
//
// How it hears:
// - The input is brought to 6-12 kHz by block averaging (rate ÷ D, D a whole number).
// - The tone is found as the strongest narrow peak between 300 and 1200 Hz of a power
//   spectrum averaged over 128 ms frames; until the peak stands clear of the band's median
//   (a keyed tone does within half a second), the decimated sound waits in a buffer of at
//   most 3 s, and is then demodulated from its start.
// - A complex mixer at the tone and a boxcar of about 0.4 dot give the envelope once a
//   millisecond; an adaptive threshold halfway between the mark level and the noise level
//   (each followed while it holds, with ±5 % hysteresis) cuts it into marks and spaces, and
//   runs shorter than 0.3 dot are merged into their neighbours.
// - Timing is learned from the marks themselves over a window of the last 40 and the next
//   8 elements, so the decoder follows a speed that drifts and uneven hand-sent timing:
//   dots and dashes are the two clusters of mark lengths, gaps inside a letter are shorter
//   than 2 dots, and letter and word gaps are the two clusters of the longer gaps
//   (Farnsworth spacing stretches them, but their ratio stays about 3 : 7).
//
// Cost: a few operations per input sample plus one 1024-point FFT per 64 ms until the tone
// is found; memory stays bounded (the 3 s buffer and one record per element).
// Nothing here fails: sound without a keyed tone gives found() == false and no code.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ravn {

class MorseListener {
public:
    // sample_rate in Hz; values outside 4000..384000 are clamped into that range.
    explicit MorseListener(double sample_rate);

    // Hands over the next samples (any scale: the threshold follows the levels heard).
    void feed(const float* samples, size_t n);
    // The sound has ended: decides the last elements with what is known.
    void finish();

    // The code heard so far: decided elements and, while the sound goes on, the last few
    // elements read with the timing known now (they may still change).
    std::string code() const;
    // Whether a keyed tone was heard and gave at least two characters.
    bool found() const;
    // Character speed in words per minute (PARIS: dot = 1.2 s ÷ wpm) and tone in Hz, 0
    // before they are known.
    double wpm() const;
    double tone_hz() const { return tone_hz_; }

    // {"code":"...","found":true,"wpm":20,"tone":600}: wpm and tone rounded to integers.
    std::string json() const;

private:
    struct Element {
        bool mark;
        float seconds;
    };
    struct Timing {
        double dot;        // seconds, as the marks are heard
        double unit;       // seconds, as keyed (see timing_at)
        double dash_from;  // marks at least this long are dashes
        double letter_from;
        double word_from;
    };

    void decimated(float x);
    void try_lock();
    void demodulate(float x);
    void envelope(float e);
    void start_levels();
    void level_step(float e);
    void run_ended(bool mark, double seconds);
    void push_element(bool mark, double seconds);
    Timing timing_at(size_t i) const;
    void append_element(std::string& out, size_t i, const Timing& t, bool& pending_space,
                        int& pending_word) const;
    void decide(bool all);

    double in_rate_;
    int factor_;        // decimation factor
    double rate_;       // decimated rate
    int acc_n_ = 0;
    float acc_ = 0;

    // Tone search.
    std::vector<float> held_;     // decimated samples waiting for the tone
    std::vector<double> power_;   // summed power per FFT bin, fading
    std::vector<float> hann_;     // the frame window
    int frames_ = 0;
    size_t framed_ = 0;           // held_ samples already cut into frames
    double tone_hz_ = 0;

    // Demodulation.
    static constexpr size_t kRing = 128;  // 1 ms baseband samples kept for the envelope
    float osc_re_ = 1, osc_im_ = 0, step_re_ = 1, step_im_ = 0;
    int bb_n_ = 0, bb_len_ = 1;
    float bb_re_ = 0, bb_im_ = 0;
    float ring_re_[kRing] = {}, ring_im_[kRing] = {};
    size_t ring_at_ = 0;
    double env_rate_ = 1000;

    // Threshold.
    std::vector<float> first_env_;  // envelope before the levels are known
    bool levels_ = false;
    double mark_level_ = 0, noise_level_ = 0;
    bool state_ = false;
    double run_ = 0;  // seconds in the current state
    bool have_prev_ = false;
    bool prev_mark_ = false;
    double prev_run_ = 0;

    // Elements and their reading.
    std::vector<Element> elements_;
    double dot_ = 0.06;        // current dot estimate, seconds
    double unit_ = 0.06;       // current unit estimate, seconds (the speed reported)
    double letter_gap_ = 0;    // learned letter gap, seconds (0 while unknown)
    size_t decided_ = 0;       // elements already written to code_
    std::string code_;
    bool pending_space_ = false;
    int pending_word_ = 0;
    bool finished_ = false;
};

}  // namespace ravn
