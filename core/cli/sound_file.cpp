/*
 * Decodes a RIFF WAVE file into mono samples for the Morse decoder and prints the decoder's JSON
 * answer. run_morse_listen checks the arguments and hands the path to morse_listen_file. That
 * function walks the chunks, takes the sample layout from the fmt chunk into Format, then streams
 * the data chunk in blocks. Each block's samples go through sample_at, the channels are averaged,
 * and MorseListener is fed until the data ends; finish is called before json.
 */
#include "cli/sound_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "morse/listen.h"

namespace ravn {

namespace {

// Reads little-endian by folding from the last byte down, so bytes {0x34, 0x12} with bytes = 2
// give 0x1234.
uint32_t le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// Layout taken from the fmt chunk; a data chunk met while it is still zeroed is refused as
// unsupported.
struct Format {
    int encoding = 0;  // 1 integer PCM, 3 float
    int channels = 0;
    uint32_t rate = 0;
    int bits = 0;
};

// One sample of the given format as a float on the 16-bit scale.
float sample_at(const uint8_t* p, const Format& f) {
    // Every format lands on the 16-bit scale: float 1.0 gives 32768, and 8-bit unsigned 0 gives
    // -32768 while 255 gives 32512.
    const int bytes = f.bits / 8;
    if (f.encoding == 3) {
        if (bytes == 4) {
            float v;
            std::memcpy(&v, p, 4);
            return v * 32768.0f;
        }
        double v;
        std::memcpy(&v, p, 8);
        return static_cast<float>(v * 32768.0);
    }
    if (bytes == 1) return (static_cast<float>(p[0]) - 128.0f) * 256.0f;
    // Signed little-endian: shift the top byte into the sign of a 32-bit value.
    const uint32_t raw = le(p, bytes) << (32 - f.bits);
    return static_cast<float>(static_cast<int32_t>(raw)) / 65536.0f;
}

}  // namespace

CommandOutcome run_morse_listen(std::span<const std::string_view> args) {
    CommandOutcome c;
    const std::string usage = "usage: ravn-core " + std::string(kMorseListenCommand) + " FILE.wav\n";
    // Help is given only when it is the sole argument; anything longer falls to the count check
    // below.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        c.out = "ravn-core " + std::string(kMorseListenCommand) + ": " + std::string(kMorseListenSummary) +
                "\n\n" + usage;
        return c;
    }
    if (args.size() != 1) {
        c.status = kExitUsage;
        c.err = "ravn-core: " + std::string(kMorseListenCommand) + " takes one WAV file\n" + usage;
        return c;
    }
    return morse_listen_file(args[0]);
}

CommandOutcome morse_listen_file(std::string_view path) {
    CommandOutcome c;
    const auto refuse = [&](const std::string& why) {
        c.status = kExitUsage;
        c.err = "ravn-core: " + std::string(path) + ": " + why + "\n";
        return c;
    };
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(std::string(path).c_str(), "rb"),
                                               &std::fclose);
    if (!file) return refuse("cannot open the file");
    uint8_t head[12];
    if (std::fread(head, 1, 12, file.get()) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return refuse("not a WAV file");
    Format f;
    // Walks the chunks until data: fmt fills f, other chunks are skipped, and running out of chunk
    // headers means there is no sound data.
    for (;;) {
        uint8_t chunk[8];
        if (std::fread(chunk, 1, 8, file.get()) != 8) return refuse("no sound data in the file");
        const uint32_t size = le(chunk + 4, 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::vector<uint8_t> fmt(size);
            if (size < 16 || std::fread(fmt.data(), 1, size, file.get()) != size)
                return refuse("damaged format record");
            // Format record offsets: tag at 0, channels at 2, rate at 4, bits at 14. A 0xFFFE tag
            // with at least 26 bytes takes its tag from offset 24.
            f.encoding = static_cast<int>(le(fmt.data(), 2));
            f.channels = static_cast<int>(le(fmt.data() + 2, 2));
            f.rate = le(fmt.data() + 4, 4);
            f.bits = static_cast<int>(le(fmt.data() + 14, 2));
            if (f.encoding == 0xFFFE && size >= 26) f.encoding = static_cast<int>(le(fmt.data() + 24, 2));
            // A chunk of odd size is followed by one pad byte, skipped here and added to the seek
            // below.
            if (size % 2) std::fgetc(file.get());
            continue;
        }
        if (std::memcmp(chunk, "data", 4) != 0) {
            if (std::fseek(file.get(), static_cast<long>(size + size % 2), SEEK_CUR) != 0)
                return refuse("no sound data in the file");
            continue;
        }
        const bool pcm = f.encoding == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
        const bool flt = f.encoding == 3 && (f.bits == 32 || f.bits == 64);
        if ((!pcm && !flt) || f.channels < 1 || f.rate == 0)
            return refuse("unsupported WAV encoding (PCM or float samples are read)");
        MorseListener listener(f.rate);
        // frame is the bytes of one sample across all channels, so 2 channels of 16 bits give 4; a
        // block holds 4096 frames.
        const size_t frame = static_cast<size_t>(f.channels) * static_cast<size_t>(f.bits / 8);
        std::vector<uint8_t> block(frame * 4096);
        std::vector<float> mono(4096);
        uint64_t left = size;  // a streamed file may say 0 or too much: read to its end then
        if (left == 0) left = UINT64_MAX;
        while (left >= frame) {
            // Reads only whole frames, at most one block; a trailing part shorter than frame is
            // never fed.
            const size_t want = static_cast<size_t>(std::min<uint64_t>(block.size(), left / frame * frame));
            const size_t got = std::fread(block.data(), 1, want, file.get()) / frame;
            // A short read ends the loop, so a declared size larger than the file still decodes
            // what is there.
            if (got == 0) break;
            for (size_t i = 0; i < got; ++i) {
                float sum = 0;
                for (int ch = 0; ch < f.channels; ++ch)
                    sum += sample_at(block.data() + i * frame + static_cast<size_t>(ch) * (f.bits / 8), f);
                mono[i] = sum / static_cast<float>(f.channels);
            }
            listener.feed(mono.data(), got);
            left -= got * frame;
        }
        listener.finish();
        c.out = listener.json() + "\n";
        return c;
    }
}

}  // namespace ravn
