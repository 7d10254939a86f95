// ravn-core OP [ARG...]: runs one core operation and prints its answer on one line
// (booleans as true/false). An unknown operation is reported on stderr with status 2.
#include <cstdio>
#include <string_view>
#include <vector>

#include "ops/operations.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ravn-core OPERATION [ARGUMENT...]\noperations:");
        for (const auto& op : ravn::operations())
            std::fprintf(stderr, " %.*s", int(op.name.size()), op.name.data());
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::string_view> args(argv + 2, argv + argc);
    ravn::SystemRandom random;
    ravn::Env env{random, ravn::system_current_year};
    ravn::OpResult result;
    if (!ravn::call_operation(argv[1], args, env, result)) {
        std::fprintf(stderr, "ravn-core: unknown operation \"%s\"\n", argv[1]);
        return 2;
    }
    std::fwrite(result.text.data(), 1, result.text.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
