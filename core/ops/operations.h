// The table of core operations and the one dispatcher that the command line, the
// WebAssembly exports and the tests all call.
//
// Every operation takes text arguments (missing ones count as empty text, extra ones are
// ignored) and returns text (JSON or plain) or a boolean. Operations never throw and never
// fail on bad input: they fall back to defaults as their units describe. Every text answer
// is valid UTF-8: where an answer would carry argument bytes that are not UTF-8, each such
// byte is written as U+FFFD, in JSON (the writer's rule) and plain text (the table's) alike.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"

namespace ravn {

// What an operation may ask of the platform: fresh randomness and the current year (read
// by the password check, once per loaded core).
struct Env {
    RandomSource& random;
    int (*current_year)();
};

enum class ResultKind { text, boolean };

struct OpResult {
    ResultKind kind = ResultKind::text;
    std::string text;  // the answer; "true" or "false" for booleans
    static OpResult of_text(std::string s) { return {ResultKind::text, std::move(s)}; }
    static OpResult of_bool(bool b) { return {ResultKind::boolean, b ? "true" : "false"}; }
};

using Args = std::span<const std::string_view>;
using OpFn = OpResult (*)(Args args, Env& env);

struct Operation {
    std::string_view name;
    size_t arity;  // number of text arguments the operation reads
    OpFn fn;
};

// All operations, in a fixed order.
std::span<const Operation> operations();

// Finds an operation by exact name; nullptr when there is none.
const Operation* find_operation(std::string_view name);

// Runs one operation. Returns false (and leaves out untouched) for an unknown name.
bool call_operation(std::string_view name, Args args, Env& env, OpResult& out);

// The current year from the local calendar, read on the first call and kept.
int system_current_year();

// Argument i, or empty text when the caller passed fewer.
inline std::string_view arg(Args args, size_t i) { return i < args.size() ? args[i] : std::string_view{}; }

}  // namespace ravn
