// The command line's reading of its arguments, apart from main() so that tests run it
// without a process:
//   ravn-core OPERATION [ARGUMENT...]      text arguments, as the operation table takes them
//   ravn-core OPERATION --FIELD VALUE...   a request record built from options (operations
//                                          whose first argument is a request)
//   ravn-core OPERATION --help             the operation's arguments or request fields
//   ravn-core --help | --version
// The summaries, the arguments, and the request fields with their types, defaults, ranges
// and words in the help and the checks of the options all come from the operation's row
// (ops/operations.h), the one the core reads requests with, so they cannot disagree. An
// option or value the record does not allow is refused with a message naming it, never
// replaced by a default.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ops/operations.h"

namespace ravn {

// Exit statuses: the answer was printed; the arguments were refused (message on err).
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;

struct CommandOutcome {
    int status = kExitOk;
    std::string out;  // what goes to standard output (the answer or the help)
    std::string err;  // what goes to standard error (why the arguments were refused)
};

// Runs the command line on its arguments (argv without the program name).
CommandOutcome run_command_line(std::span<const std::string_view> args, Env& env);

// The request that options stand for: compact JSON holding only the fields given, in
// record order (ok), or why the options were refused (error).
struct RequestFromOptions {
    bool ok = false;
    std::string json;
    std::string error;
};
RequestFromOptions request_from_options(std::span<const Field> record,
                                        std::span<const std::string_view> options);

// The help texts: every operation, and one operation's arguments or request fields.
std::string command_line_help();
std::string operation_help(const Operation& op);

}  // namespace ravn
