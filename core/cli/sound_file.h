// `ravn-core morse_listen FILE.wav`: the command line's way to the Morse decoder, which
// takes sound samples rather than text and so has no row in the operation table.
//
// Reads a RIFF WAVE file (PCM of 8, 16, 24 or 32 bits, or 32/64-bit float; several channels
// are averaged) in blocks, so a long recording is never held whole, and prints the
// decoder's JSON answer ({"code","found","wpm","tone"}, see morse/listen.h). A file that
// cannot be read or is not such a WAVE file is refused with a message and exit status 2.
#pragma once

#include <string_view>

#include "cli/command_line.h"

namespace ravn {

inline constexpr std::string_view kMorseListenCommand = "morse_listen";
// Its line in `ravn-core --help`.
inline constexpr std::string_view kMorseListenSummary =
    "Morse code heard in a WAV recording: code, found, wpm, tone (reads FILE.wav)";

// `morse_listen FILE.wav`, `morse_listen --help`; anything else after morse_listen is refused.
CommandOutcome run_morse_listen(std::span<const std::string_view> args);

CommandOutcome morse_listen_file(std::string_view path);

}  // namespace ravn
