// ravn-core: runs one core operation and prints its answer on one line (booleans as
// true/false). The arguments are read by cli/command_line.h: text arguments, a request
// written as options, --help and --version. Refused arguments: a message on stderr and
// exit status 2.
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/sound_file.h"

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    ravn::SystemRandom random;
    ravn::Env env{random, ravn::system_current_year};
    // The Morse decoder reads a sound file, not text: its own path (cli/sound_file.h).
    const ravn::CommandOutcome c = !args.empty() && args[0] == ravn::kMorseListenCommand
                                       ? ravn::run_morse_listen(std::span(args).subspan(1))
                                       : ravn::run_command_line(args, env);
    std::fwrite(c.out.data(), 1, c.out.size(), stdout);
    std::fwrite(c.err.data(), 1, c.err.size(), stderr);
    return c.status;
}
